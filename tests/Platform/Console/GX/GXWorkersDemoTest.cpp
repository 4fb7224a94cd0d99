// The demo level and the busy level (bench/GXDemoLevel.h) drawn with 1, 2, 3 and 8 workers: every
// frame shown is the same bytes.
#include "bench/GXDemoLevel.h"
#include "Platform/Console/GX/GXWorkers.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Graphics/LightKit.h"
#include "TestSupport.h"

#include <vector>

namespace {

constexpr int kWorkerCounts[] = {1, 2, 3, 8};
constexpr int kFrames = 2;
constexpr size_t kShownBytes = 640 * 480 * 2;

class GXWorkersDemoTest : public EngineTest {};

TEST_F(GXWorkersDemoTest, TheDemoAndTheBusyLevelAreTheSameBytesWithAnyNumberOfWorkers) {
    // Made once for the process, as the game makes its level; left to the end of the process.
    auto* frame = new GXScenes::DemoFrame;
    ASSERT_TRUE(frame->Create());
    Graphics::Display::Create();
    Graphics::RenderState::LoadDefaults();
    Graphics::SamplerState::InvalidateCache();
    for (bool busy : {false, true}) {
        frame->SetBusy(busy);
        std::vector<std::vector<uint8_t>> alone;
        for (int count : kWorkerCounts) {
            Host::GetHarness().GXWorkers().SetCount(count);
            // A frame of the last pose first, so that every run starts from what such a frame leaves.
            frame->SetFrameCount(kFrames - 1);
            frame->Draw();
            frame->SetFrameCount(0);
            for (int f = 0; f < kFrames; ++f) {
                frame->Draw();
                const std::vector<uint8_t> shown(frame->Shown(), frame->Shown() + kShownBytes);
                if (count == 1) {
                    alone.push_back(shown);
                    continue;
                }
                size_t differ = 0;
                for (size_t i = 0; i < kShownBytes; ++i) differ += shown[i] != alone[static_cast<size_t>(f)][i];
                EXPECT_EQ(differ, 0u) << (busy ? "busy" : "demo") << " level, frame " << f << ", " << count << " workers";
            }
        }
        EXPECT_GE(frame->LitPixels(), 3072) << "the level shows nothing";
    }
    Graphics::Display::Destroy();
    // The frame stays, but its light kit list ends with the case: later cases' scenes are not
    // linked into a list whose kits they free.
    Graphics::LightKitManager::Shutdown();
}

} // namespace
