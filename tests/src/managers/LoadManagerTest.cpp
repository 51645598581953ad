/*
 * Checks a counter of outstanding loads that raises "complete" when a started wait is brought back
 * to zero. The tests move the count with start, add and remove, and observe the result through
 * listeners on the dispatcher and through captured log lines. The count can move while idle as
 * well, but only a remove during a started wait can complete it. The fixture turns the log echo
 * off for each test and on again afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Log.h"
#include "managers/LoadManager.h"

using tristate::EventCallback;
using tristate::LoadManager;

namespace {

class LoadManagerTest : public ::testing::Test {
protected:
    void SetUp() override { engine::setLogEcho(false); }
    void TearDown() override { engine::setLogEcho(true); }

    // Counts "complete" on the manager's dispatcher.
    EventCallback counter(int& completes) {
        return EventCallback([&completes] { ++completes; });
    }
};

}  // namespace

TEST_F(LoadManagerTest, CompletesOnceWhenTheCountReturnsToZero) {
    LoadManager m;
    int completes = 0;
    m.dispatcher()->addEventListener(LoadManager::COMPLETE, counter(completes));
    engine::LogCapture log;
    m.start(1);
    m.add();
    // The count goes 1, 2, 1 up to here, so the wait is still open; the next remove reaches 0 and
    // ends it.
    m.remove();
    EXPECT_EQ(completes, 0);
    m.remove();
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(m.isPlaying());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"[LoadManager] Start loader (allCount: 1)", "[LoadManager] Add count",
                                                     "[LoadManager] Remove (allCount: 1)", "[LoadManager] Remove (allCount: 0)",
                                                     "[LoadManager] Complete loader"}));
    // Idle again: moving the count does not complete anything.
    m.add();
    m.remove();
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(m.count(), 0);
}

TEST_F(LoadManagerTest, StartKeepsOrReplacesTheCount) {
    // Starting with 0 keeps the count already there, while any other start here replaces it: two
    // adds followed by start(3) give 3, not 5.
    LoadManager m(2);
    m.start(0);
    EXPECT_EQ(m.count(), 2);
    LoadManager n;
    n.add();
    n.add();
    n.start(3);
    EXPECT_EQ(n.count(), 3);
    EXPECT_TRUE(n.isPlaying());
}

TEST_F(LoadManagerTest, ASecondStartIsRefusedAndBothPartiesHearTheOneComplete) {
    LoadManager m;
    int first = 0, second = 0;
    m.dispatcher()->addEventListener(LoadManager::COMPLETE, counter(first));
    m.start(1);
    m.dispatcher()->addEventListener(LoadManager::COMPLETE, counter(second));
    engine::LogCapture log;
    m.start(5);
    EXPECT_TRUE(log.contains("[LoadManager][Error] load manager is start"));
    EXPECT_EQ(m.count(), 1);
    // A single remove is enough because the refused start(5) left the count at 1.
    m.remove();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(LoadManagerTest, GoingBelowZeroIsReportedAndNeverCompletes) {
    LoadManager m;
    int completes = 0;
    m.dispatcher()->addEventListener(LoadManager::COMPLETE, counter(completes));
    m.start(1);
    engine::LogCapture log;
    // 1 - 2 gives -1. Completion needs exactly 0, so the wait stays open and can still be
    // recovered by adding.
    m.remove(2);
    EXPECT_TRUE(log.contains("[LoadManager][Error] complete count loader = -1"));
    EXPECT_TRUE(m.isPlaying());
    m.add();  // back at 0, but only a remove completes the wait
    EXPECT_EQ(completes, 0);
    m.add();
    // The count went from 0 to 1 and back to 0, this time through a remove, which completes the
    // wait that began with start(1).
    m.remove();
    EXPECT_EQ(m.count(), 0);
    EXPECT_EQ(completes, 1);
}

TEST_F(LoadManagerTest, AListenerMayDisposeTheCounter) {
    LoadManager m;
    int later = 0;
    // This drops the dispatcher in the middle of its own delivery, so the delivery must not depend
    // on the manager still holding it.
    m.dispatcher()->addEventListener(LoadManager::COMPLETE, EventCallback([&] { m.dispose(); }));
    m.dispatcher()->addEventListener(LoadManager::COMPLETE, counter(later));
    m.start(1);
    m.remove();
    EXPECT_EQ(m.dispatcher(), nullptr);
    EXPECT_EQ(later, 1);  // listed when "complete" began
    // A disposed counter still counts and never dispatches.
    m.start(1);
    m.remove();
    // The wait still ends by reaching zero, even with no dispatcher left to announce it.
    EXPECT_FALSE(m.isPlaying());
}
