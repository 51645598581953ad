#pragma once
// A rectangle drawn as a path: a move to one corner, a line along one side and
// a line along the next. Reused by its callers: parsePath fills it again.
#include "svgUtil/svgParser/command/SVGPathCommand.h"

namespace tristate {

class RectModel {
public:
    double x = 0;  // the first corner, in the path's own coordinates
    double y = 0;
    double width = 0;
    double height = 0;
    double rotation = 0;  // radians, the direction of the first side

    RectModel() = default;
    explicit RectModel(const SVGPathCommandList* commands, double offsetX = 0, double offsetY = 0);

    // A path that does not start with a move followed by two lines gives the
    // empty model; a missing or non-line third command also writes a log line.
    RectModel* parsePath(const SVGPathCommandList* commands, double offsetX = 0, double offsetY = 0);
    bool isEmpty() const { return x == 0 && y == 0 && width == 0 && height == 0 && rotation == 0; }

private:
    RectModel* empty();
};

}  // namespace tristate
