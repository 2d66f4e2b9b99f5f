/*
 * Checks two text helpers against tables of cases: which strings count as numbers, and how keys
 * are shown. Each table is walked in turn, and a failure names its case.
 */
#include "common/TextFormats.h"

#include <gtest/gtest.h>

namespace {

// Blanks and tabs around the digits are accepted, but any line break, leading or trailing, makes
// the text no number.
TEST(TextFormatsTest, NumberTest) {
    const std::pair<const char*, bool> cases[] = {
        {"7", true},      {"123", true},   {"1.", true},    {".5", true},    {"-1", true},
        {"+2", true},     {"1e5", true},   {" 12 ", true},  {"", false},     {" ", false},
        {"1a", false},    {"a", false},    {"1e", false},   {"-", false},    {".", false},
        {"1.2.3", false}, {"1 2", false},  {"\t7\t", true}, {"12\n", false}, {"12\r\n", false},
        {"12\r", false},  {"\n12", false},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(quillon::isNumberText(text), number) << '"' << text << '"';
}

// Only all-digit keys are padded: "00001" becomes "0001", "12345" keeps five digits, and keys with
// letters stay as they are.
TEST(TextFormatsTest, KeysShowWithAtLeastFourDigits) {
    const std::pair<const char*, const char*> cases[] = {
        {"12", "0012"},
        {"7", "0007"},
        {"12345", "12345"},
        {"00001", "0001"},
        {"0", "0000"},
        {"PH-123", "PH-123"},
        {"A17", "A17"},
        {"", ""},
        // A key with a line break is no number: it stays as it is.
        {"12\n", "12\n"},
        {"12\r\n", "12\r\n"},
        {"12\r", "12\r"},
    };
    for (const auto& [key, shown] : cases) EXPECT_EQ(quillon::formatKey(key), shown) << key;
}

}  // namespace
