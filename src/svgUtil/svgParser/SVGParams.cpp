/*
 * Reads single values from a params object without failing on a wrong type. Each reader looks the
 * key up with find and then picks a conversion by the value's JSON type, so a missing key and
 * params that are not an object come out alike.
 */
#include "svgUtil/svgParser/SVGParams.h"

#include <cmath>
#include <cstdint>

#include "svgUtil/svgParser/SVGParserCommon.h"
#include "utils/NumberText.h"

namespace tristate {

namespace {

// The pointer refers into params and is good only while that value lives unchanged.
const engine::formats::Value* find(const engine::formats::Value& params, std::string_view key) {
    if (!params.is_object()) return nullptr;
    auto it = params.find(key);
    return it == params.end() ? nullptr : &*it;
}

}  // namespace

bool SVGParams::isOneFlag(const engine::formats::Value& params, std::string_view key) {
    const engine::formats::Value* v = find(params, key);
    if (!v) return false;
    if (v->is_string()) return v->get_ref<const std::string&>() == "1";
    if (v->is_number()) return v->get<double>() == 1;
    return false;
}

std::optional<std::string> SVGParams::text(const engine::formats::Value& params, std::string_view key) {
    const engine::formats::Value* v = find(params, key);
    if (!v || v->is_null()) return std::nullopt;
    if (v->is_string()) return v->get<std::string>();
    // Tested before the signed case, which unsigned values match too: one above
    // 9223372036854775807 would turn negative there.
    if (v->is_number_unsigned()) return std::to_string(v->get<std::uint64_t>());
    if (v->is_number_integer()) return std::to_string(v->get<std::int64_t>());
    if (v->is_number()) return numberToText(v->get<double>());
    if (v->is_boolean()) return v->get<bool>() ? "true" : "false";
    return v->dump();
}

double SVGParams::number(const engine::formats::Value& params, std::string_view key, double fallback) {
    const engine::formats::Value* v = find(params, key);
    if (!v) return fallback;
    if (v->is_number()) {
        const double d = v->get<double>();
        return (d == 0 || std::isnan(d)) ? fallback : d;
    }
    if (v->is_string()) {
        const auto& s = v->get_ref<const std::string&>();
        // Only the empty text falls back. The text "0" gives 0 and "abc" gives NaN, while the
        // number 0 gives the fallback.
        return s.empty() ? fallback : SVGParserCommon::parseLeadingNumber(s);
    }
    if (v->is_null() || (v->is_boolean() && !v->get<bool>())) return fallback;
    // Any other value is read through its text, which holds no number.
    return std::nan("");
}

std::vector<int> SVGParams::intList(const engine::formats::Value& params, std::string_view key) {
    std::vector<int> out;
    const engine::formats::Value* v = find(params, key);
    if (!v || !v->is_array()) return out;
    for (const auto& e : *v) {
        if (!e.is_number()) continue;
        const double d = e.get<double>();
        // The range is checked before the cast, which is undefined for a value that does not fit.
        // The cast cuts the fraction: 2.9 becomes 2.
        if (std::isfinite(d) && d >= -2147483648.0 && d <= 2147483647.0) out.push_back(static_cast<int>(d));
    }
    return out;
}

}  // namespace tristate
