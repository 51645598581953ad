/*
 * Takes an ellipse's centre and radii from its attributes and builds its command from cx, cy, rx
 * and ry.
 */
#include "svgUtil/svgParser/graphic/SVGEllipse.h"

#include "svgUtil/svgParser/SVGParserCommon.h"

namespace tristate {

bool SVGEllipse::setAttribute(std::string_view n, const char* value) {
    double* field = n == "cx" ? &cx : n == "cy" ? &cy : n == "r" ? &r : n == "rx" ? &rx : n == "ry" ? &ry : nullptr;
    if (!field) return SVGGraphic::setAttribute(n, value);
    if (!unsetNumber(*field)) return false;
    *field = number(value);
    // r never reaches parseCommands itself; it replaces both radii, whatever they held.
    if (field == &r) {
        rx = r;
        ry = r;
    }
    return true;
}

void SVGEllipse::parseCommands() { commands = SVGParserCommon::parseEllipseData(cx, cy, rx, ry); }

}  // namespace tristate
