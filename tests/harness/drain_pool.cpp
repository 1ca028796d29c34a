// Linked into every test binary: after each test, the release pool is drained as the end of a
// frame would drain it, so objects a test created and never handed to a frame do not outlive it.
#include <gtest/gtest.h>

#include "platform/engine/base/ref.h"

namespace {

class DrainPoolAfterEachTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { engine::ReleasePool::shared().drain(); }
};

const bool kRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new DrainPoolAfterEachTest);
    return true;
}();

}  // namespace
