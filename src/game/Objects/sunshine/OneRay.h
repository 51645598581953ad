#pragma once
// The geometry of one sun beam's shadows, in the beam's own frame: across position u from
// 0 to the width, depth v from 0 (the beam's near edge) to its length. Each droplet casts
// one span (SimpleLine: x and width across, y its depth); a span's shadow runs from its
// depth to the far edge. The lit area is the outline walked around the shadows: down the
// right edge, then leftwards, cut up by nearer spans and dropped down past farther ones,
// to the left edge. The cursor never moves right, so the walk ends.
#include <string>
#include <vector>

namespace engine::display {
class Image;
}

namespace tristate {

class SimpleLine;

struct BeamPoint {
    double u = 0, v = 0;
};

class OneRay {
public:
    static constexpr double SHADOW_OFFSET = 0.2;

    // The outline of the lit area around the spans (beam frame, in walk order; the first
    // two points are (0, 0) and (width, 0), the last two (0, length) and (0, 0)).
    static void outline(const std::vector<SimpleLine*>& lines, double width, double length, std::vector<BeamPoint>& out);

    // The shadow test of a lens span s with the ray length R: -1 when another span at the
    // same or a smaller depth lies over either end of s's inner stretch (its middle 60 %),
    // else R capped by the depth of every farther span over either end.
    static double isHaveShadow(const SimpleLine* nowLine, const std::vector<SimpleLine*>& lines, double length);

    static constexpr double FADE_TIME = 0.15;
    // The droplet's cone image by the ray of this frame: with a length it is placed at the
    // ray (position, height, rotation) and fades in over 0.15 s ("to show", then "show"),
    // advanced by the beams' fixed step, so a fade needs no tween that could outlive the
    // droplet; without one (NaN) it hides at once ("hide", alpha 0).
    static void updateRayState(engine::display::Image* rayImg, std::string& rayState, double newLength, double newAngle,
                               double px, double py, double timeStep = 1.0 / 48);
    static void onCompleteRayState(std::string& rayState);

    // The walk's cursor, shared by all beams (each walk sets it first).
    inline static double nowX = 0, nowY = 0;
};

}  // namespace tristate
