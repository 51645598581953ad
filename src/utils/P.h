#pragma once
// A pooled point or vector. Take one with getP and give it back with dispose;
// a given-back point must not be used again by the code that gave it back.
#include <cstddef>
#include <string>
#include <vector>

#include "utils/ObjectPool.h"

namespace tristate {

class P {
public:
    double x = 0;
    double y = 0;

    static P* getP(double x = 0, double y = 0);
    // Gives the point back once; later calls do nothing.
    void dispose();
    bool isDisposed() const { return disposed_; }

    P* setxy(double x = 0, double y = 0);
    P* setP(P* p, bool dispose = false);
    P* add(P* p, bool dispose = false);
    P* sub(P* p, bool dispose = false);
    P* mulScalar(double s);
    P* normal();
    double length() const;
    P* clone() const;
    bool equals(const P* p) const;
    std::string toString() const;

    static P* add(P* p1, P* p2, bool dispose = false);
    static P* mulScalar(const P* p, double s);
    static P* normal(const P* p);
    static double dot(const P* p1, const P* p2);
    static double distance(const P* p1, const P* p2);
    static void rotate(P* p, double rads);

    static std::size_t pullCount() { return poolOf<P>().pullCount(); }
    static std::size_t allCount() { return poolOf<P>().allCount(); }
    static const std::vector<P*>& pull() { return poolOf<P>().pull(); }

protected:
    bool disposed_ = true;

private:
    friend class ObjectPool<P>;
    P() = default;
};

}  // namespace tristate
