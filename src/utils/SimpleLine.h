#pragma once
// A pooled horizontal span at height y from x to x + width, the unit of the sun
// beams, with the extra values a beam stores per span.
#include <any>
#include <cstddef>
#include <string>
#include <vector>

#include "utils/ObjectPool.h"

namespace tristate {

class SimpleLine {
public:
    double x = 0;
    double y = 0;
    double width = 0;
    double originalWidth = 0;
    double withRay = -1;  // the beam's distance to a droplet acting as a lens; -1: none
    std::any rayParam;    // that droplet's lens values
    double offsetCoef = 0;
    double startX = 0;
    double startY = 0;
    std::any param;

    // A span with the reset values and the given x, y and width.
    static SimpleLine* getLine(double x = 0, double y = 0, double width = 0);
    // Clears and gives the span back once; later calls do nothing.
    void dispose();
    bool isDisposed() const { return disposed_; }

    SimpleLine* setxyw(double x, double y, double width);
    // Copies x, y and width only.
    SimpleLine* setLine(const SimpleLine* line);
    // x, y and width each equal within 1e-13.
    bool equals(const SimpleLine* line) const;
    double x2() const { return x + width; }
    void clear();
    SimpleLine* clone() const;
    std::string toString() const;

    static std::size_t pullCount() { return poolOf<SimpleLine>().pullCount(); }
    static std::size_t allCount() { return poolOf<SimpleLine>().allCount(); }
    static const std::vector<SimpleLine*>& pull() { return poolOf<SimpleLine>().pull(); }

protected:
    bool disposed_ = true;

private:
    friend class ObjectPool<SimpleLine>;
    SimpleLine() = default;
};

}  // namespace tristate
