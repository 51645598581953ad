/*
 * Converts JSON values to numbers, 32-bit integers and text in the manner of JavaScript. toNumber
 * and toText choose by the value's type and pass strings to textToNumber and floating-point values
 * to numberToText; toInt chains toNumber with numberToInt. Input that cannot be converted gives
 * NaN, which becomes 0 as an integer, and no state is kept between calls.
 */
#include "com/utility/JsValue.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/formats/Value.h"

namespace tristate::js {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// One bad digit makes the whole text NaN; no valid prefix is kept. The sum is a double, so long
// inputs lose low digits instead of wrapping.
double hexToNumber(std::string_view digits) {
    if (digits.empty()) return kNaN;
    double v = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return kNaN;
        v = v * 16 + d;
    }
    return v;
}

// True when s is a complete unsigned decimal literal: digits [. digits] | . digits, then [e[+-]digits].
bool isDecimalLiteral(std::string_view s) {
    std::size_t i = 0, n = s.size();
    std::size_t intDigits = 0, fracDigits = 0;
    while (i < n && isDigit(s[i])) ++i, ++intDigits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && isDigit(s[i])) ++i, ++fracDigits;
    }
    // At least one digit is needed on either side of the point: "5." and ".5" pass, "." does not.
    if (intDigits + fracDigits == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < n && isDigit(s[i])) ++i, ++expDigits;
        // An exponent mark must be followed by digits, so "1e" and "1e+" are refused.
        if (expDigits == 0) return false;
    }
    return i == n;
}

std::string textOf(const Json& value, int depth);

}  // namespace

double textToNumber(std::string_view text) {
    std::string_view s = trim(text);
    // Empty or all-blank text counts as 0, not NaN.
    if (s.empty()) return 0;
    // Hex is tested before the sign is removed, so "0x10" gives 16 but "-0x10" fails the decimal
    // test and gives NaN. A bare "0x" fails that test as well.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) return hexToNumber(s.substr(2));
    double sign = 1;
    if (s[0] == '+' || s[0] == '-') {
        if (s[0] == '-') sign = -1;
        s.remove_prefix(1);
    }
    if (s == "Infinity") return sign * kInf;
    // This check has to come before from_chars, which would also accept spellings such as "inf"
    // and "nan" and would stop quietly at trailing text.
    if (!isDecimalLiteral(s)) return kNaN;
    double v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec == std::errc::result_out_of_range) {
        // Overflow or underflow: strtod gives the infinity or zero the literal rounds to.
        std::string copy(s);
        v = std::strtod(copy.c_str(), nullptr);
    } else if (ec != std::errc() || ptr != s.data() + s.size()) {
        return kNaN;
    }
    // Multiplying by the sign keeps negative zero for "-0".
    return sign * v;
}

// Drops the fraction and wraps modulo 2^32 into the signed range. 3000000000 becomes -1294967296,
// and -1.5 becomes -1.
std::int32_t numberToInt(double value) {
    if (!std::isfinite(value)) return 0;
    double t = std::trunc(value);
    double m = std::fmod(t, 4294967296.0);
    // fmod keeps the sign of its first operand, and a negative double must not be cast to an
    // unsigned type. For -1 the sum is 4294967295, which reads back as -1.
    if (m < 0) m += 4294967296.0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(m));
}

std::string numberToText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    // Catches negative zero too, so no sign is written for it.
    if (value == 0) return "0";
    std::string sign = value < 0 ? "-" : "";
    double a = std::fabs(value);
    // Shortest round-trip digits in scientific form: d[.ddd]e[+-]x.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
    if (ec != std::errc()) return "NaN";
    std::string_view sci(buf, static_cast<std::size_t>(end - buf));
    std::size_t e = sci.find('e');
    // Collects the digits without the point: 1234.5 arrives as "1.2345e+03" and gives "12345", so
    // k is 5 and n is 4.
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits += c;
    int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
    int k = static_cast<int>(digits.size());
    int n = exponent + 1;  // position of the decimal point relative to the digits
    std::string out;
    // Whole numbers are padded with zeros up to the point: 120 has digits "12" and n 3, giving
    // "120".
    if (k <= n && n <= 21) {
        out = digits + std::string(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        // The point falls inside the digits: "12345" with n 4 gives "1234.5".
        out = digits.substr(0, static_cast<std::size_t>(n)) + "." + digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        // Small fractions get -n zeros after the point: 0.000001 has n -5 and is written in full,
        // while 1e-7 has n -6 and takes the exponent form below.
        out = "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
    } else {
        // The exponent is written with its sign and no leading zeros, as in "1e+21" or "1.5e-7".
        int x = n - 1;
        out = digits.substr(0, 1);
        if (k > 1) out += "." + digits.substr(1);
        out += x < 0 ? "e-" : "e+";
        out += std::to_string(x < 0 ? -x : x);
    }
    return sign + out;
}

double toNumber(const Json& value) {
    switch (value.type()) {
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return value.get<double>();
        case Json::value_t::string: return textToNumber(value.get_ref<const std::string&>());
        case Json::value_t::boolean: return value.get<bool>() ? 1 : 0;
        case Json::value_t::null: return 0;
        // Arrays and objects end here, whatever they contain.
        default: return kNaN;
    }
}

std::int32_t toInt(const Json& value) { return numberToInt(toNumber(value)); }

namespace {

std::string textOf(const Json& value, int depth) {
    switch (value.type()) {
        case Json::value_t::string: return value.get<std::string>();
        // Integers skip numberToText, so those beyond a double's exact range keep all their
        // digits.
        case Json::value_t::number_integer: return std::to_string(value.get<std::int64_t>());
        case Json::value_t::number_unsigned: return std::to_string(value.get<std::uint64_t>());
        case Json::value_t::number_float: return numberToText(value.get<double>());
        case Json::value_t::boolean: return value.get<bool>() ? "true" : "false";
        case Json::value_t::null: return "null";
        case Json::value_t::object: return "[object Object]";
        case Json::value_t::array: {
            // Nested arrays are flattened into the same list; the depth bound keeps
            // hostile documents from exhausting the stack.
            if (depth > 32) return "";
            std::string out;
            bool first = true;
            for (const auto& item : value) {
                if (!first) out += ',';
                first = false;
                // A null element leaves its place empty, though a null on its own reads "null":
                // [1, null, [2, 3]] gives "1,,2,3".
                if (!item.is_null()) out += textOf(item, depth + 1);
            }
            return out;
        }
        default: return "";
    }
}

}  // namespace

std::string toText(const Json& value) { return textOf(value, 0); }

}  // namespace tristate::js
