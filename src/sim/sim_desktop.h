#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/game_controller.h"

namespace velo {

// A desktop for tests and simulations: a virtual clock that every Yield()
// advances, keys scripted at virtual times or on the start of a named sound,
// and a record of what the program showed and started. Deterministic.
class SimDesktop : public Desktop {
 public:
  struct StartedProgram {
    std::string programName;
    std::string arguments;
    double at = 0.0;
  };
  struct RumbleCall {
    double at = 0.0;
    double low = 0.0;
    double high = 0.0;
    int milliseconds = 0;
  };

  explicit SimDesktop(std::filesystem::path folder, std::string commandLine = "");

  // --- set-up -------------------------------------------------------------
  void SetStartTime(double secondsSinceMidnight) { startTime_ = secondsSinceMidnight; }
  void SetYieldStep(double seconds) { yieldStep_ = seconds; }
  // The program is ended (ProgramEnd thrown from Yield) once this much virtual
  // time has passed, so a test of a program that waits forever still ends.
  void SetTimeLimit(double seconds) { timeLimit_ = seconds; }
  void SetDate(std::string date) { date_ = std::move(date); }
  // Which programs exist in the game folder (all do unless set).
  void SetStartableProgramCheck(std::function<bool(const std::string&)> check) {
    startable_ = std::move(check);
  }

  // --- scripted keys ------------------------------------------------------
  // A key that goes down when `elapsed` virtual seconds have passed.
  void PressAt(double elapsed, std::string key);
  // Keys in order, each waiting for its own sound: the first one waits for
  // the next start of `soundName`, the following one is armed only after it.
  // The key goes down `delay` seconds after the sound starts.
  void PressOnSound(std::string_view soundName, std::string key, double delay = 0.0);
  // Called on every Yield() before keys are delivered (for scripted drivers).
  void OnYield(std::function<void()> hook) { onYield_ = std::move(hook); }
  // Game controllers: inputs fed in here (scripted, or from real devices)
  // on the virtual clock reach the key handler as the window's would, held
  // inputs repeating.
  ControllerKeys& Controllers() { return controllers_; }
  // Told of every rumble the program sends, after it is recorded.
  void OnRumble(std::function<void(const RumbleCall&)> hook) { onRumble_ = std::move(hook); }
  // Told by the traced sound control whenever a sound starts playing.
  void SoundStarted(const std::string& soundName);

  // --- what happened ------------------------------------------------------
  double Elapsed() const { return elapsed_; }
  const std::vector<std::string>& Titles() const { return titles_; }
  const std::vector<StartedProgram>& Started() const { return started_; }
  bool TimedOut() const { return timedOut_; }
  // The problems the program told, in order.
  const std::vector<std::string>& Problems() const { return problems_; }
  const std::vector<RumbleCall>& Rumbles() const { return rumbles_; }

  // --- Desktop ------------------------------------------------------------
  void ShowTitle(const std::string& titleLine) override { titles_.push_back(titleLine); }
  void SetKeyHandler(KeyHandler handler) override { keyHandler_ = std::move(handler); }
  void Yield() override;
  // Advances the clock by as many whole yield steps as fit in the wait (one
  // at least), stopping at the step where the next scripted key goes down
  // or the time limit runs out: the same steps Yield would have stopped at,
  // so a program sees the same times and keys either way, only sooner. With
  // a yield hook the steps are taken one by one, the hook run at each.
  void WaitForInput(double longestSeconds) override { Wait(longestSeconds, false); }
  void WaitForAudio(double longestSeconds) override { Wait(longestSeconds, true); }
  // From the yield hook (the simulated device), or from a real audio
  // device's thread when a test plays through one.
  void Wake() override { woken_ = true; }
  double Timer() override;
  std::string TodayShortDate() override { return date_; }
  std::string CommandLine() override { return commandLine_; }
  std::filesystem::path Folder() override { return folder_; }
  // The game folder, unless a test sets another.
  std::filesystem::path SaveFolder() override { return saveFolder_ ? *saveFolder_ : folder_; }
  void SetSaveFolder(std::filesystem::path folder) { saveFolder_ = std::move(folder); }
  void TellProblem(const std::string& line) override { problems_.push_back(line); }
  bool StartProgram(const std::string& programName, const std::string& arguments) override;
  void Rumble(double low, double high, int milliseconds) override;

 private:
  struct TimedKey {
    double at;
    std::string key;
  };
  struct SoundKey {
    std::string soundName;
    std::string key;
    double delay;
  };

  // Moves the clock `steps` yield steps on and runs what a yield runs.
  void Wait(double longestSeconds, bool endsOnWake);
  void Advance(std::uint64_t steps);
  // The first step after the current one whose time has `reached` it.
  std::uint64_t FirstStep(const std::function<bool(double)>& reached) const;

  std::filesystem::path folder_;
  std::string commandLine_;
  std::string date_ = "12/13/2026";
  double startTime_ = 12 * 3600.0;
  double yieldStep_ = 0.001;
  double timeLimit_ = 24 * 3600.0;
  double elapsed_ = 0.0;
  std::uint64_t yields_ = 0;
  bool timedOut_ = false;
  KeyHandler keyHandler_;
  std::function<void()> onYield_;
  std::atomic<bool> woken_{false};
  std::function<bool(const std::string&)> startable_;
  std::vector<TimedKey> timedKeys_;  // kept sorted by time
  std::deque<SoundKey> soundScript_;
  std::optional<std::filesystem::path> saveFolder_;
  std::vector<std::string> problems_;
  std::vector<std::string> titles_;
  std::vector<StartedProgram> started_;
  std::vector<std::string> delivered_;
  ControllerKeys controllers_;
  std::vector<RumbleCall> rumbles_;
  std::function<void(const RumbleCall&)> onRumble_;
};

}  // namespace velo
