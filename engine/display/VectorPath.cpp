/*
 * Flattens drawn outlines into polygons and turns polygons into filled areas, as triangles or as
 * pixel runs. Moves, lines and curves append points to the last contour, with the pen as the start
 * of the next segment. Both fill functions take such contours, reduce them to non-horizontal edges
 * through edgesOf, sort the crossings at a height by x and fill between them in pairs, which is
 * the even-odd rule.
 */
#include "engine/display/VectorPath.h"

#include <algorithm>
#include <cmath>

namespace engine::display {
namespace {

// A side stored with its smaller y first, so xAt has a non-zero divisor. The drawing direction is
// lost, which even-odd filling does not need.
struct Edge {
    float x0, y0, x1, y1;  // y0 < y1
    float xAt(float y) const { return x0 + (x1 - x0) * (y - y0) / (y1 - y0); }
};

std::vector<Edge> edgesOf(const std::vector<std::vector<Point>>& contours) {
    std::vector<Edge> edges;
    for (const auto& c : contours) {
        if (c.size() < 3) continue;
        for (std::size_t i = 0; i < c.size(); ++i) {
            Point a = c[i], b = c[(i + 1) % c.size()];
            if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) continue;
            // Horizontal sides are dropped: xAt would divide by zero, and the neighbouring sides
            // already bound the area.
            if (a.y == b.y) continue;
            if (a.y < b.y) edges.push_back({a.x, a.y, b.x, b.y});
            else edges.push_back({b.x, b.y, a.x, a.y});
        }
    }
    return edges;
}

}  // namespace

void VectorPath::moveTo(float x, float y) {
    // A contour of one point holds just an earlier move, so a second move in a row replaces it.
    if (!contours_.empty() && contours_.back().size() == 1) contours_.back().clear();
    if (contours_.empty() || !contours_.back().empty()) contours_.emplace_back();
    contours_.back().push_back({x, y});
    pen_ = {x, y};
}

void VectorPath::lineTo(float x, float y) {
    // clear() keeps the pen, so a line without a move starts from the last pen position.
    if (contours_.empty()) contours_.push_back({pen_});
    contours_.back().push_back({x, y});
    pen_ = {x, y};
}

void VectorPath::curveTo(float cx, float cy, float x, float y) {
    // A quadratic is the cubic with controls at two thirds towards the control point.
    Point p = pen_;
    cubicCurveTo(p.x + 2.f / 3 * (cx - p.x), p.y + 2.f / 3 * (cy - p.y), x + 2.f / 3 * (cx - x), y + 2.f / 3 * (cy - y), x, y);
}

void VectorPath::cubicCurveTo(float c1x, float c1y, float c2x, float c2y, float x, float y) {
    if (contours_.empty()) contours_.push_back({pen_});
    Point p = pen_;
    // Wang's bound: this many segments keep the polyline within kTolerance of the curve.
    constexpr float kTolerance = 0.1f;
    float dd = std::max(std::hypot(p.x - 2 * c1x + c2x, p.y - 2 * c1y + c2y), std::hypot(c1x - 2 * c2x + x, c1y - 2 * c2y + y));
    // A dd of 10 gives sqrt(0.75 * 10 / 0.1) = 8.66, so 9 segments. Non-finite input gets one
    // segment, whose sides edgesOf later drops.
    int n = std::isfinite(dd) ? std::clamp(static_cast<int>(std::ceil(std::sqrt(0.75f * dd / kTolerance))), 1, 100) : 1;
    for (int i = 1; i <= n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n), u = 1 - t;
        float bx = u * u * u * p.x + 3 * u * u * t * c1x + 3 * u * t * t * c2x + t * t * t * x;
        float by = u * u * u * p.y + 3 * u * u * t * c1y + 3 * u * t * t * c2y + t * t * t * y;
        contours_.back().push_back({bx, by});
    }
    pen_ = {x, y};
}

bool VectorPath::empty() const {
    return std::none_of(contours_.begin(), contours_.end(), [](const auto& c) { return c.size() >= 3; });
}

void triangulateEvenOdd(const std::vector<std::vector<Point>>& contours, std::vector<Point>& vertices,
                        std::vector<std::uint32_t>& indices) {
    std::vector<Edge> edges = edgesOf(contours);
    if (edges.size() < 2) return;
    // Slab boundaries: every vertex height and every height where two edges cross,
    // so that inside a slab the edges keep their left-to-right order.
    std::vector<float> ys;
    ys.reserve(edges.size() * 2);
    for (const auto& e : edges) ys.push_back(e.y0), ys.push_back(e.y1);
    // Testing the pairs is quadratic, about 8 million of them at the limit; with more edges, slabs
    // are cut at vertex heights only.
    if (edges.size() <= 4000) {
        for (std::size_t i = 0; i < edges.size(); ++i)
            for (std::size_t j = i + 1; j < edges.size(); ++j) {
                const Edge& a = edges[i];
                const Edge& b = edges[j];
                float lo = std::max(a.y0, b.y0), hi = std::min(a.y1, b.y1);
                if (lo >= hi) continue;
                float da = a.xAt(lo) - b.xAt(lo), db = a.xAt(hi) - b.xAt(hi);
                // With da = -2, db = 6 and heights 4 apart, the edges meet at lo + 4 * -2 / -8 =
                // lo + 1.
                if ((da < 0 && db > 0) || (da > 0 && db < 0)) ys.push_back(lo + (hi - lo) * da / (da - db));
            }
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });

    struct Cross {
        float top, bottom, mid;
    };
    std::vector<Cross> cross;
    std::vector<const Edge*> active;
    std::size_t next = 0;
    for (std::size_t s = 0; s + 1 < ys.size(); ++s) {
        float y0 = ys[s], y1 = ys[s + 1];
        // An edge that starts at a skipped slab is not lost, because the next slab's y0 test still
        // admits it.
        if (y1 - y0 < 1e-6f) continue;
        float ym = (y0 + y1) / 2;
        while (next < edges.size() && edges[next].y0 <= y0) active.push_back(&edges[next++]);
        active.erase(std::remove_if(active.begin(), active.end(), [&](const Edge* e) { return e->y1 <= y0; }), active.end());
        cross.clear();
        for (const Edge* e : active)
            if (e->y0 <= y0 && e->y1 >= y1) cross.push_back({e->xAt(y0), e->xAt(y1), e->xAt(ym)});
        // Edges may meet at the top or bottom of a slab, where their x values tie, so the middle
        // height decides the order.
        std::sort(cross.begin(), cross.end(), [](const Cross& a, const Cross& b) { return a.mid < b.mid; });
        // Crossings at 0, 2, 5 and 8 fill 0 to 2 and 5 to 8, leaving a hole between.
        for (std::size_t i = 0; i + 1 < cross.size(); i += 2) {
            const Cross& l = cross[i];
            const Cross& r = cross[i + 1];
            if (r.mid - l.mid <= 0) continue;
            // The output may already hold vertices, so the quad's indices are shifted by the
            // current count.
            auto base = static_cast<std::uint32_t>(vertices.size());
            vertices.push_back({l.top, y0});
            vertices.push_back({r.top, y0});
            vertices.push_back({l.bottom, y1});
            vertices.push_back({r.bottom, y1});
            const std::uint32_t q[6] = {0, 1, 2, 1, 3, 2};
            for (auto k : q) indices.push_back(base + k);
        }
    }
}

void scanlineEvenOdd(const std::vector<std::vector<Point>>& contours, int width, int height,
                     const std::function<void(int, int, int)>& span) {
    std::vector<Edge> edges = edgesOf(contours);
    std::vector<float> xs;
    for (int y = 0; y < height; ++y) {
        float cy = static_cast<float>(y) + 0.5f;
        xs.clear();
        // The half-open test counts a vertex lying exactly on a pixel centre line once where two
        // sides continue through it, keeping the crossings paired.
        for (const auto& e : edges)
            if (e.y0 <= cy && cy < e.y1) xs.push_back(e.xAt(cy));
        std::sort(xs.begin(), xs.end());
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
            // Pixel columns whose centre x + 0.5 lies in [xs[i], xs[i+1]).
            int x0 = static_cast<int>(std::ceil(xs[i] - 0.5f));
            // Crossings at 1.2 and 3.5 give ceil(0.7) = 1 and ceil(3.0) = 3, so columns 1 and 2
            // are filled.
            int x1 = static_cast<int>(std::ceil(xs[i + 1] - 0.5f));
            x0 = std::max(x0, 0);
            x1 = std::min(x1, width);
            if (x0 < x1) span(y, x0, x1);
        }
    }
}

}  // namespace engine::display
