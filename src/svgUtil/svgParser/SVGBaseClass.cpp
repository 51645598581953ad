/*
 * Reads one XML element into an object through overridable hooks. parseSVG offers attributes to
 * setAttribute and child elements to setParam by local name, then fills in a missing transform and
 * combines it with the layer's. A subclass takes the names it knows and can pass other attributes
 * on to this class, where the first non-empty id and the first transform win.
 */
#include "svgUtil/svgParser/SVGBaseClass.h"

#include <cmath>
#include <cstring>

#include "engine/formats/Json.h"
#include "engine/runtime/Log.h"
#include "svgUtil/svgParser/SVGParserCommon.h"

namespace tristate {

SVGBaseClass::SVGBaseClass(std::string cls) : shortClassName(std::move(cls)) {}

std::string_view SVGBaseClass::localName(const char* qualifiedName) {
    std::string_view n(qualifiedName ? qualifiedName : "");
    const auto colon = n.rfind(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

std::string SVGBaseClass::textOf(const pugi::xml_node& node) {
    std::string out;
    // Direct children only: text inside nested elements is left out.
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    return out;
}

std::string SVGBaseClass::describe() const {
    return id.empty() ? shortClassName + " without id" : shortClassName + " \"" + id + "\"";
}

std::optional<engine::formats::Value> SVGBaseClass::parseJsonText(const std::string& text, std::string& error) {
    error.clear();
    auto parsed = engine::formats::parseJson(text, "desc");
    if (!parsed.ok()) {
        error = "invalid JSON (" + parsed.error + ")";
        return std::nullopt;
    }
    return std::move(parsed.value);
}

// NaN stands for a field not yet read, and 0 counts as unset too, so a field holding 0 can still
// be replaced by a later attribute.
bool SVGBaseClass::unsetNumber(double v) { return v == 0 || std::isnan(v); }

double SVGBaseClass::number(const char* value) { return SVGParserCommon::parseLeadingNumber(value ? value : ""); }

void SVGBaseClass::parseSVG(const pugi::xml_node& node, const Matrix* parent) {
    parentTransform = parent;
    parseAttributes(node);
    parseParam(node);
    if (!transform) transform = Matrix::identity();
    updateAllTransform();
}

void SVGBaseClass::parseAttributes(const pugi::xml_node& node) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) setAttribute(localName(a.name()), a.value());
}

bool SVGBaseClass::setAttribute(std::string_view name, const char* value) {
    if (name == "id") {
        if (!id.empty()) return false;
        id = value;
        return true;
    }
    if (name == "transform") {
        if (transform) return false;
        // Even an empty text sets a transform, the identity, so a later transform attribute is
        // refused.
        transform = SVGParserCommon::parseTransformation(value);
        return true;
    }
    return false;
}

void SVGBaseClass::parseParam(const pugi::xml_node& node) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) setParam(localName(c.name()), c);
}

bool SVGBaseClass::setParam(std::string_view, const pugi::xml_node&) { return false; }

void SVGBaseClass::updateAllTransform() {
    allTransform_ = transform.value_or(Matrix::identity());
    // concat appends, so a point passes through the element's own matrix first and the layer's
    // second. The result is a copy: a later change to either needs another call.
    if (parentTransform) allTransform_.concat(*parentTransform);
}

void SVGBaseClass::dispose() {
    if (transform) transform->setIdentity();
    transform.reset();
    allTransform_.setIdentity();
    parentTransform = nullptr;
}

}  // namespace tristate
