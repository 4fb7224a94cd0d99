/*
 * Checks that a room decides what can be seen and touched by keeping a count: visibility events
 * raise and lower it, and a change between 0 and 1 switches the room's shown state, its bodies'
 * collision layers and the members of its group. The room tests build record text with the
 * helpers, load it into a scene, find the objects again by id and drive them with zEntEvent. Plain
 * room records name no model, so GiveBody adds a body by hand where a layer is to be watched. The
 * last tests call xBSPUpdateVisibilityRefGroup_ForEverythingElse directly, without a room.
 */
#include "Engine/Game/xBSP.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xLight.h"
#include "Engine/Core/x/xLightEnt.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zBranchSwitch.h"
#include "Engine/Game/zBreakawayPlatform.h"
#include "Engine/Game/zEntSimpleObj.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zFloatingCollectible.h"
#include "Engine/Game/zFloatingCollectibleSpawner.h"
#include "Engine/Game/zHouse.h"
#include "Engine/Game/zLaserTurret.h"
#include "Engine/Game/zLever.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCGenericSwarm.h"
#include "Engine/Game/zNPCVYRNGeneric.h"
#include "Engine/Game/zPushPull.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/xOGModel.h"
#include "tests/Engine/Core/x/KitBodyTestSupport.h"
#include "tests/Engine/Core/x/LightTestSupport.h"
#include "tests/Engine/Game/MadeOfHandleSupport.h"
#include "tests/Engine/Game/SceneObjectTestSupport.h"

#include <cstdio>
#include <functional>
#include <sstream>

namespace {

// Room() writes 0 for a room without a group, so a group's id may not be 0. Group and item ids go
// into the record text in decimal, 0x20 as 32.
constexpr uint64_t kRoom = 0x10, kOtherRoom = 0x11, kAlwaysRoom = 0x12;
constexpr uint64_t kGroup = 0x20, kInnerGroup = 0x21;
constexpr uint64_t kProp = 0x30, kInnerProp = 0x31;

// The entity part of a record after its base: visible, at the origin, scale 1, no model.
const std::string kEntFields =
    "u8 1 0 0 0 0 0\n  pad 2\n  u64 0\n  f32 0 0 0\n  f32 0 0 0\n  f32 1 1 1\n  pad 12\n  pad 64\n  u64 0\n  pad 84\n  pad 12";

// The two flag bytes and the pad of 6 fill 8 bytes, which keeps the 8-byte group id behind them
// aligned. With the default group of 0 the room switches no members.
TestRecord Room(uint64_t id, uint64_t group = 0, int alwaysVisible = 0, int alwaysCollide = 0) {
    return {id, "BSP", 1,
            kEntFields + "\n  u8 " + std::to_string(alwaysVisible) + " " + std::to_string(alwaysCollide) + "\n  pad 6\n  u64 " + std::to_string(group), "",
            {}, ""};
}

TestRecord Prop(uint64_t id) { return {id, "SimpleObjectOG", 1, kEntFields + "\n  u64 0\n  f32 1.0\n  u32 0\n  u8 0 0 0 0", "pad 12", {}, ""}; }

// The count stands in the record and the ids in its tail, so both are taken from the same list:
// {kProp, kInnerGroup} gives "u16 2 0" and "u64 48 33". An id may name another group, which is how
// groups are nested.
TestRecord Group(uint64_t id, const std::vector<uint64_t>& items) {
    std::string tail = "u64";
    for (uint64_t item : items) tail += " " + std::to_string(item);
    return {id, "Group", 1, "u16 " + std::to_string(items.size()) + " 0", "pad 4\n  u64 0", {}, tail};
}

// Fixture for rooms in a loaded scene. Physics objects handed to kit_ are tracked until TearDown
// releases them.
class xBSPTest : public SceneObjectTest {
protected:
    void SetUp() override {
        SceneObjectTest::SetUp();
        xMemInitAllocList();
        // A new physics world drops a step request left by an earlier test, which would otherwise
        // make xHavok_IsStepping() true from the start.
        xHavok_DeleteAndCreate();
    }
    void TearDown() override {
        // Cleared here too, so that a test that ends early with tracing on doesn't add trace lines
        // to the next one.
        Host::GetHarness().SetTraces(0);
        // The tracked physics objects are members of scene entities, so they are released before
        // the base class takes the scene down.
        kit_.Release();
        SceneObjectTest::TearDown();
    }

    // Looks the room up anew at each call. Tests that use the result without a check rely on their
    // load having been asserted first.
    xBSP* R(uint64_t id = kRoom) { return Find<xBSP>(id); }
    static void Send(xBase* to, unsigned int event) { zEntEvent(to, event, nullptr); }
    // One awake dynamic body on a layer, as the room's collision mesh gives it.
    PhysicsKit::PhysicsBody& GiveBody(xEnt* ent, int layer) {
        // Tracked before the body is given, so that TearDown's release covers it.
        kit_.Track(ent->physicsObject);
        return kit_.Give(ent->physicsObject, xHavokPhysicsObject::SHAPE, PhysicsKit::MotionType::Dynamic, true, 1.0f, layer);
    }
    KitBodies kit_;
};

// A collision mesh of one shape on a layer, with no surfaces.
std::string ShapeMesh(uint64_t id, const std::string& shape, int layer) {
    // The line "single s" refers to the shape by name, so the shape text passed in must call its
    // shape s, as "box s 1 1 1" does.
    return "blob " + std::to_string(id) + " CollisionMeshBlob\n  physics\n    layer " + std::to_string(layer) + "\n    " + shape +
           "\n    single s\n  end\n  u64 0\n  f32 0 0 0 1 1 1\n  u32 0 0\n";
}

// A model record without geometry naming a collision mesh, its tables following.
std::string MeshModel(uint64_t id, int transforms, int instances, uint64_t mesh, const std::string& tables) {
    // The two counts are written apart from the tables and must agree with them: the room model
    // passes 1 and 3 for one transform and three instances, the models without tables pass 0 and
    // 0.
    return "blob " + std::to_string(id) + " Model\n  u16 0 0 " + std::to_string(transforms) + " " + std::to_string(instances) +
           " 0\n  u8 0 0\n  u16 0\n  u8 0 0\n  u32 0\n  u32 0\n  f32 0 0\n  u32 0 0\n  u64 0 " + std::to_string(mesh) +
           " 0\n  f32 0 0 0 0 0 0\n" + tables;
}

// Four shapes are on offer, the room's own and three instances, but three bodies are expected: the
// instance on the no-collision layer gets none.
TEST_F(xBSPTest, ARoomsBodiesAreItsOwnShapeAndItsReferenceInstancesEachCarryingItsInstancesMesh) {
    constexpr uint64_t kOwnMesh = 0x40, kMeshA = 0x41, kMeshB = 0x42, kRoomModel = 0x50, kModelA = 0x51, kModelB = 0x52;
    // The room's model: its own box; one child transform (scaled 2 along x, 5 up) and three
    // collision-only reference instances: two of model A, the first hanging from the transform on
    // layer 4, the second on the no-collision layer; one of model B at the root taking its mesh's
    // layer (0xFFFF).
    const std::string roomTables =
        "  align 16\n  f32 2 0 0 0\n  f32 0 1 0 5\n  f32 0 0 1 0\n  u64 0x51 0x51 0x52\n  u16 0\n  u16 1 0 0\n  u16 4 31 0xFFFF\n  u8 1 1 1\n";
    // Takes the place of the "pad 64" and the zero u64 in kEntFields, giving the room a model.
    // Both pointers go to the label rend, which the record's tail has to supply.
    const std::string modelInstance = "u64 " + std::to_string(kRoomModel) +
                                      " 0\n  u32 0 0\n  ptr rend\n  ptr rend\n  u16 0 0\n  u32 0\n  f32 0 0\n  u32 0 0\n  u64 0\n  u64 0";
    const TestRecord room{kRoom, "BSP", 1,
                          "u8 1 0 0 0 0 0\n  pad 2\n  u64 0\n  f32 0 0 0\n  f32 0 0 0\n  f32 1 1 1\n  pad 12\n  " + modelInstance +
                              "\n  pad 84\n  pad 12\n  u8 0 0\n  pad 6\n  u64 0",
                          "", {}, "label rend"};
    // Started before the load, because the room's bodies are made while it loads: they are counted
    // below without any event having been sent.
    kit_.Start();
    ASSERT_TRUE(LoadScene("domain logic\nparcel P\n" + ShapeMesh(kOwnMesh, "box s 1 1 1", 1) + ShapeMesh(kMeshA, "sphere s 0.5", 2) +
                          ShapeMesh(kMeshB, "box s 0.5 0.5 0.5", 3) + MeshModel(kModelA, 0, 0, kMeshA, "") + MeshModel(kModelB, 0, 0, kMeshB, "") +
                          MeshModel(kRoomModel, 1, 3, kOwnMesh, roomTables) + Describe(room)))
        << Captured();
    xBSP* r = R();
    ASSERT_NE(r, nullptr) << Captured();
    kit_.Track(r->physicsObject);
    ASSERT_EQ(r->physicsObject.GetRigidBodyCount(), 3) << Captured();
    struct Case {
        const char* what;
        int layer;
        float y;
        float radius; ///< of a sphere; 0 for a box
        uint64_t mesh; ///< 0: no mesh carried
    };
    // The order is the order of the bodies: the room's own shape, then the instances in table
    // order with the skipped one closing up. Model A's sphere of 0.5 scaled by 2 gives radius 1.0,
    // and its instance layer 4 wins over the mesh's layer 2. Model B's 0xFFFF falls back to its
    // mesh's layer 3.
    const Case cases[] = {
        {"the room's own shape on the fixed layer", eFixedLayer, 0.0f, 0.0f, 0},
        {"model A's first instance, scaled by its transform", 4, 5.0f, 1.0f, kMeshA},
        {"model B's instance after the one left out", 3, 0.0f, 0.0f, kMeshB},
    };
    for (int b = 0; b < 3; ++b) {
        const Case& c = cases[b];
        const PhysicsKit::PhysicsBody* body = r->physicsObject.GetRigidBody(b);
        EXPECT_EQ(KitBodies::LayerOf(*body), c.layer) << c.what;
        EXPECT_NEAR(body->position().y, c.y, 1e-5f) << c.what;
        // Only the sphere has a radius to compare; the boxes carry 0 in the table and are left
        // out.
        if (c.radius > 0.0f) {
            EXPECT_FLOAT_EQ(body->shape()->radius(), c.radius) << c.what;
        }
        EXPECT_EQ(body->motionType(), PhysicsKit::MotionType::Fixed) << c.what;
        EXPECT_EQ(body->quality(), PhysicsKit::MotionQuality::Fixed) << c.what;
        EXPECT_FLOAT_EQ(body->friction(), 0.5f) << c.what;
        EXPECT_FLOAT_EQ(body->restitution(), 0.4f) << c.what;
        // The cast to xBase comes before the cast to an integer, because whoever reads the user
        // data back gets an xBase pointer, and a base pointer need not have the same address as
        // the derived one.
        EXPECT_EQ(body->userData(), reinterpret_cast<uintptr_t>(static_cast<xBase*>(r))) << c.what;
        EXPECT_EQ(body->world(), xHavok_GetWorld()) << c.what;
        // An assert rather than an expect, so that the property is not read below from a body that
        // lacks it. The room's own body has none; an instance's body carries the entity of its own
        // mesh, not of the room's.
        ASSERT_EQ(body->hasProperty(kBodyPropertyLevelSurface), c.mesh != 0) << c.what;
        if (c.mesh) {
            EXPECT_EQ(body->getProperty(kBodyPropertyLevelSurface), reinterpret_cast<uintptr_t>(World::GetEntityManager()->FindHandle(c.mesh)->entity))
                << c.what;
        }
    }
    // Switched off by its count, every body leaves collision; switched on, the first body's layer
    // comes back.
    Send(r, kEventBSPVisibilityIncrement);
    // The increment before took the count to 1, so this is a true change from 1 to 0.
    Send(r, kEventBSPVisibilityDecrement);
    for (int b = 0; b < 3; ++b) EXPECT_EQ(KitBodies::LayerOf(*r->physicsObject.GetRigidBody(b)), eNoCollisionLayer) << "body " << b;
    Send(r, kEventBSPVisibilityIncrement);
    EXPECT_EQ(KitBodies::LayerOf(*r->physicsObject.GetRigidBody(0)), eFixedLayer);
}

// Follows the count step by step: 1, 2, 1, 0, 0, 1. The room and its body's layer change only
// where the count leaves or reaches 0, so two holders of a room must both let go before it turns
// off.
TEST_F(xBSPTest, TwoIncrementsThenOneDecrementKeepARoomOnTheNextDecrementTurnsItOff) {
    ASSERT_TRUE(LoadRecords({Room(kRoom)}));
    xBSP* room = R();
    ASSERT_NE(room, nullptr);
    // The body is given after the load on the fixed layer, which is the layer that must come back
    // when the room does.
    PhysicsKit::PhysicsBody& body = GiveBody(room, eFixedLayer);
    struct Step {
        unsigned int event;
        int count;
        bool on;
        int layer;
    };
    const Step steps[] = {
        {kEventBSPVisibilityIncrement, 1, true, eFixedLayer},
        {kEventBSPVisibilityIncrement, 2, true, eFixedLayer},
        {kEventBSPVisibilityDecrement, 1, true, eFixedLayer},
        {kEventBSPVisibilityDecrement, 0, false, eNoCollisionLayer},
        {kEventBSPVisibilityDecrement, 0, false, eNoCollisionLayer}, // nothing below 0
        {kEventBSPVisibilityIncrement, 1, true, eFixedLayer},
    };
    for (const Step& s : steps) {
        Send(room, s.event);
        EXPECT_EQ(room->visibilityCount, s.count);
        EXPECT_EQ(room->IsVisible(), s.on);
        EXPECT_EQ(KitBodies::LayerOf(body), s.layer);
    }
    // The last step left the room on, so this holds only if the body is awake again after its time
    // on the no-collision layer.
    EXPECT_FALSE(body.isActive() == false && room->IsVisible());
}

// Going from 0 to 1 brings bodies back into collision, so the world is asked to step. The second
// increment goes from 1 to 2 and switches nothing.
TEST_F(xBSPTest, ARoomTurnedOnAsksForThePhysicsStep) {
    ASSERT_TRUE(LoadRecords({Room(kRoom)}));
    xHavok_DeleteAndCreate();
    Send(R(), kEventBSPVisibilityIncrement);
    EXPECT_TRUE(xHavok_IsStepping());
    // Recreating the world clears the first request; otherwise the check after the second
    // increment would see the old one.
    xHavok_DeleteAndCreate();
    Send(R(), kEventBSPVisibilityIncrement);
    EXPECT_FALSE(xHavok_IsStepping()) << "a count that changes nothing asks for nothing";
}

// One room stands at 2 and another at 1, so a clear that merely took one off would leave the first
// on. The room loaded with the always-visible flag stays on although it has no count.
TEST_F(xBSPTest, AfterASceneResetEveryRoomThatIsNotAlwaysVisibleIsOff) {
    ASSERT_TRUE(LoadRecords({Room(kRoom), Room(kOtherRoom), Room(kAlwaysRoom, 0, 1)}));
    Send(R(kRoom), kEventBSPVisibilityIncrement);
    Send(R(kRoom), kEventBSPVisibilityIncrement);
    Send(R(kOtherRoom), kEventBSPVisibilityIncrement);
    // All counts are cleared before any room is updated, and visibility is checked only after the
    // update.
    for (uint64_t id : {kRoom, kOtherRoom, kAlwaysRoom}) Send(R(id), kEventBSPVisibilityClear);
    for (uint64_t id : {kRoom, kOtherRoom, kAlwaysRoom}) Send(R(id), kEventBSPVisibilityUpdate);
    EXPECT_FALSE(R(kRoom)->IsVisible());
    EXPECT_FALSE(R(kOtherRoom)->IsVisible());
    EXPECT_TRUE(R(kAlwaysRoom)->IsVisible());
    // One increment is enough again, which shows that nothing of the earlier count of 2 is left,
    // below or above zero.
    Send(R(kRoom), kEventBSPVisibilityIncrement);
    EXPECT_TRUE(R(kRoom)->IsVisible());
}

// Four events give two lines: the update finds nothing to change, and the second decrement finds
// the count at 0 already.
TEST_F(xBSPTest, TheEntTraceShowsEachChangeOfCountOrVisibility) {
    ASSERT_TRUE(LoadRecords({Room(kRoom)}));
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Ent));
    for (unsigned int e : {kEventBSPVisibilityIncrement, kEventBSPVisibilityUpdate, kEventBSPVisibilityDecrement, kEventBSPVisibilityDecrement})
        Send(R(), e);
    Host::GetHarness().SetTraces(0);
    // Written after tracing is off, so the exact comparison also shows that nothing follows the
    // second trace line.
    std::fputs("end\n", stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "ent 0x0000000000000010 room count 1 on\nent 0x0000000000000010 room count 0 off\nend\n");
}

// The room names only the outer group, so the inner prop can be reached only by walking from group
// to group. The inner group itself is marked hidden along the way.
TEST_F(xBSPTest, MembersOfNestedGroupsFollowTheirRoom) {
    ASSERT_TRUE(LoadRecords({Room(kRoom, kGroup), Group(kGroup, {kProp, kInnerGroup}), Group(kInnerGroup, {kInnerProp}), Prop(kProp), Prop(kInnerProp)}));
    auto* prop = Find<zEntSimpleObj>(kProp);
    auto* inner = Find<zEntSimpleObj>(kInnerProp);
    ASSERT_TRUE(prop && inner);
    PhysicsKit::PhysicsBody& body = GiveBody(inner, eDynamicSimpleObjLayer);
    // The body came after the load, so the entity must hold no layer from before: hiding then puts
    // eDynamicSimpleObjLayer aside, and showing brings it back.
    inner->storedCollisionLayer = kNoStoredLayer;
    // The room is turned on first so that the decrement is a change that reaches the members.
    Send(R(), kEventBSPVisibilityIncrement);
    Send(R(), kEventBSPVisibilityDecrement);
    // Being hidden by the room is a flag of its own in baseFlags, separate from the entity's own
    // visibility, so a member that was hidden for other reasons isn't shown by the room's return.
    EXPECT_NE(prop->baseFlags & kBaseRoomHidden, 0);
    EXPECT_NE(inner->baseFlags & kBaseRoomHidden, 0);
    EXPECT_NE(Find(kInnerGroup)->baseFlags & kBaseRoomHidden, 0);
    EXPECT_EQ(KitBodies::LayerOf(body), eNoCollisionLayer);
    EXPECT_FALSE(body.isActive());
    EXPECT_TRUE(inner->IsVisible()) << "the entity's own wish to be seen is kept";
    Send(R(), kEventBSPVisibilityIncrement);
    EXPECT_EQ(inner->baseFlags & kBaseRoomHidden, 0);
    EXPECT_EQ(KitBodies::LayerOf(body), eDynamicSimpleObjLayer);
    EXPECT_TRUE(body.isActive());
}

// Two ways of going dark treat the flag differently: the fast event hides the room but leaves its
// body solid, while a count that reaches 0 takes the body out of collision in spite of the flag.
TEST_F(xBSPTest, AlwaysCollideKeepsTheLayerOnFastInvisibleButNotWhenTheCountTurnsTheRoomOff) {
    ASSERT_TRUE(LoadRecords({Room(kRoom, 0, 0, 1)}));
    PhysicsKit::PhysicsBody& body = GiveBody(R(), eFixedLayer);
    Send(R(), kEventBSPVisibilityIncrement);
    Send(R(), kEventFastInvisible);
    EXPECT_FALSE(R()->IsVisible());
    EXPECT_EQ(KitBodies::LayerOf(body), eFixedLayer);
    // Shown again first, so that the decrement starts from a visible room with a count of 1.
    Send(R(), kEventFastVisible);
    Send(R(), kEventBSPVisibilityDecrement);
    EXPECT_EQ(KitBodies::LayerOf(body), eNoCollisionLayer);
}

// A room's visibility switches each kind of member that is not a plain entity through its own
// switch, chosen by the class the member was made as.

TEST_F(xBSPTest, EachKindIsSwitchedByItsOwnSwitchAndComesBackWhenTheRoomReturns) {
    // Each member is of the kind it is made as: a device of its handle's type, an NPC by its class.
    World::xOGModel turretModel, leverModel, houseModel, branchModel, spawnerModel;
    // What MadeOfHandle returns is handed back through GiveBackMadeOfHandle at the end of the
    // test; a kind added here needs its line there too.
    auto* turretMade = MadeOfHandle<zLaserTurret>(0x7101, "LaserTurret");
    auto* leverMade = MadeOfHandle<zLever>(0x7102, "Lever");
    auto* houseMade = MadeOfHandle<zHouse>(0x7103, "House");
    auto* branchMade = MadeOfHandle<zBranchSwitch>(0x7104, "BranchSwitch");
    auto* breakawayMade = MadeOfHandle<zBreakawayPlatform>(0x7105, "BreakawayPlatform");
    auto* collectibleMade = MadeOfHandle<zFloatingCollectible>(0x7106, "FloatingCollectible");
    auto* spawnerMade = MadeOfHandle<zFloatingCollectibleSpawner>(0x7107, "FloatingCollectibleSpawner");
    auto* lightMade = MadeOfHandle<xLightEnt>(0x7108, "light");
    auto* pushPullMade = MadeOfHandle<zPushPull>(0x7109, "PushPull");
    auto* effectsMade = MadeOfHandle<FX::zFXSpawn>(0x710A, "FXSpawn");
    ASSERT_TRUE(turretMade && leverMade && houseMade && branchMade && breakawayMade && collectibleMade && spawnerMade && lightMade &&
                pushPullMade && effectsMade);
    zLaserTurret& turret = *turretMade;
    // The models are locals, and the test reads the effect of a switch from their shown flag. The
    // members with a model instance take theirs through UseOGModel, the spawner by plain pointer.
    turret.turretModel.UseOGModel(&turretModel);
    zLever& lever = *leverMade;
    lever.barModel.UseOGModel(&leverModel);
    zHouse& house = *houseMade;
    house.houseModel.UseOGModel(&houseModel);
    zBranchSwitch& branch = *branchMade;
    branch.BranchSwitchModel.UseOGModel(&branchModel);
    zBreakawayPlatform& breakaway = *breakawayMade;
    breakaway.visible = true;
    zFloatingCollectible& collectible = *collectibleMade;
    collectible.visible = true;
    zFloatingCollectibleSpawner& spawner = *spawnerMade;
    spawner.ogModel = &spawnerModel;
    xLightEnt& light = *lightMade;
    // Two separate bits: one for the light shining now, the other for its own switch. The room may
    // clear only the first.
    light.data.flags = kLightLit | kLightOnFlag;
    // An NPC is not itself what is seen: its visibility is that of the entity it points to, so
    // each gets one and the checks look there.
    zNPCEntity genericBody, swarmBody;
    zNPCVYRNGeneric generic;
    zNPCGenericSwarm swarm;
    generic.npcEntity = &genericBody;
    swarm.npcEntity = &swarmBody;
    zPushPull& pushPull = *pushPullMade;
    pushPull.visByBSP = true;
    FX::zFXSpawn& effects = *effectsMade;
    effects.mFlags = 0;
    // Everything starts shown, so that being hidden after the first call is the work of that call.
    for (World::xOGModel* m : {&turretModel, &leverModel, &houseModel, &branchModel, &spawnerModel}) m->shown = true;
    for (zNPCEntity* body : {&genericBody, &swarmBody}) {
        body->visible = true;
        body->flags |= kEntVisible;
    }

    // One row for each kind: the member passed to the switch and a way to read whether it shows,
    // since each kind keeps that in a different place. The house must change both its model and
    // its own flag.
    const struct {
        const char* kind;
        xBase* member;
        std::function<bool()> shown;
    } cases[] = {
        {"laser turret", &turret, [&] { return turretModel.shown; }},
        {"lever", &lever, [&] { return leverModel.shown; }},
        {"house", &house, [&] { return houseModel.shown && house.visible; }},
        {"branch switch", &branch, [&] { return branchModel.shown; }},
        {"breakaway platform", &breakaway, [&] { return breakaway.visible; }},
        {"floating collectible", &collectible, [&] { return collectible.visible; }},
        {"floating collectible spawner", &spawner, [&] { return spawnerModel.shown; }},
        {"dynamic light", &light, [&] { return (light.data.flags & kLightLit) != 0; }},
        {"generic NPC", &generic, [&] { return genericBody.visible; }},
        {"generic swarm", &swarm, [&] { return swarmBody.visible; }},
        {"push/pull", &pushPull, [&] { return pushPull.visByBSP; }},
        {"effect spawn", &effects, [&] { return (effects.mFlags & FX::kSpawnHidden) == 0; }},
    };
    // Off comes before on, so each direction is a real change. The returned true says that the
    // kind was recognised, and is checked apart from the effect.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_TRUE(xBSPUpdateVisibilityRefGroup_ForEverythingElse(c.member, false));
        EXPECT_FALSE(c.shown());
        EXPECT_TRUE(xBSPUpdateVisibilityRefGroup_ForEverythingElse(c.member, true));
        EXPECT_TRUE(c.shown());
    }
    // The light was on by its own switch: the room keeps that while dark.
    xBSPUpdateVisibilityRefGroup_ForEverythingElse(&light, false);
    EXPECT_EQ(light.data.flags & kLightOnFlag, kLightOnFlag);
    // The two bodies are locals of this test, so the NPCs let go of them before being destroyed.
    generic.npcEntity = swarm.npcEntity = nullptr;
    GiveBackMadeOfHandle(turretMade);
    GiveBackMadeOfHandle(leverMade);
    GiveBackMadeOfHandle(houseMade);
    GiveBackMadeOfHandle(branchMade);
    GiveBackMadeOfHandle(breakawayMade);
    GiveBackMadeOfHandle(collectibleMade);
    GiveBackMadeOfHandle(spawnerMade);
    GiveBackMadeOfHandle(lightMade);
    GiveBackMadeOfHandle(pushPullMade);
    GiveBackMadeOfHandle(effectsMade);
}

// A floating collectible's record at the origin: no model, the minor food item.
TestRecord FloatingItem(uint64_t id) {
    return {id, "FloatingCollectible", 1, "",
            "pad 8\n  pad 64\n  f32 0 0 0 0 0\n  pad 4\n  u64 0 0\n  u8 0 0 0\n  pad 1\n  u32 0 35 0\n  u8 0\n  pad 7\n  u64 0\n  pad 8", {}, ""};
}

// A room that returns must not undo what happened to its members: a collected item stays gone and
// a light switched off stays dark. The answer is still true, because it tells whether the kind is
// handled and not whether anything changed.
TEST_F(xBSPTest, ACollectedCollectibleAndALightSwitchedOffStayAsTheyAre) {
    constexpr uint64_t kCollectible = 0x9501, kLamp = 0x2081;
    ASSERT_TRUE(LoadRecords({FloatingItem(kCollectible), LightTestSupport::LightRecord(kLamp, {})})) << Captured();
    auto* collectible = Find<zFloatingCollectible>(kCollectible);
    auto* light = Find<xLightEnt>(kLamp);
    ASSERT_NE(collectible, nullptr) << Captured();
    ASSERT_NE(light, nullptr) << Captured();
    collectible->collected = true;
    collectible->visible = false;
    EXPECT_TRUE(xBSPUpdateVisibilityRefGroup_ForEverythingElse(collectible, true));
    EXPECT_FALSE(collectible->visible);
    // Neither lit nor on by its own switch, unlike the light in the test above, which comes back
    // with the room.
    light->data.flags = 0;
    EXPECT_TRUE(xBSPUpdateVisibilityRefGroup_ForEverythingElse(light, true));
    EXPECT_EQ(light->data.flags & kLightLit, 0u);
}

// The answer is true for listed type numbers even where there is nothing to switch. 50 and 223 lie
// right beside the handled 49 and 224, so a range check in place of single numbers would show.
TEST(xBSPRoomMembersTest, MembersWithoutASwitchAreAnsweredForAndOthersAreNot) {
    const struct {
        uint32_t baseType;
        bool handled;
    } cases[] = {{49, true}, {86, true}, {153, true}, {224, true}, {50, false}, {223, false}};
    for (const auto& c : cases) {
        // A bare xBase with only its type number set: these types must be answered from the number
        // alone, without a cast to a larger class.
        xBase member{};
        member.typeID = c.baseType;
        EXPECT_EQ(xBSPUpdateVisibilityRefGroup_ForEverythingElse(&member, false), c.handled) << c.baseType;
    }
}

} // namespace
