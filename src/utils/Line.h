#pragma once
// A pooled segment of two pooled points that the segment owns: giving the
// segment back gives its points back and drops them, and a reused segment
// takes two fresh points.
#include <cstddef>
#include <string>
#include <vector>

#include "utils/ObjectPool.h"
#include "utils/P.h"

namespace tristate {

class Line {
public:
    P* p1 = nullptr;
    P* p2 = nullptr;

    // Copies p1 and p2 ((0, 0) where none is given); gives them back if asked.
    static Line* getLine(P* p1 = nullptr, P* p2 = nullptr, bool dispose = false);
    void dispose();
    bool isDisposed() const { return disposed_; }

    Line* setLine(P* p1, P* p2, bool dispose = false);
    Line* setxy(double p1X, double p1Y, double p2X, double p2Y);
    std::string toString() const;

    static double getLength(const P* p1, const P* p2);
    static double getAngle(const P* p1, const P* p2);

    static std::size_t pullCount() { return poolOf<Line>().pullCount(); }
    static std::size_t allCount() { return poolOf<Line>().allCount(); }
    static const std::vector<Line*>& pull() { return poolOf<Line>().pull(); }

protected:
    bool disposed_ = true;

private:
    friend class ObjectPool<Line>;
    Line() = default;
};

}  // namespace tristate
