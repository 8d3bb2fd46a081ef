// What the tools make of the texts they are given: names in any script (the
// 8-bit form of Windows' 16-bit names), options, and numbers.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "command_line.h"
#include "number_text.h"
#include "wide_text.h"

namespace burnlet {
namespace {

TEST(WideText, NamesComeBackUnchanged) {
  const std::u16string names[] = {
      u"fw.bin",
      u"\u041f\u0440\u043e\u0448\u0438\u0432\u043a\u0430.bin",  // Cyrillic
      u"\u56fa\u4ef6.bin",                                      // Chinese
      u"\U0001F4BE.bin",  // outside the 16-bit plane: a surrogate pair
      u"a\xD800z",        // a high surrogate alone
      u"a\xDC00",         // a low surrogate alone
      u"\xDC00\xD800",    // the two, the wrong way round
  };
  for (const std::u16string& name : names) {
    EXPECT_EQ(UnitsFromEightBit(EightBitFromUnits(name)), name);
  }
  EXPECT_EQ(EightBitFromUnits(u"\u56fa\u4ef6"), "\xE5\x9B\xBA\xE4\xBB\xB6");
  EXPECT_EQ(EightBitFromUnits(u"\U0001F4BE"), "\xF0\x9F\x92\xBE");
}

TEST(WideText, PrintsOnlyValidUtf8) {
  EXPECT_EQ(ValidUtf8("\xD0\x9F fw \xE5\x9B\xBA"), "\xD0\x9F fw \xE5\x9B\xBA");
  // A lone surrogate (as the 8-bit form keeps it), a stray continuation
  // byte, a cut-off sequence and an overlong one each become U+FFFD.
  EXPECT_EQ(ValidUtf8(EightBitFromUnits(u"a\xD800z")), "a\xEF\xBF\xBDz");
  EXPECT_EQ(ValidUtf8("a\x80z"), "a\xEF\xBF\xBDz");
  EXPECT_EQ(ValidUtf8("a\xE5\x9B"), "a\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(ValidUtf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(UnitsFromEightBit("a\xFFz"), u"a\xFFFDz");
}

constexpr std::string_view kWithValue[] = {"--in", "--out"};
constexpr std::string_view kFlags[] = {"--check"};

std::variant<GivenOptions, std::string> Parse(
    std::vector<std::string_view> args) {
  return ParseOptions(args, "tool", {.withValue = kWithValue, .flags = kFlags});
}

TEST(CommandLine, TakesEachKnownOptionOnce) {
  const auto given = Parse({"--out", "b", "--check", "--in", "--a"});
  ASSERT_TRUE(std::holds_alternative<GivenOptions>(given));
  const GivenOptions& options = std::get<GivenOptions>(given);
  EXPECT_EQ(options.values.at("--in"), "--a");
  EXPECT_EQ(options.values.at("--out"), "b");
  EXPECT_EQ(options.flags.count("--check"), 1u);
}

TEST(CommandLine, RefusesInOneLineNamingTheWord) {
  const std::pair<std::vector<std::string_view>, std::string> cases[] = {
      {{"--in", "a", "--colour", "blue"},
       "Unknown option --colour: \"tool --help\" shows the usage."},
      {{"a.bin"}, "Unknown option a.bin: \"tool --help\" shows the usage."},
      {{"--in", "a", "--in", "b"},
       "--in is given twice: give each option once."},
      {{"--check", "--check"},
       "--check is given twice: give each option once."},
      {{"--in"}, "--in needs a value: \"tool --help\" shows the usage."},
  };
  for (const auto& [args, says] : cases) {
    const auto given = Parse(args);
    ASSERT_TRUE(std::holds_alternative<std::string>(given)) << says;
    EXPECT_EQ(std::get<std::string>(given), says);
  }
}

TEST(NumberText, TellsTooLargeFromNotANumber) {
  EXPECT_EQ(std::get<std::uint64_t>(ParseNumber("0x1A0000")), 0x1A0000u);
  EXPECT_EQ(std::get<std::uint64_t>(ParseNumber("18446744073709551615")),
            UINT64_MAX);
  EXPECT_EQ(std::get<std::uint64_t>(ParseNumber("0xFFFFFFFFFFFFFFFF")),
            UINT64_MAX);
  for (const char* tooLarge :
       {"18446744073709551616", "99999999999999999999999",
        "0x10000000000000000"}) {
    EXPECT_EQ(std::get<NumberFault>(ParseNumber(tooLarge)),
              NumberFault::kTooLarge)
        << tooLarge;
  }
  // Not a number, however long: a digit that is none is found wherever it
  // stands.
  for (const char* text :
       {"", "0x", "-1", "+1", "32k", "1 ", "99999999999999999999999x"}) {
    EXPECT_EQ(std::get<NumberFault>(ParseNumber(text)),
              NumberFault::kNotANumber)
        << text;
  }
}

}  // namespace
}  // namespace burnlet
