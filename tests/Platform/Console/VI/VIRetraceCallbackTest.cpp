#include "Platform/Console/Pad/Pad.h"
#include "Platform/Console/VI/VI.h"
#include "TestSupport.h"

#include <vector>

namespace {

std::vector<uint32_t> gRetraces;
void OnRetrace(uint32_t retraces) { gRetraces.push_back(retraces); }

class VIRetraceCallbackTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        installed_ = VISetPostRetraceCallback(nullptr);
        VISetPostRetraceCallback(installed_);
    }
    // The controller library's handler listens again, as it does for the whole program.
    void TearDown() override {
        VISetPostRetraceCallback(installed_);
        EngineTest::TearDown();
    }
    VIRetraceCallback installed_ = nullptr;
};

TEST_F(VIRetraceCallbackTest, TheControllerLibraryListensFromTheStartAndACallbackHearsEachRetraceCounted) {
    // The controller library installed its retrace handler before the test began.
    EXPECT_EQ(VISetPostRetraceCallback(&OnRetrace), &PADRetrace);
    gRetraces.clear();
    const uint32_t before = VIGetRetraceCount();
    VIWaitForRetrace();
    VIWaitForRetrace();
    EXPECT_EQ(gRetraces, (std::vector<uint32_t>{before + 1, before + 2}));

    EXPECT_EQ(VISetPostRetraceCallback(nullptr), &OnRetrace);
    VIWaitForRetrace();
    EXPECT_EQ(gRetraces.size(), 2u);
    EXPECT_EQ(VIGetRetraceCount(), before + 3);
}

} // namespace
