#pragma once
// A pooled point with an angle (radians), e.g. a stroke tile's position and direction.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "utils/ObjectPool.h"

namespace tristate {

class PWithR {
public:
    double x = 0;
    double y = 0;
    double r = 0;

    static PWithR* getPWithR(double x = 0, double y = 0, double r = 0);
    // Gives the value back once; later calls do nothing.
    void dispose();
    bool isDisposed() const { return disposed_; }

    PWithR* setxyr(double x = 0, double y = 0, double r = 0);
    PWithR* setPWithR(const PWithR* p);
    PWithR* clone() const;
    bool equals(const PWithR* p) const;
    std::string toString() const;

    static std::size_t pullCount() { return poolOf<PWithR>().pullCount(); }
    static std::size_t allCount() { return poolOf<PWithR>().allCount(); }
    static const std::vector<PWithR*>& pull() { return poolOf<PWithR>().pull(); }

protected:
    bool disposed_ = true;

private:
    friend class ObjectPool<PWithR>;
    PWithR() = default;
};

// An ordered list that owns the pooled values it holds. Several objects may
// share one list (a stroke's tiles and the sensor group built over them); the
// values go back to their pool only through the list, so whichever side
// releases first gives back what the list holds and the other finds it empty.
class PWithRList {
public:
    PWithRList() = default;
    ~PWithRList() { releaseAll(); }
    PWithRList(const PWithRList&) = delete;
    PWithRList& operator=(const PWithRList&) = delete;

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    PWithR* at(std::size_t i) const { return items_.at(i); }
    PWithR* operator[](std::size_t i) const { return items_[i]; }
    const std::vector<PWithR*>& items() const { return items_; }

    // Takes ownership of a live value.
    void push(PWithR* p) { items_.push_back(p); }
    // Gives back every value after index n and shortens the list to n.
    void truncate(std::size_t n);
    // Gives back every value and empties the list.
    void releaseAll() { truncate(0); }

private:
    std::vector<PWithR*> items_;
};

using SharedPWithRList = std::shared_ptr<PWithRList>;

}  // namespace tristate
