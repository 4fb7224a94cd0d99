/*
 * Tests what an NPC perceives of its targets, using perception records built in memory and objects
 * placed around a body at the origin that faces +Z. `Record` lays out the types and shape nodes,
 * `Attach` hands them over together with the target in slot 0, and `Sees` asks the question.
 * Answers are cached for a frame, so `PostUpdate` or a fresh attach has to come between two
 * questions that should differ. Later tests add wall nets, players with a noise level and the
 * factory that creates the component.
 */
#include "Engine/Game/zNPCPerception.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Schema/EventAny.h"
#include "Engine/Schema/NPCAsset.h"
#include "MadeOfHandleSupport.h"
#include "WallNetTestSupport.h"

#include <cstring>
#include <vector>

namespace PerceptionTest {

constexpr uint64_t kNet = 0x100;
constexpr uint32_t kSwitchWallNet = 0x6A4E593B; // "Switch WallNet", its blank not counted

// The values of a node's Shape byte, each with its own order of data floats. Sphere: radius.
// SoundSphere: radius, noise threshold. Cylinder: radius, height above, depth below.
// AngularSphere: radius, full angle in degrees. AngularCylinder: the cylinder's three, then the
// full angle. InNPCWalls takes two heights.
enum Shape : uint8_t { Sphere = 0, SoundSphere = 1, Cylinder = 2, AngularSphere = 3, AngularCylinder = 4, InNPCWalls = 5 };

// One shape of a record. The defaults mean no wall net conditions and no hysteresis: a ratio of 1
// leaves the radius the same for a target already perceived.
struct PercNode {
    uint8_t shape;
    std::vector<float> data;
    uint32_t flags = 0;
    float hysteresis = 1.0f;
};
// One perception type with its shapes. `memory` is the time in seconds after the last success
// during which the widened hysteresis shape still applies.
struct PercType {
    uint8_t type;
    float memory;
    std::vector<PercNode> nodes;
};

/// A character without a model or an action: it stands still and makes no noise.
class QuietPlayer : public zCommonPlayer {
public:
    explicit QuietPlayer(xVec3 at) {
        // The frame lives in the object itself, so the pointer stays good as long as the player
        // does.
        frame = &frameStorage;
        frameStorage.mat.pos = at;
    }
    xVec3 GetGoodPos(zPlayer*, int) override { return {0.0f, 0.0f, 0.0f}; }
    float GetCapsuleHeight() override { return 1.0f; }
    float GetRigidBodyHeight() override { return 1.0f; }
    xEntFrame frameStorage{};
};

/// A placed object the NPC can look at, of the kind of the handle it is made of.
class SeenObject : public xEnt {
public:
    SeenObject() { frame = &frameStorage; }
    // Takes effect in the perception when the next answer is worked out. An answer already given
    // this frame stays.
    void MoveTo(xVec3 at) { frameStorage.mat.pos = at; }
    xEntFrame frameStorage{};
};

class zNPCPerceptionTest : public WallNetTest {
protected:
    // The body gets unit axes at the origin, so a target's coordinates are also its offsets from
    // the NPC: z is ahead, x to the side. The NPC, its entity and the perception are wired by hand
    // because no manager creates them here.
    void SetUp() override {
        WallNetTest::SetUp();
        bodyFrame.mat.right = {1.0f, 0.0f, 0.0f};
        bodyFrame.mat.up = {0.0f, 1.0f, 0.0f};
        bodyFrame.mat.at = {0.0f, 0.0f, 1.0f};
        body.frame = &bodyFrame;
        npc.npcEntity = &body;
        npc.id = 0x00000002000E2000ull;
        npc.npcAsset = &npcAsset;
        perception.owner = &npc;
        target = Seen({0.0f, 0.0f, 4.0f});
        ASSERT_NE(target, nullptr);
    }
    void TearDown() override {
        // The NPC borrows the body, which is a separate member of the fixture, so the link is cut
        // before either is destroyed.
        npc.npcEntity = nullptr;
        for (SeenObject* o : seen_) GiveBackMadeOfHandle(o);
        WallNetTest::TearDown();
    }
    /// A simple object at `at`, made of a simple object's handle as a level's is.
    SeenObject* Seen(xVec3 at) {
        // The count of objects made so far goes into the handle, which gives each object its own.
        SeenObject* o = MadeOfHandle<SeenObject>(0x5EE00 + seen_.size(), "SimpleObjectOG");
        if (o) o->MoveTo(at);
        // A failed make is stored as well, so the count still rises and the next object gets a new
        // handle.
        seen_.push_back(o);
        return o;
    }

    /// A perception record in the engine's memory, the way the loader leaves it.
    Zozu::NPCPerceptionAsset* Record(const std::vector<PercType>& types) {
        // The block is header, then all type records, then all nodes in one run. The nodes have to
        // be counted first because one allocation holds everything.
        size_t nodes = 0;
        for (const PercType& t : types) nodes += t.nodes.size();
        const size_t bytes = sizeof(Zozu::NPCPerceptionAsset) + types.size() * sizeof(Zozu::PerceptionType) + nodes * sizeof(Zozu::PerceptionNode);
        auto* memory = static_cast<unsigned char*>(xMemAlloc(Memory::GlobalHeapMain, static_cast<uint32_t>(bytes), 0, eMemMgrTag_Enemy));
        // Data values that a node does not give stay 0.
        std::memset(memory, 0, bytes);
        auto* asset = reinterpret_cast<Zozu::NPCPerceptionAsset*>(memory);
        auto* records = reinterpret_cast<Zozu::PerceptionType*>(memory + sizeof(Zozu::NPCPerceptionAsset));
        // Runs on through all types without being reset, so each type's nodes start where those of
        // the type before it ended.
        auto* node = reinterpret_cast<Zozu::PerceptionNode*>(records + types.size());
        asset->PerceptionTypes.count = static_cast<uint32_t>(types.size());
        asset->PerceptionTypes.data.Set(reinterpret_cast<unsigned char*>(records));
        for (size_t i = 0; i < types.size(); ++i) {
            records[i].Type = types[i].type;
            records[i].MemoryTime = types[i].memory;
            records[i].PerceptionNodes.count = static_cast<uint32_t>(types[i].nodes.size());
            records[i].PerceptionNodes.data.Set(reinterpret_cast<unsigned char*>(node));
            for (const PercNode& n : types[i].nodes) {
                node->Shape = n.shape;
                // The caller must give no more values than the node's data array has room for.
                for (size_t d = 0; d < n.data.size(); ++d) node->data[d] = n.data[d];
                node->flags = n.flags;
                node->HysteresisRatio = n.hysteresis;
                ++node;
            }
        }
        return asset;
    }
    /// Attaches the perception with the record and `target` in slot 0.
    void Attach(const std::vector<PercType>& types) {
        // Record and target are set before `Attached` runs. `Detached` empties the slots, so a
        // test that detaches has to put its target back, which calling this does.
        perception.perceptionAsset = Record(types);
        perception.SetTarget(0, target);
        perception.Attached(&npc.npcStatus);
    }
    // Mask 1 is slot 0, and `true` asks for all slots in the mask to be perceived. With `false`
    // one of them is enough.
    bool Sees(eNPCPerceptionType type = eNPCPerception_TargetVisible) { return perception.AreTargetsPerceived(1, type, true); }
    /// One frame later, the target at distance `z` ahead.
    bool NextFrame(float dt, float z) {
        // Ends the old frame first, which drops the cached answer and adds dt to the time since
        // the last success. The question after it then sees the new position.
        perception.PostUpdate(dt);
        target->MoveTo({0.0f, 0.0f, z});
        return Sees();
    }

    Zozu::NPCAsset npcAsset{};
    xEntFrame bodyFrame{};
    zNPCEntity body;
    zNPCBase npc;
    zNPCPerception perception;
    SeenObject* target = nullptr;
    std::vector<SeenObject*> seen_;
};

} // namespace PerceptionTest

using namespace PerceptionTest;

TEST_F(zNPCPerceptionTest, ASphereKeepsAndRegainsItsTargetByHysteresisWithinTheMemoryTime) {
    Attach({{eNPCPerception_TargetVisible, 2.0f, {{Sphere, {5.0f}, 0, 1.5f}}}});
    struct Step {
        float dt, z;
        bool perceived;
        const char* what;
    };
    // Radius 5 with ratio 1.5 gives 7.5, and the memory time is 2 s. The last successes are at 0.5
    // s and 2.0 s of running time. At 2.0 s the target stands at 6, 1.5 s after a success, so 7.5
    // still counts. At 4.5 s it is at 6 again, but 2.5 s have passed and the plain 5 applies. The
    // last step shows that a distance equal to the radius is inside.
    const Step steps[] = {
        {0.0f, 4.0f, true, "perceived at 4"},
        {0.5f, 6.0f, true, "kept at 6 (radius 7.5 while perceived)"},
        {0.5f, 8.0f, false, "lost at 8"},
        {1.0f, 6.0f, true, "regained at 6, 1.5 s after the last success"},
        {0.5f, 8.0f, false, "lost again"},
        {2.0f, 6.0f, false, "not regained at 6, 2.5 s after the last success"},
        {0.5f, 5.0f, true, "perceived at the plain radius"},
    };
    // Capturing starts before the trace is switched on and ends after it is switched off, so the
    // text holds the lines of all seven steps.
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Npc));
    for (const Step& s : steps) EXPECT_EQ(NextFrame(s.dt, s.z), s.perceived) << s.what;
    Host::GetHarness().SetTraces(0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("npc 0x00000002000E2000 perceive 0 visible on\n"), std::string::npos) << out;
    EXPECT_NE(out.find("npc 0x00000002000E2000 perceive 0 visible off\n"), std::string::npos) << out;
}

TEST_F(zNPCPerceptionTest, AnAnswerIsWorkedOutOncePerFrame) {
    Attach({{eNPCPerception_TargetVisible, 2.0f, {{Sphere, {5.0f}}}}});
    EXPECT_TRUE(Sees());
    // Far outside the radius of 5, so a repeated true can only be the stored answer.
    target->MoveTo({0.0f, 0.0f, 50.0f});
    EXPECT_TRUE(Sees()) << "the same frame keeps its answer";
    perception.PostUpdate(1.0f / 60);
    EXPECT_FALSE(Sees());
}

TEST_F(zNPCPerceptionTest, StatusNeverAndAlwaysDecideWithoutShapes) {
    Attach({{eNPCPerception_TargetVisible, 2.0f, {{Sphere, {5.0f}}}}});
    // The status events return 0 and take effect at once, even for an answer already worked out in
    // the same frame.
    EXPECT_EQ(perception.SystemEvent(nullptr, &npc, Util::WmlTypeID("NPCPerceptionNever"), nullptr), 0);
    EXPECT_FALSE(Sees());
    EXPECT_FALSE(perception.AreTargetsPerceived(0xF, eNPCPerception_TargetVisible, false));
    perception.SystemEvent(nullptr, &npc, Util::WmlTypeID("NPCPerceptionAlways"), nullptr);
    // Mask 0xF covers four slots of which only slot 0 has a target, and the record has no
    // shootable type. Always answers before either is looked at.
    EXPECT_TRUE(perception.AreTargetsPerceived(0xF, eNPCPerception_TargetShootable, true)) << "even empty slots and types without record";
    perception.SystemEvent(nullptr, &npc, Util::WmlTypeID("NPCPerceptionNormal"), nullptr);
    EXPECT_TRUE(Sees());
    // Slot 0 is perceived and slot 1 has no target, so asking for all of them fails while asking
    // for one of them succeeds.
    EXPECT_FALSE(perception.AreTargetsPerceived(0x3, eNPCPerception_TargetVisible, true)) << "slot 1 is empty";
    EXPECT_TRUE(perception.AreTargetsPerceived(0x3, eNPCPerception_TargetVisible, false));
    EXPECT_FALSE(Sees(eNPCPerception_TargetAttackable)) << "no record of that type";
}

TEST_F(zNPCPerceptionTest, ShapesAcceptWhatLiesInsideThem) {
    struct Case {
        const char* what;
        PercNode node;
        xVec3 at;
        bool perceived;
    };
    // The angle is the full opening, so 90 degrees reaches 45 to each side: (1, 4) lies 14 degrees
    // off and is seen, (4, 1) lies 76 degrees off and is not. 359 degrees reaches 179.5, which
    // leaves out a target exactly behind at 180. For the plain sphere, (3, 3) is 4.24 away and (4,
    // 4) is 5.66, on either side of the radius of 5.
    const Case cases[] = {
        {"sphere, inside", {Sphere, {5.0f}}, {3.0f, 0.0f, 3.0f}, true},
        {"sphere, outside", {Sphere, {5.0f}}, {4.0f, 0.0f, 4.0f}, false},
        {"sound sphere never hears an object", {SoundSphere, {5.0f, -10.0f}}, {0.0f, 0.0f, 1.0f}, false},
        {"cylinder, within its heights", {Cylinder, {3.0f, 2.0f, 1.0f}}, {0.0f, 1.9f, 2.0f}, true},
        {"cylinder, too high", {Cylinder, {3.0f, 2.0f, 1.0f}}, {0.0f, 2.1f, 2.0f}, false},
        {"cylinder, too low", {Cylinder, {3.0f, 2.0f, 1.0f}}, {0.0f, -1.1f, 2.0f}, false},
        {"angular sphere, ahead in the cone", {AngularSphere, {10.0f, 90.0f}}, {1.0f, 0.0f, 4.0f}, true},
        {"angular sphere, outside the cone", {AngularSphere, {10.0f, 90.0f}}, {4.0f, 0.0f, 1.0f}, false},
        {"angular sphere, right behind", {AngularSphere, {10.0f, 90.0f}}, {0.0f, 0.0f, -1.0f}, false},
        {"angular sphere, 360 degrees, behind", {AngularSphere, {10.0f, 359.0f}}, {0.0f, 0.0f, -1.0f}, false},
        {"angular cylinder, in the wedge", {AngularCylinder, {10.0f, 1.0f, 1.0f, 90.0f}}, {2.0f, 0.5f, 4.0f}, true},
        {"angular cylinder, above it", {AngularCylinder, {10.0f, 1.0f, 1.0f, 90.0f}}, {2.0f, 1.5f, 4.0f}, false},
        {"angular cylinder, wide of the wedge", {AngularCylinder, {10.0f, 1.0f, 1.0f, 90.0f}}, {4.0f, 0.0f, 2.0f}, false},
        {"in walls without a net", {InNPCWalls, {5.0f, 5.0f}}, {1.0f, 0.0f, 1.0f}, false},
    };
    for (const Case& c : cases) {
        // No `PostUpdate` runs between the cases, so detaching and attaching again is what makes
        // the next answer be worked out afresh.
        perception.Detached(&npc.npcStatus);
        target->MoveTo(c.at);
        Attach({{eNPCPerception_TargetVisible, 2.0f, {c.node}}});
        EXPECT_EQ(Sees(), c.perceived) << c.what;
    }
}

TEST_F(zNPCPerceptionTest, TheFirstRecordOfATypeWinsAndAnyNodeAccepts) {
    // The target stands at 4. In the first record the node of 1 refuses it and the node of 5
    // accepts. If the second visible record with its 0.5 counted instead, the answer would be
    // false.
    Attach({{eNPCPerception_TargetVisible, 2.0f, {{Sphere, {1.0f}}, {Sphere, {5.0f}}}},
            {eNPCPerception_TargetVisible, 2.0f, {{Sphere, {0.5f}}}},
            {eNPCPerception_TargetAttackable, 2.0f, {{Sphere, {1.0f}}}}});
    EXPECT_TRUE(Sees()) << "the second node of the first record accepts";
    EXPECT_FALSE(Sees(eNPCPerception_TargetAttackable));
}

// The slots hold targets at distances 4, 9 and 2, with slot 2 left empty. Only those within the
// radius of 5, slots 0 and 3, are perceived.
TEST_F(zNPCPerceptionTest, TheClosestMatchingSlot) {
    SeenObject* nearer = Seen({0.0f, 0.0f, 2.0f});
    SeenObject* farther = Seen({0.0f, 0.0f, 9.0f});
    ASSERT_TRUE(nearer && farther);
    perception.SetTarget(1, farther);
    perception.SetTarget(3, nearer);
    Attach({{eNPCPerception_TargetVisible, 2.0f, {{Sphere, {5.0f}}}}});
    // The END value stands for no perception type: distance alone decides, and empty slots are
    // passed over.
    EXPECT_EQ(perception.GetTargetIndexClosestMatching(END_eNPCPerception_ENUM, true), 3);
    // `false` looks for targets that are not perceived. That leaves slot 1, since the empty slot 2
    // does not count as one.
    EXPECT_EQ(perception.GetTargetIndexClosestMatching(eNPCPerception_TargetVisible, false), 1);
    EXPECT_EQ(perception.GetTargetIndexClosestMatching(eNPCPerception_TargetVisible, true), 3);
    target->MoveTo({0.0f, 0.0f, 20.0f});
    // Slots 1 and 3 are now both 9 away, in opposite directions, and slot 0 is 20 away. The lower
    // index wins the tie.
    nearer->MoveTo({0.0f, 0.0f, -9.0f});
    EXPECT_EQ(perception.GetTargetIndexClosestMatching(END_eNPCPerception_ENUM, true), 1) << "the first of equal distances";
    // Without a record of that type nothing is perceived, so no slot matches and the result is -1.
    EXPECT_EQ(perception.GetTargetIndexClosestMatching(eNPCPerception_TargetReachable, true), -1);
    perception.Detached(&npc.npcStatus);
    EXPECT_EQ(perception.GetTargetIndexClosestMatching(END_eNPCPerception_ENUM, true), -1) << "detaching empties the slots";
}

TEST_F(zNPCPerceptionTest, TheWallNetIsOnlyEverALiveWallNet) {
    ASSERT_TRUE(LoadNets(Square(kNet, -10.0f, -10.0f, 20.0f)));
    npcAsset.WallNet = kNet;
    // Looks up the net by the id in the NPC's asset, which therefore has to be set first.
    perception.AllAttached();
    ASSERT_NE(perception.npcWallNet, nullptr);
    zWallNet* net = perception.npcWallNet;

    Zozu::EventActionEnt params;
    // No loaded net has this id. The event then returns 1 and keeps the net in use, as it does
    // without parameters.
    params.id = 0x999;
    EXPECT_EQ(perception.SystemEvent(nullptr, &npc, kSwitchWallNet, &params), 1) << "nothing switched";
    EXPECT_EQ(perception.npcWallNet, net);
    EXPECT_EQ(perception.SystemEvent(nullptr, &npc, kSwitchWallNet, nullptr), 1);
    params.id = kNet;
    // Cleared so that the switch shows: the pointer can only come back through the event.
    perception.npcWallNet = nullptr;
    EXPECT_EQ(perception.SystemEvent(nullptr, &npc, kSwitchWallNet, &params), 0) << "switched";
    EXPECT_EQ(perception.npcWallNet, net);

    // Here an unknown id does clear the net, unlike in the switch event.
    npcAsset.WallNet = 0x999;
    perception.AllAttached();
    EXPECT_EQ(perception.npcWallNet, nullptr);
}

// The net is a square from -10 to 10 in x and z. Flag 0x2 asks for the target to be on the net,
// flag 0x4 for an unbroken path to it. The spheres have a radius of 50, so every target lies
// inside them and the flag alone decides. A target on the NPC's own spot has a path of no length,
// which counts as clear.
TEST_F(zNPCPerceptionTest, WallNetTestsKeepToTheNet) {
    ASSERT_TRUE(LoadNets(Square(kNet, -10.0f, -10.0f, 20.0f)));
    npcAsset.WallNet = kNet;
    // Done once before the loop: the net stays through the `Detached` and `Attached` of each case.
    perception.AllAttached();
    body.npcBound.extent = {0.5f, 1.0f, 0.5f};
    struct Case {
        const char* what;
        PercNode node;
        xVec3 at;
        bool perceived;
    };
    const Case cases[] = {
        {"in walls, on the net", {InNPCWalls, {2.0f, 2.0f}}, {9.0f, 0.0f, -9.0f}, true},
        {"in walls, off the net", {InNPCWalls, {2.0f, 2.0f}}, {11.0f, 0.0f, 0.0f}, false},
        {"in walls, too high", {InNPCWalls, {2.0f, 2.0f}}, {1.0f, 3.0f, 0.0f}, false},
        {"sphere inside the net", {Sphere, {50.0f}, 0x2}, {5.0f, 0.0f, 5.0f}, true},
        {"sphere beyond the net", {Sphere, {50.0f}, 0x2}, {15.0f, 0.0f, 5.0f}, false},
        {"path clear on the net", {Sphere, {50.0f}, 0x4}, {5.0f, 0.0f, 5.0f}, true},
        {"path through the wall", {Sphere, {50.0f}, 0x4}, {15.0f, 0.0f, 0.0f}, false},
        {"target on the NPC's own spot", {Sphere, {50.0f}, 0x4}, {0.0f, 0.0f, 0.0f}, true},
    };
    for (const Case& c : cases) {
        perception.Detached(&npc.npcStatus);
        target->MoveTo(c.at);
        Attach({{eNPCPerception_TargetVisible, 2.0f, {c.node}}});
        EXPECT_EQ(Sees(), c.perceived) << c.what;
    }
}

TEST_F(zNPCPerceptionTest, AnUnknownTypeInTheRecordIsSkipped) {
    // The unknown type comes first, so the visible record after it is reached only if the reading
    // goes on past it.
    Attach({{7, 2.0f, {{Sphere, {5.0f}}}}, {eNPCPerception_TargetVisible, 2.0f, {{Sphere, {5.0f}}}}});
    EXPECT_TRUE(Sees());
}

// The player is 2 away, well within the radius of 5, so his noise level of 0 decides. It fails a
// threshold of 0.5 and meets one of 0, since equal is loud enough. An object that is no player
// goes unheard even with a negative threshold, as the shape cases above show.
TEST_F(zNPCPerceptionTest, ASoundSphereHearsOnlyAPlayerAsLoudAsItsThreshold) {
    QuietPlayer player({0.0f, 0.0f, 2.0f});
    ASSERT_EQ(player.GetNoiseLevel(), 0.0f) << "not running";
    struct Case {
        float detectionNoise;
        bool heard;
    };
    for (const Case c : {Case{0.5f, false}, Case{0.0f, true}}) {
        perception.Detached(&npc.npcStatus);
        // `Attach` would put the fixture's object into slot 0, so the same steps are written out
        // here with the player.
        perception.perceptionAsset = Record({{eNPCPerception_TargetVisible, 2.0f, {{SoundSphere, {5.0f, c.detectionNoise}}}}});
        perception.SetTarget(0, &player);
        perception.Attached(&npc.npcStatus);
        EXPECT_EQ(Sees(), c.heard) << c.detectionNoise;
    }
}

TEST_F(zNPCPerceptionTest, TheCreatorMakesAnEmptyPerceptionFromTheFactory) {
    // Has to come before the creator runs, which takes its memory from the manager's factory.
    // `SceneExit` closes it again after that memory has been returned.
    gNPCManager.ScenePrepare();
    zNPCPerceptionCreator creator;
    zNPCComponent* made = creator.Create(&zNPCManager::factory);
    ASSERT_NE(made, nullptr);
    auto* fresh = static_cast<zNPCPerception*>(made);
    EXPECT_EQ(fresh->status, zNPCPerception::Normal);
    EXPECT_EQ(fresh->perceptionAsset, nullptr);
    EXPECT_EQ(fresh->npcWallNet, nullptr);
    EXPECT_EQ(fresh->targetBitMask, 0u);
    // A negative line of sight timer counts as run out, so the first question about a fresh target
    // casts a ray and does not return the stored false.
    for (const zNPCPerceptionTarget& t : fresh->targets) {
        EXPECT_EQ(t.targetEnt, nullptr);
        EXPECT_EQ(t.losCache.LOSTimer, -0.1f);
        EXPECT_FALSE(t.losCache.isInLOS);
        for (const auto& type : t.types) {
            EXPECT_TRUE(type.isDirty);
            EXPECT_EQ(type.perceivedTimer, 3.402823e38f);
        }
    }
    // The object lies in factory memory, so it is destroyed by hand and its memory returned to the
    // same factory. `delete` would hand it to the wrong allocator.
    fresh->~zNPCPerception();
    zNPCManager::factory.DeallocMem(made);
    gNPCManager.SceneExit();
}
