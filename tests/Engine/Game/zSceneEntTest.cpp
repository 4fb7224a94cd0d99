// The game entities in a scene's life: set up with the scene, updated each frame, put back by the
// scene reset (rooms off until something counts them up again), their two saved bits kept when the
// scene is left and entered again, and their positions read by update culling.
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xUpdateCull.h"
#include "Engine/Game/xBSP.h"
#include "Engine/Game/zEntSimpleObj.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGameLoop.h"
#include "Engine/Game/zNeoDrivenLink.h"
#include "Engine/Game/zUpdateCull.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "Source/Engine/World/xOGModel.h"
#include "tests/Engine/Core/x/KitBodyTestSupport.h"
#include "tests/Engine/Game/MadeOfHandleSupport.h"
#include "tests/Engine/Game/SceneLifeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

constexpr uint64_t kSceneProp = 0x30, kScenePlainProp = 0x31, kSceneRoom = 0x10, kSceneCounter = 0x11;
constexpr int kPersistentEnt = kBaseEnabled | kBaseGlobalPersistent;

// The entity part of a record after its base: visible, no rotation, at (1, 2, 3), scale 1, and the
// model prototype its model instance names (0: none).
std::string SceneEntFields(uint64_t model) {
    return "u8 1 0 0 0 0 0\n  pad 2\n  u64 0\n  f32 0 0 0\n  f32 1 2 3\n  f32 1 1 1\n  pad 12\n  u64 " + std::to_string(model) +
           "\n  pad 56\n  u64 0\n  pad 84\n  pad 12";
}

// A simple object with collision on.
TestRecord SceneProp(uint64_t id, int flags = 1, uint64_t model = 0) {
    return {id, "SimpleObjectOG", flags, SceneEntFields(model) + "\n  u64 0\n  f32 1.0\n  u32 0\n  u8 2 0 0 0", "pad 12", {}, ""};
}

TestRecord SceneRoom(uint64_t id, uint64_t model = 0) { return {id, "BSP", 1, SceneEntFields(model) + "\n  u8 0 0\n  pad 6\n  u64 0", "", {}, ""}; }

std::vector<std::pair<uint64_t, float>> gEntUpdates;

void RecordEntUpdate(xEnt* ent, xScene*, float dt) { gEntUpdates.emplace_back(ent->id, dt); }

// Where the driver's update moves it this frame, if anywhere; it reports the move as a driver does.
const xVec3* gDriverTarget = nullptr;

void MoveDriver(xEnt* ent, xScene*, float) {
    if (!gDriverTarget) return;
    ent->frame->mat.pos = *gDriverTarget;
    ent->DriveMoved();
}

void StandStill(xEnt*, xScene*, float) {}

class zSceneEntTest : public SceneLifeTest {
protected:
    void SetUp() override {
        SceneLifeTest::SetUp();
        gGameMode = eGameMode_Game;
        gEntUpdates.clear();
        gDriverTarget = nullptr;
    }
    void TearDown() override {
        kit_.Release();
        SceneLifeTest::TearDown();
        gGameMode = eGameMode_Boot;
    }
    KitBodies kit_;
    static zEntSimpleObj* P(uint64_t id = kSceneProp) { return Find<zEntSimpleObj>(id); }
    static xBSP* R() { return Find<xBSP>(kSceneRoom); }
    static void Send(xBase* to, unsigned int event) { zEntEvent(to, event, nullptr); }
};

TEST_F(zSceneEntTest, TheSceneSetUpSetsUpEachSimpleObjectAndTheStaticOnesAreNeverCulled) {
    WriteScene({SceneProp(kSceneProp), SceneRoom(kSceneRoom)});
    StartTrace(Traces({Host::Trace::Scene, Host::Trace::Ent}));
    ASSERT_TRUE(Enter());
    zSceneSetup();
    const std::vector<std::string> lines = StopTrace();
    // The set-up's own line for the prop comes between the scene's init and its set-up.
    const auto init = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("scene TEST init objects", 0) == 0; });
    const auto setup = std::find(lines.begin(), lines.end(), "scene TEST setup");
    ASSERT_NE(init, lines.end());
    ASSERT_NE(setup, lines.end());
    const std::string prop = "ent 0x0000000000000030 SimpleObjectOG ";
    EXPECT_EQ(std::count_if(init, setup, [&](const std::string& l) { return l.rfind(prop, 0) == 0; }), 1)
        << "exactly the set-up's line for the prop";
    EXPECT_TRUE(P()->baseFlags & kBaseNeverCulled) << "a prop without mass, animation or destructible is static";
    EXPECT_EQ(P()->collType, kCollType2) << "Collision 2 stays on through the set-up";
}

TEST_F(zSceneEntTest, EachFrameUpdatesRoomsInTheWalkThenSimpleObjectsUnlessPausedOrSwitchedOff) {
    WriteScene({SceneProp(kSceneProp), SceneRoom(kSceneRoom)});
    ASSERT_TRUE(Enter());
    zSceneSetup();
    P()->update = RecordEntUpdate;
    R()->update = RecordEntUpdate;
    zSceneUpdate(0.25f);
    EXPECT_EQ(gEntUpdates, (std::vector<std::pair<uint64_t, float>>{{kSceneRoom, 0.25f}, {kSceneProp, 0.25f}}));
    gEntUpdates.clear();
    gGameMode = eGameMode_Pause;
    zSceneUpdate(0.25f);
    EXPECT_TRUE(gEntUpdates.empty()) << "paused, no entity moves";
    gGameMode = eGameMode_Game;
    for (uint16_t flag : {kBaseCulled, kBaseRoomHidden}) {
        P()->baseFlags |= flag;
        R()->baseFlags |= flag;
        zSceneUpdate(0.25f);
        EXPECT_TRUE(gEntUpdates.empty()) << flag;
        P()->baseFlags &= static_cast<uint16_t>(~flag);
        R()->baseFlags &= static_cast<uint16_t>(~flag);
    }
}

TEST_F(zSceneEntTest, AResetPutsEntitiesBackAndTurnsCountedRoomsOffAfterClearingTheirCount) {
    WriteScene({SceneProp(kSceneProp), SceneRoom(kSceneRoom)});
    ASSERT_TRUE(Enter());
    zSceneSetup();
    Send(R(), kEventBSPVisibilityIncrement);
    Send(R(), kEventBSPVisibilityIncrement);
    ASSERT_TRUE(R()->IsVisible());
    Send(P(), kEventDisable);
    ASSERT_NE(P()->frame, nullptr);
    P()->frame->mat.pos = {9.0f, 9.0f, 9.0f};
    StartTrace(Traces({Host::Trace::Ent}));
    zSceneReset();
    const std::vector<std::string> lines = StopTrace();
    EXPECT_TRUE(P()->IsEnabled()) << "enabled again as its record makes it";
    EXPECT_EQ(P()->frame->mat.pos.x, 1.0f);
    EXPECT_EQ(P()->frame->mat.pos.y, 2.0f);
    EXPECT_EQ(P()->frame->mat.pos.z, 3.0f);
    // The clearing broadcast drops the count without turning the room off; the scene's begin does.
    EXPECT_EQ(Starting(lines, "ent 0x0000000000000010 room"),
              (std::vector<std::string>{"ent 0x0000000000000010 room count 0 on", "ent 0x0000000000000010 room count 0 off"}));
    EXPECT_FALSE(R()->IsVisible());
}

// A flagged entity keeps exactly two bits, enabled and visible, over leaving and entering the scene.
TEST_F(zSceneEntTest, LeavingAndEnteringKeepsAFlaggedEntitysTwoBits) {
    WriteScene({SceneProp(kSceneProp, kPersistentEnt), SceneProp(kScenePlainProp)});
    ASSERT_TRUE(Enter());
    zSceneSetup();
    for (uint64_t id : {kSceneProp, kScenePlainProp}) {
        Send(P(id), kEventInvisible); // a disabled object hears nothing more
        Send(P(id), kEventDisable);
    }
    StartTrace(Traces({Host::Trace::Scene}));
    zSceneExit(0);
    ASSERT_TRUE(RunUntilStatus(kLayer, Domains::Domain::OBSOLETE));
    ASSERT_TRUE(Enter());
    zSceneSetup();
    const std::vector<std::string> lines = StopTrace();
    // The scene client's presence bit, then the prop's two.
    EXPECT_EQ(Starting(lines, "scene TEST save"), (std::vector<std::string>{"scene TEST save 3"}));
    EXPECT_EQ(Starting(lines, "scene TEST load"), (std::vector<std::string>{"scene TEST load 3"}));
    EXPECT_FALSE(P(kSceneProp)->IsEnabled());
    EXPECT_FALSE(P(kSceneProp)->IsVisible());
    EXPECT_TRUE(P(kScenePlainProp)->IsEnabled()) << "an unflagged entity is back as its record makes it";
    EXPECT_TRUE(P(kScenePlainProp)->IsVisible());
}

TEST_F(zSceneEntTest, CullingReadsAnEntitysModelAndFramePositions) {
    WriteScene({SceneProp(kSceneProp), Counter(kSceneCounter, 1)});
    ASSERT_TRUE(Enter());
    zSceneSetup();
    const xUpdateCullEntityAccess* access = xUpdateCull_EntityAccess();
    ASSERT_NE(access, nullptr) << "the scene registers the entities' accessors";
    xVec3 at{};
    ASSERT_TRUE(access->framePosition(P(), &at));
    EXPECT_EQ(at.x, 1.0f);
    EXPECT_EQ(at.z, 3.0f);
    EXPECT_FALSE(access->modelPosition(P(), &at)) << "no model yet";
    World::xOGModel model;
    xModelMat(&model)->pos = {4.0f, 5.0f, 6.0f};
    P()->ogModel = &model;
    ASSERT_TRUE(access->modelPosition(P(), &at));
    EXPECT_EQ(at.y, 5.0f);
    P()->ogModel = nullptr;
    EXPECT_FALSE(access->modelPosition(Find(kSceneCounter), &at)) << "a counter is no entity";
    EXPECT_FALSE(access->framePosition(Find(kSceneCounter), &at));
    xUpdateCull_SetEntityAccess(nullptr);
}

// An entity with a model made from a prototype is tested at 10 units beyond the square root of its
// first renderable's LOD distance value, or at 70 units without renderables; a model without a
// prototype leaves the entity out of culling.
TEST_F(zSceneEntTest, CullingTestsAModelledEntityAtItsFirstRenderablesLodDistance) {
    WriteScene({SceneProp(kSceneProp)});
    ASSERT_TRUE(Enter());
    zSceneSetup();
    P()->baseFlags &= static_cast<uint16_t>(~kBaseNeverCulled);
    struct Case {
        const char* what;
        bool prototype;
        int renderables;
        float lodDistance; // the first renderable's
        float tested;      // squared; 0: not collected
    } cases[] = {
        {"LOD distance value 400", true, 2, 400.0f, 900.0f},
        {"LOD distance value 0", true, 1, 0.0f, 100.0f},
        {"no renderable", true, 0, 400.0f, 4900.0f},
        {"no prototype", false, 1, 400.0f, 0.0f},
    };
    for (const Case& c : cases) {
        World::ModelPrototypeEntity proto;
        Graphics::Renderable3D first, second;
        first.lodData.data.w = c.lodDistance;
        second.lodData.data.w = 1.0f;
        Graphics::Renderable3D* renderables[2] = {&first, &second};
        World::xOGModel model;
        model.mModelArt.protoEnt = c.prototype ? &proto : nullptr;
        model.mModelArt.model.renderables = renderables;
        model.mModelArt.model.renderableCount = static_cast<uint16_t>(c.renderables);
        P()->ogModel = &model;
        xUpdateCullMgr* m = zUpdateCullSceneSetup(globals.sceneCur);
        ASSERT_NE(m, nullptr) << c.what;
        if (c.tested == 0.0f) {
            EXPECT_EQ(m->entCount, 0u) << c.what;
        } else {
            ASSERT_EQ(m->entCount, 1u) << c.what;
            EXPECT_EQ(m->mgrList[0].update_cull_cb, &xUpdateCull_DistanceSquaredCB) << c.what;
            EXPECT_FLOAT_EQ(xUpdateCull_DistanceOf(m->mgrList[0].cbdata), c.tested) << c.what;
        }
        P()->ogModel = nullptr;
        model.mModelArt.protoEnt = nullptr;
        model.mModelArt.model.renderables = nullptr;
        model.mModelArt.model.renderableCount = 0;
    }
}

// Culling switching an entity on wakes its sleeping bodies, unless its room keeps it off.
TEST_F(zSceneEntTest, CullingSwitchingAnEntityOnWakesItsBodiesUnlessItsRoomKeepsItOff) {
    WriteScene({SceneProp(kSceneProp)});
    ASSERT_TRUE(Enter());
    zSceneSetup();
    kit_.Track(P()->physicsObject);
    PhysicsKit::PhysicsBody& body = kit_.Give(P()->physicsObject, xHavokPhysicsObject::SHAPE, PhysicsKit::MotionType::Dynamic, false);
    for (bool roomHidden : {true, false}) {
        body.deactivate();
        zUpdateCullDeactivateCB(P());
        if (roomHidden) P()->baseFlags |= kBaseRoomHidden;
        else P()->baseFlags &= static_cast<uint16_t>(~kBaseRoomHidden);
        zUpdateCullActivateCB(P());
        EXPECT_FALSE(P()->baseFlags & kBaseCulled);
        EXPECT_EQ(body.isActive(), !roomHidden) << "room hidden " << roomHidden;
    }
}

// Each walked entity's keyframed bodies get its own place as their target over no time, which takes
// their speed away, paused or not; an object the walk skips keeps its speed.
TEST_F(zSceneEntTest, EachFrameHoldsTheKeyframedBodiesOfTheWalkedEntitiesWhereTheyStand) {
    WriteScene({SceneRoom(kSceneRoom)});
    ASSERT_TRUE(Enter());
    zSceneSetup();
    R()->update = StandStill;
    kit_.Track(R()->physicsObject);
    PhysicsKit::PhysicsBody& body = kit_.Give(R()->physicsObject, xHavokPhysicsObject::SHAPE, PhysicsKit::MotionType::Keyframed, true);
    xHavok_AddToSimWorld(R()->physicsObject.physicsSystem);
    struct Case {
        const char* what;
        eGameMode mode;
        uint16_t flags;
        float speed; // after the frame
    } cases[] = {
        {"walked", eGameMode_Game, 0, 0.0f},
        {"walked while paused", eGameMode_Pause, 0, 0.0f},
        {"culled", eGameMode_Game, kBaseCulled, 1.0f},
        {"switched off by its room", eGameMode_Game, kBaseRoomHidden, 1.0f},
    };
    for (const Case& c : cases) {
        body.setLinearVelocity({1.0f, 0.0f, 0.0f});
        gGameMode = c.mode;
        R()->baseFlags |= c.flags;
        zSceneUpdate(0.25f);
        R()->baseFlags &= static_cast<uint16_t>(~c.flags);
        EXPECT_EQ(body.linearVelocity().x, c.speed) << c.what;
    }
    gGameMode = eGameMode_Game;
    xHavok_RemoveFromSimWorld(R()->physicsObject.physicsSystem);
}

// Culling switching off a platform, a springboard or an NPC stops its keyframed bodies; other
// entities only get the culled flag.
TEST_F(zSceneEntTest, CullingSwitchingOffAPlatformSpringboardOrNPCStopsItsBodies) {
    struct Case {
        const char* type;
        float speed; // after switching off
    } cases[] = {{"Platform", 0.0f}, {"Springboard", 0.0f}, {"Trundler", 0.0f}, {"SimpleObjectOG", 1.0f}};
    uint64_t uid = 0xC011;
    for (const Case& c : cases) {
        xEnt* ent = MadeOfHandle<xEnt>(uid++, c.type);
        ASSERT_NE(ent, nullptr);
        xBaseInit(ent);
        ent->baseFlags |= kBaseIsEntity;
        PhysicsKit::PhysicsBody& body = kit_.Give(ent->physicsObject, xHavokPhysicsObject::SHAPE, PhysicsKit::MotionType::Keyframed, true);
        xHavok_AddToSimWorld(ent->physicsObject.physicsSystem);
        body.setLinearVelocity({1.0f, 0.0f, 0.0f});
        zUpdateCullDeactivateCB(ent);
        EXPECT_TRUE(ent->baseFlags & kBaseCulled) << c.type;
        EXPECT_EQ(body.linearVelocity().x, c.speed) << c.type;
        xHavok_RemoveFromSimWorld(ent->physicsObject.physicsSystem);
        ent->physicsObject.Cleanup();
        GiveBackMadeOfHandle(ent);
    }
}

// A passenger follows the move its driver reported in the scene's drive step; a reset or leaving
// the scene removes the links.
TEST_F(zSceneEntTest, APassengerFollowsItsDriverInTheFrameAndResetAndExitLetGoOfTheLinks) {
    WriteScene({SceneProp(kSceneProp), SceneProp(kScenePlainProp)});
    ASSERT_TRUE(Enter());
    zSceneSetup();
    zEntSimpleObj* driver = P(kSceneProp);
    zEntSimpleObj* rider = P(kScenePlainProp);
    ASSERT_NE(driver->frame, nullptr);
    ASSERT_NE(rider->frame, nullptr);
    const auto takeOverUpdates = [&] {
        driver->update = MoveDriver;
        rider->update = StandStill;
    };
    takeOverUpdates();
    driver->DriveAttach(rider, 0);
    ASSERT_EQ(zNeoDrivenLink::Count(), 1);
    const xVec3 ahead{11.0f, 2.0f, -7.0f};
    gDriverTarget = &ahead;
    zSceneUpdate(0.25f);
    gDriverTarget = nullptr;
    // Simple objects move after the frame's drive step, so their passengers follow in the next frame.
    EXPECT_EQ(rider->frame->mat.pos.x, 1.0f);
    zSceneUpdate(0.25f);
    // Both stood at (1, 2, 3); the passenger keeps its place relative to the driver.
    EXPECT_EQ(rider->frame->mat.pos.x, 11.0f);
    EXPECT_EQ(rider->frame->mat.pos.y, 2.0f);
    EXPECT_EQ(rider->frame->mat.pos.z, -7.0f);

    // A reset empties the link list and the passenger forgets its link: the driver's next move, to
    // (5, 2, 3), leaves the passenger where the reset put it, at (1, 2, 3).
    rider->frame->mat.pos = {20.0f, 2.0f, -7.0f};
    zSceneReset();
    EXPECT_EQ(zNeoDrivenLink::Size(), 0);
    EXPECT_EQ(rider->DriveGetDriver(), nullptr);
    ASSERT_EQ(driver->frame->mat.pos.x, 1.0f);
    takeOverUpdates();
    const xVec3 back{5.0f, 2.0f, 3.0f};
    gDriverTarget = &back;
    zSceneUpdate(0.25f);
    gDriverTarget = nullptr;
    zSceneUpdate(0.25f);
    EXPECT_EQ(rider->frame->mat.pos.x, 1.0f);
    EXPECT_EQ(rider->frame->mat.pos.y, 2.0f);
    EXPECT_EQ(rider->frame->mat.pos.z, 3.0f);
    driver->DriveAttach(rider, 0);
    EXPECT_EQ(zNeoDrivenLink::Count(), 1);

    zSceneExit(0);
    EXPECT_EQ(zNeoDrivenLink::Count(), 0) << "no link outlives its scene";
}

TEST_F(zSceneEntTest, AnEntityWhoseRecordNamesAMissingModelIsReportedAndGoesWithoutOne) {
    constexpr uint64_t kMissingModel = 0x777;
    WriteScene({SceneProp(kSceneProp, 1, kMissingModel), SceneRoom(kSceneRoom, kMissingModel)});
    ASSERT_TRUE(Enter());
    zSceneSetup();
    ASSERT_NE(P(), nullptr);
    ASSERT_NE(R(), nullptr);
    EXPECT_EQ(P()->ogModel, nullptr);
    EXPECT_EQ(R()->ogModel, nullptr);
    for (const char* owner : {"entity 0x0000000000000030 SimpleObjectOG", "entity 0x0000000000000010 BSP"})
        EXPECT_NE(Captured().find(std::string(owner) + " refused: its model prototype 0x0000000000000777 is not loaded"), std::string::npos)
            << owner << "\n" << Captured();
    zSceneUpdate(0.25f);
    zSceneReset();
    EXPECT_TRUE(P()->IsEnabled()) << "the object lives on without its model";
}

TEST_F(zSceneEntTest, AnObjectWithoutAModelTakesTheLevelsStandInModelFromItsOwnBlob) {
    // The level's stand-in model reference names a prototype that is not loaded either: the attempt
    // is reported against the reference's own blob, which is the one its record is checked against.
    const std::string standIn = R"(
blob 0x50 UIDModelReference
  hash MissingModel_ModelReference
  u32 0
  pad 8
  u64 0x777 0
  u32 0 0
  ptr end
  ptr end
  u16 0 0
  u32 0
  f32 0.0 0.0
  u32 0 0
  u64 0
  f32 0.0 0.0 0.0
  pad 4
  label end
)";
    WriteScene({SceneProp(kSceneProp)}, standIn);
    ASSERT_TRUE(Enter());
    ASSERT_NE(P(), nullptr);
    // Objects are made as their blobs load, before the level's references are filed; an object made
    // once they are (as those of later packs are) finds the stand-in.
    zEntSimpleObj_Init(P(), P()->SimpleAsset(), true, true);
    EXPECT_EQ(P()->ogModel, nullptr);
    EXPECT_NE(Captured().find("entity 0x0000000000000050 UIDModelReference refused: its model prototype 0x0000000000000777 is not loaded"),
              std::string::npos)
        << Captured();
}

} // namespace
