#pragma once
// The runner's input (command-line options and script lines) is checked once, when it is read: every
// number is parsed whole, as plain decimal text, and held against the range it is used in, and a
// message that quotes the input shows it printable.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The text with every byte that would not print as itself (control characters, DEL, bytes that are
// not part of valid UTF-8) written as \xNN. Valid UTF-8 letters stay as they are.
std::string Printable(std::string_view text);
// 'text', printable.
std::string Quoted(std::string_view text);
// The text with only the bytes that are not part of valid UTF-8 written as \xNN (everything else,
// control characters included, stays): text that any JSON writer takes, and that shows what was there.
std::string ValidUtf8(std::string_view text);

// A number as decimal text: an optional sign, digits with an optional fraction, an optional exponent
// ("2", "-0.5", "1e-3"). Hexadecimal, "inf", "nan", spaces and anything after the number are refused.
// A value too large for a double comes back infinite, one too small as 0 (or the nearest double).
bool ParseDecimal(std::string_view text, double& out);

// "<what> must be a number from <min> to <max>, found '<text>'" unless text is a number in that range
// (both ends included); empty when it is, with the value in out.
std::string CheckNumber(std::string_view what, std::string_view text, double min, double max, double& out);
// The same for a whole number: digits only, no sign, fraction or exponent.
std::string CheckWholeNumber(std::string_view what, std::string_view text, std::uint64_t min, std::uint64_t max,
                             std::uint64_t& out);

// A limit as the messages show it: whole numbers in full (3600, 18446744073709551615), others as %g.
std::string FormatLimit(double value);

}  // namespace engine
