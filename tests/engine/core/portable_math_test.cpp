// The portable trigonometry against the C library's: within a unit in the last place everywhere the
// game uses it (the library is not exact either), and exactly right where the answer is known.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/portable_math.hpp"

namespace {

namespace portable = engine::portable;

// How many floats lie between a and b.
std::int64_t UlpsApart(float a, float b) {
    // Turns a float's bits into an integer that grows with the float. A negative float's bits read
    // as INT32_MIN plus its magnitude, so subtracting them from INT32_MIN gives minus the
    // magnitude. Both zeros map to 0, and 1.0f and the next float above it map to neighbouring
    // integers.
    auto key = [](float f) {
        std::int32_t i = 0;
        std::memcpy(&i, &f, sizeof i);
        return i < 0 ? static_cast<std::int64_t>(INT32_MIN) - i : static_cast<std::int64_t>(i);
    };
    // Keys of opposite sign can lie nearly 2^32 apart, hence the 64-bit subtraction.
    return std::llabs(key(a) - key(b));
}

TEST(PortableMath, WithinAUnitInTheLastPlaceOfTheLibrarysAcrossTheirRanges) {
    struct Case {
        const char* what;
        // One signature serves every row: the one-argument functions ignore the second value, the
        // atan2 row takes it as y.
        std::function<float(float, float)> ours, library;
        float from, to;  // x over this range; y (atan2) over the same
    };
    const Case cases[] = {
        {"sin", [](float x, float) { return portable::Sin(x); }, [](float x, float) { return std::sin(x); }, -720.f, 720.f},
        {"cos", [](float x, float) { return portable::Cos(x); }, [](float x, float) { return std::cos(x); }, -720.f, 720.f},
        {"sin of small angles", [](float x, float) { return portable::Sin(x); }, [](float x, float) { return std::sin(x); }, -1e-3f, 1e-3f},
        {"tan", [](float x, float) { return portable::Tan(x); }, [](float x, float) { return std::tan(x); }, -1.5f, 1.5f},
        {"asin", [](float x, float) { return portable::Asin(x); }, [](float x, float) { return std::asin(x); }, -1.f, 1.f},
        {"acos", [](float x, float) { return portable::Acos(x); }, [](float x, float) { return std::acos(x); }, -1.f, 1.f},
        {"atan2", [](float x, float y) { return portable::Atan2(y, x); }, [](float x, float y) { return std::atan2(y, x); }, -50.f, 50.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reseeding for each row repeats the same draws, so a failure comes back at the same x.
        std::uint32_t state = 12345;
        auto next = [&] {
            state = state * 1664525u + 1013904223u;
            // The top 24 bits fit a float exactly, and dividing by 2^24 gives a fraction from 0 up
            // to but not including 1. A shifted state of 8388608 is 0.5, which lands on 0 in the
            // range -720 to 720.
            return c.from + (c.to - c.from) * static_cast<float>(state >> 8) / 16777216.f;
        };
        std::int64_t worst = 0;
        float worstAt = 0.f;
        for (int i = 0; i < 200000; ++i) {
            // Separate declarators, so x is drawn before y; two calls in one argument list would
            // have no fixed order.
            const float x = next(), y = next();
            const std::int64_t apart = UlpsApart(c.ours(x, y), c.library(x, y));
            if (apart > worst) worst = apart, worstAt = x;
        }
        EXPECT_LE(worst, 1) << "at " << worstAt;
    }
}

TEST(PortableMath, KnownValuesAndTheEdges) {
    const float pi = 3.14159265f, half = 1.57079633f;
    struct Case {
        const char* what;
        float got, want;
    };
    // With x negative, the sign of a zero y picks the side: 0 gives pi, -0 gives -pi.
    const Case cases[] = {
        {"sin 0", portable::Sin(0.f), 0.f},
        {"cos 0", portable::Cos(0.f), 1.f},
        {"sin of a right angle", portable::Sin(half), 1.f},
        {"cos of pi", portable::Cos(pi), -1.f},
        {"atan2 along +x", portable::Atan2(0.f, 1.f), 0.f},
        {"atan2 along -x", portable::Atan2(0.f, -1.f), pi},
        {"atan2 along -x from below", portable::Atan2(-0.f, -1.f), -pi},
        {"atan2 along +y", portable::Atan2(1.f, 0.f), half},
        {"atan2 along -y", portable::Atan2(-1.f, 0.f), -half},
        {"atan2 of the diagonal", portable::Atan2(1.f, 1.f), 0.785398163f},
        {"atan2 towards infinity", portable::Atan2(std::numeric_limits<float>::infinity(), 3.f), half},
        {"asin 1", portable::Asin(1.f), half},
        {"acos -1", portable::Acos(-1.f), pi},
        {"acos 1", portable::Acos(1.f), 0.f},
    };
    // Exact equality, but it cannot tell -0 from 0 and a NaN never equals itself, so those results
    // are checked separately below.
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    EXPECT_TRUE(std::signbit(portable::Sin(-0.f)));
    EXPECT_TRUE(std::isnan(portable::Sin(std::numeric_limits<float>::infinity())));
    EXPECT_TRUE(std::isnan(portable::Asin(1.5f)));
    EXPECT_TRUE(std::isnan(portable::Atan2(std::numeric_limits<float>::quiet_NaN(), 1.f)));
}

}  // namespace
