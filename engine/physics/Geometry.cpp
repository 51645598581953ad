#include "engine/physics/Geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>

namespace engine::physics {

double signedArea(const Outline& p) {
    double a = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i) a += p[i].cross(p[(i + 1) % p.size()]);
    return 0.5 * a;
}

Vec2 centroid(const Outline& p) {
    if (p.empty()) return {};
    double a = 0.0;
    Vec2 c;
    for (std::size_t i = 0; i < p.size(); ++i) {
        Vec2 u = p[i], v = p[(i + 1) % p.size()];
        double w = u.cross(v);
        a += w;
        c += (u + v) * w;
    }
    if (std::abs(a) < 1e-300) {
        Vec2 s;
        for (Vec2 v : p) s += v;
        return s / static_cast<double>(p.size());
    }
    return c / (3.0 * a);
}

Bounds boundsOf(const Outline& p) {
    if (p.empty()) return {};
    Bounds b{p[0].x, p[0].y, p[0].x, p[0].y};
    for (Vec2 v : p) {
        b.minX = std::min(b.minX, v.x);
        b.minY = std::min(b.minY, v.y);
        b.maxX = std::max(b.maxX, v.x);
        b.maxY = std::max(b.maxY, v.y);
    }
    return b;
}

bool isConvex(const Outline& p) {
    if (p.size() < 3) return false;
    double sign = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        Vec2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
        double cr = (b - a).cross(c - b);
        double scale = (b - a).length() * (c - b).length();
        if (std::abs(cr) <= 1e-9 * scale) continue;
        if (sign == 0.0) sign = cr;
        if (cr * sign < 0.0) return false;
    }
    return true;
}

Outline clipConvex(const Outline& subject, const Outline& clip) {
    Outline out, scratch;
    clipConvex(subject, clip, out, scratch);
    return out;
}

void clipConvex(const Outline& subject, const Outline& clip, Outline& out, Outline& scratch) {
    out.assign(subject.begin(), subject.end());
    for (std::size_t i = 0; i < clip.size() && !out.empty(); ++i) {
        Vec2 c1 = clip[i], c2 = clip[(i + 1) % clip.size()];
        Vec2 e = c2 - c1;
        Outline& in = scratch;
        in.swap(out);
        out.clear();
        for (std::size_t k = 0; k < in.size(); ++k) {
            Vec2 p = in[k], q = in[(k + 1) % in.size()];
            double dp = e.cross(p - c1), dq = e.cross(q - c1);
            if (dp >= 0.0) out.push_back(p);
            if ((dp >= 0.0) != (dq >= 0.0)) {
                double t = dp / (dp - dq);
                out.push_back(p + (q - p) * t);
            }
        }
    }
}

// Marching squares ---------------------------------------------------------------------

std::vector<Outline> marchingSquares(const ScalarField& field, const Bounds& bounds, Vec2 cellSize, int quality) {
    std::vector<Outline> result;
    if (!field || !(cellSize.x > 0.0) || !(cellSize.y > 0.0) || !(bounds.width() > 0.0) || !(bounds.height() > 0.0) ||
        !std::isfinite(bounds.width()) || !std::isfinite(bounds.height()))
        return result;
    const int nx = std::max(1, static_cast<int>(std::ceil(bounds.width() / cellSize.x - 1e-9)));
    const int ny = std::max(1, static_cast<int>(std::ceil(bounds.height() / cellSize.y - 1e-9)));
    // Extended grid: one ring of padding points that count as outside, placed on the bounds.
    const int ex = nx + 3, ey = ny + 3;
    auto xAt = [&](int i) { return std::clamp(bounds.minX + (i - 1) * cellSize.x, bounds.minX, bounds.maxX); };
    auto yAt = [&](int j) { return std::clamp(bounds.minY + (j - 1) * cellSize.y, bounds.minY, bounds.maxY); };
    auto isPad = [&](int i, int j) { return i == 0 || j == 0 || i == ex - 1 || j == ey - 1; };
    std::vector<double> value(static_cast<std::size_t>(ex * ey), 1.0);
    for (int j = 1; j < ey - 1; ++j)
        for (int i = 1; i < ex - 1; ++i) {
            double v = field(xAt(i), yAt(j));
            value[static_cast<std::size_t>(j * ex + i)] = std::isfinite(v) ? v : 1.0;
        }
    auto val = [&](int i, int j) { return value[static_cast<std::size_t>(j * ex + i)]; };
    auto inside = [&](int i, int j) { return val(i, j) < 0.0; };

    std::unordered_map<long long, Vec2> crossings;
    auto crossing = [&](int i0, int j0, int i1, int j1) -> Vec2 {
        Vec2 p{xAt(i0), yAt(j0)}, q{xAt(i1), yAt(j1)};
        if (isPad(i0, j0)) return q;
        if (isPad(i1, j1)) return p;
        double a = val(i0, j0), b = val(i1, j1);
        for (int k = 0; k < quality; ++k) {
            Vec2 m = (p + q) * 0.5;
            double fm = field(m.x, m.y);
            if (!std::isfinite(fm)) break;
            if ((fm < 0.0) == (a < 0.0)) {
                p = m;
                a = fm;
            } else {
                q = m;
                b = fm;
            }
        }
        double t = (a - b) != 0.0 ? a / (a - b) : 0.5;
        t = std::clamp(t, 0.0, 1.0);
        return p + (q - p) * t;
    };
    // Edge ids: horizontal edge from (i, j) to (i + 1, j) and vertical from (i, j) to (i, j + 1).
    auto hEdge = [&](int i, int j) { return (static_cast<long long>(j) * ex + i) * 2; };
    auto vEdge = [&](int i, int j) { return (static_cast<long long>(j) * ex + i) * 2 + 1; };
    auto point = [&](long long id) -> Vec2 {
        auto it = crossings.find(id);
        if (it != crossings.end()) return it->second;
        long long cell = id / 2;
        int i = static_cast<int>(cell % ex), j = static_cast<int>(cell / ex);
        Vec2 p = (id % 2 == 0) ? crossing(i, j, i + 1, j) : crossing(i, j, i, j + 1);
        crossings.emplace(id, p);
        return p;
    };

    struct Segment {
        long long from, to;
    };
    std::vector<Segment> segments;
    for (int j = 0; j < ey - 1; ++j) {
        for (int i = 0; i < ex - 1; ++i) {
            // Corners A (i, j), B (i+1, j), C (i+1, j+1), D (i, j+1); edges e0 A-B, e1 B-C, e2 D-C, e3 A-D.
            bool in[4] = {inside(i, j), inside(i + 1, j), inside(i + 1, j + 1), inside(i, j + 1)};
            int mask = (in[0] ? 1 : 0) | (in[1] ? 2 : 0) | (in[2] ? 4 : 0) | (in[3] ? 8 : 0);
            if (mask == 0 || mask == 15) continue;
            long long e[4] = {hEdge(i, j), vEdge(i + 1, j), hEdge(i, j + 1), vEdge(i, j)};
            Vec2 corner[4] = {{xAt(i), yAt(j)}, {xAt(i + 1), yAt(j)}, {xAt(i + 1), yAt(j + 1)}, {xAt(i), yAt(j + 1)}};
            // Edge k joins corners k and (k + 1) % 4; A B C D run counter-clockwise (y up), so
            // a segment from the edge after an inside run to the edge before it has the inside
            // on its left.
            auto emit = [&](int from, int to) {
                point(e[from]);
                point(e[to]);
                segments.push_back({e[from], e[to]});
            };
            int crossingsCount = 0;
            for (int k = 0; k < 4; ++k) crossingsCount += in[k] != in[(k + 1) % 4] ? 1 : 0;
            if (crossingsCount == 2) {
                int runEnd = 0, runStart = 0;
                for (int k = 0; k < 4; ++k) {
                    if (in[k] && !in[(k + 1) % 4]) runEnd = k;
                    if (in[k] && !in[(k + 3) % 4]) runStart = k;
                }
                emit(runEnd, (runStart + 3) % 4);
            } else {
                double centre = 0.0;
                if (isPad(i, j) || isPad(i + 1, j + 1) || isPad(i + 1, j) || isPad(i, j + 1)) {
                    centre = (val(i, j) + val(i + 1, j) + val(i + 1, j + 1) + val(i, j + 1)) / 4.0;
                } else {
                    Vec2 m = (corner[0] + corner[2]) * 0.5;
                    centre = field(m.x, m.y);
                }
                bool centreIn = centre < 0.0;
                // Cut off the corners whose state differs from the centre's.
                for (int k = 0; k < 4; ++k) {
                    if (in[k] == centreIn) continue;
                    if (in[k]) emit(k, (k + 3) % 4);
                    else emit((k + 3) % 4, k);
                }
            }
        }
    }
    // Join the segments into closed outlines.
    std::unordered_map<long long, std::size_t> startingAt;
    startingAt.reserve(segments.size());
    for (std::size_t s = 0; s < segments.size(); ++s) startingAt[segments[s].from] = s;
    std::vector<bool> used(segments.size(), false);
    for (std::size_t s = 0; s < segments.size(); ++s) {
        if (used[s]) continue;
        Outline outline;
        std::size_t cur = s;
        while (!used[cur]) {
            used[cur] = true;
            Vec2 p = point(segments[cur].from);
            if (outline.empty() || (outline.back() - p).lengthSquared() > 1e-18) outline.push_back(p);
            auto it = startingAt.find(segments[cur].to);
            if (it == startingAt.end()) break;
            cur = it->second;
        }
        while (outline.size() > 1 && (outline.back() - outline.front()).lengthSquared() <= 1e-18) outline.pop_back();
        if (outline.size() >= 3) result.push_back(std::move(outline));
    }
    return result;
}

// Simplification -----------------------------------------------------------------------

namespace {
double segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    double l2 = ab.lengthSquared();
    if (l2 <= 0.0) return (p - a).length();
    double t = std::clamp((p - a).dot(ab) / l2, 0.0, 1.0);
    return (p - (a + ab * t)).length();
}

void douglasPeucker(const Outline& pts, std::size_t first, std::size_t last, double tol, std::vector<bool>& keep) {
    if (last <= first + 1) return;
    double best = -1.0;
    std::size_t index = first;
    for (std::size_t i = first + 1; i < last; ++i) {
        double d = segmentDistance(pts[i], pts[first], pts[last]);
        if (d > best) {
            best = d;
            index = i;
        }
    }
    if (best > tol) {
        keep[index] = true;
        douglasPeucker(pts, first, index, tol, keep);
        douglasPeucker(pts, index, last, tol, keep);
    }
}
}  // namespace

Outline simplify(const Outline& outline, double tolerance) {
    const std::size_t n = outline.size();
    if (n < 3 || !(tolerance >= 0.0)) return outline;
    // Split the loop at vertex 0 and the vertex farthest from it.
    std::size_t far = 0;
    double best = -1.0;
    for (std::size_t i = 1; i < n; ++i) {
        double d = (outline[i] - outline[0]).lengthSquared();
        if (d > best) {
            best = d;
            far = i;
        }
    }
    Outline loop = outline;
    loop.push_back(outline[0]);
    std::vector<bool> keep(n + 1, false);
    keep[0] = keep[far] = keep[n] = true;
    douglasPeucker(loop, 0, far, tolerance, keep);
    douglasPeucker(loop, far, n, tolerance, keep);
    Outline out;
    for (std::size_t i = 0; i < n; ++i)
        if (keep[i]) out.push_back(outline[i]);
    return out;
}

// Convex decomposition -----------------------------------------------------------------

namespace {
double cross3(Vec2 a, Vec2 b, Vec2 c) { return (b - a).cross(c - a); }

bool inTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    const double eps = 1e-12;
    return cross3(a, b, p) >= -eps && cross3(b, c, p) >= -eps && cross3(c, a, p) >= -eps;
}

// Positive when d lies inside the circumcircle of the counter-clockwise triangle abc.
double inCircle(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    double ax = a.x - d.x, ay = a.y - d.y, bx = b.x - d.x, by = b.y - d.y, cx = c.x - d.x, cy = c.y - d.y;
    return (ax * ax + ay * ay) * (bx * cy - cx * by) - (bx * bx + by * by) * (ax * cy - cx * ay) +
           (cx * cx + cy * cy) * (ax * by - bx * ay);
}

using Tri = std::array<int, 3>;

std::vector<Tri> earClip(const Outline& p) {
    std::vector<int> idx(p.size());
    for (std::size_t i = 0; i < p.size(); ++i) idx[i] = static_cast<int>(i);
    std::vector<Tri> tris;
    while (idx.size() > 3) {
        const std::size_t n = idx.size();
        bool clipped = false;
        std::size_t fallback = 0;
        double fallbackCross = -1e300;
        for (std::size_t k = 0; k < n; ++k) {
            int a = idx[(k + n - 1) % n], b = idx[k], c = idx[(k + 1) % n];
            double cr = cross3(p[a], p[b], p[c]);
            if (cr > fallbackCross) {
                fallbackCross = cr;
                fallback = k;
            }
            if (cr <= 0.0) continue;
            bool empty = true;
            for (std::size_t m = 0; m < n && empty; ++m) {
                int q = idx[m];
                if (q == a || q == b || q == c) continue;
                if (p[q] == p[a] || p[q] == p[b] || p[q] == p[c]) continue;
                if (inTriangle(p[q], p[a], p[b], p[c])) empty = false;
            }
            if (!empty) continue;
            tris.push_back({a, b, c});
            idx.erase(idx.begin() + static_cast<long>(k));
            clipped = true;
            break;
        }
        if (!clipped) {
            // Numerically stuck (near-degenerate input): take the most convex corner.
            std::size_t k = fallback;
            int a = idx[(k + n - 1) % n], b = idx[k], c = idx[(k + 1) % n];
            tris.push_back({a, b, c});
            idx.erase(idx.begin() + static_cast<long>(k));
        }
    }
    if (idx.size() == 3) tris.push_back({idx[0], idx[1], idx[2]});
    return tris;
}

void delaunayFlips(const Outline& p, std::vector<Tri>& tris) {
    const int n = static_cast<int>(p.size());
    auto isBoundary = [&](int u, int v) { return (u + 1) % n == v || (v + 1) % n == u; };
    for (int pass = 0; pass < 64; ++pass) {
        bool flipped = false;
        std::map<std::pair<int, int>, std::pair<int, int>> edges;  // directed edge -> (triangle, corner)
        for (int t = 0; t < static_cast<int>(tris.size()); ++t)
            for (int k = 0; k < 3; ++k) edges[{tris[t][k], tris[t][(k + 1) % 3]}] = {t, (k + 2) % 3};
        std::vector<bool> touched(tris.size(), false);
        for (const auto& [edge, info] : edges) {
            auto [u, v] = edge;
            if (u > v || isBoundary(u, v)) continue;
            auto other = edges.find({v, u});
            if (other == edges.end()) continue;
            int t1 = info.first, t2 = other->second.first;
            if (touched[t1] || touched[t2]) continue;
            int c = tris[t1][info.second];           // triangle u v c
            int d = tris[t2][other->second.second];  // triangle v u d
            if (inCircle(p[u], p[v], p[c], p[d]) <= 1e-12) continue;
            // The flip to c-d is valid only when u v c d forms a convex quadrilateral.
            if (cross3(p[c], p[d], p[v]) <= 1e-12 || cross3(p[d], p[c], p[u]) <= 1e-12) continue;
            tris[t1] = {c, u, d};
            tris[t2] = {d, v, c};
            touched[t1] = touched[t2] = true;
            flipped = true;
        }
        if (!flipped) break;
    }
}

bool convexCCW(const Outline& poly, const std::vector<int>& idx) {
    const std::size_t n = idx.size();
    for (std::size_t k = 0; k < n; ++k) {
        Vec2 a = poly[idx[k]], b = poly[idx[(k + 1) % n]], c = poly[idx[(k + 2) % n]];
        if (cross3(a, b, c) < -1e-9 * ((b - a).length() * (c - b).length() + 1e-300)) return false;
    }
    return true;
}

// Hertel-Mehlhorn: visit each diagonal once, in triangle order, and drop it when the two
// polygons on its sides merge into a convex polygon.
std::vector<std::vector<int>> mergeConvex(const Outline& p, const std::vector<Tri>& tris) {
    std::vector<std::vector<int>> polys;
    std::vector<bool> alive;
    std::map<std::pair<int, int>, int> owner;  // directed edge -> polygon holding it
    for (const Tri& t : tris) {
        int id = static_cast<int>(polys.size());
        polys.push_back({t[0], t[1], t[2]});
        alive.push_back(true);
        for (int k = 0; k < 3; ++k) owner[{t[k], t[(k + 1) % 3]}] = id;
    }
    std::vector<std::pair<int, int>> diagonals;
    for (const Tri& t : tris)
        for (int k = 0; k < 3; ++k) {
            int u = t[k], v = t[(k + 1) % 3];
            if (u < v && owner.count({v, u})) diagonals.push_back({u, v});
        }
    for (auto [u, v] : diagonals) {
        auto pi = owner.find({u, v});
        auto qi = owner.find({v, u});
        if (pi == owner.end() || qi == owner.end()) continue;
        int pid = pi->second, qid = qi->second;
        if (pid == qid || !alive[pid] || !alive[qid]) continue;
        const auto& P = polys[pid];
        const auto& Q = polys[qid];
        std::size_t a = std::find(P.begin(), P.end(), u) - P.begin();
        std::size_t b = std::find(Q.begin(), Q.end(), v) - Q.begin();
        // P from v round to u, then Q from u round to v without the ends.
        std::vector<int> m;
        for (std::size_t k = 0; k < P.size(); ++k) m.push_back(P[(a + 1 + k) % P.size()]);
        for (std::size_t k = 2; k < Q.size(); ++k) m.push_back(Q[(b + k) % Q.size()]);
        if (!convexCCW(p, m)) continue;
        owner.erase({u, v});
        owner.erase({v, u});
        for (std::size_t k = 0; k < m.size(); ++k) owner[{m[k], m[(k + 1) % m.size()]}] = pid;
        polys[pid] = std::move(m);
        alive[qid] = false;
    }
    std::vector<std::vector<int>> out;
    for (std::size_t i = 0; i < polys.size(); ++i)
        if (alive[i]) out.push_back(std::move(polys[i]));
    return out;
}
}  // namespace

namespace {
// Drops non-finite input (false), repeated vertices and vertices on the line of their
// neighbours; they add no area.
bool cleanRing(const Outline& polygon, Outline& p) {
    p.clear();
    for (Vec2 v : polygon) {
        if (!v.finite()) return false;
        if (p.empty() || (p.back() - v).lengthSquared() > 1e-18) p.push_back(v);
    }
    while (p.size() > 1 && (p.back() - p.front()).lengthSquared() <= 1e-18) p.pop_back();
    bool changed = true;
    while (changed && p.size() >= 3) {
        changed = false;
        for (std::size_t i = 0; i < p.size(); ++i) {
            Vec2 a = p[(i + p.size() - 1) % p.size()], b = p[i], c = p[(i + 1) % p.size()];
            double scale = (b - a).length() * (c - b).length();
            if (std::abs(cross3(a, b, c)) <= 1e-12 * scale) {
                p.erase(p.begin() + static_cast<long>(i));
                changed = true;
                break;
            }
        }
    }
    return true;
}

// Triangulates and merges a counter-clockwise outline (one that may run along both sides
// of a bridge) into convex pieces, reversed back when the input was clockwise.
void decomposeCCW(const Outline& p, bool delaunay, bool reversed, std::vector<Outline>& out) {
    std::vector<Tri> tris = earClip(p);
    if (delaunay) delaunayFlips(p, tris);
    for (const auto& poly : mergeConvex(p, tris)) {
        Outline o;
        for (int i : poly) {
            Vec2 v = p[static_cast<std::size_t>(i)];
            if (o.empty() || !(o.back() == v)) o.push_back(v);
        }
        while (o.size() > 1 && o.back() == o.front()) o.pop_back();
        if (o.size() < 3 || std::abs(signedArea(o)) <= 0.0) continue;
        if (reversed) std::reverse(o.begin(), o.end());
        out.push_back(std::move(o));
    }
}

// True when q lies strictly inside the corner of `ring` at vertex i, the ring running
// with the solid area on its left (counter-clockwise around solid, clockwise around a hole).
bool inCorner(const Outline& ring, std::size_t i, Vec2 q) {
    const std::size_t n = ring.size();
    Vec2 v = ring[i], u = ring[(i + n - 1) % n], w = ring[(i + 1) % n];
    Vec2 ahead = w - v, back = u - v, d = q - v;
    if ((v - u).cross(w - v) >= 0.0) return ahead.cross(d) > 0.0 && d.cross(back) > 0.0;
    return !(back.cross(d) >= 0.0 && d.cross(ahead) >= 0.0);
}

int orientation(Vec2 a, Vec2 b, Vec2 c) {
    double v = cross3(a, b, c);
    return (v > 0.0) - (v < 0.0);
}

// p on the closed segment ab, given that the three are collinear.
bool withinSegment(Vec2 a, Vec2 b, Vec2 p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}

// Whether the edge ef gets in the way of the bridge from m to b: any common point except a
// shared end point counts (an edge that merely starts where the bridge ends does not).
bool blocksBridge(Vec2 m, Vec2 b, Vec2 e, Vec2 f) {
    const bool sharesE = e == m || e == b, sharesF = f == m || f == b;
    if (sharesE && sharesF) return true;
    if (sharesE || sharesF) {
        Vec2 shared = sharesE ? e : f, other = sharesE ? f : e, far = shared == m ? b : m;
        if (orientation(m, b, other) != 0) return false;
        // Collinear: they overlap when they leave the shared point in the same direction.
        return (other - shared).dot(far - shared) > 0.0;
    }
    int o1 = orientation(m, b, e), o2 = orientation(m, b, f), o3 = orientation(e, f, m), o4 = orientation(e, f, b);
    if (o1 != o2 && o3 != o4 && o1 != 0 && o2 != 0 && o3 != 0 && o4 != 0) return true;
    return (o1 == 0 && withinSegment(m, b, e)) || (o2 == 0 && withinSegment(m, b, f)) || (o3 == 0 && withinSegment(e, f, m)) ||
           (o4 == 0 && withinSegment(e, f, b));
}

bool ringBlocks(const Outline& ring, Vec2 m, Vec2 b) {
    for (std::size_t i = 0; i < ring.size(); ++i)
        if (blocksBridge(m, b, ring[i], ring[(i + 1) % ring.size()])) return true;
    return false;
}

// Joins `hole` (clockwise) into the counter-clockwise `outline` by a bridge from the
// hole's rightmost vertex to the nearest outline vertex it sees, crossing no edge of the
// outline, the hole or the holes still to come. False when no vertex qualifies.
bool bridgeHole(Outline& outline, const Outline& hole, const std::vector<Outline>& pending) {
    std::size_t mi = 0;
    for (std::size_t i = 1; i < hole.size(); ++i)
        if (hole[i].x > hole[mi].x || (hole[i].x == hole[mi].x && hole[i].y < hole[mi].y)) mi = i;
    const Vec2 m = hole[mi];
    std::vector<std::pair<double, std::size_t>> order;
    order.reserve(outline.size());
    for (std::size_t k = 0; k < outline.size(); ++k) order.push_back({(outline[k] - m).lengthSquared(), k});
    std::sort(order.begin(), order.end());
    for (const auto& [distance, k] : order) {
        const Vec2 b = outline[k];
        if (b == m || !inCorner(outline, k, m) || !inCorner(hole, mi, b)) continue;
        if (ringBlocks(outline, m, b) || ringBlocks(hole, m, b)) continue;
        bool blocked = false;
        for (const Outline& other : pending)
            if ((blocked = ringBlocks(other, m, b))) break;
        if (blocked) continue;
        Outline joined;
        joined.reserve(outline.size() + hole.size() + 2);
        joined.insert(joined.end(), outline.begin(), outline.begin() + static_cast<long>(k) + 1);
        for (std::size_t i = 0; i <= hole.size(); ++i) joined.push_back(hole[(mi + i) % hole.size()]);
        joined.insert(joined.end(), outline.begin() + static_cast<long>(k), outline.end());
        outline = std::move(joined);
        return true;
    }
    return false;
}

double maxX(const Outline& p) {
    double x = -std::numeric_limits<double>::infinity();
    for (Vec2 v : p) x = std::max(x, v.x);
    return x;
}

// Even-odd test of a point against a closed outline.
bool insideOutline(const Outline& p, Vec2 q) {
    bool in = false;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        if ((p[i].y > q.y) != (p[j].y > q.y) && q.x < (p[j].x - p[i].x) * (q.y - p[i].y) / (p[j].y - p[i].y) + p[i].x) in = !in;
    }
    return in;
}

}  // namespace

std::vector<Outline> convexDecomposition(const Outline& polygon, bool delaunay) {
    return convexDecomposition(polygon, {}, delaunay);
}

namespace {
// The decomposition with holes; false when a hole could not be bridged (it is left filled).
bool decomposeWithHoles(const Outline& outer, const std::vector<Outline>& holes, bool delaunay, std::vector<Outline>& out) {
    Outline p;
    if (!cleanRing(outer, p) || p.size() < 3) return true;
    double area = signedArea(p);
    if (area == 0.0) return true;
    bool reversed = area < 0.0;
    if (reversed) std::reverse(p.begin(), p.end());
    // Holes run clockwise, rightmost first, so that bridges to the right meet no later hole.
    std::vector<Outline> rings;
    for (const Outline& hole : holes) {
        Outline h;
        if (!cleanRing(hole, h) || h.size() < 3 || signedArea(h) == 0.0) continue;
        if (signedArea(h) > 0.0) std::reverse(h.begin(), h.end());
        rings.push_back(std::move(h));
    }
    std::stable_sort(rings.begin(), rings.end(), [](const Outline& a, const Outline& b) { return maxX(a) > maxX(b); });
    std::vector<Outline> pending(rings.begin(), rings.end());
    bool bridged = true;
    for (std::size_t i = 0; i < rings.size(); ++i) {
        pending.erase(pending.begin());
        if (!bridgeHole(p, rings[i], pending)) bridged = false;
    }
    decomposeCCW(p, delaunay, reversed, out);
    return bridged;
}
}  // namespace

std::vector<Outline> convexDecomposition(const Outline& outer, const std::vector<Outline>& holes, bool delaunay) {
    std::vector<Outline> out;
    decomposeWithHoles(outer, holes, delaunay, out);
    return out;
}

std::vector<Outline> decomposeOutlines(const std::vector<Outline>& outlines, double tolerance, bool delaunay) {
    struct Ring {
        std::size_t index;
        double area;
        Bounds bounds;
    };
    std::vector<Ring> outers, holes;
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        if (outlines[i].size() < 3) continue;
        double a = signedArea(outlines[i]);
        if (a > 0.0) outers.push_back({i, a, boundsOf(outlines[i])});
        else if (a < 0.0) holes.push_back({i, -a, boundsOf(outlines[i])});
    }
    // Each hole belongs to the smallest outer outline around it.
    std::vector<std::vector<std::size_t>> holesOf(outers.size());
    for (const Ring& h : holes) {
        const Vec2 probe = outlines[h.index][0];
        std::size_t best = outers.size();
        for (std::size_t o = 0; o < outers.size(); ++o) {
            const Ring& r = outers[o];
            if (r.area <= h.area || h.bounds.minX < r.bounds.minX || h.bounds.maxX > r.bounds.maxX ||
                h.bounds.minY < r.bounds.minY || h.bounds.maxY > r.bounds.maxY)
                continue;
            if (best != outers.size() && outers[best].area <= r.area) continue;
            if (insideOutline(outlines[r.index], probe)) best = o;
        }
        if (best != outers.size()) holesOf[best].push_back(h.index);
    }
    // Simplified separately, an outline and its holes may cross where the solid between
    // them is thinner than the tolerance (or an outline may cross itself); the pieces then
    // miss or overlap part of the area. Such a region is decomposed again at a finer
    // tolerance, at last unsimplified, where the traced outlines never cross.
    std::vector<Outline> out, pieces;
    for (std::size_t o = 0; o < outers.size(); ++o) {
        for (double t : {tolerance, tolerance / 4, 0.0}) {
            pieces.clear();
            Outline simple = simplify(outlines[outers[o].index], t);
            if (simple.size() < 3) break;
            double expected = signedArea(simple);
            std::vector<Outline> inner;
            for (std::size_t h : holesOf[o]) {
                Outline hole = simplify(outlines[h], t);
                if (hole.size() < 3) continue;
                expected += signedArea(hole);
                inner.push_back(std::move(hole));
            }
            const bool bridged = decomposeWithHoles(simple, inner, delaunay, pieces);
            double area = 0.0;
            for (const auto& piece : pieces) area += std::abs(signedArea(piece));
            if (t == 0.0 || (bridged && std::abs(area - expected) <= 1e-7 * std::abs(signedArea(simple)))) break;
        }
        for (auto& piece : pieces) out.push_back(std::move(piece));
    }
    return out;
}

}  // namespace engine::physics
