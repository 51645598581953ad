/*
 * Looks up a layer of the running level's document by label and turns an element's params and
 * geometry into the plain values from which layer readers build objects. Three of the param rules
 * share one key lookup, while flag and text hand over to SVGParams. rectCorner and pathRectangle
 * move an element by its translation, and placeable then accepts the resulting place or logs why
 * the element is dropped.
 */
#include "game/layers/LayerReader.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "Options.h"
#include "engine/physics/Types.h"
#include "engine/runtime/Log.h"
#include "svgUtil/svgParser/SVGFormat.h"
#include "svgUtil/svgParser/SVGLayer.h"
#include "svgUtil/svgParser/SVGParams.h"
#include "svgUtil/svgParser/graphic/SVGPath.h"
#include "svgUtil/svgParser/graphic/SVGRect.h"

namespace tristate::layers {

namespace {
// The pointer leads into params itself, so it holds only while params lives unchanged. Params that
// are no object count as having no keys.
const engine::formats::Value* at(const engine::formats::Value& params, const char* key) {
    if (!params.is_object()) return nullptr;
    auto it = params.find(key);
    return it == params.end() ? nullptr : &*it;
}
}  // namespace

const SVGLayer* find(std::string_view label) { return Options::svgFormat ? Options::svgFormat->getLayerByName(label) : nullptr; }

// A suffixed layer wins as soon as it exists, even with no elements in it; only a missing one
// falls back to the plain label.
const SVGLayer* findWithSuffix(std::string_view label, std::string_view suffix) {
    if (!suffix.empty())
        if (const SVGLayer* layer = find(std::string(label) + std::string(suffix))) return layer;
    return find(label);
}

const SVGRect* asRect(const SVGGraphic& element) { return dynamic_cast<const SVGRect*>(&element); }

bool isPath(const SVGGraphic& element) { return dynamic_cast<const SVGPath*>(&element) != nullptr; }

double valueOrDefault(const engine::formats::Value& params, const char* key, double fallback) {
    const auto* v = at(params, key);
    return v ? Options::valueOrDefault(*v, fallback) : fallback;
}

bool flag(const engine::formats::Value& params, const char* key) { return SVGParams::isOneFlag(params, key); }

bool looseTruthy(const engine::formats::Value& params, const char* key) {
    const auto* v = at(params, key);
    if (!v || v->is_null()) return false;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) {
        const double d = v->get<double>();
        return d != 0 && !std::isnan(d);
    }
    if (v->is_string()) {
        const std::string s = v->get<std::string>();
        if (s.empty()) return false;
        // Loose comparison with false reads the text as a number; only a zero equals false.
        const double d = Options::parseFloat(s);
        // "0 " is all number and zero, so it gives false; "0px" stops at the p, is no number as a
        // whole and gives true.
        bool allNumber = !std::isnan(d);
        if (allNumber) {
            // The whole text must be numeric for the comparison to see a number.
            std::size_t end = 0;
            try {
                (void)std::stod(s, &end);
            } catch (...) {
                // std::stod throws on text it can't convert or whose number is out of range; end
                // at 0 then marks the text as not numeric.
                end = 0;
            }
            while (end < s.size() && std::isspace(static_cast<unsigned char>(s[end]))) ++end;
            allNumber = end == s.size();
        }
        return !(allNumber && d == 0);
    }
    return true;  // objects and lists
}

double strictNumber(const engine::formats::Value& params, const char* key) {
    const auto* v = at(params, key);
    if (!v || v->is_null()) return 0;
    if (v->is_number()) return v->get<double>();
    if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
    if (v->is_string()) {
        const std::string s = v->get<std::string>();
        std::size_t b = 0, e = s.size();
        while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
        while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
        // Text of nothing but spaces counts as empty and gives 0; std::stod would throw on it and
        // turn it into NaN.
        if (b == e) return 0;
        try {
            std::size_t used = 0;
            const double d = std::stod(s.substr(b, e - b), &used);
            // "12px" uses two of four characters and gives NaN, where a prefix read would give 12.
            return used == e - b ? d : std::numeric_limits<double>::quiet_NaN();
        } catch (...) {
            return std::numeric_limits<double>::quiet_NaN();
        }
    }
    return std::numeric_limits<double>::quiet_NaN();
}

// Numbers become text by the level reader's one rule, so ids match across layers.
std::optional<std::string> text(const engine::formats::Value& params, const char* key) { return SVGParams::text(params, key); }

// Only tx and ty are applied, so a scale or rotation in the transform does not change the corner
// or size. NaN becomes 0 in the rect's own numbers alone.
Corner rectCorner(const SVGRect& rect) {
    const Matrix& m = rect.allTransform();
    auto num = [](double d) { return std::isnan(d) ? 0.0 : d; };
    return {num(rect.x) + m.tx, num(rect.y) + m.ty, num(rect.width), num(rect.height)};
}

std::unique_ptr<RectModelNew> model(const SVGGraphic& element) {
    auto m = RectModelNew::getRectModelNew(element.name.value_or(""));
    m->parseSVGGraphics(element);
    return m;
}

// None means the element is no path. A path with an empty rectangle still comes back, unmoved, so
// a caller that needs a shape tests isEmpty too.
std::optional<RectModel> pathRectangle(const SVGGraphic& element) {
    if (!isPath(element)) return std::nullopt;
    RectModel r;
    r.parsePath(&element.commands);
    if (r.isEmpty()) return r;
    r.x += element.allTransform().tx;
    r.y += element.allTransform().ty;
    return r;
}

bool placeable(std::string_view reader, std::string_view label, const SVGGraphic& element, double x, double y, double width,
               double height, bool withArea) {
    // The far corner is tested as well, since a corner just inside the limit plus a large width
    // can end outside it.
    auto inWorld = [](double v) { return std::isfinite(v) && std::abs(v) <= engine::physics::kMaxCoordinate; };
    const bool sized = !withArea || (width > 0 && height > 0);
    if (inWorld(x) && inWorld(y) && inWorld(width) && inWorld(height) && inWorld(x + width) && inWorld(y + height) && sized)
        return true;
    // Counted from 1 for the log; 0 stays when the element is not in the layer found under this
    // label.
    std::size_t position = 0;
    if (const SVGLayer* layer = find(label))
        for (std::size_t i = 0; i < layer->paths.size() && !position; ++i)
            if (layer->paths[i].get() == &element) position = i + 1;
    std::ostringstream line;
    line << "[" << reader << "] layer " << label << ", element " << position << " " << element.describeElement()
         << ": no body can stand on a place of " << width << " x " << height << " at (" << x << ", " << y
         << "); the element is left out";
    engine::logLine(line.str());
    return false;
}

}  // namespace tristate::layers
