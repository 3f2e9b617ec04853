/*
 * Checks the player's volume layer from the arithmetic up to the keys and the options file. A
 * logging control stands at the bottom, so most tests compare the exact calls that come through
 * MixedSoundControl, where an added, dropped or reordered call shows up as a difference. The later
 * tests put PlayerMix on a simulated desktop: a key press changes the options, remixes the wrapped
 * control, plays a click and sooner or later writes options.txt. Simulated time decides when that
 * write happens.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/mixed_sound_control.h"
#include "audio/player_mix.h"
#include "audio/sound_kinds.h"
#include "sim/sim_desktop.h"
#include "support/temp_folder.h"

namespace velo {
namespace {

using sound::SoundKind;

// A sound control that only writes down the calls it gets.
class CallLog final : public SoundControl {
 public:
  // The log belongs to the test and is held by reference, because the control itself is moved into
  // the wrapper. It must outlive the control.
  explicit CallLog(std::vector<std::string>& log) : log_(log) {}
  BufferId LoadWave(const std::string& fileName) override {
    Note("LoadWave " + fileName);
    // Ids start at 1 and follow the order of loading, which is what lets the expected logs below
    // name sounds by number.
    return ++lastId_;
  }
  void PlayOnce(BufferId id) override { Note("PlayOnce", id); }
  void PlayLooping(BufferId id) override { Note("PlayLooping", id); }
  void StopBuffer(BufferId id) override { Note("StopBuffer", id); }
  void StopAll() override { Note("StopAll"); }
  bool IsPlaying(BufferId id) override {
    Note("IsPlaying", id);
    return true;
  }
  void SetVolume(BufferId id, std::int32_t v) override { Note("SetVolume", id, v); }
  void SetFrequency(BufferId id, std::int32_t hz) override { Note("SetFrequency", id, hz); }
  void SetPan(BufferId id, std::int32_t pan) override { Note("SetPan", id, pan); }
  std::int64_t DurationMs(BufferId id) override { return Read("DurationMs", id); }
  std::int64_t SampleCount(BufferId id) override { return Read("SampleCount", id); }
  std::int64_t ByteCount(BufferId id) override { return Read("ByteCount", id); }
  std::int64_t BitsPerSample(BufferId id) override { return Read("BitsPerSample", id); }
  std::int64_t ChannelCount(BufferId id) override { return Read("ChannelCount", id); }

 private:
  // Every entry has the form "op id value", with 0 for what a call lacks. A load puts the file
  // name into the op, giving "LoadWave crash.wav 0 0".
  void Note(const std::string& op, BufferId id = 0, std::int64_t value = 0) {
    log_.push_back(op + " " + std::to_string(id) + " " + std::to_string(value));
  }
  std::int64_t Read(const std::string& op, BufferId id) {
    Note(op, id);
    // The answer depends on the id, but the script below discards it, so only the logged call is
    // compared.
    return id * 7;
  }
  std::vector<std::string>& log_;
  BufferId lastId_ = 0;
};

// A game's worth of calls of every sort, on sounds of every kind, with
// volumes from silent to the passing tick's positive one.
void PlayLikeAGame(SoundControl& sound) {
  const BufferId engine = sound.LoadWave("careng.wav");
  const BufferId car = sound.LoadWave("car2eng.wav");
  const BufferId word = sound.LoadWave("sn5.wav");
  const BufferId warning = sound.LoadWave("WARN3.wav");
  sound.SetFrequency(engine, 11000);
  sound.PlayLooping(engine);
  // The volume is set before the sound starts, so the layer also has to cope with a level given to
  // a sound that is not playing yet.
  sound.SetVolume(car, -9999);
  sound.PlayLooping(car);
  for (const std::int32_t fade : {-4000, -2500, -600, 0, 35}) sound.SetVolume(car, fade);
  sound.SetPan(warning, -9999);
  sound.PlayOnce(warning);
  // The word is played without any volume call. At full steps the layer must not add one of its
  // own, or the two logs would differ.
  sound.PlayOnce(word);
  (void)sound.IsPlaying(word);
  for (const BufferId id : {engine, word}) {
    (void)sound.DurationMs(id);
    (void)sound.SampleCount(id);
    (void)sound.ByteCount(id);
    (void)sound.BitsPerSample(id);
    (void)sound.ChannelCount(id);
  }
  sound.StopBuffer(car);
  sound.StopAll();
}

TEST(MixedSoundControl, AtFullStepsEveryCallPassesThroughUnchanged) {
  std::vector<std::string> bare, mixed;
  CallLog direct(bare);
  PlayLikeAGame(direct);
  // Default options have the volumes at step 10, so the mix takes nothing off.
  const Options full;
  MixedSoundControl layered(std::make_unique<CallLog>(mixed), full);
  PlayLikeAGame(layered);
  EXPECT_EQ(mixed, bare);
  // Also when the file names every volume at its full step.
  std::vector<std::string> named;
  const Options written = Options::Parse(Options().Format());
  MixedSoundControl again(std::make_unique<CallLog>(named), written);
  PlayLikeAGame(again);
  EXPECT_EQ(named, bare);
}

TEST(MixedSoundControl, EachStepTakesThreeDecibelsOffItsKindAndTheMasterAddsToIt) {
  struct Case {
    int kindStep;
    int masterStep;
    std::int32_t expected;  // for a sound the game plays at full volume
  };
  // A step below 10 costs 300, and the two losses add up: kind 5 and master 7 give -1500 - 900 =
  // -2400. Step 0 is not -3000 but silence, -9999, whichever of the two is at 0.
  const std::vector<Case> cases = {{10, 10, 0},        {9, 10, -300},      {5, 10, -1500},
                                   {1, 10, -2700},     {0, 10, -9999},     {10, 9, -300},
                                   {9, 9, -600},       {5, 7, -2400},      {10, 0, -9999},
                                   {1, 1, -5400}};
  for (const SoundKind kind : sound::kMixedKinds) {
    for (const Case& c : cases) {
      // Fresh options for each case keep the step of one kind from leaking into the next.
      Options options;
      options.Set(sound::VolumeOptionOf(kind), c.kindStep);
      options.Set("master", c.masterStep);
      EXPECT_EQ(MixedVolume(0, options, kind), c.expected)
          << sound::VolumeOptionOf(kind) << " " << c.kindStep << " master " << c.masterStep;
      // The other kinds hear the master alone.
      for (const SoundKind other : sound::kMixedKinds) {
        if (other == kind) continue;
        const std::int32_t masterOnly =
            c.masterStep == 0 ? -9999 : 300 * (c.masterStep - 10);
        EXPECT_EQ(MixedVolume(0, options, other), masterOnly);
      }
      // Sounds of the master kind take no kind step: with kind 5 and master 7 they get -900, not
      // -2400.
      EXPECT_EQ(MixedVolume(0, options, SoundKind::kMaster),
                c.masterStep == 0 ? -9999 : 300 * (c.masterStep - 10));
    }
  }
}

TEST(MixedSoundControl, TheOpponentsFadeKeepsItsShapeUnderAnOffset) {
  Options options;
  options.Set("cars", 6);  // -1200
  // With 1200 taken off, -5000 becomes -6200, while -9999 would become -11199 and is held at
  // -9999. The positive 40 becomes -1160, so it is not cut to 0 before the offset is applied.
  const std::vector<std::int32_t> fade = {-9999, -5000, -3000, -1200, -300, 0, 40};
  std::vector<std::string> log;
  MixedSoundControl sound(std::make_unique<CallLog>(log), options);
  const BufferId car = sound.LoadWave("car3eng.wav");
  // Here the volume goes through as soon as it is set, without waiting for a play.
  for (const std::int32_t v : fade) sound.SetVolume(car, v);
  std::vector<std::string> expected = {"LoadWave car3eng.wav 0 0"};
  for (const std::int32_t v : fade) {
    // Shifted by the offset all along, the silent end held at silent.
    expected.push_back("SetVolume 1 " + std::to_string(std::max(-9999, v - 1200)));
  }
  EXPECT_EQ(log, expected);
}

TEST(MixedSoundControl, APlayGetsTheMixAndARemixReachesPlayingSounds) {
  Options options;
  // Two steps below full, so the crash has to play at -600 although the game sets no volume for
  // it.
  options.Set("effects", 8);
  std::vector<std::string> log;
  MixedSoundControl sound(std::make_unique<CallLog>(log), options);
  const BufferId crash = sound.LoadWave("crash.wav");
  const BufferId word = sound.LoadWave("lap.wav");
  sound.PlayOnce(crash);
  sound.PlayOnce(crash);  // the control has it already
  sound.PlayOnce(word);
  // The control looks at this same Options object, so it must outlive the control. The new step
  // reaches the sounds with the Remix that follows.
  options.Set("master", 9);
  sound.Remix();
  sound.Remix();  // nothing left to change
  // The first play of the crash is preceded by its volume and the second is not. The word is at
  // full and gets none until the master drops. The remix then sends -600 - 300 = -900 for the
  // crash and -300 for the word, and the second remix sends nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"LoadWave crash.wav 0 0", "LoadWave lap.wav 0 0",
                                           "SetVolume 1 -600", "PlayOnce 1 0", "PlayOnce 1 0",
                                           "PlayOnce 2 0", "SetVolume 1 -900",
                                           "SetVolume 2 -300"}));
}

TEST(SoundKinds, EverySoundHasTheKindThePlayerHearsItAs) {
  // Case and the .wav ending do not matter. Several names are near misses: "warn1" is a cue but
  // "warn" is speech, "title3" is music but "title" is speech, and "cars" is speech although
  // "car2eng" is a car, so a loose prefix match would fail.
  const std::vector<std::pair<std::string, SoundKind>> cases = {
      {"careng", SoundKind::kEngine},  {"SKID.WAV", SoundKind::kEngine},
      {"car2eng", SoundKind::kCars},   {"car3eng.wav", SoundKind::kCars},
      {"warn1", SoundKind::kCues},     {"warn8", SoundKind::kCues},
      {"endturn", SoundKind::kCues},   {"orn", SoundKind::kCues},
      {"edgetick", SoundKind::kCues},  {"tcsharp", SoundKind::kCues},
      {"crash", SoundKind::kEffects},  {"explode", SoundKind::kEffects},
      {"land", SoundKind::kEffects},   {"doh", SoundKind::kEffects},
      {"title3", SoundKind::kMusic},   {"fin1", SoundKind::kMusic},
      {"fin2", SoundKind::kMusic},     {"click", SoundKind::kMaster},
      {"sn5", SoundKind::kSpeech},     {"varnel", SoundKind::kSpeech},
      {"speech", SoundKind::kSpeech},  {"cars", SoundKind::kSpeech},
      {"options", SoundKind::kSpeech}, {"title", SoundKind::kSpeech},
      {"warn", SoundKind::kSpeech},    {"wtt", SoundKind::kSpeech},
  };
  for (const auto& [name, kind] : cases) EXPECT_EQ(sound::KindOf(name), kind) << name;
}

// The volume keys on a simulated desktop, with the game's key handler
// beside them.
struct KeysRig {
  // Declared before the desktop, which is built from its path, since members are initialised in
  // this order.
  testing::TempFolder folder;
  SimDesktop desktop{folder.Path()};
  std::vector<std::string> gameKeys;
  std::vector<std::string> log;

  KeysRig() {
    // The handler captures this rig's address, so the rig must stay where it is while the desktop
    // can still deliver keys.
    desktop.SetKeyHandler([this](const std::string& key) { gameKeys.push_back(key); });
  }
  // Presses are scheduled for a simulated time and take effect while this loop yields, so a check
  // has to wait past the time of its press.
  void WaitUntil(double at) {
    while (desktop.Elapsed() < at) desktop.Yield();
  }
};

TEST(PlayerMix, PageUpAndDownStepTheMasterWithAClickAndNeverReachTheGame) {
  KeysRig rig;
  PlayerMix mix(rig.desktop);
  // Wrapping ties the control to the mix, which is how a key press can change the volume of sounds
  // already playing.
  auto sound = mix.Wrap(std::make_unique<CallLog>(rig.log));
  const BufferId engine = sound->LoadWave("careng.wav");
  sound->PlayLooping(engine);
  // Drops the load and play of the engine, so the expected log starts with the first key.
  rig.log.clear();
  // 34 is Page Down and 33 is Page Up, so the master goes 10, 9, 8, 7 and back to 8. The 49 in
  // between is the only key the game may see.
  for (const char* key : {"34", "34", "34", "49", "33"}) rig.desktop.PressAt(0.01, key);
  rig.WaitUntil(0.02);
  EXPECT_EQ(rig.gameKeys, std::vector<std::string>{"49"});
  EXPECT_EQ(mix.options().Get("master"), 8);
  // The playing engine follows each step; each click is at the new level.
  // (The earlier clicks follow too: one may still be heard.)
  EXPECT_EQ(rig.log, (std::vector<std::string>{
                         "SetVolume 1 -300", "LoadWave click.wav 0 0", "SetVolume 2 -300",
                         "PlayOnce 2 0",  // 9
                         "SetVolume 1 -600", "SetVolume 2 -600", "LoadWave click.wav 0 0",
                         "SetVolume 3 -600", "PlayOnce 3 0",  // 8
                         "SetVolume 1 -900", "SetVolume 2 -900", "SetVolume 3 -900",
                         "LoadWave click.wav 0 0", "SetVolume 4 -900", "PlayOnce 4 0",  // 7
                         "SetVolume 1 -600", "SetVolume 2 -600", "SetVolume 3 -600",
                         "SetVolume 4 -600", "LoadWave click.wav 0 0", "SetVolume 5 -600",
                         "PlayOnce 5 0"}));  // 8
  // The range holds at its ends.
  for (int i = 0; i < 12; ++i) rig.desktop.PressAt(0.03, "33");
  // Starting from 8, two of the twelve presses reach 10 and the other ten must change nothing.
  rig.WaitUntil(0.04);
  EXPECT_EQ(mix.options().Get("master"), 10);
}

TEST(PlayerMix, TheKeysWriteTheFileAtMostOnceASecondAndAtTheEnd) {
  KeysRig rig;
  // The second line names no known option. It is there to show that rewriting the file keeps it.
  rig.folder.Write("options.txt", "music 3\r\nfuture 1\r\n");
  {
    // The inner scope ends the mix before the final checks, because its destruction is what writes
    // the last waiting change.
    PlayerMix mix(rig.desktop);
    auto sound = mix.Wrap(std::make_unique<CallLog>(rig.log));
    // Playing this sound gives the mix an occasion to write a change that is still waiting.
    const BufferId spacer = sound->LoadWave("spacer.wav");
    rig.desktop.PressAt(0.5, "34");
    rig.desktop.PressAt(0.7, "34");
    rig.desktop.PressAt(3.0, "34");
    rig.WaitUntil(0.6);
    // The first change is written at once.
    EXPECT_EQ(Options::Parse(rig.folder.Read("options.txt")).Get("master"), 9);
    // The press at 0.7 came only 0.2 seconds after the first write, so step 8 waits. A play at 0.8
    // is still too early, and the file keeps 9.
    rig.WaitUntil(0.8);
    sound->PlayOnce(spacer);
    EXPECT_EQ(Options::Parse(rig.folder.Read("options.txt")).Get("master"), 9);
    // A second after the last write, the next play writes the waiting one.
    rig.WaitUntil(1.6);
    // By now 1.1 seconds have passed since the write at 0.5, so this play lets the waiting 8
    // through.
    sound->PlayOnce(spacer);
    EXPECT_EQ(Options::Parse(rig.folder.Read("options.txt")).Get("master"), 8);
    // More than a second after that write: written at once.
    rig.WaitUntil(3.01);
    EXPECT_EQ(Options::Parse(rig.folder.Read("options.txt")).Get("master"), 7);
    // This comes 0.2 seconds after the write at 3.0, and no play follows, so only the end of the
    // mix can save it.
    rig.desktop.PressAt(3.2, "33");
    rig.WaitUntil(3.3);
    EXPECT_EQ(Options::Parse(rig.folder.Read("options.txt")).Get("master"), 7);
  }
  // Ending the program writes what was left, with the lines it kept.
  const std::string text = rig.folder.Read("options.txt");
  // The last press raised the master from 7 to 8 in memory, and the file must have caught up.
  EXPECT_EQ(Options::Parse(text).Get("master"), 8);
  EXPECT_EQ(Options::Parse(text).Get("music"), 3);
  EXPECT_NE(text.find("future 1\r\n"), std::string::npos);
  EXPECT_TRUE(rig.desktop.Problems().size() == 1u);  // the unknown line, told once
}

TEST(PlayerMix, ADamagedFileIsToldLineByLineAndTheRestIsUsed) {
  KeysRig rig;
  rig.folder.Write("options.txt", "speech 4\r\nengine loud\r\ncars 12\r\n");
  PlayerMix mix(rig.desktop);
  EXPECT_EQ(mix.options().Get("speech"), 4);
  // A word in place of a number leaves the default, and so does a number out of range. Set would
  // hold 12 at 10, but a line in the file is refused and reported instead.
  EXPECT_EQ(mix.options().Get("engine"), 10);
  EXPECT_EQ(mix.options().Get("cars"), 10);
  // The valid first line causes no report, and the other two are told in the order of the file.
  ASSERT_EQ(rig.desktop.Problems().size(), 2u);
  EXPECT_NE(rig.desktop.Problems()[0].find("line 2"), std::string::npos);
  EXPECT_NE(rig.desktop.Problems()[1].find("line 3"), std::string::npos);
}

}  // namespace
}  // namespace velo
