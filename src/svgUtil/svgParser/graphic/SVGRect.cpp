/*
 * Takes a rect's corner and size from its attributes and builds its command from them; SVGImage
 * goes through the same steps.
 */
#include "svgUtil/svgParser/graphic/SVGRect.h"

#include "svgUtil/svgParser/SVGParserCommon.h"

namespace tristate {

bool SVGRect::setAttribute(std::string_view n, const char* value) {
    double* field = n == "x" ? &x : n == "y" ? &y : n == "width" ? &width : n == "height" ? &height : nullptr;
    if (!field) return SVGGraphic::setAttribute(n, value);
    // A field that already has its number keeps it.
    if (!unsetNumber(*field)) return false;
    *field = number(value);
    return true;
}

void SVGRect::parseCommands() { commands = SVGParserCommon::parseRectData(x, y, width, height); }

}  // namespace tristate
