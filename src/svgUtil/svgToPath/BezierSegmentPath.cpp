/*
 * Lays tiles along a chain of curves. updateArr samples the segments in order and places a tile,
 * turned towards the sample, each time the distance from the last anchor reaches the tile width.
 * Tiles already in the list are refilled before new ones are taken, and dispose releases both
 * segments and tiles.
 */
#include "svgUtil/svgToPath/BezierSegmentPath.h"

#include <cmath>

#include "svgUtil/svgToPath/BezierSegment.h"
#include "utils/MathUtil.h"

namespace tristate {

BezierSegmentPath::BezierSegmentPath() : pWithRArr(std::make_shared<PWithRList>()) {}

BezierSegmentPath::~BezierSegmentPath() { dispose(); }

void BezierSegmentPath::setTileWidth(double w) {
    tileWidth_ = w;
    endThreshold_ = 0.6 * w;
}

void BezierSegmentPath::updateArr() {
    PWithRList& tiles = *pWithRArr;
    std::size_t count = 0;
    auto addTile = [&](double x, double y, double r) {
        if (count < tiles.size()) tiles[count]->setxyr(x, y, r);
        else tiles.push(PWithR::getPWithR(x, y, r));
        ++count;
    };
    if (!segmentArr.empty()) {
        double ax = segmentArr.front()->a1x;
        double ay = segmentArr.front()->a1y;
        for (const BezierSegment* s : segmentArr) {
            double d = 0;
            double px = 0;
            double py = 0;
            // Rounding to thousandths stops the error of repeated adding from building up, so the
            // sample at t = 1 is not missed.
            for (double t = 0; t <= 1; t = MathUtil::round(t + 0.001, 3)) {
                px = s->getPX(t);
                py = s->getPY(t);
                d = std::sqrt((px - ax) * (px - ax) + (py - ay) * (py - ay));
                if (d >= tileWidth_) {
                    addTile(ax, ay, std::atan2(py - ay, px - ax));
                    ax = px;
                    ay = py;
                }
            }
            // With width 50 the threshold is 30: a straight 140 gets tiles near 0 and 50, and the
            // remaining 40 or so earns a third near 100.
            if ((ax != px || ay != py) && d >= endThreshold_) addTile(ax, ay, std::atan2(py - ay, px - ax));
        }
    }
    // Entries past the new count belong to no tile any more.
    tiles.truncate(count);
}

void BezierSegmentPath::dispose() {
    for (BezierSegment* s : segmentArr) s->dispose();
    segmentArr.clear();
    pWithRArr->releaseAll();
    params = engine::formats::Value::object();
}

}  // namespace tristate
