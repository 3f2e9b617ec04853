/*
 * Checks how the options text becomes values and goes back to text. Parse starts from the
 * defaults, overrides them with the lines it can use and reports the others through an optional
 * list. Format writes the values out again, and the last test takes the same text through two
 * temporary folders to see which one wins.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/options.h"
#include "support/temp_folder.h"

namespace velo {
namespace {

TEST(OptionsFile, EveryOptionHasItsDefaultUntilTheFileSaysOtherwise) {
  const Options none = Options::Parse("");
  for (const OptionSpec& spec : OptionSpecs()) {
    EXPECT_EQ(none.Get(spec.name), spec.defaultValue) << spec.name;
  }
  // The volumes as the game makes them, every assist and the rumble off.
  EXPECT_EQ(none.Get("master"), 10);
  EXPECT_EQ(none.Get("music"), 10);
  EXPECT_EQ(none.Get("lanecue"), 0);
  EXPECT_EQ(none.Get("rumble"), 0);
  EXPECT_EQ(none.Get("rumblestrength"), 10);

  // One text mixes a capitalised name, extra spaces, a blank line, a bare newline and a last line
  // with no line ending, all of which must parse.
  const Options some = Options::Parse("master 3\r\nMusic   0\r\n\r\n  edgewarn 1  \nrumblestrength 4");
  EXPECT_EQ(some.Get("master"), 3);
  EXPECT_EQ(some.Get("music"), 0);
  EXPECT_EQ(some.Get("edgewarn"), 1);
  EXPECT_EQ(some.Get("rumblestrength"), 4);
  EXPECT_EQ(some.Get("speech"), 10);
}

TEST(OptionsFile, ALineThatGivesNoOptionIsToldAndLeavesTheDefault) {
  struct Case {
    std::string line;
    std::string option;  // the option the line was meant for, if any
  };
  const std::vector<Case> cases = {
      {"master 11", "master"},  {"master -1", "master"},     {"master 5.5", "master"},
      {"master five", "master"}, {"master", "master"},        {"master 5 6", "master"},
      {"lanecue 2", "lanecue"}, {"speech 99999999999999999999", "speech"},
      {"volume 5", ""},         {"\x01\xff", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> told;
    const Options options = Options::Parse("cars 4\r\n" + c.line + "\r\n", &told);
    ASSERT_EQ(told.size(), 1u) << c.line;
    EXPECT_NE(told[0].find("options.txt line 2"), std::string::npos) << told[0];
    EXPECT_EQ(options.Get("cars"), 4) << c.line;
    // The last two cases name no known option, so there is no default to look up for them.
    if (!c.option.empty()) {
      EXPECT_EQ(options.Get(c.option), FindOption(c.option)->defaultValue) << c.line;
    }
  }
}

TEST(OptionsFile, WrittenOptionsReadBackAndUnknownLinesSurvive) {
  std::vector<std::string> told;
  Options options = Options::Parse("newer_option 7\r\nengine 2\r\n", &told);
  // The unknown line is reported, yet it must still come out of Format below.
  EXPECT_EQ(told.size(), 1u);
  options.Set("cues", 6);
  options.Set("master", 42);  // held in range
  const std::string text = options.Format();
  // The first newline must directly follow a carriage return, so a bare one there would fail.
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
  EXPECT_NE(text.find("engine 2\r\n"), std::string::npos);
  EXPECT_NE(text.find("newer_option 7\r\n"), std::string::npos);
  const Options again = Options::Parse(text);
  EXPECT_EQ(again, options);
  EXPECT_EQ(again.Get("cues"), 6);
  EXPECT_EQ(again.Get("master"), 10);
}

TEST(OptionsFile, TheSaveFolderIsReadFirstThenTheGameFolder) {
  testing::TempFolder game, save;
  EXPECT_EQ(ReadOptionsText(save.Path(), game.Path()), "");
  // The odd capitals check that the file is found whatever the case of its name.
  game.Write("Options.TXT", "music 2\r\n");
  EXPECT_EQ(ReadOptionsText(save.Path(), game.Path()), "music 2\r\n");
  // With both files present, 7 must win over the game folder's 2.
  ASSERT_EQ(WriteOptions(save.Path(), Options::Parse("music 7")), std::nullopt);
  EXPECT_EQ(Options::Parse(ReadOptionsText(save.Path(), game.Path())).Get("music"), 7);
}

}  // namespace
}  // namespace velo
