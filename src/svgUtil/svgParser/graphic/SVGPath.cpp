/*
 * Stores the path data text, then parses it up to commandLimit.
 */
#include "svgUtil/svgParser/graphic/SVGPath.h"

#include "svgUtil/svgParser/SVGParserCommon.h"

namespace tristate {

bool SVGPath::setAttribute(std::string_view n, const char* value) {
    if (n != "d") return SVGGraphic::setAttribute(n, value);
    // The first non-empty text stays; a repeat returns false.
    if (!d.empty()) return false;
    d = value;
    return true;
}

void SVGPath::parseCommands() { commands = SVGParserCommon::parsePathData(d, commandLimit); }

}  // namespace tristate
