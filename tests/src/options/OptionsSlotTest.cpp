// The owners that tie a level object to its registry slot: what the slot names while the
// object disposes and while it is destroyed, a slot taken over by another owner, a release
// reached from within the object's own dispose, and the row lists with their counts.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "OptionsSlot.h"

using namespace tristate;

namespace {

// Records what its slot named when it was disposed and when it was destroyed.
struct Probe {
    Probe** slot;
    std::vector<std::string>* log;
    std::function<void()> onDispose;
    int disposals = 0;
    Probe(Probe** s, std::vector<std::string>* l) : slot(s), log(l) {}
    void dispose() {
        ++disposals;
        log->push_back(std::string("dispose, slot ") + (*slot == this ? "names it" : "empty"));
        if (onDispose) onDispose();
    }
    ~Probe() { log->push_back(std::string("destroy, slot ") + (*slot == this ? "names it" : "empty")); }
};

struct Plain {};  // a class without dispose()

TEST(OptionsSlotTest, OwnerFillsTheSlotAndEmptiesItBetweenDisposeAndDestruction) {
    Probe* slot = nullptr;
    std::vector<std::string> log;
    {
        SlotOwner<Probe> owner(slot);
        Probe* made = owner.make(&slot, &log);
        EXPECT_EQ(slot, made);
        // A second object releases the first before it takes the slot.
        Probe* second = owner.fill(std::make_unique<Probe>(&slot, &log));
        EXPECT_EQ(slot, second);
        EXPECT_EQ(log, (std::vector<std::string>{"dispose, slot names it", "destroy, slot empty"}));
        log.clear();
    }  // the destructor releases
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"dispose, slot names it", "destroy, slot empty"}));

    // A class without dispose() is dropped all the same; a shared owner keeps the object for
    // whoever else holds it.
    Plain* plainSlot = nullptr;
    SlotOwner<Plain> plain(plainSlot);
    plain.make();
    plain.release();
    EXPECT_EQ(plainSlot, nullptr);
    Plain* sharedSlot = nullptr;
    SlotOwner<Plain, Plain, std::shared_ptr<Plain>> shared(sharedSlot);
    shared.make();
    std::shared_ptr<Plain> other = shared.ptr();
    shared.release();
    EXPECT_EQ(sharedSlot, nullptr);
    EXPECT_EQ(other.use_count(), 1);
}

TEST(OptionsSlotTest, ASlotFilledByAnotherOwnerIsLeftAlone) {
    Probe* slot = nullptr;
    std::vector<std::string> log;
    Probe stranger(&slot, &log);
    SlotOwner<Probe> owner(slot);
    owner.make(&slot, &log);
    slot = &stranger;  // someone else filled the slot since
    owner.release();
    EXPECT_EQ(slot, &stranger);

    Probe a(&slot, &log);
    SlotLink<Probe> link(slot);
    link.set(&a);
    EXPECT_EQ(slot, &a);
    slot = &stranger;
    link.reset();
    EXPECT_EQ(slot, &stranger);
    link.set(&a);
    link.reset();
    EXPECT_EQ(slot, nullptr);

    // Links move as their table grows; a moved-from link leaves the slot alone.
    std::vector<SlotLink<Probe>> links;
    links.emplace_back(slot).set(&a);
    for (int i = 0; i < 64; ++i) links.emplace_back(slot);
    EXPECT_EQ(slot, &a);
    links.clear();
    EXPECT_EQ(slot, nullptr);
}

TEST(OptionsSlotTest, AReleaseFromWithinTheDisposeDropsTheObjectOnce) {
    Probe* slot = nullptr;
    std::vector<std::string> log;
    SlotOwner<Probe> owner(slot);
    Probe* made = owner.make(&slot, &log);
    made->onDispose = [&] { owner.release(); };  // a window whose closing closes its owner
    owner.release();
    EXPECT_EQ(slot, nullptr);
    EXPECT_FALSE(owner);
    EXPECT_EQ(log, (std::vector<std::string>{"dispose, slot names it", "destroy, slot empty"}));
}

TEST(OptionsSlotTest, ListMirrorsItsRowsAndCountAndDisposesThemLastFirst) {
    struct Row {
        int id;
        std::vector<int>* order;
        void dispose() { order->push_back(id); }
    };
    std::vector<Row*> slot;
    std::int32_t count = 7;
    std::vector<int> order;
    SlotList<Row> rows(slot, count);
    rows.add(std::make_unique<Row>(Row{1, &order}));
    rows.add(std::make_unique<Row>(Row{2, &order}));
    ASSERT_EQ(slot.size(), 2u);
    EXPECT_EQ(slot[1]->id, 2);
    EXPECT_EQ(count, 2);
    rows.release();
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    EXPECT_TRUE(slot.empty());
    EXPECT_EQ(count, 0);
}

}  // namespace
