/*
 * Takes spans from their pool, resets them and copies them. An instance is cleared both when taken
 * and when given back, so no value of an earlier use shows up in a new span. setLine and clone
 * carry over x, y and width alone; the extra beam values stay behind.
 */
#include "utils/SimpleLine.h"

#include "utils/MathUtil.h"
#include "utils/NumberText.h"

namespace tristate {

SimpleLine* SimpleLine::getLine(double x, double y, double width) {
    SimpleLine* l = poolOf<SimpleLine>().take();
    l->clear();
    l->setxyw(x, y, width);
    l->disposed_ = false;
    return l;
}

void SimpleLine::dispose() {
    if (disposed_) return;
    // Clearing before the return also drops what the two std::any fields hold, so an idle span in
    // the free list keeps none of it alive.
    clear();
    disposed_ = true;
    poolOf<SimpleLine>().giveBack(this);
}

SimpleLine* SimpleLine::setxyw(double nx, double ny, double nw) {
    x = nx;
    y = ny;
    width = nw;
    return this;
}

SimpleLine* SimpleLine::setLine(const SimpleLine* line) { return setxyw(line->x, line->y, line->width); }

bool SimpleLine::equals(const SimpleLine* line) const {
    // The null test comes first, so comparing with nullptr gives false.
    return line && MathUtil::isEquivalent(x, line->x) && MathUtil::isEquivalent(y, line->y) &&
           MathUtil::isEquivalent(width, line->width);
}

void SimpleLine::clear() {
    x = 0;
    y = 0;
    width = 0;
    originalWidth = 0;
    withRay = -1;
    rayParam.reset();
    offsetCoef = 0;
    startX = 0;
    startY = 0;
    param.reset();
}

// The copy is a live instance from the pool and needs its own dispose.
SimpleLine* SimpleLine::clone() const { return getLine(x, y, width); }

std::string SimpleLine::toString() const {
    return "[SimpleLine]: " + numberToText(x) + "; " + numberToText(y) + "; " + numberToText(width);
}

}  // namespace tristate
