/*
 * Turns untrusted text into checked numbers and printable messages. Text goes through a strict
 * syntax test first, then a range test, and a failed check comes back as a complete message while
 * an empty string means success. The messages quote the input through Quoted and Printable, so
 * control characters and broken UTF-8 reach the reader as \xNN. Printable and ValidUtf8 share one
 * UTF-8 decoder and differ only in how they treat control characters.
 */
#include "engine/runner/checked_input.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

// Compared by hand rather than with std::isdigit, which is undefined for negative char values
// other than EOF.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void AppendEscaped(std::string& out, unsigned char byte) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    out += hex;
}

// The length of the valid UTF-8 sequence at s[i] (2 to 4 bytes), or 0; with `printable`, 0 for the C1
// control characters (U+0080 to U+009F) too, which do not print.
std::size_t Utf8Letter(std::string_view s, std::size_t i, bool printable = true) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII. Likewise
    // 0xF4 is the last lead byte that can stay within U+10FFFF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        code = b0 & 0x1Fu;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        code = b0 & 0x0Fu;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        code = b0 & 0x07u;
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0u) != 0x80u) return 0;
        code = (code << 6) | (b & 0x3Fu);
    }
    // Indexed by length: the smallest code that needs that many bytes. The bytes E0 80 80 decode
    // to 0, below 0x800 for length 3, so they are refused as overlong.
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;  // overlong, too large, surrogate
    if (printable && code <= 0x9F) return 0;
    return length;
}

}  // namespace

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if (const std::size_t n = Utf8Letter(text, i, false); n > 0) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            // Only one byte is escaped before decoding resumes at the next, so a valid letter
            // right after a broken lead byte is still kept.
            AppendEscaped(out, c);
            ++i;
        }
    }
    return out;
}

// A backslash in the input stays as it is, so the result is meant for reading and cannot be
// reliably turned back into the original bytes.
std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
        } else if (const std::size_t n = c >= 0x80 ? Utf8Letter(text, i) : 0; n > 0) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            AppendEscaped(out, c);
            ++i;
        }
    }
    return out;
}

std::string Quoted(std::string_view text) { return "'" + Printable(text) + "'"; }

bool ParseDecimal(std::string_view text, double& out) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        return i - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." and "-" do not.
    if (mantissa == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    if (i != text.size()) return false;
    // The syntax is plain decimal, so strtod reads exactly the whole text; overflow gives infinity
    // (refused by any range), underflow the nearest double (0 for the smallest).
    const std::string copy(text);
    out = std::strtod(copy.c_str(), nullptr);
    return true;
}

std::string FormatLimit(double value) {
    char text[64];
    // Below 1e18 a whole number prints in full and fits the buffer easily; larger ones, infinities
    // and NaN take the short %g form.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e18)
        std::snprintf(text, sizeof text, "%.0f", value);
    else
        std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string CheckNumber(std::string_view what, std::string_view text, double min, double max, double& out) {
    // Parsed into a local, so the caller's out keeps its old value when the check fails.
    double value = 0;
    if (ParseDecimal(text, value) && value >= min && value <= max) {
        out = value;
        return std::string();
    }
    return std::string(what) + " must be a number from " + FormatLimit(min) + " to " + FormatLimit(max) + ", found " + Quoted(text);
}

std::string CheckWholeNumber(std::string_view what, std::string_view text, std::uint64_t min, std::uint64_t max,
                             std::uint64_t& out) {
    bool ok = !text.empty();
    std::uint64_t value = 0;
    for (char c : text) {
        if (!IsDigit(c)) {
            ok = false;
            break;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Testing digit > max first keeps max - digit from wrapping below zero. With max 255 and
        // the text "256", value is 25 at the last digit and (255 - 6) / 10 is 24, so it is
        // refused; for "255" the bound is 25 and it passes.
        if (digit > max || value > (max - digit) / 10) {  // beyond max (and never past what 64 bits hold)
            ok = false;
            break;
        }
        value = value * 10 + digit;
    }
    if (ok && value >= min) {
        out = value;
        return std::string();
    }
    return std::string(what) + " must be a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", found " +
           Quoted(text);
}

}  // namespace engine
