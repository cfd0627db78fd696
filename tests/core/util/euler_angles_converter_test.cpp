/*
 * Checks that angles above 180 have 360 subtracted, so 190 becomes -170, while 180 itself and the
 * already negative -10 stay unchanged.
 */
#include <gtest/gtest.h>

#include "core/util/euler_angles_converter.hpp"

TEST(EulerAnglesConverterTest, MapsZeroTo360OntoMinus180To180) {
    struct Case {
        float angle;
        float expected;
    };
    const Case cases[] = {{190.f, -170.f}, {180.f, 180.f}, {-10.f, -10.f}, {0.f, 0.f},
                          {180.5f, -179.5f}, {359.f, -1.f}, {360.f, 0.f}, {90.f, 90.f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(EulerAnglesConverter::Converte(c.angle), c.expected) << c.angle;
}
