/*
 * Exercises the ballistic launch calculation, the shared pool of NPCs, the spawner that draws from
 * that pool, and the behaviour-tree actions that drive the spawner. The main fixture stands in for
 * a loaded level: it registers three NPCs, a move point, a counter and a pool under their ids,
 * then points a spawner and an action builder at them. Cases send events or run actions, then read
 * what is left in the pool's reservation lists, the NPCs' flags, the spawner's counter and the
 * blackboard. An NPC is reserved first and released once it has been spawned. A last, smaller
 * fixture activates pool records from raw bytes to check the bounds of their id lists.
 */
#include "Engine/Game/zNPCGenericSpawner.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zBTActionConstant.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Game/zNPCEntity.h"
#include "Platform/Host/Harness.h"
#include "Engine/Game/zNPCBTBuilders.h"
#include "Engine/Game/zNPCBTSpawnerActions.h"
#include "Engine/Game/zNPCGenericPool.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/NPCAsset.h"
#include "Engine/Schema/NPCSpawnerLeafRecords.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Shared/ByteOrder.h"
#include "Engine/Core/x/xString.h"
#include "Source/Engine/World/EntityManager.h"
#include "tests/Engine/Game/zBTLeafTestSupport.h"
#include "tests/Source/Engine/World/WorldTestSupport.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

using Zozu::WmlTypeID;

// The expected values rest on three relations: vertical speed is sqrt(2 * g * apex), rise time is
// that speed over g, and flight is rise time plus the fall from the apex to the target. With h =
// 2, a target 20 above gets apex 20 and no fall, while one 20 below gets apex 0 and drops at once.
TEST(zNPCGenericSpawnerLaunch, TheApexFollowsTheTargetAndTheArcLandsOnIt) {
    struct Case {
        xVec3 to;
        float apex, vy, flight;
    };
    // 39.2 is 2 * 9.8 * 2, the square of the speed needed to rise 2 units under gravity 9.8.
    const float levelVy = std::sqrt(39.2f);
    const Case cases[] = {
        {{10, 0, 0}, 2.0f, levelVy, 2.0f * levelVy / 9.8f}, // symmetric arc, H = h
        {{0, 20, 0}, 20.0f, std::sqrt(2 * 9.8f * 20), std::sqrt(2 * 9.8f * 20) / 9.8f}, // no fall
        {{0, -20, 0}, 0.0f, 0.0f, std::sqrt(2 * 20 / 9.8f)}, // no rise
        {{0, 15, 0}, 15.0f, std::sqrt(2 * 9.8f * 15), std::sqrt(2 * 9.8f * 15) / 9.8f},
        {{0, -15, 0}, 0.0f, 0.0f, std::sqrt(2 * 15 / 9.8f)},
    };
    const xVec3 from{0, 0, 0};
    for (const Case& c : cases) {
        xVec3 v{};
        // The outputs start at -1 because some cases expect an apex or rise of 0; zero seeds would
        // hide an output that was never written.
        float flight = -1, apex = -1, rise = -1;
        ASSERT_TRUE(zNPCGenericSpawner::CalcLaunchVelocity(&from, &c.to, 2.0f, 9.8f, &v, &flight, &apex, &rise));
        EXPECT_NEAR(apex, c.apex, 1e-4f) << c.to.y;
        EXPECT_NEAR(v.y, c.vy, 1e-4f) << c.to.y;
        EXPECT_NEAR(rise, c.vy / 9.8f, 1e-4f) << c.to.y;
        EXPECT_NEAR(flight, c.flight, 1e-4f) << c.to.y;
        // Horizontal speed is constant, so speed times flight time must give back the distance.
        // Only the first case has any; the vertical ones check that no sideways drift appears.
        EXPECT_NEAR(v.x * flight, c.to.x, 1e-4f) << "lands on the target";
    }
    xVec3 v{};
    float flight = 0, rise = 0;
    const xVec3 to{10, 0, 0};
    // The level throw again, with no apex asked for, against worked numbers: sqrt(39.2) = 6.261
    // up, 2 * 6.261 / 9.8 = 1.278 s of flight, and 10 / 1.278 = 7.826 across.
    zNPCGenericSpawner::CalcLaunchVelocity(&from, &to, 2.0f, 9.8f, &v, &flight, nullptr, &rise);
    EXPECT_NEAR(v.y, 6.261f, 1e-3f);
    EXPECT_NEAR(flight, 1.278f, 1e-3f);
    EXPECT_NEAR(v.x, 7.826f, 1e-3f);
    // Start and target are level, so the fall lasts as long as the rise and the flight is twice
    // the rise.
    EXPECT_NEAR(v.x, 10.0f / (2.0f * rise), 1e-4f);
}

// Gravity is a divisor and the apex goes under a square root, so both need a guard. Gravity of
// zero or less is refused with false, while a negative height is raised to a usable apex and the
// throw goes ahead.
TEST(zNPCGenericSpawnerLaunch, NoGravityOrANegativeApexRiseNeverTakesARootOfANegative) {
    const xVec3 from{0, 0, 0}, to{4, 5, 0};
    // The 7s are markers: they must survive both refused calls.
    xVec3 v{7, 7, 7};
    EXPECT_FALSE(zNPCGenericSpawner::CalcLaunchVelocity(&from, &to, 2.0f, 0.0f, &v, nullptr, nullptr, nullptr));
    EXPECT_FALSE(zNPCGenericSpawner::CalcLaunchVelocity(&from, &to, 2.0f, -9.8f, &v, nullptr, nullptr, nullptr));
    EXPECT_EQ(v.x, 7.0f) << "a refused throw writes nothing";
    float apex = 0, flight = 0;
    // The target is 5 above the start, so an apex taken straight from -30 would make both the rise
    // and the fall the root of a negative number.
    ASSERT_TRUE(zNPCGenericSpawner::CalcLaunchVelocity(&from, &to, -30.0f, 9.8f, &v, &flight, &apex, nullptr));
    EXPECT_GE(apex, 5.0f) << "the apex is never below the target";
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(flight));
}

/// A pool NPC whose activation can be made to fail.
class PoolNPC final : public zNPCGeneric {
public:
    // The status is ignored and no flag is set here, so changes to present, alive and activated
    // seen in the cases come from the calling code.
    bool Activate(const zNPCStatus*) override { return !failActivation; }
    bool failActivation = false;
};

// Gives each case a world with three absent NPCs, one pool that lists them and one enabled spawner
// with a limit of 3. The handles registered here only borrow the fixture's members, which is why
// TearDown detaches them.
class zNPCGenericSpawnerTest : public WorldTest {
protected:
    // The counter is an object that exists but is not a move point; it serves the case in which an
    // id resolves to the wrong type.
    static constexpr uint64_t kPoolId = 0x500, kSpawnerId = 0x600, kMovePointId = 0x700, kCounterId = 0x701;

    void SetUp() override {
        WorldTest::SetUp();
        xMemInitAllocList();
        // What the case takes from the game's allocator lives in a memory level of its own, popped as a
        // scene's is when the case ends.
        memoryLevel_ = xMemPushBase();
        ASSERT_TRUE(client.blackboard.Setup(zBTClient::kBlackboardSlots));
        zBTFactory::SceneInit();
        for (int i = 0; i < 3; ++i) {
            records[i] = Zeroed<Zozu::NPCAsset>();
            // Every component is distinct: NPC 0 is placed at (10, 11, 12) and NPC 1 at (20, 21,
            // 22), so a position read later tells both the NPC and the axis.
            for (int k = 0; k < 3; ++k) records[i].EntAsset.Pos[k] = 10.0f * static_cast<float>(i + 1) + static_cast<float>(k);
            npcs[i].id = 0x100 + static_cast<uint64_t>(i);
            npcs[i].npcAsset = &records[i];
            // Registration looks the object up by its id, so the id has to be set first.
            Findable(&npcs[i], "NPCGeneric");
        }
        movePoint.id = kMovePointId;
        movePoint.pos = {1, 2, 3};
        counter.id = kCounterId;
        Findable(&movePoint, "MovePoint");
        Findable(&counter, "Counter");
        // The list holds an empty id at index 1 and an id that names nothing at index 2. So
        // npcs[1] sits at list index 3 and npcs[2] at index 4, and the pool's reservation lists
        // are indexed by these places, not by the npcs array.
        pool.Init(PoolRecord({0x100, 0, 0x999, 0x101, 0x102}));
        pool.id = kPoolId;
        Findable(&pool, "NPCGenericPool");

        spawnerRecord = Zeroed<Zozu::GenericSpawner>();
        spawnerRecord.enemyList = kPoolId;
        // The limit equals the number of NPCs, so spawning each of them once reaches it exactly.
        spawnerRecord.spawnLimit = 3;
        spawnerRecord.spawnDelay = 1.5f;
        spawner.id = kSpawnerId;
        spawner.npcAsset = &spawnerRecord.npc;
        spawner.assetSpawner = &spawnerRecord;
        spawner.genericPool = &pool;
        spawner.spawningEnabled = true;
        // Built actions take their NPC from the builder, so a case can put an action in another
        // NPC's tree by changing npcBase before it builds.
        builder.client = &client;
        builder.npcBase = &spawner;
    }
    void TearDown() override {
        // The objects are the test's own: the handles must not free them.
        for (World::EntityHandleBase* h : handles) h->entity = nullptr;
        // The factory's scene is closed before the memory level is popped, the reverse of the
        // order in SetUp.
        zBTFactory::SceneExit();
        globals.players = {};
        xMemPopBase(memoryLevel_);
        WorldTest::TearDown();
    }
    // The level returned by xMemPushBase, which xMemPopBase needs to drop what was allocated
    // since.
    int memoryLevel_ = 0;

    /// Registers the object under its id as a made object of `type`, as a loaded pack would.
    void Findable(xBase* object, const char* type) {
        // The handle is typed by the hash of the type name, and the object gets the same typeID,
        // so lookups that check the type see handle and object agree.
        World::EntityHandleBase* h = Handle(object->id, xStrHash(type));
        h->entity = object;
        object->typeID = h->typeID;
        handles.push_back(h);
    }

    /// A pool record listing `ids`, in the engine's memory.
    Zozu::zNPCGenericPoolAsset* PoolRecord(std::initializer_list<uint64_t> ids) {
        // One block holds the header and, straight after it, 8 bytes for each id; the five ids of
        // SetUp add 40 bytes.
        const auto bytes = static_cast<uint32_t>(sizeof(Zozu::zNPCGenericPoolAsset) + 8 * ids.size());
        auto* memory = static_cast<unsigned char*>(xMemAlloc(Memory::GlobalHeapMain, bytes, 0, eMemMgrTag_Enemy));
        std::memset(memory, 0, bytes);
        auto* asset = reinterpret_cast<Zozu::zNPCGenericPoolAsset*>(memory);
        asset->base.id = kPoolId;
        asset->base.baseType = Util::RTTID_IndexOfName("NPCGenericPool");
        asset->npcs.count = static_cast<uint32_t>(ids.size());
        // The array reference is aimed at the first byte behind the header, where the loop below
        // writes the ids.
        asset->npcs.data.Set(memory + sizeof(Zozu::zNPCGenericPoolAsset));
        unsigned char* at = memory + sizeof(Zozu::zNPCGenericPoolAsset);
        for (uint64_t id : ids) {
            // Ids in a record are big-endian, so they are stored byte by byte in that order and
            // not assigned as host integers.
            Shared::StoreBE(at, id);
            at += 8;
        }
        return asset;
    }

    // The class supplies its own kTypeID to the builder, and the check on the built object's id is
    // what backs the downcast. A null record is passed for the action that needs none.
    template <typename Action>
    Action* Build(const Zozu::ActionBase* record) {
        zBTAction* built = builder.Build(static_cast<int>(Action::kTypeID), record);
        EXPECT_EQ(built->GetTypeID(), Action::kTypeID);
        return static_cast<Action*>(built);
    }

    /// Begin, updates of `dt` until an end state, End; the end state.
    static eTaskState Run(zBTAction* action, float dt = 0.1f) {
        action->Begin();
        eTaskState state = eTaskState_Running;
        // The cap of 1000 updates, 100 s at the default step, keeps an action that never ends from
        // hanging the run; such an action comes back as Running, which the callers' expectations
        // reject.
        for (int i = 0; i < 1000 && state == eTaskState_Running; ++i) state = action->Update(dt);
        action->End();
        return state;
    }

    zBTLeafTestClient client;
    std::vector<World::EntityHandleBase*> handles;
    Zozu::NPCAsset records[3];
    PoolNPC npcs[3];
    xMovePoint movePoint;
    xBase counter;
    zNPCGenericPool pool;
    Zozu::GenericSpawner spawnerRecord;
    zNPCGenericSpawner spawner;
    zNPCBTActionBuilder builder;
};

// Ties three things together for each action: the hash of its name, the id the builder accepts and
// the kTypeID of its class. The actions are built but not run, so one zeroed record can serve for
// all four.
TEST_F(zNPCGenericSpawnerTest, TheFourActionIdsBuildTheirClasses) {
    const struct {
        const char* name;
        uint32_t id;
    } cases[] = {{"Action_NPC_GenericSpawnerInit", 0x7838E47C},
                 {"Action_NPC_InstantSpawnNPC", 0x9DB83D10},
                 {"Action_NPC_SpawnPreallocatedNPC", 0xB26F393D},
                 {"Action_NPC_Spawner_SetRotateToFaceVariable", 0x6F6FDA6B}};
    auto record = Zeroed<Zozu::Action_NPC_SpawnPreallocatedNPC>();
    for (const auto& c : cases) {
        EXPECT_EQ(WmlTypeID(c.name), c.id) << c.name;
        zBTAction* built = builder.Build(static_cast<int>(c.id), &record);
        // An assertion and not an expectation: the shared always-fail action must reach neither
        // the downcast nor the Destroy below.
        ASSERT_NE(built, static_cast<zBTAction*>(&zBTAction::gActionAlwaysFail)) << c.name;
        EXPECT_EQ(built->GetTypeID(), c.id) << c.name;
        EXPECT_EQ(static_cast<zNPCBTAction*>(built)->npcBase, &spawner);
        zBTAction::Destroy(built);
    }
    EXPECT_EQ(zNPCBT_GenericSpawnerInit_Action::kTypeID, 0x7838E47Cu);
    EXPECT_EQ(zNPCBT_InstantSpawnNPC_Action::kTypeID, 0x9DB83D10u);
    EXPECT_EQ(zNPCBT_SpawnPreallocatedNPC_Action::kTypeID, 0xB26F393Du);
    EXPECT_EQ(zNPCBT_Spawner_SetRotateToFaceVariable::kTypeID, 0x6F6FDA6Bu);
}

// The events are sent straight to the spawner by id. The nonstop pair changes only its flag and
// leaves the count at 2, whereas both enabling and disabling put the count back to 0.
TEST_F(zNPCGenericSpawnerTest, TheSwitchesSetNonstopAndEnabledAndRestartTheCount) {
    spawner.spawnCounter = 2;
    spawner.SystemEvent(nullptr, &spawner, 0xCA24C3B5, nullptr);
    EXPECT_TRUE(spawner.doNonstopSpawn);
    EXPECT_EQ(spawner.spawnCounter, 2u);
    spawner.SystemEvent(nullptr, &spawner, 0x70D021CD, nullptr);
    EXPECT_FALSE(spawner.doNonstopSpawn);
    spawner.SystemEvent(nullptr, &spawner, 0x68AE2F3A, nullptr);
    EXPECT_TRUE(spawner.spawningEnabled);
    EXPECT_EQ(spawner.spawnCounter, 0u) << "enabling restarts the count even when already enabled";
    spawner.spawnCounter = 1;
    spawner.SystemEvent(nullptr, &spawner, 0x2EABFF2D, nullptr);
    EXPECT_FALSE(spawner.spawningEnabled);
    EXPECT_EQ(spawner.spawnCounter, 0u);
}

// A request walks the list for an NPC that is not present. NPC 0 is marked present, and the two
// list places after it hold no usable id, so the first request reaches 0x101, the second 0x102 and
// the third finds none.
TEST_F(zNPCGenericSpawnerTest, ThePoolStagesOneAbsentNPCPerRequestSkippingEmptyAndUnknownIds) {
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Npc));
    npcs[0].present = true;
    testing::internal::CaptureStdout();
    zNPCGenericPool_HandleEvent(nullptr, &pool, 0x8E972D31, nullptr);
    EXPECT_TRUE(npcs[1].present && npcs[1].alive && npcs[1].activated);
    EXPECT_FALSE(npcs[2].present) << "one per request";
    zNPCGenericPool_HandleEvent(nullptr, &pool, 0x8E972D31, nullptr);
    EXPECT_TRUE(npcs[2].present);
    zNPCGenericPool_HandleEvent(nullptr, &pool, 0x8E972D31, nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    // Comparing the whole text also fixes the order, activation before staging, and shows that the
    // skipped ids and the third request print nothing.
    EXPECT_EQ(out,
              "npc 0x0000000000000101 activate -\nnpc 0x0000000000000500 staged 0x0000000000000101\n"
              "npc 0x0000000000000102 activate -\nnpc 0x0000000000000500 staged 0x0000000000000102\n")
        << "every NPC present: the third request stages nothing";
}

// A failed activation must roll back all three flags. An NPC left marked present would be passed
// over by later requests, yet here the second request picks the same NPC again.
TEST_F(zNPCGenericSpawnerTest, AFailedPoolActivationLeavesTheNPCOfferable) {
    npcs[0].failActivation = true;
    pool.ActivateNPC();
    EXPECT_FALSE(npcs[0].present || npcs[0].alive || npcs[0].activated);
    npcs[0].failActivation = false;
    pool.ActivateNPC();
    EXPECT_TRUE(npcs[0].present && npcs[0].activated);
}

// The staging point (15, 0, -15) has nothing to do with the NPC's record position (10, 11, 12).
// The frame starts turned, displaced and moving so that each part of the reset can be seen.
TEST_F(zNPCGenericSpawnerTest, TheStagedNPCStandsAtTheStagingPointUnturnedAndAtRest) {
    zNPCEntity body;
    xEntFrame frame{};
    frame.mat.right = {0, 0, 1};
    frame.mat.pos = {1, 1, 1};
    frame.vel = {3, 3, 3};
    body.frame = &frame;
    npcs[0].npcEntity = &body;
    // Already activated but not present: the pool still picks this NPC, so presence is what
    // decides.
    npcs[0].activated = true;
    pool.ActivateNPC();
    EXPECT_EQ(frame.mat.pos.x, 15.0f);
    EXPECT_EQ(frame.mat.pos.y, 0.0f);
    EXPECT_EQ(frame.mat.pos.z, -15.0f);
    EXPECT_EQ(frame.mat.right.x, 1.0f);
    EXPECT_EQ(frame.mat.up.y, 1.0f);
    EXPECT_EQ(frame.mat.at.z, 1.0f);
    EXPECT_EQ(frame.vel.x, 0.0f);
    // The previous pose is moved as well; otherwise the jump to the staging point would look like
    // motion between two frames.
    EXPECT_EQ(frame.oldmat.pos.z, -15.0f);
    // The body is local to this case while the NPC belongs to the fixture, so the pointer is
    // dropped before the body goes away.
    npcs[0].npcEntity = nullptr;
}

// A reservation is a flag and the spawner's id at the same list index. The reset event clears
// both, after which the spawner can reserve the first NPC afresh.
TEST_F(zNPCGenericSpawnerTest, AResetClearsEveryReservation) {
    EXPECT_EQ(spawner.ReserveNext(), &npcs[0]);
    EXPECT_TRUE(pool.ReservedList[0]);
    EXPECT_EQ(pool.SpawnerList[0], kSpawnerId);
    zNPCGenericPool_HandleEvent(nullptr, &pool, 0xA8B93047, nullptr);
    EXPECT_FALSE(pool.ReservedList[0]);
    EXPECT_EQ(pool.SpawnerList[0], 0u);
    EXPECT_EQ(spawner.ReserveNext(), &npcs[0]);
}

// The action copies the spawner record's delay of 1.5 into the blackboard variable that its own
// record names, and finishes in a single update. The variable has to be added beforehand for the
// value to be readable.
TEST_F(zNPCGenericSpawnerTest, InitPublishesTheSpawnDelay) {
    const uint32_t delayVar = 0xD0D0;
    client.blackboard.AddVariable<float>(delayVar, 0.0f);
    auto record = Zeroed<Zozu::Action_NPC_GenericSpawnerInit>();
    record.spawnDelayVar = delayVar;
    auto* init = Build<zNPCBT_GenericSpawnerInit_Action>(&record);
    EXPECT_EQ(init->Update(0.0f), eTaskState_Complete);
    float delay = 0;
    client.blackboard.Read<float>(delayVar, delay);
    EXPECT_EQ(delay, 1.5f);
    record.spawnDelayVar = 0xBEEF;
    EXPECT_EQ(init->Update(0.0f), eTaskState_Complete) << "a missing variable still completes";
}

// Aiming reserves an NPC and keeps it in myReservedNPC, so the later throw uses the one the
// spawner turned toward. Throws without a preceding aim reserve the next NPC themselves. The count
// runs 1, 2, 3; at 3 it goes back to 0 and spawning is switched off.
TEST_F(zNPCGenericSpawnerTest, TheNPCAimedAtIsTheOneThrownNextAndEveryRunCountsTowardTheLimit) {
    client.blackboard.AddVariable<xVec3>(NPC_VAR_ROTATE_TO_FACE_POS, xVec3{0, 0, 0});
    auto* aim = Build<zNPCBT_Spawner_SetRotateToFaceVariable>(nullptr);
    auto record = Zeroed<Zozu::Action_NPC_SpawnPreallocatedNPC>();
    record.atDistance = 2.0f;
    // With bone -1 the launch point is atDistance units in front of the spawner and not at a bone.
    record.spawnBone = -1;
    record.h0 = 2.0f;
    record.gravity = 9.8f;
    auto* thrower = Build<zNPCBT_SpawnPreallocatedNPC_Action>(&record);

    EXPECT_EQ(aim->Update(0.0f), eTaskState_Complete);
    EXPECT_EQ(spawner.myReservedNPC, &npcs[0]);
    xVec3 aimed{};
    client.blackboard.Read<xVec3>(NPC_VAR_ROTATE_TO_FACE_POS, aimed);
    // The published position is the NPC's placed position from its record, here (10, 11, 12).
    EXPECT_EQ(aimed.x, 10.0f);
    EXPECT_EQ(aimed.z, 12.0f);

    EXPECT_EQ(Run(thrower), eTaskState_Complete);
    EXPECT_TRUE(npcs[0].present && npcs[0].alive && npcs[0].activated);
    EXPECT_FALSE(pool.ReservedList[0]) << "released once spawned";
    EXPECT_EQ(spawner.spawnCounter, 1u);
    EXPECT_EQ(Run(thrower), eTaskState_Complete);
    EXPECT_TRUE(npcs[1].present);
    EXPECT_TRUE(spawner.spawningEnabled);
    EXPECT_EQ(Run(thrower), eTaskState_Complete);
    EXPECT_TRUE(npcs[2].present);
    EXPECT_FALSE(spawner.spawningEnabled) << "the third spawn reaches spawnLimit 3";
    EXPECT_EQ(spawner.spawnCounter, 0u);

    EXPECT_EQ(Run(thrower), eTaskState_Fail) << "every NPC present";
    EXPECT_EQ(spawner.spawnCounter, 0u) << "a run without an NPC does not count";
    EXPECT_EQ(aim->Update(0.0f), eTaskState_Fail);
}

// The spawner stands at (1, 0, 1) facing +z, so a distance of 2 puts the launch point at (1, 0,
// 3). Targets 20 above, level and 20 below that point give apexes of 20, 2 (the record's h0) and
// 0.
TEST_F(zNPCGenericSpawnerTest, AThrowLeavesFromInFrontOfTheSpawnerAndItsApexFollowsTheTarget) {
    zNPCEntity spawnerBody, thrownBody;
    xEntFrame spawnerFrame{}, thrownFrame{};
    spawnerFrame.mat.right = {1, 0, 0};
    spawnerFrame.mat.up = {0, 1, 0};
    spawnerFrame.mat.at = {0, 0, 1};
    spawnerFrame.mat.pos = {1, 0, 1};
    spawnerBody.frame = &spawnerFrame;
    thrownBody.frame = &thrownFrame;
    spawner.npcEntity = &spawnerBody;
    auto record = Zeroed<Zozu::Action_NPC_SpawnPreallocatedNPC>();
    record.atDistance = 2.0f;
    record.spawnBone = -1;
    record.h0 = 2.0f;
    record.gravity = 9.8f;
    auto* thrower = Build<zNPCBT_SpawnPreallocatedNPC_Action>(&record);
    struct Case {
        float targetY, maxHeight;
    };
    for (const Case& c : {Case{20.0f, 20.0f}, Case{0.0f, 2.0f}, Case{-20.0f, 0.0f}}) {
        // The NPC's record position is the target of the throw, so rewriting it moves the landing
        // point to (8, targetY, 8).
        for (int k = 0; k < 3; ++k) records[0].EntAsset.Pos[k] = k == 1 ? c.targetY : 8.0f;
        npcs[0].npcEntity = &thrownBody;
        npcs[0].present = false;
        thrower->Begin();
        ASSERT_EQ(thrower->NPCToSpawn, &npcs[0]) << c.targetY;
        EXPECT_EQ(thrower->initPos.x, 1.0f);
        EXPECT_EQ(thrower->initPos.y, 0.0f);
        EXPECT_EQ(thrower->initPos.z, 3.0f) << "two units in front of the spawner";
        EXPECT_NEAR(thrower->maxHeight, c.maxHeight, 1e-4f) << c.targetY;
        // In flight the NPC's up axis points back along the launch direction, hence the negated
        // components.
        const xVec3 v = xVec3UnitOrSelf(thrower->initVel);
        EXPECT_NEAR(thrownFrame.mat.up.x, -v.x, 1e-5f);
        EXPECT_NEAR(thrownFrame.mat.up.y, -v.y, 1e-5f);
        EXPECT_EQ(thrownFrame.mat.pos.z, 3.0f) << "the NPC starts at the launch point";
        EXPECT_EQ(thrower->Update(0.1f), eTaskState_Running);
        // The position follows the closed formula v * t - g * t * t / 2, a drop of 0.049 after 0.1
        // s. Stepping the velocity first would drop 0.098 and miss the tolerance.
        EXPECT_NEAR(thrownFrame.mat.pos.y, thrower->initVel.y * 0.1f - 0.5f * 9.8f * 0.01f, 1e-4f) << c.targetY;
        EXPECT_NEAR(thrownFrame.mat.pos.x, 1.0f + thrower->initVel.x * 0.1f, 1e-4f);
        thrower->End();
        // The throw is ended in mid-flight; giving the reservation back lets the next case's Begin
        // pick the same NPC.
        pool.Release(&npcs[0]);
    }
    spawner.npcEntity = nullptr;
    npcs[0].npcEntity = nullptr;
}

// Three spawns would switch the spawner off under the fixture's limit of 3. With 0 the count still
// rises, but it is compared with nothing that stops it.
TEST_F(zNPCGenericSpawnerTest, ALimitOfZeroNeverStopsSpawning) {
    spawnerRecord.spawnLimit = 0;
    auto record = Zeroed<Zozu::Action_NPC_InstantSpawnNPC>();
    auto* instant = Build<zNPCBT_InstantSpawnNPC_Action>(&record);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Run(instant), eTaskState_Complete);
    EXPECT_TRUE(spawner.spawningEnabled);
    EXPECT_EQ(spawner.spawnCounter, 3u);
}

TEST_F(zNPCGenericSpawnerTest, AnInstantSpawnTakesItsMovePointOrKeepsItsNPCReservedWhenTheUidNamesNone) {
    const uint32_t mpVar = 0xAB;
    client.blackboard.AddVariable<uint64_t>(mpVar, kMovePointId);
    auto record = Zeroed<Zozu::Action_NPC_InstantSpawnNPC>();
    record.MPVariableName = mpVar;
    record.SetMovePoint = 1;
    auto* instant = Build<zNPCBT_InstantSpawnNPC_Action>(&record);
    EXPECT_EQ(Run(instant), eTaskState_Complete);
    EXPECT_EQ(npcs[0].npcMovePoint, &movePoint);

    // The counter's id does resolve, but to an object that is no move point, so this checks the
    // type of what was found and not just whether the id is known.
    client.blackboard.Write<uint64_t>(mpVar, kCounterId);
    EXPECT_EQ(Run(instant), eTaskState_Fail);
    EXPECT_FALSE(npcs[1].present);
    // Index 3 is npcs[1], because the empty and the unknown id take up indices 1 and 2.
    EXPECT_TRUE(pool.ReservedList[3]) << "the NPC stays reserved";
}

// Unlike the missing move point, a failed activation gives the reservation back, so the NPC can be
// offered again.
TEST_F(zNPCGenericSpawnerTest, AFailedSpawnFailsAndLeavesTheNPCOfferable) {
    npcs[0].failActivation = true;
    auto record = Zeroed<Zozu::Action_NPC_InstantSpawnNPC>();
    auto* instant = Build<zNPCBT_InstantSpawnNPC_Action>(&record);
    EXPECT_EQ(Run(instant), eTaskState_Fail);
    EXPECT_FALSE(npcs[0].present || npcs[0].alive);
    EXPECT_FALSE(pool.ReservedList[0]);
}

// The tree's owner is a plain NPC here. Building still works; it is running the actions that
// fails, and it does so before anything in the pool is reserved.
TEST_F(zNPCGenericSpawnerTest, SpawnerActionsFailInAnotherNPCsTree) {
    builder.npcBase = &npcs[2];
    client.blackboard.AddVariable<xVec3>(NPC_VAR_ROTATE_TO_FACE_POS, xVec3{0, 0, 0});
    auto record = Zeroed<Zozu::Action_NPC_SpawnPreallocatedNPC>();
    record.gravity = 9.8f;
    EXPECT_EQ(Build<zNPCBT_Spawner_SetRotateToFaceVariable>(nullptr)->Update(0.0f), eTaskState_Fail);
    EXPECT_EQ(Run(Build<zNPCBT_SpawnPreallocatedNPC_Action>(&record)), eTaskState_Fail);
    EXPECT_EQ(Run(Build<zNPCBT_InstantSpawnNPC_Action>(&record)), eTaskState_Fail);
    EXPECT_FALSE(pool.ReservedList[0]);
}

} // namespace

namespace {

class zNPCGenericPoolRecordTest : public WorldTest {};

// The header takes 24 bytes and one 8-byte id follows, 32 in all. A count of 1 ends exactly at the
// end of the blob and is accepted; a count of 2 would need 40 bytes, so no entity is made.
TEST_F(zNPCGenericPoolRecordTest, APoolWhoseIdsRunPastItsBlobIsRefused) {
    for (uint32_t listed : {1u, 2u}) {
        RecordBytes r;
        r.U64(0x800 + listed).U32(Zozu::WmlTypeID("NPCGenericPool")).U16(0).U16(1).U32(listed).U32(24).U64(0x100);
        World::EntityHandleBase* h = Put(0x800 + listed, "NPCGenericPool", r.b);
        ASSERT_NE(h, nullptr);
        // Earlier output is dropped so that the message searched for below can only come from this
        // activation.
        ClearCaptured();
        h->Activate(Util::Referrer{});
        if (listed == 1) {
            ASSERT_NE(h->entity, nullptr) << Captured();
            EXPECT_EQ(static_cast<zNPCGenericPool*>(h->entity)->Count(), 1u);
        } else {
            EXPECT_EQ(h->entity, nullptr);
            EXPECT_NE(Captured().find("its NPC ids run past its blob"), std::string::npos) << Captured();
        }
        h->Release(Util::Referrer{});
    }
}

} // namespace
