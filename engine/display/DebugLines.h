#pragma once
// Lines in stage space drawn above the display list (the physics debug overlay).
// Callers add lines each frame; the renderer draws and keeps them until clear().
#include <cstdint>
#include <vector>

namespace engine::display {

struct DebugLine {
    float x0, y0, x1, y1;
    std::uint32_t color;  // 0xRRGGBB
    float alpha;
};

class DebugLines {
public:
    void add(float x0, float y0, float x1, float y1, std::uint32_t rgb = 0xFF0000, float alpha = 1) {
        lines_.push_back({x0, y0, x1, y1, rgb, alpha});
    }
    void clear() { lines_.clear(); }
    const std::vector<DebugLine>& lines() const { return lines_; }
    bool enabled = true;

private:
    std::vector<DebugLine> lines_;
};

}  // namespace engine::display
