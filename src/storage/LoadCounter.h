#pragma once
// What the asset store needs of the shared load counter (LoadManager): one more load
// outstanding, one fewer. The counter lives above the store in the package order; the
// store counts on it through this interface.
namespace tristate {

class LoadCounter {
public:
    virtual ~LoadCounter() = default;
    virtual void add(int addCount = 1) = 0;
    virtual void remove(int removeCount = 1) = 0;
};

}  // namespace tristate
