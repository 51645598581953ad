// The main of every game test binary: GoogleTest with a listener that resets
// the whole process state after each test, so that no test depends on what an
// earlier one left in a static registry.
#include <gtest/gtest.h>

#include "src/ProcessReset.h"

namespace {

class ProcessResetListener : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { tristate::resetProcessState(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessResetListener);
    return RUN_ALL_TESTS();
}
