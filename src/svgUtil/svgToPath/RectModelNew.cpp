/*
 * Turns a rect-like element and its transform into a position, a size, a rotation and two mirror
 * signs. parseSVGGraphics picks the reader by the element's class, and the readers hand their
 * numbers to parseParam, which does the geometry. The name is set only through setParam, so
 * parsing keeps it. A static counter follows the models from getRectModelNew to dispose.
 */
#include "svgUtil/svgToPath/RectModelNew.h"

#include <cmath>

#include "svgUtil/svgParser/graphic/SVGCircle.h"
#include "svgUtil/svgParser/graphic/SVGEllipse.h"
#include "svgUtil/svgParser/graphic/SVGRect.h"
#include "utils/NumberText.h"

namespace tristate {

std::unique_ptr<RectModelNew> RectModelNew::getRectModelNew(std::string name, double x, double y, double width, double height,
                                                            double rotation, double scaleX, double scaleY) {
    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<RectModelNew> m(new RectModelNew());
    m->setParam(std::move(name), x, y, width, height, rotation, scaleX, scaleY);
    ++allCount_;
    return m;
}

const std::vector<RectModelNew*>& RectModelNew::pull() {
    // Static, so that the returned reference stays valid after the call.
    static const std::vector<RectModelNew*> empty;
    return empty;
}

RectModelNew* RectModelNew::setParam(std::string n, double nx, double ny, double w, double h, double r, double sx, double sy) {
    name = std::move(n);
    x = nx;
    y = ny;
    width = w;
    height = h;
    rotation = r;
    scaleX = sx;
    scaleY = sy;
    return this;
}

RectModelNew* RectModelNew::parseSVGGraphics(const SVGGraphic& element) {
    // SVGImage derives from SVGRect, so it is read as a rect.
    if (auto* r = dynamic_cast<const SVGRect*>(&element)) return parseRect(*r);
    if (auto* c = dynamic_cast<const SVGCircle*>(&element)) return parseCircle(*c);
    if (auto* e = dynamic_cast<const SVGEllipse*>(&element)) return parseEllipse(*e);
    return this;
}

RectModelNew* RectModelNew::parseRect(const SVGRect& r) { return parseParam(r.x, r.y, r.width, r.height, r.allTransform()); }

RectModelNew* RectModelNew::parseCircle(const SVGCircle& c) { return parseParam(c.cx, c.cy, 2 * c.r, 2 * c.r, c.allTransform()); }

RectModelNew* RectModelNew::parseEllipse(const SVGEllipse& e) {
    return parseParam(e.cx, e.cy, 2 * e.rx, 2 * e.ry, e.allTransform());
}

// Turns the box's middle about the origin, mirrors it and then adds the translation. With corner
// (0, 0), size 4 x 2 and a quarter turn (a = 0, b = 1, c = -1, d = 0), the middle (2, 1) lands at
// (-1, 2).
RectModelNew* RectModelNew::parseParam(double px, double py, double w, double h, const Matrix& m) {
    // The signs come from the diagonal, so a half turn (a = d = -1) is stored as two mirrored axes
    // with rotation 0.
    const double sx = m.a < 0 ? -1 : 1;
    const double sy = m.d < 0 ? -1 : 1;
    const double theta = std::atan(-m.c / m.d);
    const double phi = theta * sx * sy;
    const double cs = std::cos(phi);
    const double sn = std::sin(phi);
    // The corner offset (-w/2, -h/2) minus itself rotated by phi.
    const double vx = -w / 2;
    const double vy = -h / 2;
    // This offset makes the later + w / 2 and + h / 2 land on the turned middle instead of the
    // turned corner.
    const double offX = vx - (vx * cs - vy * sn);
    const double offY = vy - (vx * sn + vy * cs);
    const double pX = px * cs - py * sn + offX;
    const double pY = px * sn + py * cs + offY;
    width = w;
    height = h;
    x = sx * pX + m.tx + sx * w / 2;
    y = sy * pY + m.ty + sy * h / 2;
    scaleX = sx;
    scaleY = sy;
    rotation = theta;
    return this;
}

bool RectModelNew::isEmpty() const {
    // The name takes no part, and a mirrored axis alone makes the model count as not empty.
    return x == 0 && y == 0 && width == 0 && height == 0 && rotation == 0 && scaleX == 1 && scaleY == 1;
}

void RectModelNew::dispose() {
    // The counter is unsigned, so a repeated call must not lower it again.
    if (disposed_) return;
    setParam("");
    disposed_ = true;
    --allCount_;
}

RectModelNew* RectModelNew::doNoDispose() {
    disposed_ = false;
    return this;
}

std::string RectModelNew::toString() const {
    return "[RectModelNew] name:" + name + " x:" + numberToText(x) + " y:" + numberToText(y) + " width:" + numberToText(width) +
           " height:" + numberToText(height) + " rotation:" + numberToText(rotation);
}

}  // namespace tristate
