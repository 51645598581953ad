/*
 * Nested log captures each receive every line written during their own lifetime, so the outer one
 * ends with three lines, including the one the inner one caught.
 */
#include <gtest/gtest.h>

#include "engine/runtime/Log.h"

TEST(Log, CaptureSeesLinesOnlyWhileAlive) {
    engine::setLogEcho(false);
    {
        engine::LogCapture outer;
        engine::logLine("[A] one");
        {
            engine::LogCapture inner;
            engine::logLine("[B] two");
            EXPECT_EQ(inner.lines().size(), 1u);
        }
        engine::logLine("[A] three");
        EXPECT_EQ(outer.lines().size(), 3u);
        EXPECT_EQ(outer.count("[A]"), 2u);
        EXPECT_TRUE(outer.contains("two"));
    }
    engine::setLogEcho(true);
}
