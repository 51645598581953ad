#pragma once
// One sub-path of a stroke: its cubic segments and the tile positions sampled
// along them, each a point with the direction of its span.
#include <memory>
#include <vector>

#include "engine/formats/Value.h"

#include "utils/PWithR.h"

namespace tristate {

class BezierSegment;

class BezierSegmentPath {
public:
    BezierSegmentPath();
    ~BezierSegmentPath();
    BezierSegmentPath(const BezierSegmentPath&) = delete;
    BezierSegmentPath& operator=(const BezierSegmentPath&) = delete;

    // Owned pooled segments, in drawing order.
    std::vector<BezierSegment*> segmentArr;
    // The tile positions. The list owns them and may be shared with the sensor
    // group built over this row; see PWithRList.
    SharedPWithRList pWithRArr;
    std::size_t pWithRArrLength() const { return pWithRArr->size(); }
    // A copy of the path element's params.
    engine::formats::Value params = engine::formats::Value::object();

    double tileWidth() const { return tileWidth_; }
    // Also sets the end threshold to 0.6 x the spacing.
    void setTileWidth(double w);
    double endThreshold() const { return endThreshold_; }

    // Takes ownership of a live segment.
    void addSegment(BezierSegment* s) { segmentArr.push_back(s); }

    // Samples every segment at 1001 steps and lays a tile whenever the sample
    // lies tileWidth or more from the last tile; a remainder of at least 0.6 x
    // tileWidth at a segment's end gets one more tile.
    void updateArr();

    // Gives the segments and the tile positions the list still holds back.
    void dispose();

private:
    double tileWidth_ = 2;
    double endThreshold_ = 1.2;
};

}  // namespace tristate
