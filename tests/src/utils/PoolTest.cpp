/*
 * Checks the pools behind P, PWithR, SimpleLine and Line: a get call takes an instance from the
 * free list or builds one, and dispose resets it and puts it back. pullCount is the size of the
 * free list and allCount the number in use. Both are static and carry over between tests, so each
 * test compares with earlier values and gives back what it took.
 */
#include <gtest/gtest.h>

#include <string>

#include "utils/Line.h"
#include "utils/P.h"
#include "utils/PWithR.h"
#include "utils/SimpleLine.h"

using namespace tristate;

// The free list works as a stack: b goes in last and comes out first.
TEST(Pool, LastGivenBackIsFirstReused) {
    P* a = P::getP(1, 2);
    P* b = P::getP(3, 4);
    a->dispose();
    b->dispose();
    EXPECT_EQ(P::getP(), b);
    EXPECT_EQ(P::getP(), a);
    a->dispose();
    b->dispose();
}

TEST(Pool, SecondDisposeIsNoOpAndCountsMoveOnce) {
    P* p = P::getP(5, 6);
    const auto pull = P::pullCount();
    const auto all = P::allCount();
    p->dispose();
    EXPECT_EQ(P::pullCount(), pull + 1);
    EXPECT_EQ(P::allCount(), all - 1);
    EXPECT_EQ(p->x, 0);
    // A repeated dispose must leave both counters alone. If it queued the instance twice, two
    // later callers would share one object.
    p->dispose();
    EXPECT_EQ(P::pullCount(), pull + 1);
    EXPECT_EQ(P::allCount(), all - 1);
    // The free list holds the instance once, so two takes give two instances.
    P* q1 = P::getP();
    P* q2 = P::getP();
    EXPECT_NE(q1, q2);
    q1->dispose();
    q2->dispose();
}

TEST(Pool, EmptyFreeListBuildsAndCounts) {
    // Drain the free list, then take one more.
    std::vector<PWithR*> held;
    while (PWithR::pullCount() > 0) held.push_back(PWithR::getPWithR());
    const auto all = PWithR::allCount();
    PWithR* fresh = PWithR::getPWithR(1, 2, 3);
    EXPECT_EQ(PWithR::allCount(), all + 1);
    EXPECT_EQ(PWithR::pullCount(), 0u);
    EXPECT_EQ(fresh->toString(), "[PWithR]: 1; 2; 3");
    fresh->dispose();
    // The drained instances go back so that later tests find the free list filled again.
    for (auto* p : held) p->dispose();
}

// Every field set here must be cleared by the round trip through the pool, or the next user would
// inherit the old beam's values.
TEST(Pool, ReusedSimpleLineStartsFromResetValues) {
    SimpleLine* l = SimpleLine::getLine(1, 2, 3);
    l->withRay = 12;
    l->rayParam = 7;
    l->originalWidth = 9;
    l->offsetCoef = 2;
    l->param = std::string("beam");
    l->dispose();
    SimpleLine* again = SimpleLine::getLine(4, 5, 6);
    ASSERT_EQ(again, l);
    EXPECT_EQ(again->withRay, -1);
    EXPECT_FALSE(again->rayParam.has_value());
    EXPECT_FALSE(again->param.has_value());
    EXPECT_EQ(again->originalWidth, 0);
    EXPECT_EQ(again->offsetCoef, 0);
    // The end is derived from start and width: 4 + 6 = 10.
    EXPECT_EQ(again->x2(), 10);
    again->dispose();
}

// The tolerance lies between 1e-14 and 1e-12 and works in both directions.
TEST(Pool, SimpleLineEqualsWithinTolerance) {
    struct Case {
        double dx;
        bool equal;
    } cases[] = {{0, true}, {1e-14, true}, {-1e-14, true}, {1e-12, false}, {-1e-12, false}};
    SimpleLine* a = SimpleLine::getLine(0.5, 2, 3);
    for (const auto& c : cases) {
        SimpleLine* b = SimpleLine::getLine(0.5 + c.dx, 2, 3);
        EXPECT_EQ(a->equals(b), c.equal) << c.dx;
        b->dispose();
    }
    a->dispose();
}

TEST(Pool, LineOwnsItsPointsAndDropsThemWhenGivenBack) {
    const auto pointsLive = P::allCount();
    P* src = P::getP(1, 2);
    // With the flag true the line copies src and gives it back, and the null second point becomes
    // a fresh one at zero. The net change is therefore two live points.
    Line* l = Line::getLine(src, nullptr, true);
    EXPECT_TRUE(src->isDisposed());
    EXPECT_EQ(l->p1->x, 1);
    EXPECT_EQ(l->p2->x, 0);
    EXPECT_EQ(P::allCount(), pointsLive + 2);
    P* old1 = l->p1;
    l->dispose();
    EXPECT_EQ(l->p1, nullptr);
    EXPECT_EQ(l->p2, nullptr);
    EXPECT_TRUE(old1->isDisposed());
    EXPECT_EQ(P::allCount(), pointsLive);
    l->dispose();
    EXPECT_EQ(P::allCount(), pointsLive);
    // A reused segment takes fresh points.
    Line* again = Line::getLine();
    EXPECT_EQ(again, l);
    ASSERT_NE(again->p1, nullptr);
    EXPECT_FALSE(again->p1->isDisposed());
    EXPECT_NE(again->p1, again->p2);
    again->dispose();
    EXPECT_EQ(P::allCount(), pointsLive);
}

// With the flag true the operands are given back: (1,2) + (3,4) = (4,6), less (1,1) is (3,5),
// doubled is (6,10). The later calls change sum in place, so it remains the single extra live
// point.
TEST(Pool, ConsumingArithmeticGivesIntermediatesBack) {
    const auto live = P::allCount();
    P* sum = P::add(P::getP(1, 2), P::getP(3, 4), true);
    EXPECT_EQ(sum->toString(), "[P]: 4; 6");
    sum->sub(P::getP(1, 1), true)->mulScalar(2);
    EXPECT_EQ(sum->x, 6);
    EXPECT_EQ(sum->y, 10);
    P::rotate(sum->setxy(1, 0), 3.141592653589793 / 2);
    EXPECT_NEAR(sum->x, 0, 1e-12);
    EXPECT_NEAR(sum->y, 1, 1e-12);
    EXPECT_EQ(P::allCount(), live + 1);
    sum->dispose();
    EXPECT_EQ(P::allCount(), live);
}

TEST(Pool, SharedTileListReleasesEachValueOnce) {
    const auto live = PWithR::allCount();
    auto list = std::make_shared<PWithRList>();
    list->push(PWithR::getPWithR(1, 0, 0));
    list->push(PWithR::getPWithR(2, 0, 0));
    SharedPWithRList groupView = list;  // e.g. a sensor row over the same tiles
    list->releaseAll();
    EXPECT_EQ(PWithR::allCount(), live);
    // Releasing also empties the list, so a second release through the other pointer finds nothing
    // to give back.
    EXPECT_TRUE(groupView->empty());
    groupView->releaseAll();
    EXPECT_EQ(PWithR::allCount(), live);
}
