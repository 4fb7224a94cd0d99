// Laser turrets made from their records through the loading road, with recording players in front of
// them: the set-up, the rotation limits, choosing and turning toward a target, firing, the hit roll
// and its damage, the events that cost hits, show, hide, kill and reset, riding a driver, and a whole
// behaviour tree that fires a turret's darts.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zBTActionBuilder.h"
#include "Engine/Game/zBTActionConstant.h"
#include "Engine/Game/zBTConditionBuilder.h"
#include "Engine/Game/zBTBuilder.h"
#include "Engine/Game/zBTDepot.h"
#include "Engine/Game/zBTTreeValidator.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zHitParameters.h"
#include "Engine/Game/zLaserTurret.h"
#include "Engine/Game/zLaserTurretAIActionFire.h"
#include "Engine/Game/zLaserTurretAIActionHit.h"
#include "Engine/Game/zLaserTurretAIActionLockon.h"
#include "Engine/Game/zLaserTurretAIBTConditionHasDartRemain.h"
#include "Engine/Game/zNeoDrivenLink.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zSceneServices.h"
#include "Engine/Schema/BehaviorTree.h"
#include "Engine/Schema/BiplaneEventParams.h"
#include "Engine/Schema/HazardRecords.h"
#include "Platform/Host/Harness.h"
#include "SceneObjectTestSupport.h"
#include "tests/Engine/Core/x/KitBodyTestSupport.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/xOGModel.h"
#include "tests/Engine/Core/x/RandFeed.h"

#include <cmath>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The expected trace lines further down spell these ids out in full, such as 0x0000000000009400
// for kTurretA, so changing an id here means changing those strings too. Tests that need more
// turrets add 0x9402, 0x9403 or a run from 0x9500, and ids must stay distinct within one loaded
// scene.
constexpr uint64_t kTurretA = 0x9400, kTurretB = 0x9401, kTurretSet = 0x9410, kTurretTree = 0x9411;
constexpr uint64_t kTurretMesh = 0x9430, kTurretModel = 0x9431;
constexpr float kTurretDegree = 0.017453292f;

// The settings of one turret record, with defaults that the tests count on. Three darts, two hits
// of health, a sight of 20 and a delay of 500 ms reappear as plain numbers in the expectations, so
// changing a default here changes what many tests should see.
struct TurretFields {
    uint64_t id = kTurretA;
    uint64_t model = 0;
    uint8_t flags = 1; ///< bit 0: starts visible
    uint64_t behavior = 0, laserFx = 0, hitFx = 0;
    // Counts players from 1: owner 2 stands for players_[1]. Values outside 1 to 4, such as 0 or
    // 7, mean that no player owns the turret.
    int32_t owner = 0;
    float length = 1.0f, vOffset = 0.5f, hOffset = 0.25f, eyesight = 20.0f;
    int32_t maxDart = 3, health = 2;
    // hRange is the whole arc, half of it to each side: 90 lets yaw 44 in and keeps yaw -46 out.
    // vUpper and vLower may be given in the wrong order, which one test does on purpose.
    float firePower = 1.5f, vUpper = 30.0f, vLower = -10.0f, hRange = 90.0f, rotationSpeed = 10.0f;
    int32_t fireDelay = 500;
    // The aim counts as good within asin(targetRadius / distance), so 0.5 at a distance of 10
    // allows a sine of 0.05. An accuracy of 100 hits on any roll and 0 on none.
    float targetRadius = 0.5f, accuracy = 100.0f;
};

// A turret at the origin facing +z, with no model of its own.
TestRecord TurretRecord(const TurretFields& f) {
    // The id in the label keeps the labels of several turrets apart when their records are joined
    // into one description. Both pointers in the record's first half name this label, which is
    // placed behind the turret's own fields.
    const std::string end = "tend" + std::to_string(f.id);
    std::ostringstream before, after;
    // The words written here follow the record's byte layout, so their order, widths and pads must
    // not change. The cast on flags matters: a uint8_t would be streamed as a character, not as
    // the digit the description needs.
    before << "u8 " << int(f.flags) << " 0 0 0 0 0\n  pad 2\n  u64 0\n  f32 0 0 0\n  f32 0 0 0\n  f32 1 1 1\n  pad 12\n  u64 " << f.model << " 0\n  u32 0 0\n  ptr " << end
           << "\n  ptr " << end << "\n  u16 0 0\n  u32 0\n  f32 0 0\n  u32 0 0\n  u64 0\n  u64 0\n  f32 0 0.5 0.2 0 0.05 0\n  u8 0 0 0 0\n"
           << "  u8 0 0 0 0\n  u32 0 0\n  pad 24\n  f32 0.5 5 0.5 4 0\n  pad 12";
    // The turret's own fields, in the order TurretFields declares them. The type word has to
    // change wherever integers and floats alternate, or a value would be stored with the wrong
    // bytes.
    after << "u64 " << f.behavior << " " << f.laserFx << " " << f.hitFx << "\n  s32 " << f.owner << "\n  f32 " << f.length << " " << f.vOffset << " "
          << f.hOffset << " " << f.eyesight << "\n  s32 " << f.maxDart << " " << f.health << "\n  f32 " << f.firePower << " " << f.vUpper << " "
          << f.vLower << " " << f.hRange << " " << f.rotationSpeed << "\n  s32 " << f.fireDelay << "\n  f32 " << f.targetRadius << " " << f.accuracy
          << "\n  pad 12";
    return {f.id, "LaserTurret", 1, before.str(), after.str(), {}, "label " + end};
}

// A gun model without geometry whose collision mesh is a unit box.
std::string TurretGunModelBlobs() {
    // The two blobs are joined by id: the model's record names kTurretMesh as its collision mesh.
    // A turret uses them only when its model field is kTurretModel, and Load adds them only when
    // withModel is set.
    return "blob " + std::to_string(kTurretMesh) + " CollisionMeshBlob\n  physics\n    layer 1\n    box s 0.5 0.5 0.5\n    single s\n  end\n"
           "  u64 0\n  f32 0 0 0 1 1 1\n  u32 0 0\n"
           "blob " + std::to_string(kTurretModel) + " Model\n  u16 0 0 0 0 0\n  u8 0 0\n  u16 0\n  u8 0 0\n  u32 0\n  u32 0\n  f32 0 0\n"
           "  u32 0 0\n  u64 0 " + std::to_string(kTurretMesh) + " 0\n  f32 0 0 0 0 0 0\n";
}

// A behaviour set whose root loops a sequence: darts left, lock on, fire, hit; the loop ends when a
// step fails.
std::string TurretTreeBlobs() {
    // In each node the first number is its id, and the edges are pairs of parent and child: 0 to
    // loop 1, 1 to sequence 2, and 2 to the condition 3 and the actions 4, 5 and 6. The second
    // number is the place under the parent, so the sequence runs condition 0, lock-on 1, fire 2
    // and hit 3. A new step needs its node, its place, its edge and higher counts.
    std::ostringstream d;
    // A turret's behavior field names this set, and the set names the tree by id. DepotHoldsTree
    // files the built tree under that same id, kTurretTree.
    d << "blob " << kTurretSet << " BehaviorSet\n  u32 0 0\n  u32 0 0\n  u64 " << kTurretTree << "\n  u32 0 0\n";
    d << "blob " << kTurretTree << " BehaviorTree\n  u64 " << kTurretTree << "\n  u32 1\n  ptr seq\n  u32 0 0\n  u32 0 0\n  u32 1\n  ptr loop\n"
      << "  u32 3\n  ptr acts\n  u32 1\n  ptr conds\n  u32 0 0\n  u32 6\n  ptr edges\n"
      << "  label seq\n  s32 2 0\n  u8 0\n  pad 3\n"
      << "  label loop\n  s32 1 0\n  s32 -1\n  u8 0\n  pad 3\n  pad 8\n  u8 0\n  pad 3\n"
      << "  label acts\n  s32 4 1\n  hash Action_LaserTurret_Lockon\n  ptr none\n  s32 5 2\n  hash Action_LaserTurret_Fire\n  ptr none\n"
      << "  s32 6 3\n  hash Action_LaserTurret_Hit\n  ptr none\n"
      << "  label conds\n  s32 3 0\n  u32 0\n  hash Condition_LaserTurret_HasDartRemain\n  ptr none\n  u8 0\n  pad 3\n"
      << "  label edges\n  u32 0\n  s32 0 1\n  u32 0\n  s32 1 2\n  u32 0\n  s32 2 3\n  u32 0\n  s32 2 4\n  u32 0\n  s32 2 5\n  u32 0\n  s32 2 6\n"
      << "  label none\n  u32 0 0\n";
    return d.str();
}

/// A player that records the damage it takes.
class TurretTestPlayer final : public zPlayer {
public:
    // Keeps a copy of each damage record so that a test can look at it after the action has
    // returned. No health is taken, so a player can be hit any number of times.
    bool Damage(const zCombatDamageInfo& info) override {
        hits.push_back(info);
        return true;
    }
    std::vector<zCombatDamageInfo> hits;
};

// What a player's event function was told. A biplane is hurt by an event and not through Damage,
// so its hits end up here and not in TurretTestPlayer::hits.
struct TurretHeardEvent {
    uint32_t event;
    float damage;
    int32_t source;
};
// eventFunc is a plain function pointer and cannot carry the fixture along, so the list is a
// static shared by all tests of this file. SetUp empties it for that reason.
std::vector<TurretHeardEvent>& TurretHeard() {
    static std::vector<TurretHeardEvent> heard;
    return heard;
}
// Reads any parameters as those of a biplane hit, whatever the event is, so the players must only
// be sent parameters of that layout. An event without parameters is recorded with source -1, which
// keeps it apart from a real hit without an owner, whose source is 0.
void TurretRecordEvent(xBase*, xBase*, unsigned int event, Zozu::EventAny* params) {
    const auto* hit = static_cast<const Zozu::EventActionBiplaneHit*>(params);
    TurretHeard().push_back({event, hit ? hit->damage.Get() : 0.0f, hit ? hit->source.Get() : -1});
}

// Gives each test a scene, a behaviour factory, a physics kit and four recording players. A test
// calls Load first, then Place to list players, and then either drives single leaves made by Bound
// or runs whole frames with zHazard_Update. Random rolls are supplied through Feed before the step
// that uses them.
class zLaserTurretTest : public LevelSceneObjectTest {
protected:
    void SetUp() override {
        LevelSceneObjectTest::SetUp();
        // The factory and the physics kit must be running before a test calls Load, because set-up
        // makes the behaviour tree and the gun's body. TearDown ends both before it closes the
        // base scene.
        zBTFactory::SceneInit();
        kit_.Start();
        TurretHeard().clear();
        for (int i = 0; i < 4; ++i) {
            // The players are prepared here but not yet listed in globals.players; only Place does
            // that. As PLAYER_OSRIC they take hits through Damage until a test changes eName, and
            // their ids from 0x7000 up appear in the trace lines.
            TurretTestPlayer& p = players_[i];
            p.id = 0x7000 + static_cast<uint64_t>(i);
            p.baseFlags |= kBaseEnabled;
            p.playerIndex = i;
            p.eName = PLAYER_OSRIC;
            p.eventFunc = &TurretRecordEvent;
            p.frame = &frames_[i];
            frames_[i].mat = g_I3;
        }
    }
    void TearDown() override {
        // The gun bodies and the trees' tasks go while the physics kit and the factory still run.
        for (uint64_t id : loaded_)
            if (auto* t = Find<zLaserTurret>(id)) {
                t->LaserTurretAI.Exit();
                t->turretModel.Destroy();
            }
        zNeoDrivenLink::Clear();
        // The depot and the player list are globals that point into this fixture, at treeEntry_
        // and players_. They are emptied here so that no later test follows a pointer to a
        // destroyed fixture.
        zBTDepot::depot.items = nullptr;
        zBTDepot::depot.itemCount = 0;
        globals.players = {};
        zBTFactory::SceneExit();
        kit_.Release();
        LevelSceneObjectTest::TearDown();
    }
    /// Loads the turrets (and the tree blobs when asked) and sets each up as the scene does.
    zLaserTurret* Load(std::vector<TurretFields> turrets, bool withTree = false, bool withModel = false) {
        // Returns the first turret, or null as soon as a step fails, which is why callers assert
        // on the result. The list must not be empty; further turrets are fetched with Find by
        // their ids.
        std::string description = "domain logic\nparcel P\n";
        if (withTree) description += TurretTreeBlobs();
        if (withModel) description += TurretGunModelBlobs();
        for (const TurretFields& f : turrets) description += Describe(TurretRecord(f));
        if (!LoadScene(description)) return nullptr;
        // This has to stand between loading and set-up: the tree's record is only found once the
        // scene is loaded, and the depot must hold the built tree before zHazard_Setup starts the
        // turret's behaviour.
        if (withTree && !DepotHoldsTree()) return nullptr;
        for (const TurretFields& f : turrets) {
            auto* t = Find<zLaserTurret>(f.id);
            if (!t) return nullptr;
            // Noted before the set-up, so TearDown releases this turret's tree and gun even when a
            // later turret in the list makes Load give up.
            loaded_.push_back(f.id);
            kit_.Track(t->physicsObject);
            zHazard_Setup(t);
        }
        return Find<zLaserTurret>(turrets.front().id);
    }
    /// The loaded tree, checked and built, is the depot's one item (as a scene's set-up leaves it).
    bool DepotHoldsTree() {
        World::EntityManager* manager = World::GetEntityManager();
        const World::EntityHandleBase* h = manager ? manager->FindHandle(kTurretTree) : nullptr;
        if (!h) return false;
        const auto* record = reinterpret_cast<const Zozu::BehaviorTree*>(h->Record().data);
        // The raw bytes are checked against their size before Build follows the pointers and
        // counts in them. A refused or unbuilt tree returns false, and Load then returns null.
        if (!zBTTreeValidator::Validate(record, h->Record().bytes)) return false;
        treeEntry_.item = zBTBuilder::Build(record);
        treeEntry_.sourceID = kTurretTree;
        zBTDepot::depot.items = &treeEntry_;
        zBTDepot::depot.itemCount = 1;
        return treeEntry_.item != nullptr;
    }
    /// The first `count` players listed, player i standing at `at[i]`.
    void Place(std::vector<xVec3> at) {
        // Starts an empty list on each call, so a second Place replaces the first. It takes at
        // most four positions, one for each entry of players_ and frames_. Recorded hits, eName
        // and a turret's lock are left as they were.
        globals.players = {};
        for (size_t i = 0; i < at.size(); ++i) {
            frames_[i].mat.pos = at[i];
            globals.players.playerArray[globals.players.numPlayers++] = &players_[i];
        }
    }
    // Reads the lock from the turret's blackboard, where the lock-on leaf leaves it for the hit
    // leaf. The result is null when nobody is locked.
    static zPlayer* Locked(zLaserTurret* t) {
        zPlayer* p = nullptr;
        t->LaserTurretAI.blackboard.Read<zPlayer*>(TURRET_LOCKON_PLAYER, p);
        return p;
    }
    // Sets a lock without running the lock-on leaf. A failed ASSERT here leaves only this helper
    // and marks the test as failed; the calling test goes on.
    static void Lock(zLaserTurret* t, zPlayer* p) { ASSERT_TRUE(t->LaserTurretAI.blackboard.Write<zPlayer*>(TURRET_LOCKON_PLAYER, p)); }
    /// A point at `distance` from the origin, `yaw` degrees to the side of +z and `elevation` up.
    static xVec3 At(float distance, float yaw, float elevation) {
        // Positive yaw leans toward +x. At(10, 0, 30) is about (0, 5, 8.66), and At(20, 0, 0) is
        // exactly (0, 0, 20), which the test at the very edge of sight depends on.
        const float y = yaw * kTurretDegree, e = elevation * kTurretDegree;
        return {distance * std::cos(e) * std::sin(y), distance * std::sin(e), distance * std::cos(e) * std::cos(y)};
    }
    template <typename Leaf>
    static Leaf Bound(zLaserTurret* t) {
        // Gives a leaf the turret and the client that the turret's own builders would give it, so
        // one step can be driven by hand without a tree.
        Leaf leaf;
        leaf.SetTurret(t);
        leaf.SetBTClient(&t->LaserTurretAI);
        return leaf;
    }
    /// Captured trace lines of the given categories while `run` runs.
    template <typename Run>
    static std::vector<std::string> Traced(uint64_t traces, Run run) {
        // Only one capture of stdout can be open at a time, so calls to Traced must not be nested.
        // The lone dash written first is dropped again below, so a run that traces nothing gives
        // an empty list.
        testing::internal::CaptureStdout();
        std::fputs("-\n", stdout);
        Host::GetHarness().SetTraces(traces);
        run();
        Host::GetHarness().SetTraces(0);
        std::istringstream out(testing::internal::GetCapturedStdout());
        std::vector<std::string> lines;
        for (std::string line; std::getline(out, line);)
            if (line != "-") lines.push_back(line);
        return lines;
    }
    static int Count(const std::vector<std::string>& lines, const std::string& what) {
        int n = 0;
        // Adds one for each line that holds the text, however often it occurs within that line.
        for (const std::string& l : lines) n += l.find(what) != std::string::npos;
        return n;
    }

    KitBodies kit_;
    std::vector<uint64_t> loaded_;
    // The depot keeps a pointer to this entry, so it has to live as long as the test and cannot be
    // a local of DepotHoldsTree.
    zDepot<zBT>::ItemEntry treeEntry_{};
    TurretTestPlayer players_[4];
    xEntFrame frames_[4]{};
};

TEST_F(zLaserTurretTest, SetupFillsDartsAndHealthRegistersTheLockVariableAndOrdersACopyOfTheElevationLimits) {
    TurretFields swapped;
    swapped.id = kTurretB;
    swapped.vUpper = -10.0f;
    swapped.vLower = 30.0f;
    zLaserTurret* t = Load({TurretFields{}, swapped});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->dartRemain, 3);
    EXPECT_EQ(t->lifeRemain, 2);
    // These are two separate flags: visible is the turret's own state, while IsVisible answers for
    // the entity model.
    EXPECT_TRUE(t->visible);
    EXPECT_FALSE(t->IsVisible()) << "the entity model stays hidden; only the gun body is drawn";
    EXPECT_EQ(t->LaserTurretAI.blackboard.GetVariableType(0x6E04269F), eVarType_zPlayerPtr);
    EXPECT_EQ(Locked(t), nullptr);

    zLaserTurret* b = Find<zLaserTurret>(kTurretB);
    EXPECT_EQ(b->vUpperAngle, 30.0f);
    EXPECT_EQ(b->vLowerAngle, -10.0f);
    EXPECT_EQ(b->turretAsset->VUpperAngle.Get(), -10.0f) << "the loaded record keeps its values";
    EXPECT_EQ(b->turretAsset->VLowerAngle.Get(), 30.0f);
    zLaserTurretAIActionLockon lockon = Bound<zLaserTurretAIActionLockon>(b);
    // Elevation 25 passes only because the copied limits were put in order as -10 to 30. Taken as
    // written, with a lower limit of 30 and an upper of -10, no angle could satisfy both.
    EXPECT_TRUE(lockon.isInsideRotationBoundary(At(10, 0, 25)));
    EXPECT_FALSE(lockon.isInsideRotationBoundary(At(10, 0, -20)));
}

TEST_F(zLaserTurretTest, TheTurretsBuildersMakeItsLeavesByTheirTypeIdsBoundToIt) {
    zLaserTurret* t = Load({TurretFields{}});
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->LaserTurretAI.actionBuilder, nullptr);
    ASSERT_NE(t->LaserTurretAI.conditionBuilder, nullptr);
    for (uint32_t id : {0xA8EDDAB7u, 0xC7EA58EBu, 0x400FFDF6u}) {
        zBTAction* a = t->LaserTurretAI.actionBuilder->Build(static_cast<int>(id), nullptr);
        // The shared always-fail action is what must not come back here. The ASSERT stops the test
        // before the cast to a turret action below and before Destroy is called on something that
        // was not built for this turret.
        ASSERT_NE(a, static_cast<zBTAction*>(&zBTAction::gActionAlwaysFail)) << std::hex << id;
        EXPECT_EQ(a->GetTypeID(), id);
        EXPECT_EQ(a->GetBTFamily(), eBT_VYRN_LASER_TURRET_FAMILY);
        EXPECT_EQ(static_cast<zLaserTurretAIAction*>(a)->turret, t);
        EXPECT_EQ(a->btClient, &t->LaserTurretAI);
        zBTAction::Destroy(a);
    }
    // The test owns what the builders return: actions go back through zBTAction::Destroy, the
    // condition through its own builder. Evaluate is true because set-up filled three darts.
    zBTCondition* c = t->LaserTurretAI.conditionBuilder->Build(static_cast<int>(0x62C1E675u), nullptr);
    EXPECT_EQ(c->GetTypeID(), 0x62C1E675u);
    EXPECT_EQ(static_cast<zLaserTurretAIBTCondition*>(c)->turret, t);
    EXPECT_TRUE(c->Evaluate());
    t->LaserTurretAI.conditionBuilder->Destroy(c);
}

TEST_F(zLaserTurretTest, TheRotationBoundaryHoldsTheHorizontalArcAndTheElevationLimits) {
    struct Limits {
        float hRange, vUpper, vLower;
    };
    struct Case {
        Limits limits;
        float yaw, elevation;
        bool inside;
    };
    // An arc of 360 lets every yaw in, and an arc of 0 only straight ahead, so yaw 1 already
    // fails. The last rows put both limits on one side of the horizon: with 20 to 40, elevation 10
    // is too low, and with -30 to -5, elevation 0 is too high.
    const Case cases[] = {
        {{90, 30, -10}, 0, 29, true},   {{90, 30, -10}, 0, 31, false}, {{90, 30, -10}, 0, -9, true},  {{90, 30, -10}, 0, -11, false},
        {{90, 30, -10}, 44, 0, true},   {{90, 30, -10}, -46, 0, false}, {{360, 30, -10}, 180, 0, true}, {{360, 30, -10}, -120, 10, true},
        {{0, 30, -10}, 0, 10, true},    {{0, 30, -10}, 1, 0, false},   {{90, 40, 20}, 0, 30, true},    {{90, 40, 20}, 0, 10, false},
        {{90, 40, 20}, 0, -5, false},   {{90, -5, -30}, 0, -20, true}, {{90, -5, -30}, 0, 0, false},   {{90, -5, -30}, 0, -40, false},
    };
    // Each case gets a turret of its own, since the limits are read from the record at set-up. The
    // ids run from 0x9500 to 0x950F.
    std::vector<TurretFields> turrets;
    for (size_t i = 0; i < std::size(cases); ++i) {
        TurretFields f;
        f.id = 0x9500 + i;
        f.hRange = cases[i].limits.hRange;
        f.vUpper = cases[i].limits.vUpper;
        f.vLower = cases[i].limits.vLower;
        turrets.push_back(f);
    }
    ASSERT_NE(Load(turrets), nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        zLaserTurret* t = Find<zLaserTurret>(0x9500 + i);
        zLaserTurretAIActionLockon lockon = Bound<zLaserTurretAIActionLockon>(t);
        EXPECT_EQ(lockon.isInsideRotationBoundary(At(10, c.yaw, c.elevation)), c.inside)
            << "arc " << c.limits.hRange << " limits " << c.limits.vLower << ".." << c.limits.vUpper << " at yaw " << c.yaw << " elevation " << c.elevation;
    }
}

TEST_F(zLaserTurretTest, TheAlignedTestIsTheConeOfTheTargetSphere) {
    xMat4x3 m{};
    m.right = {1, 0, 0};
    m.up = {0, 1, 0};
    m.at = {0, 0, 1};
    EXPECT_TRUE(zLaserTurretAligned(m, {0, 0, 10}, 0.5f)) << "straight at the target";
    // With radius 0.5 at distance 10 the cone is about 2.87 degrees wide on each side. An offset
    // of 0.4 is about 2.29 degrees off and passes; 0.6 is about 3.43 degrees off and fails.
    EXPECT_TRUE(zLaserTurretAligned(m, {0.4f, 0, 10}, 0.5f)) << "within asin(0.05)";
    EXPECT_FALSE(zLaserTurretAligned(m, {0.6f, 0, 10}, 0.5f));
    // Here the radius divided by the distance is 1.25, which has no arcsine, so the test fails
    // although the gun points straight at the target.
    EXPECT_FALSE(zLaserTurretAligned(m, {0, 0, 0.4f}, 0.5f)) << "a target nearer than its radius never passes";
    EXPECT_TRUE(zLaserTurretAligned(m, {0, 0, 0}, 0.5f)) << "a target at the gun has no direction to turn to";
}

TEST_F(zLaserTurretTest, LockOnChoosesTheNearestPlayerStrictlyInSightSkippingTheOwnerAndTheEarlierOnATie) {
    TurretFields owned;
    owned.id = kTurretB;
    owned.owner = 2;
    zLaserTurret* t = Load({TurretFields{}, owned});
    ASSERT_NE(t, nullptr);
    zLaserTurretAIActionLockon lockon = Bound<zLaserTurretAIActionLockon>(t);

    Place({At(20, 0, 0)});
    lockon.Begin();
    EXPECT_EQ(Locked(t), nullptr) << "a player at exactly the eyesight radius is not seen";
    // Choosing needs a distance below 20, but keeping a lock allows 20 itself. The lock is written
    // by hand because Begin has just declined to choose this player. He stands straight ahead, so
    // Update completes at once.
    frames_[0].mat.pos = At(20, 0, 0);
    Lock(t, &players_[0]);
    EXPECT_EQ(lockon.Update(0.1f), eTaskState_Complete) << "but a locked one there is not lost";

    // The player at distance 5 is nearest but stands 60 degrees up, beyond the limit of 30. The
    // two at distance 8 are mirror images and exactly equally far, so the lower index wins.
    Place({At(12, 0, 0), At(8, 30, 0), At(8, -30, 0), At(5, 0, 60)});
    lockon.Begin();
    EXPECT_EQ(Locked(t), &players_[1]) << "nearest within the limits, the earlier of two at the same distance";

    zLaserTurret* b = Find<zLaserTurret>(kTurretB);
    zLaserTurretAIActionLockon ownedLockon = Bound<zLaserTurretAIActionLockon>(b);
    // Player index 1 is nearer, at 6 against 12, but he owns this turret, so the farther one is
    // chosen.
    Place({At(12, 0, 0), At(6, 0, 0)});
    ownedLockon.Begin();
    EXPECT_EQ(Locked(b), &players_[0]) << "the turret of player 2 never targets the second player";

    // Distance 30 is beyond the sight of 20. Begin also drops the lock left from the earlier
    // choice, so Update has no target and fails.
    Place({At(30, 0, 0)});
    lockon.Begin();
    EXPECT_EQ(Locked(t), nullptr);
    EXPECT_EQ(lockon.Update(0.1f), eTaskState_Fail) << "nobody locked";
}

TEST_F(zLaserTurretTest, LockOnTurnsTheGunOnItsSpringTellingItsLinksOnceAndFailsOutsideTheLimits) {
    zLaserTurret* t = Load({TurretFields{}});
    ASSERT_NE(t, nullptr);
    zLaserTurretAIActionLockon lockon = Bound<zLaserTurretAIActionLockon>(t);
    Place({At(10, 40, 10)});
    std::vector<eTaskState> states;
    const auto lines = Traced(static_cast<uint64_t>(Host::Trace::Events), [&] {
        lockon.Begin();
        // Steps until the first state other than Running. The cap of 60 steps, six seconds, ends
        // the test if the spring never settles.
        for (int i = 0; i < 60 && (states.empty() || states.back() == eTaskState_Running); ++i) states.push_back(lockon.Update(0.1f));
        lockon.End();
    });
    ASSERT_EQ(Locked(t), &players_[0]);
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states.front(), eTaskState_Running);
    EXPECT_EQ(states.back(), eTaskState_Complete) << "the spring brings the gun round to him";
    const xMat4x3& m = t->frame->mat;
    const xVec3 to = xVec3UnitOrSelf(At(10, 40, 10));
    // The same cone as in the aligned test: radius 0.5 at distance 10 gives a sine of 0.05, so the
    // cosine must be about 0.99875, less a little slack for rounding.
    EXPECT_GT(xVec3Dot(m.at, to), std::cos(std::asin(0.05f)) - 1e-4f);
    EXPECT_EQ(m.pos.x, 0.0f);
    EXPECT_EQ(m.pos.z, 0.0f);
    EXPECT_EQ(Count(lines, "Turret_Start_Turning"), 1) << "turning started, once";
    EXPECT_EQ(Count(lines, "Turret_Stop_Turning"), 1) << "turning stopped at the end";

    // Aligned at once: no turning, no events.
    const auto quiet = Traced(static_cast<uint64_t>(Host::Trace::Events), [&] {
        // The gun still points at the player from the run above, so the leaf is done on its first
        // update and End has no turning to announce.
        lockon.Begin();
        EXPECT_EQ(lockon.Update(0.1f), eTaskState_Complete);
        lockon.End();
    });
    EXPECT_EQ(Count(quiet, "Turret_Start_Turning") + Count(quiet, "Turret_Stop_Turning"), 0);

    lockon.Begin();
    frames_[0].mat.pos = At(10, -80, 0);
    EXPECT_EQ(lockon.Update(0.1f), eTaskState_Fail) << "he left the arc";
    // Yaw 40 is back inside the arc, so only the distance of 25 against a sight of 20 can make
    // this update fail.
    frames_[0].mat.pos = At(25, 40, 10);
    EXPECT_EQ(lockon.Update(0.1f), eTaskState_Fail) << "he left sight";
}

TEST_F(zLaserTurretTest, FireSpendsADartAndWaitsTheDelayWithOrWithoutItsEffect) {
    zLaserTurret* t = Load({TurretFields{}});
    ASSERT_NE(t, nullptr);
    // The count is shared by all users of the spawn points, so the test compares it with its value
    // before the shot and does not expect zero.
    const int lent = zFXScriptSpawnPtMgr::LentCount();
    zLaserTurretAIActionFire fire = Bound<zLaserTurretAIActionFire>(t);
    fire.Begin();
    // The dart is spent in Begin, not when the wait ends. The wait then adds up the frame times:
    // 0.2 and 0.4 seconds are short of 500 ms, 0.6 is past it.
    EXPECT_EQ(t->dartRemain, 2);
    EXPECT_EQ(fire.fxAsset, nullptr);
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), lent) << "no laser effect named, no spawn point borrowed";
    EXPECT_EQ(fire.Update(0.2f), eTaskState_Running);
    EXPECT_EQ(fire.Update(0.2f), eTaskState_Running);
    EXPECT_EQ(fire.Update(0.2f), eTaskState_Complete) << "500 ms";
    fire.Begin();
    EXPECT_EQ(t->dartRemain, 1);
    EXPECT_EQ(fire.Update(0.2f), eTaskState_Running) << "the timer starts again with each shot";
}

TEST_F(zLaserTurretTest, DartsCountDownToAFalseConditionUnlessThereAreNoneOrTheyAreNegative) {
    TurretFields none, negative;
    none.id = kTurretB;
    none.maxDart = 0;
    negative.id = 0x9402;
    negative.maxDart = -1;
    zLaserTurret* t = Load({TurretFields{}, none, negative});
    ASSERT_NE(t, nullptr);
    zLaserTurretAIBTConditionHasDartRemain has;
    zLaserTurretAIActionFire fire = Bound<zLaserTurretAIActionFire>(t);
    has.SetTurret(t);
    int shots = 0;
    // The limit of ten ends the loop if the condition never turns false; the expected count is the
    // three darts of the record.
    while (has.Evaluate() && shots < 10) {
        fire.Begin();
        ++shots;
    }
    EXPECT_EQ(shots, 3);
    has.SetTurret(Find<zLaserTurret>(kTurretB));
    EXPECT_FALSE(has.Evaluate());
    zLaserTurret* n = Find<zLaserTurret>(0x9402);
    has.SetTurret(n);
    zLaserTurretAIActionFire fireN = Bound<zLaserTurretAIActionFire>(n);
    // A turret set up with -1 darts still may fire after five shots, whereas one set up with 0 may
    // not fire at all.
    for (int i = 0; i < 5; ++i) fireN.Begin();
    EXPECT_TRUE(has.Evaluate());
    has.SetTurret(nullptr);
    EXPECT_FALSE(has.Evaluate());
}

TEST_F(zLaserTurretTest, TheHitRollNeverReachesAHundred) {
    // The roll maps 32 random bits to 0 up to just under 100, so half the range, 0x80000000, gives
    // 50. The highest value comes so close to 100 that it would round to 100 as a float, which is
    // why the comparison uses doubles. Staying below 100 is what lets accuracy 100 hit every time.
    EXPECT_LT(zLaserTurretHitRoll(0xFFFFFFFFu), 100.0);
    EXPECT_EQ(zLaserTurretHitRoll(0), 0.0);
    EXPECT_EQ(zLaserTurretHitRoll(0x80000000u), 50.0);
}

TEST_F(zLaserTurretTest, HitRollsAgainstAccuracyAndDamagesTheLockedPlayerByHisCharacter) {
    TurretFields never, biplaneOwner, noOwner;
    never.id = kTurretB;
    never.accuracy = 0.0f;
    biplaneOwner.id = 0x9402;
    biplaneOwner.owner = 2;
    noOwner.id = 0x9403;
    noOwner.owner = 7;
    zLaserTurret* t = Load({TurretFields{}, never, biplaneOwner, noOwner});
    ASSERT_NE(t, nullptr);
    Place({At(10, 0, 0)});
    Lock(t, &players_[0]);
    zLaserTurretAIActionHit hit = Bound<zLaserTurretAIActionHit>(t);
    const auto lines = Traced(static_cast<uint64_t>(Host::Trace::Hazard), [&] {
        // Feeds the highest possible roll, the hardest case for an accuracy of 100. The miss below
        // feeds 0, the easiest roll, and accuracy 0 must still fail, so the roll has to be
        // strictly below the accuracy.
        Feed({0xFFFFFFFFu});
        hit.Begin();
    });
    EXPECT_EQ(hit.Update(0.1f), eTaskState_Complete);
    ASSERT_EQ(players_[0].hits.size(), 1u) << "accuracy 100 hits on the highest roll";
    const zCombatDamageInfo& info = players_[0].hits[0];
    EXPECT_EQ(info.flags, 0u);
    EXPECT_EQ(info.from, t);
    EXPECT_EQ(info.damage, 1.5f);
    EXPECT_EQ(info.source, eHitSourceENEMY_LIGHT);
    EXPECT_EQ(static_cast<int>(info.source), 11);
    EXPECT_EQ(info.target, zHT_GENERAL);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "hazard 0x0000000000009400 fire 0x0000000000007000 hit");

    zLaserTurret* b = Find<zLaserTurret>(kTurretB);
    Lock(b, &players_[0]);
    zLaserTurretAIActionHit missing = Bound<zLaserTurretAIActionHit>(b);
    const auto missed = Traced(static_cast<uint64_t>(Host::Trace::Hazard), [&] {
        Feed({0u});
        missing.Begin();
    });
    EXPECT_EQ(players_[0].hits.size(), 1u) << "accuracy 0 never hits";
    ASSERT_EQ(missed.size(), 1u);
    EXPECT_EQ(missed[0], "hazard 0x0000000000009401 fire 0x0000000000007000 miss");

    // The same player now counts as a biplane, so the two hits arrive as events in TurretHeard and
    // his list of Damage calls stays at one.
    players_[0].eName = PLAYER_BIPLANE;
    for (uint64_t id : {uint64_t{0x9402}, uint64_t{0x9403}}) {
        zLaserTurret* p = Find<zLaserTurret>(id);
        Lock(p, &players_[0]);
        zLaserTurretAIActionHit planeHit = Bound<zLaserTurretAIActionHit>(p);
        Feed({0u});
        planeHit.Begin();
    }
    ASSERT_EQ(TurretHeard().size(), 2u);
    EXPECT_EQ(TurretHeard()[0].event, 0xB1BA1C35u);
    EXPECT_EQ(TurretHeard()[0].damage, 1.5f);
    EXPECT_EQ(TurretHeard()[0].source, 0x2F) << "the second player's biplane hit source";
    EXPECT_EQ(TurretHeard()[1].source, 0) << "an owner index outside 1 to 4 is no owner";
    EXPECT_EQ(players_[0].hits.size(), 1u);

    players_[0].eName = PLAYER_HOUSE;
    // A roll of 0 would hit, so it is the character alone that keeps both lists unchanged.
    Feed({0u});
    hit.Begin();
    EXPECT_EQ(players_[0].hits.size(), 1u) << "other characters take no damage";
    EXPECT_EQ(TurretHeard().size(), 2u);

    Lock(t, nullptr);
    // Without a lock the action ends before it reports anything, not even a miss.
    const auto nobody = Traced(static_cast<uint64_t>(Host::Trace::Hazard), [&] { hit.Begin(); });
    EXPECT_TRUE(nobody.empty());
}

TEST_F(zLaserTurretTest, DamageCostsOneHitAPlayersHitToosKillingHidesItAndResetBringsItBack) {
    TurretFields immortal, negative;
    immortal.id = kTurretB;
    immortal.health = 0;
    negative.id = 0x9402;
    negative.health = -1;
    zLaserTurret* t = Load({TurretFields{}, immortal, negative});
    ASSERT_NE(t, nullptr);
    xBase stranger{};
    Zozu::EventActionBiplaneHit big{};
    big.damage = 100.0f;
    // This event costs health only when a player sends it. The other one, 0xB1BA1C35, counts from
    // any sender, and its damage of 100 takes one hit just like an event without parameters.
    zLaserTurretEventWrapper(&stranger, t, 0x00130037, nullptr);
    EXPECT_EQ(t->lifeRemain, 2) << "a \"Hit\" from another than a player";
    zLaserTurretEventWrapper(&players_[0], t, 0x00130037, nullptr);
    EXPECT_EQ(t->lifeRemain, 1);
    zLaserTurretEventWrapper(&stranger, t, 0xB1BA1C35, &big);
    EXPECT_EQ(t->lifeRemain, 0) << "one hit whatever the damage";
    EXPECT_FALSE(t->visible) << "killed";
    zLaserTurretEventWrapper(&stranger, t, 0xB1BA1C35, nullptr);
    // A dead turret stays at 0. Further hits must not carry it down to -1, the value of a turret
    // that damage cannot wear down.
    EXPECT_EQ(t->lifeRemain, 0);

    zLaserTurretEventWrapper(nullptr, t, 0xA8B93047, nullptr);
    EXPECT_EQ(t->lifeRemain, 2);
    EXPECT_EQ(t->dartRemain, 3);
    EXPECT_TRUE(t->visible);
    zLaserTurretEventWrapper(nullptr, t, 0xAE72E9E5, nullptr);
    EXPECT_FALSE(t->visible);
    zLaserTurretEventWrapper(nullptr, t, 0x27858BA2, nullptr);
    EXPECT_TRUE(t->visible);
    zLaserTurretEventWrapper(nullptr, t, 0x0934B2CB, nullptr);
    EXPECT_EQ(t->lifeRemain, 0);
    EXPECT_FALSE(t->visible);

    zLaserTurret* b = Find<zLaserTurret>(kTurretB);
    zLaserTurretEventWrapper(&stranger, b, 0xB1BA1C35, nullptr);
    // Its count is 0, the same as that of a killed turret, so only the visible flag tells the two
    // apart.
    EXPECT_EQ(b->lifeRemain, 0);
    EXPECT_TRUE(b->visible) << "no health is never killed by damage";
    zLaserTurret* n = Find<zLaserTurret>(0x9402);
    zLaserTurretEventWrapper(&stranger, n, 0xB1BA1C35, nullptr);
    EXPECT_EQ(n->lifeRemain, -1);
    EXPECT_TRUE(n->visible);
}

TEST_F(zLaserTurretTest, OnlyTheGunModelIsDrawnAsTheTurretIsShownHiddenKilledAndResetAndItsBodyFollowsTheFrame) {
    TurretFields shown, hidden;
    shown.model = hidden.model = kTurretModel;
    hidden.id = kTurretB;
    hidden.flags = 0;
    zLaserTurret* t = Load({shown, hidden}, false, true);
    ASSERT_NE(t, nullptr);
    World::xOGModel* gun = t->turretModel.renderModel;
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(t->turretModel.physicsRigidBody, nullptr);
    EXPECT_EQ(KitBodies::LayerOf(*t->turretModel.physicsRigidBody), eFixedNoCamLayer);
    EXPECT_EQ(t->turretModel.physicsRigidBody->motionType(), PhysicsKit::MotionType::Keyframed);
    EXPECT_EQ(t->turretModel.physicsRigidBody->mass(), 10.0f);
    EXPECT_TRUE(gun->shown);
    ASSERT_NE(t->ogModel, nullptr);
    EXPECT_FALSE(t->ogModel->shown) << "the entity's own model is never drawn";
    zLaserTurret* b = Find<zLaserTurret>(kTurretB);
    ASSERT_NE(b->turretModel.renderModel, nullptr);
    EXPECT_FALSE(b->turretModel.renderModel->shown) << "a turret that starts invisible";

    // Only the frame is moved here; the update has to carry the new place over to the gun's
    // keyframed body.
    t->frame->mat.pos = {1, 2, 3};
    zHazard_Update(t, nullptr, 1.0f / 60.0f);
    const xVec3 at = t->turretModel.GetPhysicsPosition();
    EXPECT_EQ(at.x, 1.0f);
    EXPECT_EQ(at.y, 2.0f);
    EXPECT_EQ(at.z, 3.0f);

    // The order matters: hide, show, kill, reset. Each event finds the gun in the opposite state,
    // so each has to change it and none can pass by doing nothing.
    for (const auto& [event, drawn] : std::vector<std::pair<uint32_t, bool>>{{0xAE72E9E5, false}, {0x27858BA2, true}, {0x0934B2CB, false}, {0xA8B93047, true}}) {
        zLaserTurretEventWrapper(nullptr, t, event, nullptr);
        EXPECT_EQ(gun->shown, drawn) << std::hex << event;
    }
    EXPECT_EQ(t->lifeRemain, 2) << "a killed turret comes back drawn and alive with the reset";
}

TEST_F(zLaserTurretTest, DrivenByALiveEntityTheAimFollowsTheDriverAndTheTurretKeepsItsRestPlace) {
    TurretFields rider;
    rider.id = kTurretB;
    zLaserTurret* driver = Load({TurretFields{}, rider});
    ASSERT_NE(driver, nullptr);
    zLaserTurret* t = Find<zLaserTurret>(kTurretB);
    t->frame->mat.pos = {0, 0, 5};
    // The resting matrix is set along with the frame, since both are compared after the drive and
    // both must start from the same place, 5 ahead of the driver.
    t->MatAfterDriven.pos = {0, 0, 5};
    // The layout of the event's parameters as the turret reads them: eight flag bytes, then the
    // driver's id. The struct is passed by a cast, so the id must stay at offset 8.
    struct DrivenByParams {
        uint8_t flags[8];
        BE<uint64_t> driver;
    } params{};
    params.driver = 0x9999;
    zLaserTurretEventWrapper(nullptr, t, 0x3FE52B13, reinterpret_cast<Zozu::EventAny*>(&params));
    EXPECT_EQ(t->DriveGetDriver(), nullptr) << "an id naming no live object carries nothing";

    params.driver = kTurretA;
    zLaserTurretEventWrapper(nullptr, t, 0x3FE52B13, reinterpret_cast<Zozu::EventAny*>(&params));
    ASSERT_NE(t->DriveGetDriver(), nullptr);
    EXPECT_EQ(t->DriveGetDriver()->driver, driver);
    // The driver turns a quarter about y and moves 10 along x.
    xMat4x3 turned{};
    const xVec3 quarter{3.14159265f / 2.0f, 0, 0};
    xMat3x3Euler(&turned, &quarter);
    turned.pos = {10, 0, 0};
    driver->frame->mat = turned;
    // DriveMoved only reports the driver's move; ProcessMoves then carries the riders along.
    // Without both calls the rider would stay where it was.
    driver->DriveMoved();
    zNeoDrivenLink::ProcessMoves(0.1f);
    // The rider stood 5 in front of the driver, so it must end 5 along the driver's new forward
    // axis, shifted by the driver's new position.
    const xVec3 rest = xVec3Sum(xVec3Scaled(turned.at, 5.0f), turned.pos);
    for (const xVec3* p : {&t->MatAfterDriven.pos, &t->frame->mat.pos}) {
        EXPECT_NEAR(p->x, rest.x, 1e-4f);
        EXPECT_NEAR(p->z, rest.z, 1e-4f);
    }
    EXPECT_NEAR(xVec3Dot(t->frame->mat.at, turned.at), 1.0f, 1e-4f) << "the aim turned with the driver";
    EXPECT_NEAR(xVec3Dot(t->MatAfterDriven.at, turned.at), 1.0f, 1e-4f);
}

TEST_F(zLaserTurretTest, ATreeLocksOnFiresAndHitsOncePerDartUntilTheDartsRunOut) {
    TurretFields f;
    f.behavior = kTurretSet;
    // The short delay lets three shots, with the turning before the first, fit into the 240
    // frames, which are four seconds.
    f.fireDelay = 100;
    zLaserTurret* t = Load({f}, true);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->LaserTurretAI.treeSet.root, nullptr);
    Place({At(10, 20, 5)});
    const auto lines = Traced(static_cast<uint64_t>(Host::Trace::Hazard), [&] {
        for (int frame = 0; frame < 240; ++frame) {
            // The roll is fed again on every frame because the test does not know in which frame
            // the tree reaches its hit step. A 0 makes each shot a hit.
            Feed({0u});
            zHazard_Update(t, nullptr, 1.0f / 60.0f);
        }
    });
    EXPECT_EQ(t->dartRemain, 0);
    EXPECT_EQ(players_[0].hits.size(), 3u) << "MaxDart 3 gives three shots";
    EXPECT_EQ(Count(lines, "hazard 0x0000000000009400 fire 0x0000000000007000 hit"), 3);

    // The debug reset sets the turret up again from its record and restarts its tree.
    zLaserTurretEventWrapper(nullptr, t, 0x389E01C0, nullptr);
    EXPECT_EQ(t->dartRemain, 3);
    for (int frame = 0; frame < 240; ++frame) {
        Feed({0u});
        zHazard_Update(t, nullptr, 1.0f / 60.0f);
    }
    EXPECT_EQ(players_[0].hits.size(), 6u);

    // Hidden, the turret neither moves its gun nor runs its tree.
    zLaserTurretEventWrapper(nullptr, t, 0xA8B93047, nullptr);
    // The reset just before filled the darts again. With none left, the turret could not fire
    // anyway, and the unchanged three darts below would prove nothing about being hidden.
    zLaserTurretEventWrapper(nullptr, t, 0xAE72E9E5, nullptr);
    for (int frame = 0; frame < 60; ++frame) zHazard_Update(t, nullptr, 1.0f / 60.0f);
    EXPECT_EQ(t->dartRemain, 3);
    EXPECT_EQ(players_[0].hits.size(), 6u);
}

} // namespace
