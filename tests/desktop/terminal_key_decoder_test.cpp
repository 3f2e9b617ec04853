/*
 * Checks how terminal bytes become key codes and end requests, without a real terminal. Bytes go
 * in through Feed, which returns the inputs it can already settle; an unfinished sequence stays in
 * the decoder between calls and shows as Pending until more bytes or TimeoutPassed settle it. A
 * table of byte strings is replayed in reads of several sizes, then the ESC timeout is stepped
 * through by hand, and last come random bytes. Each replay and each random round starts with a
 * fresh decoder, so nothing carries over between them.
 */
#include "desktop/terminal_key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace velo {
namespace {

using Inputs = std::vector<TerminalInput>;

TerminalInput Key(int code) {
  return TerminalInput::Key(code);
}

struct DecodeCase {
  const char* what;
  // Built from a literal, so it would end at a zero byte; only the random test feeds those.
  std::string bytes;
  Inputs expected;  // after the bytes and then a timeout
};

// The literal with Ctrl-C before b is written in two parts because \x03b would be read as one hex
// escape.
const DecodeCase kCases[] = {
    {"letters of either case", "aZy", {Key(65), Key(90), Key(89)}},
    {"digits and space", "0 9", {Key(48), Key(32), Key(57)}},
    {"arrows, normal cursor mode",
     "\x1b[A\x1b[B\x1b[C\x1b[D",
     {Key(38), Key(40), Key(39), Key(37)}},
    {"arrows, application cursor mode", "\x1bOA\x1bOD", {Key(38), Key(37)}},
    {"arrows with modifiers", "\x1b[1;5C\x1bO2B", {Key(39), Key(40)}},
    {"keypad digits, application keypad mode",
     "\x1bOp\x1bOq\x1bOu\x1bOy",
     {Key(96), Key(97), Key(101), Key(105)}},
    // The keypad's middle key with Num Lock off is Clear, as in the window,
    // never the keypad 5 (which would start a race from the menu): xterm's
    // two cursor modes, with a modifier, and the Linux console.
    {"keypad 5 without Num Lock is Clear",
     "\x1b[E\x1bOE\x1b[1;2E\x1b[G",
     {Key(12), Key(12), Key(12), Key(12)}},
    {"lone ESC at the end is Escape", "a\x1b", {Key(65), Key(27)}},
    {"ESC twice is Escape twice", "\x1b\x1b", {Key(27), Key(27)}},
    {"ESC before a letter is Alt with it", "\x1bx5", {Key(53)}},
    {"editing and function keys, with and without modifiers",
     "\x1b[2~\x1b[3~\x1b[5~\x1b[6~\x1b[15;2~\x1b[24~\x1b[H\x1b[4~\x1b[1;5F\x1bOP\x1b[1;2S",
     {Key(45), Key(46), Key(33), Key(34), Key(116), Key(123), Key(36), Key(35), Key(35), Key(112),
      Key(115)}},
    {"keypad Enter and operators, application keypad mode",
     "\x1bOM\x1bOj\x1bOk\x1bOm\x1bOn\x1bOo",
     {Key(13), Key(106), Key(107), Key(109), Key(110), Key(111)}},
    {"unknown sequences are dropped whole", "\x1b[200~\x1b[99~\x1b[M1", {Key(49)}},
    {"Linux console function keys", "\x1b[[A\x1b[[E2", {Key(112), Key(116), Key(50)}},
    {"Enter, Tab, Shift-Tab and Backspace",
     "\r\t\x1b[Z\x7f\b",
     {Key(13), Key(9), Key(9), Key(8), Key(8)}},
    {"punctuation and shifted digits by their US keys",
     ";:,!)",
     {Key(186), Key(186), Key(188), Key(49), Key(48)}},
    {"Ctrl-C asks to end",
     "a\x03"
     "b",
     {Key(65), TerminalInput::End(), Key(66)}},
    {"Ctrl-C inside a sequence is still Ctrl-C", "\x1b[1;\x03", {TerminalInput::End()}},
    {"ESC inside a sequence starts a new one", "\x1b[1\x1b[A", {Key(38)}},
    {"other control bytes and UTF-8 are ignored", "\x04\x1a\xd0\xb9\xc3\xa9q", {Key(81)}},
    {"unfinished sequence at a timeout is no key", "\x1b[1;5", {}},
};

// The chunk must be above zero, or the loop would never advance.
Inputs DecodeInChunks(const std::string& bytes, size_t chunk) {
  TerminalKeyDecoder decoder;
  Inputs inputs;
  for (size_t at = 0; at < bytes.size(); at += chunk) {
    // With chunk 2, ESC [ 1 ; 5 C arrives as ESC [, then 1 ;, then 5 C; substr shortens the last
    // piece when fewer bytes remain.
    const auto part = decoder.Feed(std::string_view(bytes).substr(at, chunk));
    inputs.insert(inputs.end(), part.begin(), part.end());
  }
  // The timeout comes only after the last piece, since one between pieces would cut a split
  // sequence short.
  const auto last = decoder.TimeoutPassed();
  inputs.insert(inputs.end(), last.begin(), last.end());
  EXPECT_FALSE(decoder.Pending());
  return inputs;
}

// However the terminal's bytes are split into reads, they mean the same.
TEST(TerminalKeyDecoder, DecodesTheSameWhateverTheReadsAre) {
  for (const DecodeCase& decode : kCases) {
    // Size plus one puts the whole string in a single read.
    for (size_t chunk : {decode.bytes.size() + 1, size_t{1}, size_t{2}, size_t{3}}) {
      EXPECT_EQ(DecodeInChunks(decode.bytes, chunk), decode.expected)
          << decode.what << ", in reads of " << chunk;
    }
  }
}

TEST(TerminalKeyDecoder, WaitsForTheTimeoutBeforeCallingESCTheEscapeKey) {
  TerminalKeyDecoder decoder;
  EXPECT_TRUE(decoder.Feed("\x1b").empty());
  EXPECT_TRUE(decoder.Pending());
  // Still no key, as ESC [ is only the start of a sequence.
  EXPECT_EQ(decoder.Feed("[").size(), 0u);
  EXPECT_EQ(decoder.Feed("A"), Inputs{Key(38)}) << "the sequence finished in a later read";
  EXPECT_FALSE(decoder.Pending());

  EXPECT_TRUE(decoder.Feed("\x1b").empty());
  EXPECT_EQ(decoder.TimeoutPassed(), Inputs{Key(27)});
  // Had the ESC still counted, these bytes would have given 38, the up arrow. The extra
  // parentheses keep the macro from splitting at the comma.
  EXPECT_EQ(decoder.Feed("[A"), (Inputs{Key(219), Key(65)}))
      << "after the timeout, [ and A are plain keys";
}

// Arbitrary input never breaks the decoder: it returns to its ground state,
// and Ctrl-C is recognised right after any garbage.
TEST(TerminalKeyDecoder, SurvivesArbitraryBytes) {
  // The fixed seed makes a failing round repeatable.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> length(0, 40);
  for (int round = 0; round < 2000; ++round) {
    std::string garbage(static_cast<size_t>(length(random)), '\0');
    for (char& c : garbage) c = static_cast<char>(byte(random));
    TerminalKeyDecoder decoder;
    // The inputs are dropped; what matters is the state left behind, possibly in mid-sequence.
    decoder.Feed(garbage);
    const auto afterCtrlC = decoder.Feed("\x03");
    // Must stop the test here, because back() on an empty vector is undefined.
    ASSERT_FALSE(afterCtrlC.empty());
    // Only the last input is checked, so the garbage's unfinished tail may yield one before it.
    EXPECT_TRUE(afterCtrlC.back().endRequest);
    EXPECT_FALSE(decoder.Pending());
  }
}

}  // namespace
}  // namespace velo
