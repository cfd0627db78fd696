// Input checking for the runner: what prints as itself, and whole numbers at the edges of their range.
#include "engine/runner/checked_input.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

TEST(CheckedInput, PrintableKeepsLettersAndEscapesEveryOtherByte) {
    // Each pair is the input and the text expected back, so the two sides match only where nothing
    // is escaped. The case holding a zero byte passes its length, 3, because a string built from a
    // plain literal would stop at that byte and leave just "a".
    const std::pair<std::string, std::string> cases[] = {
        {"plain text 09", "plain text 09"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x97", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x97"},  // é, €, a car
        {std::string("a\0b", 3), "a\\x00b"},
        {"tab\tnew\nline\x7F", "tab\\x09new\\x0Aline\\x7F"},
        {"\x1b[2J", "\\x1B[2J"},
        {"\xC3", "\\xC3"},                      // cut short
        {"\xC0\xAF", "\\xC0\\xAF"},             // overlong '/'
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},    // a surrogate
        {"\xC2\x85", "\\xC2\\x85"},             // a C1 control character
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // beyond U+10FFFF
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(engine::Printable(text), shown);
}

// For JSON writers: only what is not UTF-8 at all is escaped; control characters are the writer's to
// escape, and C1 controls are valid UTF-8.
TEST(CheckedInput, ValidUtf8EscapesOnlyBytesThatAreNotUtf8) {
    const std::pair<std::string, std::string> cases[] = {
        {"caf\xC3\xA9 \xF0\x9F\x9A\x97", "caf\xC3\xA9 \xF0\x9F\x9A\x97"},
        {std::string("a\0b\t\x7F", 5), std::string("a\0b\t\x7F", 5)},
        {"\xC2\x85", "\xC2\x85"},
        {"\xC3", "\\xC3"},
        {"x\xC0\xAFy", "x\\xC0\\xAFy"},
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"\xFF\xFE", "\\xFF\\xFE"},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(engine::ValidUtf8(text), shown);
}

TEST(CheckedInput, WholeNumbersHoldTheirRangeUpToTheLast64BitValue) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    // The field value is compared only when ok is true, so the zeros in refused cases are
    // placeholders.
    struct Case {
        const char* text;
        std::uint64_t min, max;
        bool ok;
        std::uint64_t value;
    };
    // kMax is 2^64 - 1, so 18446744073709551616 is one too many and would wrap to 0 if the
    // overflow went unnoticed.
    const Case cases[] = {
        {"18446744073709551615", 0, kMax, true, kMax}, {"18446744073709551616", 0, kMax, false, 0},
        {"99999999999999999999999", 0, kMax, false, 0}, {"5", 0, 5, true, 5},
        {"9", 0, 5, false, 0}, {"6", 0, 5, false, 0}, {"2", 3, 9, false, 0}, {"007", 0, 10, true, 7},
        {"", 0, 10, false, 0}, {"+1", 0, 10, false, 0}, {"-0", 0, 10, false, 0}, {"1 ", 0, 10, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::uint64_t value = 0;
        const std::string error = engine::CheckWholeNumber("N", c.text, c.min, c.max, value);
        // An empty message means the number was accepted; printing it explains a wrong refusal.
        EXPECT_EQ(error.empty(), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
}
