#include "svgUtil/svgParser/graphic/SVGGraphic.h"

#include "engine/runtime/Log.h"

namespace tristate {

SVGGraphic::SVGGraphic(std::string cls) : SVGBaseClass(std::move(cls)) {}

void SVGGraphic::parseSVG(const pugi::xml_node& node, const Matrix* parent) {
    SVGBaseClass::parseSVG(node, parent);
    // Reported once the whole element is read, so the line can name it by its title too.
    if (!paramsError_.empty())
        engine::logLine("[" + shortClassName + "] Ignored the desc of " + describeElement() + ": " + paramsError_);
    paramsError_.clear();
    if (readParams_ && readParams_->is_object()) {
        params = std::move(*readParams_);
    } else {
        // A desc that is not a JSON object (a number, a list, a text) would make
        // every key lookup of the readers fail; the element keeps empty params.
        if (readParams_ && !readParams_->is_null())
            engine::logLine("[" + shortClassName + "] Ignored the desc of " + describeElement() + ": not a JSON object");
        params = engine::formats::Value::object();
    }
    readParams_.reset();
    parseCommands();
}

bool SVGGraphic::setParam(std::string_view childName, const pugi::xml_node& child) {
    if (childName == "desc") {
        readParams_ = parseJsonText(textOf(child), paramsError_);
        return true;
    }
    if (childName == "title") {
        name = textOf(child);
        return true;
    }
    return false;
}

std::string SVGGraphic::describeElement() const {
    std::string out = describe();
    if (name && !name->empty()) out += " (" + *name + ")";
    return out;
}

void SVGGraphic::dispose() {
    params = engine::formats::Value::object();
    for (auto it = commands.rbegin(); it != commands.rend(); ++it) (*it)->dispose();
    commands.clear();
    SVGBaseClass::dispose();
}

}  // namespace tristate
