// The files the game writes, written by a process killed at random moments
// (a third of them in the middle of a write): every file is always the old
// one or the new one, whole. Real processes and real time: a few seconds
// each.
#include <gtest/gtest.h>

#include <string>

#include "audio/options.h"
#include "audio/settings.h"
#include "launcher/speech_rate.h"
#include "race/records.h"
#include "sim/sim_desktop.h"
#include "support/killed_writer.h"
#include "support/temp_folder.h"

namespace velo {
namespace {

// The speaker check writes its answer with this; a process killed at any
// moment leaves the answer before or the new one, never an empty file that
// would ask the player again.
TEST(Settings, TheSpeakerFileWriterKilledAtRandomMomentsLeavesAWholeFile) {
  testing::TempFolder folder;
  const auto orientation = [&folder](int value) {
    return testing::FileVersion{
        [&folder, value] { (void)WriteSettingFile(folder.Path(), kSpeakerFile, value); },
        std::to_string(value) + "\r\n"};
  };
  ASSERT_EQ(WriteSettingFile(folder.Path(), kSpeakerFile, 1), std::nullopt);

  const auto killed = testing::KillWriterAtRandomMoments(folder.Path(), kSpeakerFile,
                                                         orientation(1), orientation(2), 250);
  testing::ExpectAWholeFileAfterEveryKill(killed, "speaker file writer");
}

// A writer killed at any moment leaves the old file or the new one whole.
TEST(Records, AWriterKilledAtRandomMomentsLeavesAWholeFile) {
  testing::TempFolder folder;
  RecordsTable first, second;
  for (int laps = 1; laps <= 9; ++laps) {
    for (int level = 1; level <= 3; ++level) {
      first.At(laps, level) = {60.0 + laps + level / 1000.0, "1/2/2026"};
      second.At(laps, level) = {120.0 + laps + level / 1000.0, "12/13/2026"};
    }
  }
  const auto version = [&folder](const RecordsTable& table) {
    return testing::FileVersion{
        [&folder, table] { (void)WriteRecords(folder.Path(), "varnel.rec", table); },
        FormatRecords(table)};
  };
  ASSERT_EQ(WriteRecords(folder.Path(), "varnel.rec", first), std::nullopt);

  const auto killed = testing::KillWriterAtRandomMoments(folder.Path(), "varnel.rec",
                                                         version(first), version(second), 250);
  testing::ExpectAWholeFileAfterEveryKill(killed, "records writer");
  EXPECT_TRUE(ParseRecords(folder.Read("varnel.rec")).has_value());
}

// Every race program reads the rate from the file the launcher writes; a
// launcher killed at any moment leaves the rate before or the new one.
TEST(SpeechRate, TheWriterKilledAtRandomMomentsLeavesAWholeFile) {
  testing::TempFolder folder;
  const auto rate = [&folder](double value) {
    return testing::FileVersion{[&folder, value] {
                                  SimDesktop desktop(folder.Path());
                                  WriteSpeechRate(desktop, value);
                                },
                                std::to_string(static_cast<int>(value)) + "\r\n"};
  };
  ASSERT_EQ(WriteSettingFile(folder.Path(), kSpeechRateFile, 11025), std::nullopt);

  const auto killed = testing::KillWriterAtRandomMoments(folder.Path(), "speechsp.txt", rate(11025),
                                                         rate(16000), 250);
  testing::ExpectAWholeFileAfterEveryKill(killed, "speech-rate writer");
}

// Every program reads the player's options as it starts; one killed while
// writing them leaves the options before or the new ones, never a file
// that would take the player's mix away.
TEST(Options, TheWriterKilledAtRandomMomentsLeavesAWholeFile) {
  testing::TempFolder folder;
  const auto options = [&folder](const std::string& text) {
    const Options parsed = Options::Parse(text);
    return testing::FileVersion{[&folder, parsed] { (void)WriteOptions(folder.Path(), parsed); },
                                parsed.Format()};
  };
  const auto before = options("master 4\r\nfuture 1\r\n");
  ASSERT_EQ(WriteOptions(folder.Path(), Options::Parse("master 4\r\nfuture 1\r\n")), std::nullopt);

  const auto killed = testing::KillWriterAtRandomMoments(
      folder.Path(), kOptionsFile, before, options("master 7\r\nmusic 2\r\nfuture 1\r\n"), 250);
  testing::ExpectAWholeFileAfterEveryKill(killed, "options writer");
}

}  // namespace
}  // namespace velo
