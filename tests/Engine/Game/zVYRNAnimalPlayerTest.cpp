// The animal base: a partner sent away walks off and vanishes once it is off the screen or, on the
// screen, near its exit point.
#include "Engine/Game/zVYRNAnimalPlayer.h"

#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zViewport.h"
#include "Source/Engine/Graphics/RenderTarget.h"
#include "Source/Engine/Graphics/View.h"
#include "zCommonPlayerTestSupport.h"

#include <gtest/gtest.h>

namespace {

using zViewportNS::viewports;

class TestAnimalPlayer : public zVYRNAnimalPlayer {
public:
    float GetCapsuleHeight() override { return 0.8f; }
};

// The event handler is a lambda without captures and cannot reach the fixture, so it logs into
// this shared list. The list outlives a single test and has to be cleared before each use.
std::vector<unsigned int>& AnimalHeard() {
    static std::vector<unsigned int> heard;
    return heard;
}

// The partner in front of the first viewport's camera, which stands at the origin looking along +z.
class zVYRNAnimalPlayerTest : public PlayerRigTest<TestAnimalPlayer> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        // The view has to exist before the viewports are set up on it, and the screen needs its
        // size before the 3D viewport is refreshed from it.
        view_.Create();
        zViewportInit(&view_);
        screen_.width = 640, screen_.height = 480;
        viewports[0].viewport3D.Refresh(&screen_);
        xCamGroup& group = viewports[0].zcam->camGroup;
        // The viewports are global, so the camera's matrix is kept here and put back in TearDown
        // for the tests that follow.
        savedMat_ = group.mat;
        group.mat = Identity();
        p_.Reset();
        p_.zPlayerFlags |= kPlayerFlagVisible;
        p_.eventFunc = [](xBase*, xBase*, unsigned int event, Zozu::EventAny*) { AnimalHeard().push_back(event); };
        AnimalHeard().clear();
    }
    void TearDown() override {
        viewports[0].zcam->camGroup.mat = savedMat_;
        // The global viewports outlast this fixture, while the view and the screen they were given
        // are its members. Rendering is therefore switched off before those go.
        for (zViewport& v : viewports)
            for (Graphics::Viewport* vp : {&v.viewport3D, &v.viewportUI}) vp->SetRendering(false);
        PlayerRigTest::TearDown();
    }
    bool Vanished() const { return p_.hidden; }

    Graphics::ScreenView view_;
    Graphics::RenderTarget screen_;
    xMat4x3 savedMat_{};
};

TEST_F(zVYRNAnimalPlayerTest, AnUnsummonedPartnerVanishesOffScreenAnywhereAndOnScreenOnlyNearItsExit) {
    struct Case {
        const char* what;
        xVec3 at, exit;
        bool vanishes;
    };
    // Nearness is measured on the ground alone: the second exit is 5 units higher and about 5.08
    // away in space, but 0.9 across, and still counts. With 1.1 refused, the limit lies between
    // the two. Off the screen the distance does not matter.
    const Case cases[] = {
        {"on screen, far from the exit", {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 20.0f}, false},
        {"on screen, 0.9 from the exit", {0.0f, 0.0f, 10.0f}, {0.0f, 5.0f, 10.9f}, true},
        {"on screen, 1.1 from the exit", {0.0f, 0.0f, 10.0f}, {1.1f, 0.0f, 10.0f}, false},
        {"off the screen to the side", {40.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 50.0f}, true},
        {"off the screen above", {0.0f, 40.0f, 10.0f}, {0.0f, 0.0f, 50.0f}, true},
    };
    for (const Case& c : cases) {
        // All cases share one player, and vanishing changes its hidden state and flags, so these
        // are set up afresh each time.
        p_.Reset();
        p_.hidden = false;
        p_.zPlayerFlags |= kPlayerFlagVisible;
        p_.pflags = 1;
        p_.baseFlags |= kBaseEnabled; // a disabled receiver would not hear its own event
        AnimalHeard().clear();
        frame_.mat.pos = c.at;
        p_.Unsummon(nullptr);
        EXPECT_TRUE(p_.switchLock) << c.what;
        // Unsummon picks an exit point itself, so the case's own exit has to be written after the
        // call or it would be overwritten.
        p_.unsummonPos = c.exit;
        p_.DefaultUpdate(1.0f / 60.0f);
        EXPECT_EQ(Vanished(), c.vanishes) << c.what;
        // The walk goes on until the partner vanishes, and vanishing ends it in the same update.
        EXPECT_EQ(p_.unsummoning, !c.vanishes) << c.what;
        if (!c.vanishes) continue;
        EXPECT_EQ(p_.zPlayerFlags & kPlayerFlagVisible, 0u) << c.what;
        EXPECT_EQ(p_.pflags & 1, 0) << c.what;
        // The whole list is compared, so the event must be sent exactly once and nothing else with
        // it.
        EXPECT_EQ(AnimalHeard(), std::vector<unsigned int>{xWMLTypesEventID("Player Unsummoned")}) << c.what;
    }
}

TEST_F(zVYRNAnimalPlayerTest, WithoutADirectionThePartnerLeavesFromWhereItStands) {
    frame_.mat.pos = {0.0f, 0.0f, 10.0f};
    p_.Unsummon(nullptr);
    EXPECT_TRUE(p_.unsummoning);
    // With no direction given, the exit is the partner's own position. The distance is then 0, so
    // it vanishes at the first update although it is in full view.
    EXPECT_FLOAT_EQ(p_.unsummonPos.z, 10.0f);
    p_.DefaultUpdate(1.0f / 60.0f);
    EXPECT_TRUE(Vanished()) << "already at its exit";
}

TEST_F(zVYRNAnimalPlayerTest, APartnerNotSentAwayStays) {
    // This place is off the screen, where a partner sent away would vanish at once. Being out of
    // view is not enough without the call to Unsummon.
    frame_.mat.pos = {40.0f, 0.0f, 10.0f};
    p_.DefaultUpdate(1.0f / 60.0f);
    EXPECT_FALSE(Vanished());
}

} // namespace
