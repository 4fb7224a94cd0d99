// A character on the navigation wall net: the net follows it each frame, and standing at least 0.2
// inside the net's bounds makes the place the last supported one.
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zWallNet.h"
#include "Engine/Game/zWallNetPosition.h"
#include "zCommonPlayerTestSupport.h"

#include <vector>

namespace {

// A net whose closest bound edge lies on the line x = 0.
struct WallNetDouble {
    // The service lambdas below capture nothing, so the state they share with the tests is static.
    // It outlives a case, which is why Install resets the flag and the record.
    static inline zWallNet net;
    static inline bool hasBounds = true;
    static inline std::vector<float> followedX;
    static void Install() {
        hasBounds = true;
        followedX.clear();
        gWallNetServices.updatePlayerPosition = [](zWallNetPosition* position, const xVec3& point, zPlayer*) {
            followedX.push_back(point.x);
            position->curWallNet = &net;
        };
        // The closest point keeps the given y and z and takes x = 0, so the XZ distance to the
        // edge is simply |x|: a player at x = 0.19 is 0.19 from it.
        gWallNetServices.closestBoundEdgeXZ = [](const zWallNet*, const xVec3& point, xVec3* closest) {
            *closest = {0.0f, point.y, point.z};
            return hasBounds;
        };
    }
};

class zCommonPlayerWallNetTest : public CommonPlayerTest {
protected:
    void SetUp() override {
        CommonPlayerTest::SetUp();
        // Saved before Install overwrites the services; TearDown puts them back before the base
        // fixture is torn down.
        saved_ = gWallNetServices;
        WallNetDouble::Install();
        p_.curWallNetPosition.curWallNet = &WallNetDouble::net;
        p_.zPlayerFlags |= kPlayerFlagGroundSupport | kPlayerFlagWalkable;
    }
    void TearDown() override {
        gWallNetServices = saved_;
        CommonPlayerTest::TearDown();
    }
    zWallNetServices saved_;
};

TEST_F(zCommonPlayerWallNetTest, APlaceAtLeastPointTwoInsideTheBoundsIsTheLastSupportedOne) {
    struct Case {
        const char* what;
        float x;
        uint32_t flags;
        bool onNet;
        bool hasBounds;
        bool kept;
    };
    // The first row pins the limit as inclusive. The last four stand at x = 1, well past 0.2, so
    // each is refused for its one missing condition and not for distance.
    const Case cases[] = {
        {"0.2 inside", 0.2f, kPlayerFlagGroundSupport | kPlayerFlagWalkable, true, true, true},
        {"0.19 inside", 0.19f, kPlayerFlagGroundSupport | kPlayerFlagWalkable, true, true, false},
        {"on ground that is not walkable", 1.0f, kPlayerFlagGroundSupport, true, true, false},
        {"without ground support", 1.0f, kPlayerFlagWalkable, true, true, false},
        {"off the net", 1.0f, kPlayerFlagGroundSupport | kPlayerFlagWalkable, false, true, false},
        {"a net without bounds", 1.0f, kPlayerFlagGroundSupport | kPlayerFlagWalkable, true, false, false},
    };
    for (const Case& c : cases) {
        // -9 is a place no row uses. It is set again for each row because a kept place overwrites
        // it.
        p_.lastSupportedPos = {-9.0f, 0.0f, 0.0f};
        frame_.mat.pos = {c.x, 1.0f, 2.0f};
        p_.zPlayerFlags = (p_.zPlayerFlags & ~(kPlayerFlagGroundSupport | kPlayerFlagWalkable)) | c.flags;
        p_.curWallNetPosition.curWallNet = c.onNet ? &WallNetDouble::net : nullptr;
        WallNetDouble::hasBounds = c.hasBounds;
        p_.DefaultEndUpdate(1.0f / 60.0f);
        EXPECT_EQ(p_.lastSupportedPos.x, c.kept ? c.x : -9.0f) << c.what;
    }
}

TEST_F(zCommonPlayerWallNetTest, TheNetFollowsThePlayerToWhereTheFrameMovedIt) {
    // The frame starts each frame from the model.
    xModelMat(&model_)->pos = frame_.mat.pos = {3.0f, 0.0f, 0.0f};
    p_.DefaultBeginUpdate(1.0f / 60.0f);
    // Comparing the whole vector also checks that the net was asked to follow exactly once.
    EXPECT_EQ(WallNetDouble::followedX, std::vector<float>{3.0f});
}

TEST_F(zCommonPlayerWallNetTest, NotInTheBiplaneScene) {
    zScene scene{};
    // The fixture's flags and net together with x = 1 would keep the place in any row above, so
    // the scene's id alone makes the difference here.
    scene.sceneID = zSceneIdOf("SKA0");
    zScene* saved = globals.sceneCur;
    globals.sceneCur = &scene;
    frame_.mat.pos = {1.0f, 0.0f, 0.0f};
    p_.lastSupportedPos = {-9.0f, 0.0f, 0.0f};
    p_.DefaultEndUpdate(1.0f / 60.0f);
    // The scene is a local and must not stay current after the test; the rig's TearDown also calls
    // zSceneExit whenever a current scene is set.
    globals.sceneCur = saved;
    EXPECT_EQ(p_.lastSupportedPos.x, -9.0f);
}

} // namespace
