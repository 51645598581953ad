/*
 * Takes the level settings from a description child as JSON, and logs and drops a text that does
 * not parse.
 */
#include "svgUtil/svgParser/SVGMetadata.h"

#include "engine/runtime/Log.h"

namespace tristate {

bool SVGMetadata::setParam(std::string_view n, const pugi::xml_node& child) {
    if (n != "description") return false;
    std::string error;
    description = parseJsonText(textOf(child), error);
    if (!error.empty()) engine::logLine("[SVGMetadata] Ignored the level settings: " + error);
    // A JSON null counts as no settings.
    if (description && description->is_null()) description.reset();
    return true;
}

void SVGMetadata::dispose() {
    if (description && description->is_object()) description->clear();
    description.reset();
    SVGBaseClass::dispose();
}

}  // namespace tristate
