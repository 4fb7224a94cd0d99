// The first level's pack of the demo disc runs its level logic from data alone.
#include "Engine/Core/x/xCounter.h"
#include "Engine/Core/x/xTimer.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "tests/Engine/Game/SceneObjectTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

constexpr uint64_t kTimer = 0x0000000200000002;
constexpr uint64_t kCounter = 0x0000000200000003;
constexpr uint64_t kFirstMarker = 0x0000000200000005;

class Ju01PackTest : public SceneObjectTest {};

TEST_F(Ju01PackTest, TheTimerCountsTheCounterUpUntilTheConditionalSwitchesTheMarkerOffAndResetsTheScene) {
    std::string path = VYRN_SOURCE_DIR;
    path.append("/demo/ju01.pack.txt");
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    ASSERT_TRUE(LoadScene(text.str()));
    auto* timer = Find<xTimer>(kTimer);
    auto* counter = Find<xCounter>(kCounter);
    ASSERT_TRUE(timer && counter && Find(kFirstMarker) && Find(0x0000000200000001) && Find(0x0000000200000004) && Find(0x0000000200000006));

    // The scene's start runs the timer through the dispatcher's link.
    zEntEvent(Find(0x0000000200000001), static_cast<unsigned int>(xWMLTypesEventID("Scene Begin")), nullptr);
    EXPECT_EQ(timer->state, 1);
    const int resetsBefore = numResets;
    struct Step {
        int frames;
        int16_t count;
        bool markerEnabled;
        int resets;
    } steps[] = {{3, 0, true, 0}, {1, 1, true, 0}, {3, 1, true, 0}, {1, 0, false, 1}, {4, 1, false, 1}}; // quarter-second frames
    for (const Step& s : steps) {
        for (int f = 0; f < s.frames; ++f) xTimerUpdate(timer, globals.sceneCur, 0.25f);
        EXPECT_EQ(counter->count, s.count);
        EXPECT_EQ(Find(kFirstMarker)->IsEnabled(), s.markerEnabled);
        EXPECT_EQ(numResets - resetsBefore, s.resets);
    }
    EXPECT_EQ(timer->state, 1) << "the reset's scene start runs the timer again";
}

} // namespace
