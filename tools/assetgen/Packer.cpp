/*
 * Tries page sizes from small to large and lays the rectangles in rows, tallest first, until one
 * size takes them all. A failed attempt leaves positions in rects that the next one overwrites, so
 * they count only when ok is true.
 */
#include "tools/assetgen/Packer.h"

#include <algorithm>
#include <numeric>

namespace assetgen {
namespace {

bool tryPack(std::vector<PackRect>& rects, const std::vector<std::size_t>& order, int padding, int width, int height) {
    int x = padding, y = padding, shelf = 0;
    for (std::size_t idx : order) {
        auto& r = rects[idx];
        if (r.w + 2 * padding > width) return false;
        // With padding 2, two 30x20 boxes on a page 64 wide give 34 + 30 + 2 = 66, so the second
        // opens a row at y = 24.
        if (x + r.w + padding > width) {
            x = padding;
            y += shelf + padding;
            shelf = 0;
        }
        if (y + r.h + padding > height) return false;
        r.x = x;
        r.y = y;
        x += r.w + padding;
        shelf = std::max(shelf, r.h);
    }
    return true;
}

}  // namespace

PackResult packShelves(std::vector<PackRect>& rects, int padding, int maxSize) {
    std::vector<std::size_t> order(rects.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return rects[a].h > rects[b].h; });
    for (int size = 64; size <= maxSize; size *= 2) {
        for (int h : {size / 2, size}) {
            if (h < 32) continue;
            if (tryPack(rects, order, padding, size, h)) return {true, size, h};
        }
    }
    return {};
}

}  // namespace assetgen
