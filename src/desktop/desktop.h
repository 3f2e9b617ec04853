#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "desktop/exit_code.h"

namespace velo {

// Receives every key that goes down, as a Windows virtual-key code in decimal
// text ("27" Escape, "49" the digit 1, "97" keypad 1, ...).
using KeyHandler = std::function<void(const std::string& keyCode)>;

// Receives the volume keys: +1 for Page Up, -1 for Page Down.
using VolumeKeyHandler = std::function<void(int stepChange)>;

// Thrown out of Yield() when the program must end from inside a wait (window
// closed, SIGTERM, a simulation that has run its course). It unwinds to main(),
// so destructors close the audio device and files cleanly.
struct ProgramEnd {
  int exitCode = kExitOk;
};

// Everything a program needs from the platform besides sound. Game logic
// reaches the outside world only through this and the sound control, so a
// whole program can run against a simulated desktop with a virtual clock.
class Desktop {
 public:
  virtual ~Desktop() = default;

  // The one line of text the window shows (and its caption).
  virtual void ShowTitle(const std::string& titleLine) = 0;
  virtual void SetKeyHandler(KeyHandler handler) = 0;

  // Lets the event queue run once; the key handler runs only in here.
  // Waits at most about a millisecond, never spins: a program that waits on
  // the end of a sound sees it well before the frames after it are mixed.
  virtual void Yield() = 0;
  // Yield for waits that only input or the timer can end (a prompt waiting
  // for its answer, a timed silence): with nothing pending it may wait up to
  // `longestSeconds` for input before the queue runs, so a waiting program
  // does not wake a thousand times a second. Input ends the wait at once; an
  // ending signal or a closed window ends the program as promptly as in
  // Yield. It may return early, so callers loop on their own condition.
  virtual void WaitForInput(double longestSeconds) = 0;
  // WaitForInput for a wait on the end of a sound: Wake() ends it too.
  virtual void WaitForAudio(double longestSeconds) = 0;
  // Safe from any thread: ends a WaitForAudio in progress, or else the next
  // one, as input would. The audio device calls it whenever it takes a
  // block, because the sound control's clock may leap forward then, and a
  // program sleeping until a sound's end must look again.
  virtual void Wake() = 0;

  // Seconds since local midnight, with a fraction.
  virtual double Timer() = 0;
  // Today's date in a short numeric form: three numbers separated by "/" or
  // "-", the year last.
  virtual std::string TodayShortDate() = 0;

  // The program's arguments joined by single blanks (no program name).
  virtual std::string CommandLine() = 0;
  // The working directory: the game folder, where the sounds are.
  virtual std::filesystem::path Folder() = 0;
  // Where the settings files and the records are kept: the game folder when
  // it can be written, else the user's own data folder for the game.
  virtual std::filesystem::path SaveFolder() = 0;
  // Tells of something that went wrong and has no sound of its own (a file
  // not saved, a program not started): one line on standard error, after
  // the program's name. The real desktops also add it, with the date and
  // time, to the log in the save folder (problem_log.h).
  virtual void TellProblem(const std::string& line) = 0;

  // Starts another program of the game from the game's own folder, maximised
  // with the focus. Returns false when it could not be started.
  virtual bool StartProgram(const std::string& programName, const std::string& arguments) = 0;

  // Runs the game controllers' two rumble motors, each from 0 (still) to 1
  // (full), the low-frequency one and the high-frequency one, for
  // `milliseconds` or until the next call. A desktop without controllers,
  // and a controller without motors, let it pass.
  virtual void Rumble(double low, double high, int milliseconds) {
    (void)low;
    (void)high;
    (void)milliseconds;
  }

  // Page Up and Page Down turn the player's master volume up and down in
  // every program at any moment. The desktop keeps them for this handler
  // and never hands them to the program's, so they cannot answer a
  // question, start a menu over or cut a prompt short; without a handler
  // they do nothing at all.
  void SetVolumeKeyHandler(VolumeKeyHandler handler) { volumeKeys_ = std::move(handler); }

 protected:
  // Where a backend hands every key-down it decoded.
  void DeliverKey(const std::string& keyCode, const KeyHandler& programHandler) {
    if (keyCode == "33" || keyCode == "34") {
      if (volumeKeys_) volumeKeys_(keyCode == "33" ? 1 : -1);
    } else if (programHandler) {
      programHandler(keyCode);
    }
  }

 private:
  VolumeKeyHandler volumeKeys_;
};

// Gives the desktop's keys to `handler` for as long as it lives. A handler
// writes into the state of the frame that set it, so it is taken off the
// desktop however that frame is left (ProgramEnd unwinds through it).
class KeyHandlerScope {
 public:
  KeyHandlerScope(Desktop& desktop, KeyHandler handler) : desktop_(desktop) {
    desktop_.SetKeyHandler(std::move(handler));
  }
  ~KeyHandlerScope() { desktop_.SetKeyHandler({}); }
  KeyHandlerScope(const KeyHandlerScope&) = delete;
  KeyHandlerScope& operator=(const KeyHandlerScope&) = delete;

 private:
  Desktop& desktop_;
};

}  // namespace velo
