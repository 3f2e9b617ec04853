// The terminal desktop run for real: the probe program on a pseudo-terminal,
// typed at and signalled from here, the way a player at a text console
// without a display would use the game.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace velo {
namespace {

using std::chrono::steady_clock;

void StartChild(const std::vector<std::string>& arguments, int input, int output, int error) {
  ::dup2(input, STDIN_FILENO);
  ::dup2(output, STDOUT_FILENO);
  ::dup2(error, STDERR_FILENO);
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  std::vector<std::string> words{VELO7_DESKTOP_PROBE};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

// The probe with a pseudo-terminal as its controlling terminal and its
// standard input, output and error.
class ProbeOnTerminal {
 public:
  explicit ProbeOnTerminal(const std::vector<std::string>& arguments) {
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
    ::tcgetattr(slave_, &before_);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();
      ::ioctl(slave_, TIOCSCTTY, 0);
      StartChild(arguments, slave_, slave_, slave_);
    }
  }
  ~ProbeOnTerminal() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  void Type(const std::string& bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Reads the probe's output until `text` appears in it; false after 10 s.
  bool WaitFor(const std::string& text) {
    const auto deadline = steady_clock::now() + std::chrono::seconds(10);
    while (output_.find(text) == std::string::npos) {
      if (steady_clock::now() > deadline) return false;
      pollfd readable{master_, POLLIN, 0};
      if (::poll(&readable, 1, 20) <= 0) continue;
      char buffer[512];
      const ssize_t count = ::read(master_, buffer, sizeof buffer);
      if (count > 0) output_.append(buffer, static_cast<size_t>(count));
    }
    return true;
  }
  int WaitForEnd() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ended_ = true;
    // Whatever it wrote last is in the terminal's buffer by now.
    pollfd readable{master_, POLLIN, 0};
    char buffer[512];
    while (::poll(&readable, 1, 0) > 0) {
      const ssize_t count = ::read(master_, buffer, sizeof buffer);
      if (count <= 0) break;
      output_.append(buffer, static_cast<size_t>(count));
    }
    return status;
  }
  const std::string& Output() const { return output_; }

  // The settings it had before the probe started, back again.
  void ExpectTerminalRestored() const {
    termios now{};
    ASSERT_EQ(::tcgetattr(slave_, &now), 0);
    EXPECT_EQ(now.c_lflag, before_.c_lflag);
    EXPECT_EQ(now.c_iflag, before_.c_iflag);
    EXPECT_EQ(now.c_oflag, before_.c_oflag);
    EXPECT_EQ(now.c_cc[VMIN], before_.c_cc[VMIN]);
    EXPECT_TRUE(now.c_lflag & ICANON);
    EXPECT_TRUE(now.c_lflag & ECHO);
    // The keypad back in numeric mode after it was put in application mode.
    const auto enter = output_.find("\x1b=");
    ASSERT_NE(enter, std::string::npos);
    EXPECT_NE(output_.find("\x1b>", enter), std::string::npos);
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  termios before_{};
  std::string output_;
};

bool EndedNormally(int status, int code) {
  return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

// The probe as it yields a millisecond at a time, and as it waits for keys
// the way a prompt does, up to an hour at a time: keys and signals must come
// through all the same.
const std::vector<std::string> kWaitModes[] = {{}, {"--wait", "3600"}};

std::vector<std::string> With(std::vector<std::string> arguments,
                              const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

class TerminalDesktopWaits : public ::testing::TestWithParam<std::vector<std::string>> {};
INSTANTIATE_TEST_SUITE_P(YieldAndWaitForInput, TerminalDesktopWaits,
                         ::testing::ValuesIn(kWaitModes));

TEST_P(TerminalDesktopWaits, DecodesKeysAndEndsOnCtrlC) {
  ProbeOnTerminal probe(With({"--title", "Varnel"}, GetParam()));
  ASSERT_TRUE(probe.Started());
  ASSERT_TRUE(probe.WaitFor("probe ready"));
  EXPECT_NE(probe.Output().find("\x1b]0;Varnel\x07"), std::string::npos) << "the terminal title";
  EXPECT_NE(probe.Output().find("Varnel\r\n"), std::string::npos) << "the title on its own line";
  probe.Type("a");
  probe.Type("\x1b[A");
  probe.Type("\x1bOp");
  probe.Type("3 ");
  ASSERT_TRUE(probe.WaitFor("key 32"));
  probe.Type("\x1b");  // alone: Escape, once nothing follows
  ASSERT_TRUE(probe.WaitFor("key 27"));
  probe.Type("\x03");
  ASSERT_TRUE(probe.WaitFor("probe end 0"));
  EXPECT_TRUE(EndedNormally(probe.WaitForEnd(), 0));
  const std::string& output = probe.Output();
  size_t at = 0;
  for (const char* key : {"key 65", "key 38", "key 96", "key 51", "key 32", "key 27"}) {
    at = output.find(key, at);
    ASSERT_NE(at, std::string::npos) << key << " missing or out of order in:\n" << output;
  }
  probe.ExpectTerminalRestored();
}

// SDL's audio part, started after the desktop as the audio device does,
// must not take SIGTERM and SIGINT over from the terminal desktop.
TEST_P(TerminalDesktopWaits, EndsCleanlyOnSignalsAndRestoresTheTerminal) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    ProbeOnTerminal probe(With({"--with-audio"}, GetParam()));
    ASSERT_TRUE(probe.Started());
    ASSERT_TRUE(probe.WaitFor("probe ready"));
    ::kill(probe.Pid(), signal);
    EXPECT_TRUE(probe.WaitFor("probe end 0")) << strsignal(signal);
    EXPECT_TRUE(EndedNormally(probe.WaitForEnd(), 0)) << strsignal(signal);
    probe.ExpectTerminalRestored();
  }
}

TEST(TerminalDesktop, RestoresTheTerminalWhenAnExceptionEscapesMain) {
  ProbeOnTerminal probe({"--throw-on", "65"});
  ASSERT_TRUE(probe.Started());
  ASSERT_TRUE(probe.WaitFor("probe ready"));
  probe.Type("a");
  const int status = probe.WaitForEnd();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT);
  probe.ExpectTerminalRestored();
}

// The launcher starts a race program and ends at once; in a terminal the
// race program has to carry on in the foreground, reading the keys.
TEST(TerminalDesktop, HandsTheTerminalToTheProgramItStarted) {
  ProbeOnTerminal probe({"--name", "A", "--start-on", "49", "--name", "B"});
  ASSERT_TRUE(probe.Started());
  ASSERT_TRUE(probe.WaitFor("A ready"));
  probe.Type("1");
  ASSERT_TRUE(probe.WaitFor("B ready"));
  EXPECT_NE(probe.Output().find("A started"), std::string::npos);
  probe.Type("5");
  ASSERT_TRUE(probe.WaitFor("B key 53"));
  probe.Type("\x03");
  ASSERT_TRUE(probe.WaitFor("B end 0"));
  EXPECT_TRUE(EndedNormally(probe.WaitForEnd(), 0));
  probe.ExpectTerminalRestored();
}

// In the terminal the next program runs only after this one ends; whether it
// can be run is known at once, so the launcher can tell the player it cannot.
TEST(TerminalDesktop, SaysAtOnceWhenTheProgramToStartCannotRun) {
  const auto folder = std::filesystem::path(VELO7_DESKTOP_PROBE).parent_path();
  const std::string notAProgram = "probe-folder-" + std::to_string(::getpid());
  std::filesystem::create_directory(folder / notAProgram);
  for (const std::string& program : {std::string("no-such-program"), notAProgram}) {
    SCOPED_TRACE(program);
    ProbeOnTerminal probe({"--name", "A", "--program", program, "--start-on", "49"});
    ASSERT_TRUE(probe.Started());
    ASSERT_TRUE(probe.WaitFor("A ready"));
    probe.Type("1");
    ASSERT_TRUE(probe.WaitFor("A not started"));
    EXPECT_TRUE(EndedNormally(probe.WaitForEnd(), 0));
    probe.ExpectTerminalRestored();
  }
  std::filesystem::remove(folder / notAProgram);
}

TEST(OpenDesktop, WithNeitherDisplayNorTerminalSaysSoInOneLine) {
  int errors[2];
  ASSERT_EQ(::pipe(errors), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int nothing = ::open("/dev/null", O_RDWR);
    StartChild({}, nothing, nothing, errors[1]);
  }
  ::close(errors[1]);
  std::string message;
  char buffer[256];
  for (ssize_t count; (count = ::read(errors[0], buffer, sizeof buffer)) > 0;) {
    message.append(buffer, static_cast<size_t>(count));
  }
  ::close(errors[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0);
  // The line names the program that could not start.
  EXPECT_EQ(message,
            "desktop_probe: no display to open a window on, and no terminal to read keys from\n");
}

}  // namespace
}  // namespace velo
