// Races played with a game controller: SDL's virtual controller through the
// real controller hub into the simulated race, and scripted controllers on
// the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "desktop/controller_hub.h"
#include "desktop/keys.h"
#include "race/crash.h"
#include "race/drive_step.h"
#include "race/rumble.h"
#include "race_rigs.h"
#include "support/key_texts.h"
#include "support/virtual_pad.h"

namespace velo {
namespace {

using testing::ProgramRig;
using testing::PumpControllers;
using testing::RaceRig;
using testing::VirtualPad;
using Motors = VirtualPad::Motors;

// The hub reads SDL's controllers at every step of the virtual clock and
// hands what they give to the simulated desktop as keys at that moment; the
// race's rumble goes back out to them.
struct PadLink {
  explicit PadLink(SimDesktop& d) : desktop(d) {
    desktop.OnYield([this] {
      for (const int code : PumpControllers(hub, desktop.Elapsed())) {
        desktop.PressAt(desktop.Elapsed(), KeyText(code));
      }
    });
    desktop.OnRumble([this](const SimDesktop::RumbleCall& call) {
      hub.Rumble(call.low, call.high, call.milliseconds);
    });
  }
  ~PadLink() {
    desktop.OnYield(nullptr);
    desktop.OnRumble(nullptr);
  }
  SimDesktop& desktop;
  ControllerHub hub;
};

// How far the car moved in each of `ticks` ticks.
std::vector<double> LaneSteps(RaceRig& rig, int ticks) {
  std::vector<double> steps;
  for (int i = 0; i < ticks; ++i) {
    const double before = rig.state().lanePosition;
    rig.Tick();
    steps.push_back(rig.state().lanePosition - before);
  }
  return steps;
}

TEST(ControllerRace, AStickHeldPastItsThresholdSteersOneThenTwoATickLikeAHeldArrow) {
  RaceRig rig;
  PadLink link(rig.desktop);
  VirtualPad pad;
  rig.Tick();
  const auto mark = rig.Mark();
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
  EXPECT_EQ(LaneSteps(rig, 4), (std::vector<double>{-1, -2, -2, -2}));
  EXPECT_EQ(rig.heard.Starts("skid", mark), 1);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -8000);  // back below a third: let go
  EXPECT_EQ(LaneSteps(rig, 2), (std::vector<double>{0, 0}));
  EXPECT_EQ(rig.heard.Values("StopBuffer", "skid", mark).size(), 1u);
}

TEST(ControllerRace, APadPluggedInMidRaceDrivesAndOnePulledOutLetsGo) {
  RaceRig rig;
  PadLink link(rig.desktop);
  rig.Tick();
  auto pad = std::make_unique<VirtualPad>();
  rig.Tick();
  pad->Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  EXPECT_EQ(LaneSteps(rig, 2), (std::vector<double>{1, 2}));
  // Pulled out with the D-pad held: the steering ends with it.
  pad->Unplug();
  EXPECT_EQ(LaneSteps(rig, 2), (std::vector<double>{0, 0}));
  // Plugged in again, the race takes it as before.
  pad = std::make_unique<VirtualPad>();
  rig.Tick();
  pad->Button(SDL_CONTROLLER_BUTTON_X, true);
  const double speed = rig.state().speed;
  rig.Tick();
  // Braked: no gain this tick.
  EXPECT_LE(rig.state().speed, speed);
}

// The motors' calls while running (SDL itself stops a rumble whose time is
// up, on the wall clock, which the virtual one outruns).
std::vector<Motors> Running(const std::vector<Motors>& calls) {
  std::vector<Motors> running;
  std::copy_if(calls.begin(), calls.end(), std::back_inserter(running),
               [](const Motors& m) { return m.low != 0 || m.high != 0; });
  return running;
}

TEST(ControllerRace, ThePadRumblesOnTheEdgeByItsLawAndHardAtTheCrashOnlyWhenSwitchedOn) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "rumble on" : "rumble off");
    RaceRig rig;
    rig.form.rumble = {on, 10};
    PadLink link(rig.desktop);
    VirtualPad pad;
    rig.Tick();
    rig.state().lanePosition = 12.0;  // three beyond the left edge
    rig.Tick();
    rig.state().lanePosition = -0.5;  // beyond the crash line
    rig.Tick();
    ASSERT_TRUE(rig.state().crashPending);
    CrashSequence(rig.form);
    if (on) {
      // 0.25 + 0.75 * 3/15 of full at lane 12, full beyond the crash line,
      // then both motors full at the crash.
      EXPECT_EQ(Running(pad.Rumbles()),
                (std::vector<Motors>{{26214, 0}, {65535, 0}, {65535, 65535}}));
      ASSERT_FALSE(rig.desktop.Rumbles().empty());
      EXPECT_EQ(rig.desktop.Rumbles().back().milliseconds, 400);
    } else {
      EXPECT_TRUE(pad.Rumbles().empty());
      EXPECT_TRUE(rig.desktop.Rumbles().empty());
    }
  }
}

TEST(ControllerRace, TheEdgeRumbleFollowsTheEdgeSoundsLawFromEdgeToCrashLine) {
  const struct {
    double lane;
    double rumble;
  } kCases[] = {{30, 0},      {15.4, 0},     {44.6, 0}, {15, 0.25}, {45, 0.25},
                {7.5, 0.625}, {52.5, 0.625}, {0, 1},    {60, 1},    {-3, 1}};
  for (const auto& c : kCases) EXPECT_DOUBLE_EQ(EdgeRumble(c.lane), c.rumble) << c.lane;
}

// The race's rumble as the desktop gets it, without SDL: the strength
// scales both motors, hard steering buzzes the high one, and leaving the
// edge stops the motors with one call.
TEST(ControllerRace, StrengthScalesTheRumbleAndHardSteeringBuzzes) {
  RaceRig rig;
  rig.form.rumble = {true, 5};
  rig.state().lanePosition = 7.5;
  rig.Tick();
  rig.state().lanePosition = 30;
  rig.Tick();
  rig.Press(kKeyLeft);
  rig.Tick();
  rig.Press(kKeyLeft);
  rig.Tick();
  rig.Tick();
  const auto& calls = rig.desktop.Rumbles();
  std::vector<std::pair<double, double>> motors;
  for (const auto& call : calls) {
    motors.emplace_back(call.low, call.high);
    EXPECT_EQ(call.milliseconds, call.low > 0 || call.high > 0 ? 250 : 0);
  }
  EXPECT_EQ(motors, (std::vector<std::pair<double, double>>{
                        {0.3125, 0}, {0.3125, 0}, {0, 0}, {0, 0.175}, {0, 0.175}, {0, 0}}));

  RaceRig silent;
  silent.form.rumble = {true, 0};
  silent.state().lanePosition = 7.5;
  silent.Tick();
  EXPECT_TRUE(silent.desktop.Rumbles().empty());
}

// One input of a scripted controller, and the key that stands for it.
struct Scripted {
  double at;
  PadInput input;
  double heldFor;
};

// The same stretch of race, once with a scripted controller and once with
// the keys it gives typed at the same moments (the held stick's repeats
// where a held key's would come), makes the same sound calls.
TEST(ControllerRace, ARaceWithAScriptedControllerSoundsAsTheSameRaceWithTheKeys) {
  const std::vector<Scripted> script = {
      {0.35, PadInput::kRightTrigger, 0.05},
      {1.25, PadInput::kStickLeft, 0.45},
      {2.05, PadInput::kX, 0.08},
      {2.45, PadInput::kY, 0.05},
      {2.85, PadInput::kLeftShoulder, 0.05},
      {3.25, PadInput::kRightShoulder, 0.05},
      {3.65, PadInput::kDpadRight, 0.35},
      {4.45, PadInput::kLeftTrigger, 0.05},
      {5.05, PadInput::kX, 0.60},
  };
  auto race = [&script](bool withController) {
    auto rig = std::make_unique<RaceRig>(TrackOf("varnel"), 3, 1);
    std::vector<std::pair<double, bool>> events;  // when, and whether it goes down
    if (withController) {
      rig->desktop.OnYield([&rig = *rig, &script, next = std::size_t{0},
                            up = std::vector<std::pair<double, PadInput>>{}]() mutable {
        const double now = rig.desktop.Elapsed();
        ControllerKeys& pad = rig.desktop.Controllers();
        while (next < script.size() && script[next].at <= now) {
          pad.Down(1, script[next].input, now);
          up.emplace_back(script[next].at + script[next].heldFor, script[next].input);
          ++next;
        }
        for (auto it = up.begin(); it != up.end();) {
          if (it->first <= now) {
            pad.Up(1, it->second);
            it = up.erase(it);
          } else {
            ++it;
          }
        }
      });
    } else {
      rig->desktop.OnYield([] {});
      for (const Scripted& s : script) {
        const PadKey& key = *std::find_if(GameController().begin(), GameController().end(),
                                          [&s](const PadKey& k) { return k.input == s.input; });
        rig->desktop.PressAt(s.at, KeyText(key.code));
        if (key.repeat == PadRepeat::kNone) continue;
        double repeat = s.at + (key.repeat == PadRepeat::kSteering ? ControllerKeys::kSteeringDelay
                                                                   : ControllerKeys::kKeyDelay);
        for (; repeat < s.at + s.heldFor; repeat += ControllerKeys::kRepeatInterval) {
          rig->desktop.PressAt(repeat, KeyText(key.code));
        }
      }
    }
    for (int tick = 0; tick < 70; ++tick) rig->Tick();
    return rig;
  };
  const auto keys = race(false);
  const auto pad = race(true);
  ASSERT_EQ(pad->trace.calls.size(), keys->trace.calls.size());
  for (std::size_t i = 0; i < keys->trace.calls.size(); ++i) {
    const SoundCall& k = keys->trace.calls[i];
    const SoundCall& p = pad->trace.calls[i];
    ASSERT_TRUE(k.op == p.op && k.sound == p.sound && k.value == p.value && k.at == p.at)
        << i << ": " << k.op << " " << k.sound << " " << k.value << " at " << k.at << " / " << p.op
        << " " << p.sound << " " << p.value << " at " << p.at;
  }
  // The script did drive: hard steering, the lap report, the shifts.
  EXPECT_GT(keys->heard.Starts("skid"), 0);
  EXPECT_GT(keys->heard.Starts("sn1"), 0);
  EXPECT_EQ(keys->state().gear, Gear::kLow);
  EXPECT_GT(keys->keys.upshiftPending + keys->state().upshiftCount, 0);
}

// A controller-only player answers the prompts and the question after the
// race: D-pad down steps through the levels, A takes one, B says no.
TEST(ControllerRace, TheLevelIsChosenByStepsAndBAfterTheRaceGoesBackToTheLauncher) {
  const std::string down = KeyText(vk::kPadDown);
  const std::string a = KeyText(vk::kPadA);
  ProgramRig rig;
  rig.desktop.PressOnSound("edl", a);  // nothing spoken yet: no level, all again
  rig.desktop.PressOnSound("edl", down);
  rig.desktop.PressOnSound("sn1", down);
  rig.desktop.PressOnSound("sn2", a);
  rig.desktop.PressOnSound("ptnoltr", down);
  rig.desktop.PressOnSound("sn1", a);
  rig.desktop.PressOnSound("careng", kKeyEscape, 1.05);
  rig.desktop.PressOnSound("plag", KeyText(vk::kPadB));
  EXPECT_EQ(rig.Run(TrackOf("varnel")), 0);
  const std::string played = testing::Played(rig.trace);
  EXPECT_EQ(rig.heard.Starts("wtt"), 2) << played;
  EXPECT_NE(played.find("edl sn1 sn2 , , , , ptnoltr sn1 careng"), std::string::npos) << played;
  ASSERT_EQ(rig.desktop.Started().size(), 1u);
  EXPECT_EQ(rig.desktop.Started()[0].programName, "velo7");
}

}  // namespace
}  // namespace velo
