// Render sync fences: draw-sync fences count 0, 1, 2 … with 16-bit tokens, a token wrap starts a new
// epoch at the next frame, and passed fences return without waiting.
#include "Source/Engine/Scaleform/GRenderSyncWii.h"

#include "Platform/Console/GX/GXCallLog.h"

#include "TestSupport.h"

namespace {

using Scaleform::GRenderSyncWii_DrawSync;

// Checks the two kinds of render fence: one that follows 16-bit tokens through the pipe and one
// that waits for the pipe to finish. SetFence numbers a fence and sends its token, the handler
// notes the last token passed in lastv, lastw counts the wraps, and HasPassed and WaitFence judge
// a fence by both. Since lastv and lastw are static, the fixture zeroes them so that no test
// starts from another's tokens.
class RenderSyncTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GRenderSyncWii_DrawSync::lastv = 0;
        GRenderSyncWii_DrawSync::lastw = 0;
    }
};

TEST_F(RenderSyncTest, FencesCountUpAndTheirTokensWrapAfter65536) {
    GRenderSyncWii_DrawSync sync;
    EXPECT_EQ(GRenderSyncWii_DrawSync::count, 1);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(sync.SetFence(), i);
    EXPECT_EQ(GRenderSyncWii_DrawSync::lastv, 2u) << "the pipe passed the tokens it was sent";
    while (sync.fence < 65536) sync.SetFence();
    EXPECT_EQ(GRenderSyncWii_DrawSync::lastw, 0u);
    // 65536 does not fit 16 bits, so its token is 0 again; lastw rises to 1 and tells this fence
    // from fence 0.
    EXPECT_EQ(sync.SetFence(), 65536u);
    EXPECT_EQ(GRenderSyncWii_DrawSync::lastv, 0u) << "token 0 again";
    EXPECT_EQ(GRenderSyncWii_DrawSync::lastw, 1u);
    EXPECT_TRUE(GRenderSyncWii_DrawSync::HasPassed(65536));
    sync.BeginFrame();
    EXPECT_EQ(sync.fence, 0u) << "a new epoch";
    EXPECT_EQ(GRenderSyncWii_DrawSync::lastw, 0u);
    // The wrap was used up by the frame before, so this call leaves the count alone and the next
    // fence takes it from 0 to 1.
    sync.BeginFrame();
    sync.SetFence();
    EXPECT_EQ(sync.fence, 1u) << "no wrap since: the epoch goes on";
}

TEST_F(RenderSyncTest, PassedFencesAndFencesOfAnEarlierEpochReturnAtOnce) {
    // Calling the handler directly reports token 10 as passed without any fence having been set.
    GRenderSyncWii_DrawSync::DrawSyncHandler(10);
    EXPECT_TRUE(GRenderSyncWii_DrawSync::HasPassed(10));
    EXPECT_FALSE(GRenderSyncWii_DrawSync::HasPassed(11));
    EXPECT_TRUE(GRenderSyncWii_DrawSync::HasPassed(70000)) << "issued before the reset";
    GRenderSyncWii_DrawSync sync;
    sync.WaitFence(10);
    EXPECT_EQ(Captured().find("never sent"), std::string::npos);
    // Token 11 was not sent, so waiting for it could not end; the wait reports this and returns.
    sync.WaitFence(11);
    EXPECT_NE(Captured().find("never sent"), std::string::npos) << "our pipe passes every token it is sent";
}

TEST_F(RenderSyncTest, DrawDoneFencesWaitForThePipeWhateverTheFence) {
    Scaleform::GRenderSyncWii_DrawDone sync;
    EXPECT_EQ(sync.SetFence(), 1u);
    GXCallLog& log = Host::GetHarness().GXCalls();
    log.Clear();
    log.SetOn(true);
    sync.WaitFence(12345);
    log.SetOn(false);
    EXPECT_STREQ(log.Text(), "GXDrawDone\n");
}

} // namespace
