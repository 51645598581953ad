#include "game/Objects/sunshine/OneRay.h"

#include <cmath>

#include "constants/RayStateType.h"
#include "engine/display/Quad.h"
#include "utils/SimpleLine.h"

namespace tristate {

namespace {

// A span of the walk: one of the list (index), or a virtual one (the start, the floor).
struct Span {
    int index = -1;
    double x = 0, x2 = 0, y = 0;
};

Span spanOf(const std::vector<SimpleLine*>& lines, int i) { return {i, lines[i]->x, lines[i]->x2(), lines[i]->y}; }

void push(std::vector<BeamPoint>& out, double u, double v) { out.push_back({u, v}); }

// Down from span s: the nearest span below the cursor, else the floor at the far edge.
Span nextDown(const std::vector<SimpleLine*>& lines, const Span& s, double length, std::vector<BeamPoint>& out) {
    Span best{-2, 0, OneRay::nowX, length};
    for (int i = 0; i < int(lines.size()); ++i) {
        if (i == s.index) continue;
        const SimpleLine* l = lines[i];
        if (l->x <= OneRay::nowX && OneRay::nowX <= l->x2() && l->y >= OneRay::nowY && l->y <= length &&
            (best.index == -2 || l->y <= best.y))
            best = spanOf(lines, i);
    }
    OneRay::nowY = best.y;
    push(out, OneRay::nowX, OneRay::nowY);
    return best;
}

}  // namespace

void OneRay::outline(const std::vector<SimpleLine*>& lines, double width, double length, std::vector<BeamPoint>& out) {
    out.clear();
    push(out, 0, 0);
    push(out, width, 0);
    nowX = width, nowY = 0;
    Span b = nextDown(lines, Span{-3, width, width, 0}, length, out);
    // Every step either cuts up to a nearer span or moves the cursor left to a span's end:
    // the bound only guards against input no walk could finish (it cannot happen with
    // finite spans).
    for (int guard = 0; guard < 4 * int(lines.size()) + 8; ++guard) {
        // Walk along b: the nearer span whose right end lies on b left of the cursor.
        int c = -1;
        for (int i = 0; i < int(lines.size()); ++i) {
            if (i == b.index) continue;
            const SimpleLine* l = lines[i];
            const double x2 = l->x2();
            if (!(b.x <= x2 && x2 <= b.x2 && x2 <= nowX && l->y < b.y)) continue;
            if (c < 0 || x2 > lines[c]->x2() || (x2 == lines[c]->x2() && l->y < lines[c]->y)) c = i;
        }
        if (c >= 0) {
            const Span cs = spanOf(lines, c);
            push(out, cs.x2, b.y);
            push(out, cs.x2, cs.y);
            nowX = cs.x2, nowY = cs.y;
            b = cs;
            continue;
        }
        nowX = b.x;
        push(out, b.x, b.y);
        if (!(b.x > 0)) break;
        b = nextDown(lines, b, length, out);
    }
    push(out, 0, length);
    push(out, 0, 0);
}

double OneRay::isHaveShadow(const SimpleLine* s, const std::vector<SimpleLine*>& lines, double length) {
    const double e1 = s->x + SHADOW_OFFSET * s->originalWidth, e2 = s->x2() - SHADOW_OFFSET * s->originalWidth;
    double r = length;
    for (const SimpleLine* t : lines) {
        if (t == s || t->equals(s)) continue;
        const bool over = (t->x <= e1 && e1 <= t->x2()) || (t->x <= e2 && e2 <= t->x2());
        if (!over) continue;
        if (t->y <= s->y) return -1;
        r = std::min(r, t->y);
    }
    return r;
}

void OneRay::updateRayState(engine::display::Image* img, std::string& state, double len, double angle, double px, double py,
                            double timeStep) {
    if (!img) return;
    const bool hasLength = !std::isnan(len);
    auto place = [&] {
        img->setPosition(float(px), float(py));
        img->setHeight(float(len));
        img->setRotation(float(angle));
    };
    if (state == RayStateType::HIDE || state == RayStateType::TO_HIDE) {
        if (!hasLength || !(len > 0)) return;
        img->setAlpha(0);
        place();
        state = RayStateType::TO_SHOW;
        return;
    }
    if (!hasLength) {
        img->setAlpha(0);
        state = RayStateType::HIDE;
        return;
    }
    place();
    if (state == RayStateType::TO_SHOW) {
        const double alpha = double(img->alpha()) + timeStep / FADE_TIME;
        img->setAlpha(float(alpha >= 1 ? 1 : alpha));
        if (alpha >= 1) onCompleteRayState(state);
    }
}

void OneRay::onCompleteRayState(std::string& state) { state = RayStateType::SHOW; }

}  // namespace tristate
