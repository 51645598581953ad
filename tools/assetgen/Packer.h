#pragma once
// Shelf packing of atlas regions into the smallest power-of-two square-ish page.
#include <vector>

namespace assetgen {

struct PackRect {
    int w = 0, h = 0;  // input size
    int x = 0, y = 0;  // output position
};

struct PackResult {
    bool ok = false;
    int width = 0, height = 0;
};

// Places every rectangle with `padding` pixels between them; fails when a page of maxSize can't hold them.
PackResult packShelves(std::vector<PackRect>& rects, int padding = 2, int maxSize = 4096);

}  // namespace assetgen
