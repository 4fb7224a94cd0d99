#include "Engine/Game/zLetterbox.h"

#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScaleform.h"
#include "Engine/Game/zScene.h"
#include "TestSupport.h"

namespace {

constexpr unsigned int kHudType = 201;
constexpr unsigned int kMarkEvent = 0x12345678; // a broadcast that no letterbox call sends

class zLetterboxTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        keptState = gGameState;
        gGameState = eGameState_Playing;
        scene.sceneID = zSceneIdOf("JU01");
        globals.sceneCur = &scene;
        zLetterbox::letterbox_ref = &bars;
        Mark();
    }
    void TearDown() override {
        zLetterbox::letterbox_ref = nullptr;
        globals.sceneCur = nullptr;
        gGameState = keptState;
        EngineTest::TearDown();
    }
    // Broadcasts a mark to the HUD type, so that the next check sees only what came after it.
    static void Mark() { zEntEventAllOfType(kMarkEvent, kHudType); }
    // The HUD's last broadcast since the mark: 0 for none.
    static unsigned int HudToldSinceMark() {
        unsigned int event = 0, type = 0;
        int word = 0;
        zEntEventLastOfType(event, type, word);
        return event == kMarkEvent ? 0 : event;
    }

    eGameState keptState = eGameState_Playing;
    zScene scene;
    zScaleform bars;
};

TEST_F(zLetterboxTest, BarsComeInOnceWhilePlayingASinglePlayerLevelAndHideTheHud) {
    zLetterbox::AnimateIn();
    EXPECT_EQ(HudToldSinceMark(), kEventHudInvisible);
    // The movie runs now: the second call neither plays it again nor tells the HUD again.
    bars.moviePlaying = true;
    for (void (*in)() : {&zLetterbox::AnimateIn, &zLetterbox::AnimateInPop}) {
        Mark();
        in();
        EXPECT_EQ(HudToldSinceMark(), 0u);
    }
}

TEST_F(zLetterboxTest, OutsidePlayOrInAMultiplayerLevelTheBarsStayOutAndTheHudStays) {
    struct Case {
        const char* what;
        eGameState state;
        uint32_t scene;
    } cases[] = {{"paused", ePauseState_Misc, zSceneIdOf("JU01")},
                 {"first time", eGameState_FirstTime, zSceneIdOf("JU01")},
                 {"multiplayer", eGameState_Playing, zSceneIdOf("SKM2")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gGameState = c.state;
        scene.sceneID = c.scene;
        Mark();
        zLetterbox::AnimateIn();
        zLetterbox::AnimateInPop();
        EXPECT_EQ(HudToldSinceMark(), 0u);
    }
}

TEST_F(zLetterboxTest, OutAlwaysShowsTheHudAndThePopStopsTheBarsAtOnce) {
    // Bars not shown, or no letterbox at all: the HUD still hears "Visible".
    for (zScaleform* ref : {&bars, static_cast<zScaleform*>(nullptr)}) {
        zLetterbox::letterbox_ref = ref;
        for (void (*out)() : {&zLetterbox::AnimateOut, &zLetterbox::AnimateOutPop}) {
            Mark();
            out();
            EXPECT_EQ(HudToldSinceMark(), kEventHudVisible);
        }
    }
    zLetterbox::letterbox_ref = &bars;
    bars.Play();
    zLetterbox::AnimateOut();
    EXPECT_TRUE(bars.moviePlaying) << "the bars slide away by the movie's own animation";
    zLetterbox::AnimateOutPop();
    EXPECT_FALSE(bars.moviePlaying);
}

} // namespace
