/*
 * Pins the conversions between text, numbers and JSON values, which follow JavaScript's rules.
 * Text becomes a number, a number becomes a 32-bit int or text, and JSON values go through the
 * same results. Bad input shows as NaN for a number and as 0 for an int.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "com/utility/JsValue.h"
#include "engine/formats/Value.h"

namespace js = tristate::js;
using Json = js::Json;

// Blank text counts as 0, while trailing characters, a bare exponent and a bare 0x give NaN.
// Spelling matters too: -Infinity is read, but inf and nan are not, though strtod would take both.
TEST(JsValue, TextToNumber) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"30", 30},      {" 75 ", 75}, {"", 0},      {"   ", 0},     {"0.5", 0.5},        {".5", 0.5},    {"5.", 5},
        {"-2.5e1", -25}, {"+3", 3},    {"0x1F", 31}, {"1e999", inf}, {"-Infinity", -inf}, {"12abc", nan}, {"abc", nan},
        {"1e", nan},     {"0x", nan},  {"--1", nan}, {"1 2", nan},   {"inf", nan},        {"nan", nan},
    };
    for (const auto& c : cases) {
        const double got = js::textToNumber(c.text);
        // NaN is unequal even to itself, so EXPECT_EQ could not pass for those rows.
        if (std::isnan(c.expected)) EXPECT_TRUE(std::isnan(got)) << '"' << c.text << '"';
        else EXPECT_EQ(got, c.expected) << '"' << c.text << '"';
    }
}

TEST(JsValue, NumberToIntTruncatesAndWraps) {
    EXPECT_EQ(js::numberToInt(3.9), 3);
    EXPECT_EQ(js::numberToInt(-3.9), -3);
    EXPECT_EQ(js::numberToInt(std::nan("")), 0);
    EXPECT_EQ(js::numberToInt(std::numeric_limits<double>::infinity()), 0);
    // Values wrap modulo 2^32: 2^32 + 5 leaves 5, and 2^31 lands on the lowest int.
    EXPECT_EQ(js::numberToInt(4294967296.0 + 5), 5);
    EXPECT_EQ(js::numberToInt(2147483648.0), -2147483647 - 1);
}

// Exponent form starts at 1e21 on the large side and below 1e-6 on the small side.
TEST(JsValue, NumberToTextIsShortest) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {{7, "7"},
                 {7.5, "7.5"},
                 {-0.25, "-0.25"},
                 {0.1, "0.1"},
                 {1e21, "1e+21"},
                 {1e20, "100000000000000000000"},
                 {1e-7, "1e-7"},
                 {0.000001, "0.000001"},
                 {1.5e-10, "1.5e-10"},
                 {0, "0"},
                 {-0.0, "0"},
                 {123456.789, "123456.789"}};
    for (const auto& c : cases) EXPECT_EQ(js::numberToText(c.value), c.text) << c.value;
    EXPECT_EQ(js::numberToText(std::nan("")), "NaN");
    EXPECT_EQ(js::numberToText(-std::numeric_limits<double>::infinity()), "-Infinity");
}

TEST(JsValue, JsonConversions) {
    EXPECT_EQ(js::toInt(Json("3.7")), 3);
    EXPECT_EQ(js::toInt(Json("x")), 0);
    EXPECT_EQ(js::toInt(Json(true)), 1);
    EXPECT_EQ(js::toInt(Json::array()), 0);
    EXPECT_TRUE(std::isnan(js::toNumber(Json::object())));
    EXPECT_EQ(js::toNumber(nullptr), 0);

    EXPECT_EQ(js::toText(Json(12)), "12");
    EXPECT_EQ(js::toText(Json(2.5)), "2.5");
    EXPECT_EQ(js::toText(Json(false)), "false");
    EXPECT_EQ(js::toText(nullptr), "null");
    EXPECT_EQ(js::toText(Json::parse(R"({"a":1})")), "[object Object]");
    // A null inside an array becomes empty text, unlike a null on its own, and the inner array
    // joins with the same commas.
    EXPECT_EQ(js::toText(Json::parse(R"([1,"b",null,[2,3]])")), "1,b,,2,3");
}
