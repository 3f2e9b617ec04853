#pragma once

#include <string>
#include <string_view>

// Every sound the programs play, by what it is; the files are these names
// followed by ".wav" in the working directory. The turn warnings, "warn1" to
// "warn8", and the tracks' name sounds are written in the track table.
namespace velo::sound {

// The file a sound is played from.
inline std::string WaveFile(std::string_view name) {
  return std::string(name) + ".wav";
}

// The pause unit: a tenth of a second of silence.
inline constexpr std::string_view kSpacer = "spacer";

// Loops a race keeps loaded: the player's engine, the two opponents'
// engines, the rumble of the track's edge, and the tyres' skid (also played
// once when the engine over-revs).
inline constexpr std::string_view kEngine = "careng";
inline constexpr std::string_view kCar2Engine = "car2eng";
inline constexpr std::string_view kCar3Engine = "car3eng";
inline constexpr std::string_view kEdge = "orn";
inline constexpr std::string_view kSkid = "skid";

// Effects and music.
inline constexpr std::string_view kTurnEnd = "endturn";
inline constexpr std::string_view kCrashCry = "ahhh";
inline constexpr std::string_view kCrash = "crash";
inline constexpr std::string_view kExplode = "explode";
inline constexpr std::string_view kLand = "land";
inline constexpr std::string_view kDoh = "doh";
inline constexpr std::string_view kFanfare1 = "fin1";
inline constexpr std::string_view kFanfare2 = "fin2";

// The short click of the volume keys, at the new master volume.
inline constexpr std::string_view kVolumeClick = "click";

// Questions and prompts.
inline constexpr std::string_view kLeftSpeaker = "lor";  // is this sound on your left?
inline constexpr std::string_view kYesOrNo = "yorn";
inline constexpr std::string_view kWelcome = "wtt";
inline constexpr std::string_view kChooseLevel = "edl";
inline constexpr std::string_view kChooseLaps = "ptnoltr";
inline constexpr std::string_view kRaceAgain = "plag";
inline constexpr std::string_view kMenu = "pnoc";  // press the number of your choice
inline constexpr std::string_view kAdjustSpeechRate = "ars";
inline constexpr std::string_view kExitGame = "eg";
inline constexpr std::string_view kSpeechRateKeys = "speech";
inline constexpr std::string_view kGameName = "velo7";
inline constexpr std::string_view kGameMaker = "xtv";
inline constexpr std::string_view kThankYou = "thankyou";
inline constexpr std::string_view kSoundFilesDamaged = "cor";
inline constexpr std::string_view kGoodbye = "expro";

// The options menu: its name, its items and the words of its answers.
inline constexpr std::string_view kOptions = "options";
inline constexpr std::string_view kVolumes = "volumes";
inline constexpr std::string_view kMasterVolume = "vmaster";
inline constexpr std::string_view kSpeechVolume = "vspeech";
inline constexpr std::string_view kEngineVolume = "vengine";
inline constexpr std::string_view kCarsVolume = "vcars";
inline constexpr std::string_view kCuesVolume = "vcues";
inline constexpr std::string_view kEffectsVolume = "veffects";
inline constexpr std::string_view kMusicVolume = "vmusic";
inline constexpr std::string_view kResetMix = "mixreset";
inline constexpr std::string_view kBack = "back";
inline constexpr std::string_view kOn = "on";
inline constexpr std::string_view kOff = "off";
// The driving assists' submenu and its items.
inline constexpr std::string_view kAssists = "assists";
inline constexpr std::string_view kLaneCueItem = "lanecue";
inline constexpr std::string_view kTurnCallsItem = "turncalls";
inline constexpr std::string_view kEdgeWarnItem = "edgewarn";
// The game controller's submenu and its items.
inline constexpr std::string_view kController = "controller";
inline constexpr std::string_view kRumbleItem = "rumble";
inline constexpr std::string_view kRumbleStrengthItem = "rumstr";

// The words of a spoken result.
inline constexpr std::string_view kYourTimeFor = "ytf";
inline constexpr std::string_view kLap = "lap";
inline constexpr std::string_view kLaps = "laps";
inline constexpr std::string_view kAtLevel = "sdl";
inline constexpr std::string_view kIs = "sis";
inline constexpr std::string_view kMinute = "min";
inline constexpr std::string_view kMinutes = "mins";
inline constexpr std::string_view kPoint = "point";
inline constexpr std::string_view kSeconds = "secs";
inline constexpr std::string_view kNewRecord = "nr";
inline constexpr std::string_view kYouPassed = "passed";
inline constexpr std::string_view kCars = "cars";
inline constexpr std::string_view kOldRecordFor = "or";
inline constexpr std::string_view kTrackRecordFor = "tr";
inline constexpr std::string_view kWas = "was";
inline constexpr std::string_view kSetOn = "od";

// The number words: "sn0" to "sn19", the tens "sn20" to "sn90", and the
// speed call-outs "sn25", "sn50", ... "sn200" for those speeds.
inline constexpr std::string_view kHundred = "hundred";
inline constexpr std::string_view kThousand = "thousand";
inline constexpr std::string_view kMillion = "million";
inline std::string NumberWord(int number) {
  return "sn" + std::to_string(number);
}

// The four title jingles, 1 to 4.
inline std::string TitleJingle(int number) {
  return "title" + std::to_string(number);
}

}  // namespace velo::sound
