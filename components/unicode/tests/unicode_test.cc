/*
 * Checks the Unicode helpers against fixed inputs with known answers: UTF-8 decoding in both
 * directions, code point properties, case mapping and white space trimming. The decoding and
 * identifier tests walk a table of cases, and the others state each expectation on its own line.
 * The tests share no state, so they can run in any order.
 */
#include "unicode/unicode.h"

#include <gtest/gtest.h>

namespace vellum::unicode {
namespace {

TEST(Utf8, DecodesValidAndReplacesInvalidSequences) {
  struct Case {
    // A std::string rather than a C string, so that the NUL case can carry its length of 1.
    std::string text;
    char32_t code_point;
    // Bytes consumed. An invalid sequence consumes one byte, however many follow: the truncated E2
    // 82 gives 1, not 2.
    std::size_t length;
  } cases[] = {
      {"a", U'a', 1},
      {"\xC3\xBC", 0xFC, 2},
      {"\xE2\x82\xAC", 0x20AC, 3},
      {"\xF0\x9F\x9A\x80", 0x1F680, 4},
      {"\xC0\x80", kReplacementCharacter, 1},      // overlong
      {"\xED\xA0\x80", kReplacementCharacter, 1},  // surrogate
      {"\xF4\x90\x80\x80", kReplacementCharacter, 1},  // past U+10FFFF
      {"\xE2\x82", kReplacementCharacter, 1},      // truncated
      {"\x80", kReplacementCharacter, 1},          // lone continuation
      {std::string("\0", 1), 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::size_t length = 0;
    EXPECT_EQ(decode_utf8(c.text, 0, &length), c.code_point);
    EXPECT_EQ(length, c.length);
  }
  std::size_t length = 0;
  // Offset 4 is the end of the text: the character before it takes bytes 1 to 3, so the length is
  // 3.
  EXPECT_EQ(decode_utf8_before("a\xE2\x82\xAC", 4, &length), char32_t(0x20AC));
  EXPECT_EQ(length, 3u);
}

TEST(Properties, GeneralCategoriesAndBinaryProperties) {
  EXPECT_EQ(general_category(U'A'), GeneralCategory::Lu);
  EXPECT_EQ(general_category(U'_'), GeneralCategory::Pc);
  EXPECT_EQ(general_category(0x2013), GeneralCategory::Pd);  // en dash
  EXPECT_EQ(general_category(0x1F680), GeneralCategory::So);
  EXPECT_EQ(general_category(0x00A0), GeneralCategory::Zs);
  EXPECT_EQ(general_category(0xE000), GeneralCategory::Co);
  EXPECT_EQ(general_category(0x0378), GeneralCategory::Cn);  // unassigned
  EXPECT_EQ(general_category(0x10FFFF), GeneralCategory::Cn);
  EXPECT_TRUE(is_alphabetic(0x24B6));  // circled Latin capital A is a symbol that is alphabetic
  EXPECT_EQ(general_category(0x24B6), GeneralCategory::So);
  EXPECT_TRUE(is_white_space(0x3000));
  // Zero width space is a format character (Cf), without the White_Space property despite its
  // name.
  EXPECT_FALSE(is_white_space(0x200B));
  EXPECT_TRUE(is_id_start(0x00E9));
  EXPECT_FALSE(is_id_start(U'1'));
  EXPECT_TRUE(is_id_continue(U'1'));
  EXPECT_TRUE(is_id_continue(0x0301));
  EXPECT_FALSE(is_id_continue(U'-'));
}

// These follow the ECMAScript rules: $ and _ may start a name, and the joiners U+200C and U+200D
// may continue one. The last case lies far above U+10FFFF and must simply give false.
TEST(Properties, IdentifierCharacters) {
  struct Case {
    char32_t c;
    bool start;
    bool part;
  } cases[] = {
      {U'a', true, true},     {U'Z', true, true},     {U'$', true, true},     {U'_', true, true},
      {U'0', false, true},    {U'-', false, false},   {U' ', false, false},   {U'@', false, false},
      {0x00E9, true, true},   {0x0301, false, true},  {0x200C, false, true},  {0x200D, false, true},
      {0x00B7, false, true},  {0x2028, false, false}, {0xFFFD, false, false}, {0xFFFFFFFF, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.c));
    EXPECT_EQ(is_identifier_start(c.c), c.start);
    EXPECT_EQ(is_identifier_part(c.c), c.part);
  }
}

TEST(Case, LowercaseWithFinalSigmaAndFullMappings) {
  EXPECT_EQ(to_lower("Hello World"), "hello world");
  // The literal is split because b is a hex digit and would otherwise be read as part of the \x9C
  // escape.
  EXPECT_EQ(to_lower("\xC3\x9C" "ber"), "\xC3\xBC" "ber");                       // Über
  // A sigma that ends a word after a letter becomes U+03C2; at the start of a word, as in the next
  // case, it becomes U+03C3.
  EXPECT_EQ(to_lower("\xCE\x9F\xCE\xA3"), "\xCE\xBF\xCF\x82");                   // ΟΣ -> ος
  EXPECT_EQ(to_lower("\xCE\xA3\xCE\x9F"), "\xCF\x83\xCE\xBF");                   // ΣΟ -> σο
  // One code point becomes two, i and the combining dot U+0307, so the result can be longer than
  // the input.
  EXPECT_EQ(to_lower("\xC4\xB0"), "i\xCC\x87");                                  // İ -> i̇
  EXPECT_EQ(to_lower("\xFF"), "\xEF\xBF\xBD");                                   // invalid byte
  EXPECT_EQ(case_fold("\xE1\xBA\x9E"), "ss");                                    // ẞ folds to ss
  EXPECT_EQ(case_fold("Stra\xC3\x9F" "e"), "strasse");
}

TEST(Trim, WhiteSpaceAtBothEnds) {
  EXPECT_EQ(trim_white_space_end("a \t\xE3\x80\x80"), "a");
  // The no-break space is two bytes, C2 A0, and goes whole; the space after b stays, since only
  // the start is trimmed.
  EXPECT_EQ(trim_white_space_start("\xC2\xA0 b "), "b ");
  EXPECT_EQ(trim_white_space(""), "");
}

}  // namespace
}  // namespace vellum::unicode
