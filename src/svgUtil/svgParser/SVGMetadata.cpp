#include "svgUtil/svgParser/SVGMetadata.h"

namespace tristate {

bool SVGMetadata::setParam(std::string_view n, const pugi::xml_node& child) {
    if (n != "description") return false;
    description = parseJsonText(textOf(child), "description");
    if (description && description->is_null()) description.reset();
    return true;
}

void SVGMetadata::dispose() {
    if (description && description->is_object()) description->clear();
    description.reset();
    SVGBaseClass::dispose();
}

}  // namespace tristate
