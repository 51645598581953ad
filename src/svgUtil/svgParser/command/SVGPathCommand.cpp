/*
 * Builds the path commands and turns them into one line of text. Each constructor hands its type
 * and class name down to the base; on the way, move, line and cubic commands get their absolute
 * flag from the case of the letter. For text, toString writes the class name and the virtual
 * getParamStr adds the values, so a command with its own values overrides just that part.
 */
#include "svgUtil/svgParser/command/SVGPathCommand.h"

#include <utility>

#include "utils/NumberText.h"

namespace tristate {

SVGPathCommand::SVGPathCommand(std::string t, bool abs, std::string_view cls)
    : type(std::move(t)), absolute(abs), shortClassName(cls) {}

// The space after the bracket comes from getParamStr: a close command gives "[SVGClosePathCommand]
// noParam".
std::string SVGPathCommand::toString() const { return "[" + std::string(shortClassName) + "]" + getParamStr(); }

std::string SVGPathCommand::getParamStr() const { return " noParam"; }

std::string SVGPathCommand::paramToStr(const char* name, double value) {
    return std::string(" ") + name + ":" + numberToText(value);
}

// A type must be a single letter to count: "M" is true, "m" and "rect" are false.
static bool isCapital(const std::string& t) { return t.size() == 1 && t[0] >= 'A' && t[0] <= 'Z'; }

SVGMoveToCommand::SVGMoveToCommand(std::string t, double nx, double ny)
    : SVGMoveToCommand(std::move(t), nx, ny, "SVGMoveToCommand") {}

// t is copied, not moved, because isCapital reads it in the same argument list, where the order of
// evaluation is not fixed.
SVGMoveToCommand::SVGMoveToCommand(std::string t, double nx, double ny, std::string_view cls)
    : SVGPathCommand(t, isCapital(t), cls), x(nx), y(ny) {}

std::string SVGMoveToCommand::getParamStr() const { return " " + type + paramToStr("x", x) + paramToStr("y", y); }

SVGLineToCommand::SVGLineToCommand(std::string t, double nx, double ny)
    : SVGMoveToCommand(std::move(t), nx, ny, "SVGLineToCommand") {}

SVGCurveToCubicCommand::SVGCurveToCubicCommand(std::string t, double nx1, double ny1, double nx2, double ny2, double nx,
                                               double ny)
    : SVGMoveToCommand(std::move(t), nx, ny, "SVGCurveToCubicCommand"), x1(nx1), y1(ny1), x2(nx2), y2(ny2) {}

std::string SVGCurveToCubicCommand::getParamStr() const {
    return " " + type + paramToStr("x1", x1) + paramToStr("y1", y1) + paramToStr("x2", x2) + paramToStr("y2", y2) +
           paramToStr("x", x) + paramToStr("y", y);
}

SVGClosePathCommand::SVGClosePathCommand(std::string t) : SVGPathCommand(std::move(t), false, "SVGClosePathCommand") {}

SVGObjectCommand::SVGObjectCommand(std::string t, std::string_view cls) : SVGPathCommand(std::move(t), false, cls) {}

// Resetting the optional leaves no matrix to clear, so a second call does nothing.
void SVGObjectCommand::dispose() {
    if (transform) transform->setIdentity();
    transform.reset();
}

SVGRectCommand::SVGRectCommand(double nx, double ny, double w, double h)
    : SVGObjectCommand("rect", "SVGRectCommand"), x(nx), y(ny), width(w), height(h) {}

SVGCircleCommand::SVGCircleCommand(double nx, double ny, double nr)
    : SVGObjectCommand("circle", "SVGCircleCommand"), x(nx), y(ny), r(nr) {}

SVGEllipseCommand::SVGEllipseCommand(double nx, double ny, double nrx, double nry)
    : SVGObjectCommand("ellipse", "SVGEllipseCommand"), x(nx), y(ny), rx(nrx), ry(nry) {}

}  // namespace tristate
