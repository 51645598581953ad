/*
 * Measures a rectangle from the first three commands of a path. The move gives the corner, the
 * first line gives the width and the rotation, and the second line gives the height. The
 * constructor and later calls both go through parsePath, which either fills the five fields or
 * zeroes them through empty, so no value of an earlier path survives.
 */
#include "svgUtil/svgToPath/RectModel.h"

#include <cmath>

#include "engine/runtime/Log.h"

namespace tristate {

RectModel::RectModel(const SVGPathCommandList* commands, double offsetX, double offsetY) {
    parsePath(commands, offsetX, offsetY);
}

RectModel* RectModel::empty() {
    x = y = width = height = rotation = 0;
    return this;
}

RectModel* RectModel::parsePath(const SVGPathCommandList* commands, double offsetX, double offsetY) {
    if (!commands || commands->size() < 2) return empty();
    const auto* first = dynamic_cast<const SVGMoveToCommand*>((*commands)[0].get());
    const auto* second = dynamic_cast<const SVGLineToCommand*>((*commands)[1].get());
    if (!first || !second) return empty();
    const auto* third = commands->size() > 2 ? dynamic_cast<const SVGLineToCommand*>((*commands)[2].get()) : nullptr;
    if (!third) {
        engine::logLine("[RectModel] A rectangle path needs a move and two lines; the third command is " +
                        std::string(commands->size() > 2 ? "not a line" : "missing") + ", so the model is empty");
        return empty();
    }
    x = first->x + offsetX;
    y = first->y + offsetY;
    const double v1x = second->absolute ? second->x - x : second->x;
    const double v1y = second->absolute ? second->y - y : second->y;
    width = std::sqrt(v1x * v1x + v1y * v1y);
    // The relative line "l 3 4" gives a width of 5 and a rotation of atan2(4, 3), about 0.927.
    rotation = std::atan2(v1y, v1x);
    const double v2x = third->absolute ? second->x - third->x : third->x;
    const double v2y = third->absolute ? second->y - third->y : third->y;
    height = std::sqrt(v2x * v2x + v2y * v2y);
    return this;
}

}  // namespace tristate
