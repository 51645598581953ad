// The utility functions of the registry: platform tests, texts and times,
// document value rules, random ranges, arithmetic and object placement.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Options.h"
#include "com/utility/JsValue.h"
#include "com/utility/LevelRef.h"
#include "engine/runtime/Runtime.h"

namespace tristate {
namespace {

// Matches the part anywhere in the manufacturer text, with case respected, so the platform tests
// below rest on that text alone.
bool manufacturerHas(std::string_view part) { return engine::runtime::device().manufacturer.find(part) != std::string::npos; }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Gives the index of the first non-blank character, or text.size() when there is none; both
// parsers therefore test the index before they read at it.
std::size_t skipBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    return i;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Lower-case digits with no prefix and no padding: 255 gives "ff". A 64-bit number needs at most
// 16 digits, so the buffer has room to spare.
std::string hex(std::uint64_t n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%llx", static_cast<unsigned long long>(n));
    return buffer;
}

}  // namespace

bool Options::isOnComputer() { return manufacturerHas("Windows"); }
bool Options::isOnIOS() { return manufacturerHas("iOS"); }
bool Options::isOnAndroid() { return manufacturerHas("Android"); }
bool Options::isOnDevice() { return isOnIOS() || isOnAndroid(); }

LevelRef Options::nextLevel() { return levelID.next(); }

// Keeps the fraction and the sign: 125.5 gives 5.5 and -5 gives -5.
double Options::getSec(double seconds) { return std::fmod(seconds, 60.0); }

std::string Options::doubleDigitFormat(std::uint32_t num) { return num < 10 ? "0" + std::to_string(num) : std::to_string(num); }

std::string Options::doubleDigitFormat(double num) { return doubleDigitFormat(static_cast<std::uint32_t>(js::numberToInt(num))); }

// The hour group appears from one hour on: 3725.9 is cut to 3725 and gives "01:02:05", while 65
// gives "01:05".
std::string Options::convertToHHMMSS(double seconds) {
    // NaN, infinite and negative times become 0 and print as "00:00"; converting them to the
    // unsigned fields below would be undefined.
    const double t = std::isfinite(seconds) && seconds > 0 ? std::floor(seconds) : 0;
    const auto h = static_cast<std::uint32_t>(std::floor(t / 3600));
    const auto m = static_cast<std::uint32_t>(std::floor(std::fmod(t, 3600) / 60));
    const auto s = static_cast<std::uint32_t>(std::fmod(t, 60));
    std::string out = h > 0 ? doubleDigitFormat(h) + ":" : std::string();
    return out + doubleDigitFormat(m) + ":" + doubleDigitFormat(s);
}

bool Options::haveString(const std::optional<std::string>& text) { return text && !text->empty(); }

// Follows the truth rules of JavaScript: zero, NaN, null and the empty text are false, while an
// empty array or object is true.
bool Options::isTruthy(const Value& value) {
    switch (value.type()) {
        case Value::value_t::null:
        case Value::value_t::discarded: return false;
        case Value::value_t::boolean: return value.get<bool>();
        case Value::value_t::number_integer:
        case Value::value_t::number_unsigned:
        case Value::value_t::number_float: {
            const double n = value.get<double>();
            return n != 0 && !std::isnan(n);
        }
        case Value::value_t::string: return !value.get_ref<const std::string&>().empty();
        default: return true;  // arrays, objects, binary
    }
}

// Just the exact text "false" is singled out; "False" and "0" are non-empty texts and still count
// as true.
bool Options::isTrueParam(const Value& value) {
    if (!isTruthy(value)) return false;
    return !(value.is_string() && value.get_ref<const std::string&>() == "false");
}

// A numeric 0 is not truthy, so valueOrDefault(0, 5) gives 5. A truthy value whose text does not
// start with a number gives NaN, not the fallback.
double Options::valueOrDefault(const Value& value, double fallback) {
    if (!isTruthy(value)) return fallback;
    if (value.is_number()) return value.get<double>();
    return parseFloat(js::toText(value));
}

std::string Options::valueOrDefaultString(const Value& value, std::string_view fallback) {
    return isTruthy(value) ? js::toText(value) : std::string(fallback);
}

// Reads the longest numeric prefix and ignores the rest: "12.5px" gives 12.5. The accepted
// characters are gathered in a literal that std::from_chars then converts without regard to the
// locale.
double Options::parseFloat(std::string_view text) {
    std::size_t i = skipBlanks(text);
    std::string literal;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        // A plus sign is skipped but not copied, because from_chars rejects a leading plus.
        if (text[i] == '-') literal += '-';
        ++i;
    }
    if (text.substr(i, 8) == "Infinity")
        return literal.empty() ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) literal += text[i++], ++digits;
    if (i < text.size() && text[i] == '.') {
        std::size_t j = i + 1;
        std::string fraction;
        while (j < text.size() && isDigit(text[j])) fraction += text[j++];
        // Digits on one side of the point are enough, so "5." and ".5" both pass; a lone "."
        // leaves the digit count at zero and ends in NaN.
        if (digits > 0 || !fraction.empty()) {
            literal += "." + fraction;
            digits += fraction.size();
            i = j;
        }
    }
    if (digits == 0) return kNaN;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
        std::size_t expDigits = 0;
        while (j < text.size() && isDigit(text[j])) exponent += text[j++], ++expDigits;
        // An exponent without digits is dropped whole, so "2e+" reads as 2.
        if (expDigits > 0) literal += exponent;
    }
    double result = kNaN;
    const auto [end, error] = std::from_chars(literal.data(), literal.data() + literal.size(), result);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // Too large a magnitude overflows to infinity; too small underflows to zero.
        const bool negative = literal[0] == '-';
        const auto e = literal.find('e');
        const bool tiny = e != std::string::npos && literal.find('-', e) != std::string::npos;
        if (tiny) return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    return result;
}

// Stops at the first character that is not a decimal digit: "12.9" gives 12 and "0x1F" gives 0.
// The sum is a double, so long input loses precision instead of wrapping round.
double Options::parseInt(std::string_view text) {
    std::size_t i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    double n = 0;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) n = n * 10 + (text[i++] - '0'), ++digits;
    if (digits == 0) return kNaN;
    return negative ? -n : n;
}

// Adding 0.5 before the floor rounds to the nearest whole number: from 1 to 4, a draw of 0.5 gives
// floor(3.0) = 3. The two end values cover half as wide a span of draws as the values between
// them.
double Options::randomMinMax(double min, double max) {
    return std::floor(engine::runtime::randomUnit() * (max - min) + min + 0.5);
}

double Options::randomMinMaxNumber(double min, double max) { return engine::runtime::randomUnit() * (max - min) + min; }

double Options::getMaxIntRandom() { return std::floor(engine::runtime::randomUnit() * 1e16 + 0.5); }

// Three separate draws joined by dashes, the outer two in hexadecimal and the middle one in
// decimal.
std::string Options::getID() {
    const auto a = static_cast<std::uint64_t>(getMaxIntRandom());
    const auto b = static_cast<std::uint64_t>(getMaxIntRandom());
    const auto c = static_cast<std::uint64_t>(getMaxIntRandom());
    return hex(a) + "-" + std::to_string(b) + "-" + hex(c);
}

// The floor, unlike truncation, also lifts negative angles into the range from 0 up to DOUBLE_PI:
// minus a quarter of DOUBLE_PI becomes three quarters of it.
double Options::normalAngle(double angle) { return angle - DOUBLE_PI * std::floor(angle / DOUBLE_PI); }

// The tolerance is absolute and does not grow with the numbers; a NaN on either side gives false.
bool Options::isEquivalent(double a, double b) { return b - 1e-13 <= a && a <= b + 1e-13; }

// The upper bound is applied last, so it wins if the bounds cross: min 5 and max 3 give 3.
double Options::minMaxValue(double value, double min, double max) { return std::min(max, std::max(value, min)); }

double Options::newValueRange(double t, double newMin, double newMax) { return t * (newMax - newMin) + newMin; }

// Inverse of newValueRange(): 15 between 10 and 20 gives 0.5. Values outside the bounds fall
// outside 0 to 1, and equal bounds divide by zero.
double Options::valueInMinMax(double value, double min, double max) { return (value - min) / (max - min); }

double Options::length(double x, double y) { return std::sqrt(x * x + y * y); }

double Options::length2(double x1, double y1, double x2, double y2) { return length(x2 - x1, y2 - y1); }

bool Options::isEven(double value) { return std::fmod(value, 2.0) == 0; }

void Options::gc() { engine::runtime::Runtime::current().gcHint(); }

// For c = -sin r and d = cos r this returns r, within a quarter turn either way. A zero d would
// divide by zero, so the quarter turn is then chosen by the sign of c.
double Options::matrixRotation(double c, double d) {
    if (d != 0) return std::atan(-c / d);
    if (c == 0 || std::isnan(c)) return 0;
    const double quarter = std::acos(0.0);
    return c > 0 ? -quarter : quarter;
}

// Splits the matrix into mirror signs, a rotation and a position for an object placed by its
// centre. The offset is both input and output: the caller's vector is changed.
Options::Placement Options::placeOnObject(double w, double h, Vector& offset, const Matrix& m) {
    Placement p;
    p.signX = m.a < 0 ? -1 : 1;
    p.signY = m.d < 0 ? -1 : 1;
    p.rotation = matrixRotation(m.c, m.d);
    // One mirrored axis reverses the sense of the turn; two cancel out.
    const double turn = p.rotation * p.signX * p.signY;
    const double cs = std::cos(turn), sn = std::sin(turn);
    auto rotate = [&](Vector v) { return Vector{v.x * cs - v.y * sn, v.x * sn + v.y * cs}; };

    // Turning about the centre moves the top left corner, and this shift puts it back. For w 4, h
    // 2 and a quarter turn, (-2, -1) goes to (1, -2), so dx is -3 and dy is 1.
    const Vector corner{-w / 2, -h / 2};
    const Vector turned = rotate(corner);
    const double dx = corner.x - turned.x, dy = corner.y - turned.y;

    // The offset turns first and takes the shift afterwards, since the shift is already measured
    // in turned axes.
    offset = rotate(offset);
    offset.x += dx;
    offset.y += dy;

    // On a mirrored axis the offset and the half size count backwards: signX -1, tx 100, w 40 and
    // offset 10 give -10 + 100 - 20 = 70.
    p.x = offset.x * p.signX + m.tx + (w / 2) * p.signX;
    p.y = offset.y * p.signY + m.ty + (h / 2) * p.signY;
    return p;
}

}  // namespace tristate
