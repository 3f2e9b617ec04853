/*
 * Checks numeric settings as text: parsing a line, formatting a value so that it parses back
 * unchanged, and reading or writing the one-line files in a folder.
 */
#include "audio/settings.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace velo {
namespace {

TEST(Settings, ReadsTheFirstNumberOfTheLine) {
  struct Case {
    const char* text;
    std::optional<double> expected;
  };
  // Only the first line counts, so a number below an empty line is not found. Blanks, tabs and
  // commas end a number, while letters touching it spoil it. 1e20 is accepted though no 64-bit
  // integer holds it; 1e999 overflows a double and gives nothing, like inf.
  const Case cases[] = {
      {"11025\r\n", 11025},
      {" 11025 \r\n", 11025},
      {"\t 2\r\n", 2},
      {"1,2\r\n", 1},
      {"3 4\r\n", 3},
      {"-500\r\n", -500},
      {"+7\r\n", 7},
      {"83.456\r\n", 83.456},
      {"1e3\r\n", 1000},
      {"99999999999999999999\r\n", 1e20},
      {"", std::nullopt},
      {"\r\n11025\r\n", std::nullopt},
      {"fast\r\n", std::nullopt},
      {"   \r\n", std::nullopt},
      {"nan\r\n", std::nullopt},
      {"inf\r\n", std::nullopt},
      {"1e999\r\n", std::nullopt},
      // A number with more after it is no number.
      {"0x2B11\r\n", std::nullopt},
      {"12abc\r\n", std::nullopt},
      {"11025.\r\n", 11025},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseSettingNumber(c.text), c.expected) << c.text;
}

TEST(Settings, WritesPlainDecimalsThatReadBackTheSame) {
  // 1e20 and 0.001 are values that default formatting could turn into exponent form.
  for (double value : {11025.0, 25.0, 2.0, 83.456, 0.001, 1e20, -3.5}) {
    const std::string text = FormatSettingNumber(value);
    EXPECT_EQ(text.find_first_of("eE,"), std::string::npos) << text;
    EXPECT_EQ(ParseSettingNumber(text), value) << text;
  }
  EXPECT_EQ(FormatSettingNumber(11025), "11025");
}

TEST(Settings, SpeechRateDefaultsUnlessTheFileHoldsANumber) {
  testing::TempFolder folder;
  // The folder is still empty here, so the default comes from a missing file; next it comes from
  // one without a number.
  EXPECT_EQ(ReadSpeechRate(folder.Path(), folder.Path()), 11025);
  folder.Write("speechsp.txt", "text\r\n");
  EXPECT_EQ(ReadSpeechRate(folder.Path(), folder.Path()), 11025);
  folder.Write("speechsp.txt", " 79525 \r\n");
  EXPECT_EQ(ReadSpeechRate(folder.Path(), folder.Path()), 79525);

  // An empty result means the write succeeded.
  ASSERT_EQ(WriteSettingFile(folder.Path(), "speakcfg.txt", 2), std::nullopt);
  EXPECT_EQ(folder.Read("speakcfg.txt"), "2\r\n");
}

}  // namespace
}  // namespace velo
