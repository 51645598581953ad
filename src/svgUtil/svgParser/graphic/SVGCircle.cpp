/*
 * Takes a circle's centre and radius from its attributes, then builds its command from them; a
 * value that was not given is still NaN then.
 */
#include "svgUtil/svgParser/graphic/SVGCircle.h"

#include "svgUtil/svgParser/SVGParserCommon.h"

namespace tristate {

bool SVGCircle::setAttribute(std::string_view n, const char* value) {
    double* field = n == "cx" ? &cx : n == "cy" ? &cy : n == "r" ? &r : nullptr;
    if (!field) return SVGGraphic::setAttribute(n, value);
    if (!unsetNumber(*field)) return false;
    *field = number(value);
    return true;
}

void SVGCircle::parseCommands() { commands = SVGParserCommon::parseCircleData(cx, cy, r); }

}  // namespace tristate
