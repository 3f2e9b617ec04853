/*
 * Plays a planned list of races through the simulated game, one program run after another, and
 * gathers what went otherwise as faults instead of stopping. RunSoak hands a player to RunGame,
 * and the player scripts keys before a run and checks the outcome after it. The index next_ marks
 * the first race not yet played and moves on only after a race program has ended, so a launcher
 * run and the race run it leads to look at the same plan entry.
 */
#include "sim/soak.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "audio/playback.h"
#include "audio/settings.h"
#include "audio/sound_names.h"
#include "desktop/files.h"
#include "desktop/keys.h"
#include "desktop/launch_token.h"
#include "race/tracks/tracks.h"
#include "sim/game_folder_watch.h"

namespace velo::sim {
namespace {

constexpr double kLauncherTimeLimit = 600.0;
// Far beyond the slowest race: a 9-lap race on the longest track runs about
// 12 minutes, a few more with crashes.
constexpr double kTimeLimitPerRace = 3600.0;
// What one press of F or S is expected to add to or take from the speech rate.
constexpr double kSpeechRateStep = 500.0;

// The menu's digit for a track: its place in the track table, from the
// top row or from the keypad.
std::string MenuKey(const std::string& program, bool keypad) {
  const auto tracks = Tracks();
  // Items count from 1, so the third row gives 3. A program not in the table gives the number
  // after the last row.
  int item = 1;
  while (item <= static_cast<int>(tracks.size()) && tracks[item - 1].programName != program) ++item;
  return KeyText(keypad ? vk::KeypadDigit(item) : vk::Digit(item));
}

std::string Digit(int n) {
  return KeyText(vk::Digit(n));
}

class SoakPlayer final : public Player {
 public:
  SoakPlayer(const std::vector<PlannedRace>& plan, const SoakOptions& options, SoakReport& report)
      : plan_(plan), options_(options), report_(report), folder_(options.folder) {}

  void BeforeRun(ProgramSession& session) override {
    if (options_.onProgramStart) options_.onProgramStart();
    if (session.programName == kLauncherProgram) {
      ScriptLauncher(session);
    } else {
      ScriptRaces(session);
    }
  }

  // The last race's calls are complete: they are counted and dropped, so
  // the memory measured after a race holds no trace of it.
  void BeforeSoundControl(ProgramSession& session) override {
    // The driver exists only during a race visit, so launcher runs pass by here. At a visit's
    // first sound control no new race has ended, and onRaceEnd is not called.
    if (!driver_) return;
    HearRace(session);
  }

  void AfterRun(ProgramSession& session, const ProgramRun& run) override {
    const std::string where =
        "run " + std::to_string(session.runNumber + 1) + " (" + run.programName + "): ";
    if (run.timedOut) Fault(where + "still running at its time limit");
    if (!run.failure.empty()) Fault(where + "failed: " + run.failure);
    if (run.exitCode != 0) Fault(where + "exit code " + std::to_string(run.exitCode));
    if (session.programName == kLauncherProgram) {
      if (options_.onCalls) options_.onCalls(session.trace.calls);
      CheckLauncher(where, run);
    } else {
      CheckRaces(where, session, run);
      // Only after CheckRaces, which still needs the driver to hear the last race.
      driver_.reset();
    }
    for (const auto& stray : folderWatch_.Strays()) Fault(where + stray);
    // Raised after the checks, so ScriptLauncher finds 0 on the very first start alone, the one
    // that expects an empty command line.
    launcherRuns_ += session.programName == kLauncherProgram;
  }

  bool AllRaced() const { return next_ == plan_.size(); }

 private:
  void Fault(std::string what) { report_.faults.push_back(std::move(what)); }

  // The speaker check on the very first start, then perhaps the speech
  // rate, then the next visit's track, or goodbye when all is raced.
  void ScriptLauncher(ProgramSession& session) {
    SimDesktop& desktop = session.desktop;
    desktop.SetTimeLimit(kLauncherTimeLimit);
    const std::string expected = launcherRuns_ == 0 ? "" : std::string(kLaunchToken);
    if (session.commandLine != expected) {
      Fault("launcher run " + std::to_string(launcherRuns_ + 1) + ": command line \"" +
            session.commandLine + "\"");
    }
    // Scripted keys wait in a single queue, so this one must come before the menu keys. Queued
    // without the question being asked, it would hold back every key behind it.
    if (!FilePresent(folder_, kSpeakerFile))
      desktop.PressOnSound(sound::kYesOrNo, KeyText(vk::Letter('Y')));
    if (AllRaced()) {
      desktop.PressOnSound(sound::kMenu, Digit(7), 0.1);
      return;
    }
    const PlannedRace& race = plan_[next_];
    if (race.speechRateSteps != 0) {
      desktop.PressOnSound(sound::kMenu, Digit(6), 0.1);
      // Each press uses up one start of the prompt, and the closing K needs one more. With -2
      // steps that is S, S, K, and the expected rate falls by 1000.
      for (int i = 0; i < std::abs(race.speechRateSteps); ++i) {
        desktop.PressOnSound(sound::kSpeechRateKeys,
                             KeyText(vk::Letter(race.speechRateSteps > 0 ? 'F' : 'S')), 0.1);
      }
      desktop.PressOnSound(sound::kSpeechRateKeys, KeyText(vk::Letter('K')), 0.1);
      speechRate_ += kSpeechRateStep * race.speechRateSteps;
    }
    const std::string key = MenuKey(race.program, race.keypad);
    if (race.afterWholeMenu) {
      // Here the key goes down 3 seconds after the exit item starts, where the other branch cuts
      // in 0.1 seconds into the menu.
      desktop.PressOnSound(sound::kExitGame, key, 3.0);
    } else {
      desktop.PressOnSound(sound::kMenu, key, 0.1);
    }
  }

  void CheckLauncher(const std::string& where, const ProgramRun& run) {
    // Checked after every launcher run, whether or not this one changed the rate: speechRate_
    // carries the sum of all steps so far.
    const auto rate = ReadSettingFile(folder_, folder_, kSpeechRateFile);
    if (rate != speechRate_) Fault(where + "the speech-rate file does not hold the rate chosen");
    if (ReadSettingFile(folder_, folder_, kSpeakerFile) != 1.0) {
      Fault(where + "the speaker file does not hold the answer given");
    }
    if (AllRaced()) {
      if (!run.started.empty()) Fault(where + "started a program after goodbye");
      return;
    }
    const std::string& program = plan_[next_].program;
    if (run.started.size() != 1 || run.started[0].programName != program ||
        run.started[0].arguments != kLaunchToken) {
      Fault(where + "did not hand over to " + program + " with the token");
    }
  }

  // Every race of the visit: level, laps, the driver's stunt, and Y or N.
  void ScriptRaces(ProgramSession& session) {
    SimDesktop& desktop = session.desktop;
    // An empty visit marks a run that was not planned: CheckRaces then returns early and next_
    // stays where it is.
    visit_.clear();
    if (AllRaced() || session.programName != plan_[next_].program ||
        session.commandLine != kLaunchToken) {
      Fault("run " + std::to_string(session.runNumber + 1) + " (" + session.programName +
            "): not the race program planned, or not with the token");
      desktop.SetTimeLimit(kLauncherTimeLimit);
      return;
    }
    driver_ = std::make_unique<ScriptedDriver>(desktop, session.trace);
    driver_->Attach();
    // A visit runs from next_ to the first race answered with N, or to the plan's end. Answers Y,
    // Y, N make one visit of three races with a time limit of 10800 seconds.
    for (std::size_t i = next_; i < plan_.size(); ++i) {
      const PlannedRace& race = plan_[i];
      visit_.push_back(race);
      desktop.PressOnSound(sound::kChooseLevel, Digit(race.level));
      desktop.PressOnSound(sound::kChooseLaps, Digit(race.laps));
      // Planned even for a race without a stunt, since the driver takes one entry per race and
      // later stunts would otherwise come a race early.
      driver_->PlanStunt(race.stunt, race.stuntTick);
      desktop.PressOnSound(sound::kRaceAgain, KeyText(vk::Letter(race.raceAgain ? 'Y' : 'N')));
      if (!race.raceAgain) break;
    }
    desktop.SetTimeLimit(kTimeLimitPerRace * static_cast<double>(visit_.size()));
    runTally_ = {};
    // Every race ends at the play-again question, whether finished or left.
    const auto forward = session.trace.onStarted;
    // The earlier hook is copied and still called: the one ConnectTrace sets is what releases the
    // desktop's scripted keys, and without it no level, laps or answer would be pressed.
    session.trace.onStarted = [this, forward](const std::string& name) {
      racesEnded_ += name == sound::kRaceAgain;
      forward(name);
    };
  }

  void HearRace(ProgramSession& session) {
    // The calls are read twice before ClearTrace drops them, and dropping them keeps a race from
    // being counted again. onRaceEnd comes last, when the trace's memory is already freed.
    runTally_ += TallyRaces(session.trace.calls);
    if (options_.onCalls) options_.onCalls(session.trace.calls);
    driver_->ClearTrace();
    if (!options_.onRaceEnd) return;
    while (racesTold_ < racesEnded_) options_.onRaceEnd(++racesTold_);
  }

  void CheckRaces(const std::string& where, ProgramSession& session, const ProgramRun& run) {
    if (visit_.empty()) return;
    // Moves on even when the races went wrong, so one bad visit does not shift the plan for the
    // next.
    next_ += visit_.size();
    // No further sound control follows the last race to prompt its counting, so it is heard here,
    // before the tally is compared.
    HearRace(session);
    const RaceTally& heard = runTally_;
    report_.heard += heard;

    RaceTally planned;
    std::vector<std::pair<int, int>> finished;
    for (const PlannedRace& race : visit_) {
      ++planned.started;
      planned.abandoned += race.stunt == Stunt::kEscape;
      planned.crashes += race.stunt == Stunt::kCrash;
      planned.spinOuts += race.stunt == Stunt::kSpinOut;
      // Laps and level of the races not left early, in race order, for the folder watch to compare
      // with the files.
      if (race.stunt != Stunt::kEscape) finished.emplace_back(race.laps, race.level);
    }
    // A crash or spin-out does not keep a race from finishing. Three races, one with kCrash and
    // one with kEscape, plan 3 started, 1 abandoned, 2 finished and at least 1 crash.
    planned.finished = planned.started - planned.abandoned;
    // Crashes into opponents come on their own. A spin-out comes only from
    // the driver's second up-shift, and may not come of it: a crash in high
    // gear just before makes that up-shift free.
    if (heard.started != planned.started || heard.finished != planned.finished ||
        heard.abandoned != planned.abandoned || heard.spinOuts > planned.spinOuts ||
        heard.crashes < planned.crashes) {
      Fault(where + "the races did not go as planned: " + std::to_string(heard.started) +
            " started, " + std::to_string(heard.finished) + " finished, " +
            std::to_string(heard.abandoned) + " left, " + std::to_string(heard.crashes) +
            " crashes, " + std::to_string(heard.spinOuts) + " spin-outs");
    }
    if (run.started.size() != 1 || run.started[0].programName != kLauncherProgram ||
        run.started[0].arguments != kLaunchToken) {
      Fault(where + "did not hand back to the launcher with the token");
    }
    for (const auto& wrong :
         folderWatch_.AfterRaces(TrackOf(run.programName), finished, run.elapsed)) {
      Fault(where + wrong);
    }
  }

  const std::vector<PlannedRace>& plan_;
  const SoakOptions& options_;
  SoakReport& report_;
  std::filesystem::path folder_;
  // Initialised from folder_, so it must stay declared after it.
  GameFolderWatch folderWatch_{folder_};
  std::size_t next_ = 0;
  std::vector<PlannedRace> visit_;
  std::unique_ptr<ScriptedDriver> driver_;
  int launcherRuns_ = 0;
  // Summed over the sound controls of one visit and reset when the next is scripted.
  RaceTally runTally_;
  // Counted by the sound hook, while racesTold_ follows in HearRace. Neither is reset between
  // visits, so onRaceEnd gets a number that runs through the whole soak.
  int racesEnded_ = 0;
  int racesTold_ = 0;
  double speechRate_ = kDefaultSpeechRate;
};

}  // namespace

SoakReport RunSoak(const std::vector<PlannedRace>& plan, const SoakOptions& options) {
  SoakReport report;
  SoakPlayer player(plan, options, report);
  GameSimOptions game;
  game.folder = options.folder;
  game.startTime = options.startTime;
  game.assists = options.assists;
  // A launcher and a race program for each race at most, and the goodbye.
  game.maxRuns = 2 * static_cast<int>(plan.size()) + 1;
  // For five races the cap is 11 runs, reached when every race is a visit of its own. Races joined
  // by Y need fewer.
  GameRun run = RunGame(game, player);
  report.runs = std::move(run.runs);
  for (const ProgramRun& program : report.runs) report.simulatedSeconds += program.elapsed;
  if (!run.stop.empty()) report.faults.push_back("the game stopped: " + run.stop);
  // Having raced everything is not enough: the last run must also be the launcher, which a game
  // stopped right after the last race would not show.
  if (!player.AllRaced() || report.runs.empty() ||
      report.runs.back().programName != kLauncherProgram) {
    report.faults.push_back("the game did not end at the launcher's goodbye after the last race");
  }
  return report;
}

}  // namespace velo::sim
