#include "Engine/Game/zEntSimpleObj.h"

#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xUpdateCull.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/AnimEventParams.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "tests/Engine/Core/x/EntTestSupport.h"

namespace {

class zEntSimpleObjTest : public EntTest {
protected:
    void SetUp() override {
        EntTest::SetUp();
        Asset()->base.baseType = kSimpleObjTypeIndex;
        obj_.ogModel = &model_;
        kit_.Track(obj_.physicsObject);
    }

    // Gives the object one body (as the physics world would from its collision mesh) and initialises it.
    void InitWithBody(uint8_t collision, PhysicsKit::MotionType motion = PhysicsKit::MotionType::Dynamic, float mass = 0.0f) {
        SimpleAsset()->Collision = collision;
        Asset()->physicsData.mass = mass;
        OneBody(obj_, xHavokPhysicsObject::SHAPE, motion, true, mass);
        zEntSimpleObj_Init(&obj_, SimpleAsset(), true, true);
    }

    zEntSimpleObj obj_;
};

TEST_F(zEntSimpleObjTest, OnlyCollisionTwoTurnsCollisionOnAtInit) {
    struct Case {
        uint8_t collision;
        uint8_t assetFlags;
        uint8_t collType, chkby;
        int layer;
        bool hasBody;
        bool active;
    };
    // Collision 0 takes the object's physics away at the reset inside init.
    const Case cases[] = {
        {0, 0x01, 0, 0x00, eUnsetLayer, false, false},
        {1, 0x01, 0, 0x00, eNoCollisionLayer, true, false},
        {2, 0x01, 2, 0x1C, eFixedLayer, true, true},
        {2, 0x21, 32, 32, eFixedLayer, true, true},
    };
    for (const Case& c : cases) {
        zEntSimpleObj obj;
        obj.ogModel = &model_;
        Asset()->flags = c.assetFlags;
        SimpleAsset()->Collision = c.collision;
        OneBody(obj, xHavokPhysicsObject::SHAPE, PhysicsKit::MotionType::Dynamic, true);
        zEntSimpleObj_Init(&obj, SimpleAsset(), true, true);
        EXPECT_EQ(obj.collType, c.collType) << "Collision " << int{c.collision};
        EXPECT_EQ(obj.chkby, c.chkby) << "Collision " << int{c.collision};
        EXPECT_EQ(obj.physicsObject.requestedLayer, c.layer) << "Collision " << int{c.collision};
        EXPECT_EQ(obj.storedCollisionLayer, c.layer) << "Collision " << int{c.collision};
        const PhysicsKit::PhysicsBody* body = obj.physicsObject.GetRigidBody(0);
        ASSERT_EQ(body != nullptr, c.hasBody) << "Collision " << int{c.collision};
        if (body) {
            EXPECT_EQ(body->isActive(), c.active) << "Collision " << int{c.collision};
        }
        EXPECT_EQ(obj.collisionOn, c.collision);
    }
}

TEST_F(zEntSimpleObjTest, CollisionResetAloneGivesACollisionOneObjectTypeOneAndCheckers1C) {
    InitWithBody(1);
    ASSERT_EQ(obj_.collType, 0);
    zEntSimpleObjEventCB(nullptr, &obj_, kEventCollisionReset, nullptr);
    EXPECT_EQ(obj_.collType, 1);
    EXPECT_EQ(obj_.chkby, 0x1C);
    EXPECT_EQ(obj_.penby & 0x10, 0x10);
}

TEST_F(zEntSimpleObjTest, TheEntTraceShowsInitEndingWithCollisionOff) {
    SimpleAsset()->Collision = 1;
    Asset()->base.id = 0x77;
    const auto lines = EntTraceOf([&] {
        OneBody(obj_, xHavokPhysicsObject::SHAPE, PhysicsKit::MotionType::Dynamic, true);
        zEntSimpleObj_Init(&obj_, SimpleAsset(), true, true);
    });
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "ent 0x0000000000000077 SimpleObjectOG coll 0 chkby 0x00 penby 0x18 pflags 0x00 frame 1 layer 31");
}

TEST_F(zEntSimpleObjTest, TheSettleTimerPutsTheBodyToSleepOncePerResetWhenItCrossesZero) {
    Asset()->physicsData.settleTimer = 0.5f;
    InitWithBody(2, PhysicsKit::MotionType::Dynamic, 3.0f);
    PhysicsKit::PhysicsBody& b = *obj_.physicsObject.GetRigidBody(0);
    int sleeps = 0;
    for (int i = 0; i < 8; ++i) {
        b.activate();
        zEntSimpleObj_Update(&obj_, nullptr, 0.25f);
        if (!b.isActive()) ++sleeps;
        EXPECT_EQ(!b.isActive(), i == 2) << "update " << i;
    }
    EXPECT_EQ(sleeps, 1);
    zEntSimpleObj_Reset(&obj_, nullptr);
    EXPECT_EQ(obj_.settleTimer, 0.5f);
}

TEST_F(zEntSimpleObjTest, HitPushesOnlyBodiesThatAreNotDynamic) {
    Zozu::EventActionHit hit{};
    hit.knockback[0] = 4.0f;
    struct Case {
        PhysicsKit::MotionType motion;
        float vx;
    };
    // A moving body of another motion type than plain dynamic (here: sphere inertia) takes the push.
    for (const Case& c : {Case{PhysicsKit::MotionType::Dynamic, 0.0f}, Case{PhysicsKit::MotionType::SphereInertia, 2.0f}}) {
        zEntSimpleObj obj;
        obj.ogModel = &model_;
        OneBody(obj, xHavokPhysicsObject::SHAPE, c.motion, true, 2.0f);
        zEntSimpleObjEventCB(nullptr, &obj, kEventHit, &hit);
        EXPECT_FLOAT_EQ(obj.physicsObject.GetRigidBody(0)->linearVelocity().x, c.vx);
    }
    zEntSimpleObj bodiless;
    zEntSimpleObjEventCB(nullptr, &bodiless, kEventHit, &hit);
    EXPECT_EQ(bodiless.physicsObject.GetRigidBodyCount(), 0);
}

TEST_F(zEntSimpleObjTest, ResetInPlaceKeepsThePositionAndResetsTheRest) {
    InitWithBody(2);
    obj_.frame->mat.pos = {5, 6, 7};
    xModelMat(&model_)->pos = {5, 6, 7};
    obj_.miscflags = 0x40;
    xEntHide(&obj_);
    zEntSimpleObjEventCB(nullptr, &obj_, kEventResetInPlace, nullptr);
    EXPECT_TRUE(Near(obj_.frame->mat.pos, {5, 6, 7}));
    EXPECT_TRUE(Near(xModelMat(&model_)->pos, {5, 6, 7}));
    EXPECT_EQ(obj_.miscflags, 0);
    EXPECT_TRUE(model_.shown);
}

TEST_F(zEntSimpleObjTest, EventsSwitchVisibilityMagnetismCustomisersAndContactReports) {
    InitWithBody(2, PhysicsKit::MotionType::Dynamic, 1.0f);
    zEntSimpleObjEventCB(nullptr, &obj_, kEventInvisibleWithoutCollision, nullptr);
    EXPECT_FALSE(model_.shown);
    EXPECT_EQ(obj_.collType, 0);
    zEntSimpleObjEventCB(nullptr, &obj_, kEventVisibleWithCollision, nullptr);
    EXPECT_TRUE(model_.shown);
    EXPECT_EQ(obj_.collType, 2);
    EXPECT_EQ(obj_.physicsObject.requestedLayer, eDynamicSimpleObjLayer);

    zEntSimpleObjEventCB(nullptr, &obj_, kEventMagneticOn, nullptr);
    EXPECT_EQ(obj_.moreFlags & 0x200, 0x200);
    zEntSimpleObjEventCB(nullptr, &obj_, kEventMagneticOff, nullptr);
    EXPECT_EQ(obj_.moreFlags & 0x200, 0);

    model_.renderCustomizerMask = 0;
    zEntSimpleObjEventCB(nullptr, &obj_, kEventCustomiserSet19, nullptr);
    EXPECT_EQ(model_.renderCustomizerMask, 0x19u);
    zEntSimpleObjEventCB(nullptr, &obj_, kEventCustomiserClear18, nullptr);
    EXPECT_EQ(model_.renderCustomizerMask, 0x1u);

    zEntSimpleObjEventCB(nullptr, &obj_, kEventContactReportsOn, nullptr);
    EXPECT_EQ(obj_.physicsObject.GetRigidBody(0)->contactCallbackDelay(), 10);
    zEntSimpleObjEventCB(nullptr, &obj_, kEventContactReportsOff, nullptr);
    EXPECT_EQ(obj_.physicsObject.GetRigidBody(0)->contactCallbackDelay(), 65535);

    zEntSimpleObjEventCB(nullptr, &obj_, kEventCameraCollideOff, nullptr);
    EXPECT_EQ(PhysicsKit::PhysicsFilter::layerOf(obj_.physicsObject.GetRigidBody(0)->filterInfo()), eFixedNoCamLayer);
}

TEST_F(zEntSimpleObjTest, OrientationSetsFacingAndTheCameraRelativeMode) {
    struct Case {
        uint8_t simpleFlags;
        int mode;
        bool facesPlayer;
    };
    const Case cases[] = {{0 << 1, 0, false}, {1 << 1, 0x10, false}, {2 << 1, 0x20, false}, {3 << 1, 0x80, false},
                          {4 << 1, 0x40, false}, {5 << 1, 0x1, false}, {6 << 1, 0x100, false}, {7 << 1 | 0x40, 0, true}};
    for (const Case& c : cases) {
        zEntSimpleObj obj;
        obj.ogModel = &model_;
        SimpleAsset()->SimpleFlags = c.simpleFlags;
        zEntSimpleObj_Init(&obj, SimpleAsset(), true, true);
        EXPECT_EQ(model_.cameraRelative, c.mode) << int{c.simpleFlags};
        EXPECT_EQ((obj.sflags & kSimpleFacePlayer) != 0, c.facesPlayer) << int{c.simpleFlags};
        EXPECT_EQ((obj.sflags & kSimpleFlag40) != 0, (c.simpleFlags & 0x40) != 0) << int{c.simpleFlags};
    }
}

TEST_F(zEntSimpleObjTest, AStaticObjectIsRenderUpdatedOnceAtSetupAndNotEachStep) {
    zEntSimpleObj_Init(&obj_, SimpleAsset(), true, true);
    const int beforeSetup = model_.renderUpdates;
    zEntSimpleObj_Setup(&obj_);
    EXPECT_EQ(obj_.sflags & kSimpleRenderEveryFrame, 0u);
    EXPECT_EQ(model_.renderUpdates, beforeSetup + 1);
    obj_.UpdateRender();
    EXPECT_EQ(model_.renderUpdates, beforeSetup + 1);
}

TEST_F(zEntSimpleObjTest, CustomisersOrPhysicsMakeAnObjectRenderUpdateEveryStep) {
    model_.renderCustomizerCount = 1;
    zEntSimpleObj_Init(&obj_, SimpleAsset(), true, true);
    zEntSimpleObj_Setup(&obj_);
    EXPECT_NE(obj_.sflags & kSimpleRenderEveryFrame, 0u);
    const int before = model_.renderUpdates;
    obj_.UpdateRender();
    EXPECT_EQ(model_.renderUpdates, before + 1);
}

TEST_F(zEntSimpleObjTest, AFacingObjectTurnsItsModelTowardItsPlayerOrItsViewportsCameraEachUpdate) {
    struct Case {
        const char* what;
        uint32_t sflags;
        uint8_t orientRef; ///< as the record holds it: 1-based
        xVec3 at;          ///< the model's at axis afterwards
    };
    // Player 1 stands at (0, 0, -2), player 2 at (3, 0, 4); viewport 2's camera is at (-4, 0, 3).
    const Case cases[] = {
        {"player 1", kSimpleFacePlayer, 1, {0.0f, 0.0f, -1.0f}},
        {"player 2", kSimpleFacePlayer, 2, {0.6f, 0.0f, 0.8f}},
        {"viewport 2's camera", kSimpleFaceCamera, 2, {-0.8f, 0.0f, 0.6f}},
        {"a player slot the party lacks", kSimpleFacePlayer, 4, {0.0f, 0.0f, 1.0f}},
        {"no facing", 0, 2, {0.0f, 0.0f, 1.0f}},
    };
    zPlayer players[2];
    xEntFrame frames[2]{};
    frames[0].mat.pos = {0.0f, 0.0f, -2.0f};
    frames[1].mat.pos = {3.0f, 0.0f, 4.0f};
    for (int i = 0; i < 2; ++i) {
        players[i].frame = &frames[i];
        globals.players.playerArray[i] = &players[i];
    }
    globals.players.numPlayers = 2;
    zCam cam;
    cam.camGroup.mat.pos = {-4.0f, 0.0f, 3.0f};
    zCam* const savedCamera = zViewportNS::viewports[1].zcam;
    zViewportNS::viewports[1].zcam = &cam;
    for (const Case& c : cases) {
        SimpleAsset()->orientRef = c.orientRef;
        zEntSimpleObj_Init(&obj_, SimpleAsset(), true, true);
        obj_.sflags |= c.sflags;
        *xModelMat(&model_) = Identity();
        zEntSimpleObj_Update(&obj_, nullptr, 0.0f);
        EXPECT_TRUE(Near(xModelMat(&model_)->at, c.at)) << c.what;
        EXPECT_TRUE(Near(xModelMat(&model_)->pos, {0.0f, 0.0f, 0.0f})) << c.what;
    }
    zViewportNS::viewports[1].zcam = savedCamera;
    globals.players = zPlayerContainer{};
}

TEST_F(zEntSimpleObjTest, SetUpdateDistanceGivesTheObjectsCullingRecordItsTest) {
    struct Case {
        float distance;
        xUpdateCullTestCB test;
        float distanceSquared;
    };
    const Case cases[] = {{0.0f, &xUpdateCull_AlwaysTrueCB, 0.0f}, {-3.0f, &xUpdateCull_AlwaysTrueCB, 0.0f}, {5.0f, &xUpdateCull_DistanceSquaredCB, 25.0f}};
    zEntSimpleObj_Init(&obj_, SimpleAsset(), true, true);
    Zozu::EventActionOneFloat distance;
    distance.param0 = 9.0f;
    zEntSimpleObjEventCB(nullptr, &obj_, kEventSetUpdateDistance, &distance); // no culling in the scene: nothing to change
    xBase* managed[] = {&obj_};
    globals.updateMgr = xUpdateCull_Init(managed, 1, nullptr, 0);
    ASSERT_NE(globals.updateMgr, nullptr);
    for (const Case& c : cases) {
        distance.param0 = c.distance;
        zEntSimpleObjEventCB(nullptr, &obj_, kEventSetUpdateDistance, &distance);
        const xUpdateCullEnt& record = globals.updateMgr->mgrList[0];
        EXPECT_EQ(record.update_cull_cb, c.test) << c.distance;
        if (c.test == &xUpdateCull_DistanceSquaredCB) {
            EXPECT_EQ(xUpdateCull_DistanceOf(record.cbdata), c.distanceSquared);
        }
    }
    globals.updateMgr = nullptr;
}

} // namespace
