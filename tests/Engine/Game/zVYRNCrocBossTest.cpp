// The croc boss's nodes: the hunt for the closest player in the water of its wall net, the target
// beyond that player, the bite and knock-out contacts, the drift point and the drift itself.
#include "Engine/Game/zVYRNCrocBoss.h"

#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zFactory.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBTBuilders.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Game/zNPCSingleSteering.h"
#include "Engine/Game/zNPCSnakeBTActions.h"
#include "Engine/Game/zNPCTemplate.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Schema/WmlTypeID.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/World/xOGModel.h"
#include "tests/Engine/Game/WallNetTestSupport.h"
#include "tests/Engine/Game/zBTLeafTestSupport.h"

#include <cmath>
#include <vector>

namespace {

// The wall net's id in the loaded data. The drift test also uses it as an id that exists but is
// not a move point.
constexpr uint64_t kCrocNet = 0x300;
constexpr unsigned int kCrocFactoryBytes = 64 * 1024;

/// A player whose hits, death and events the test sees.
class CrocPrey : public zPlayer {
public:
    CrocPrey() {
        baseFlags |= kBaseEnabled;
        eventFunc = &Record;
    }
    bool IsDead() override { return dead; }
    // Logs the hit first, then takes the death from dies, so a hit with dies false also leaves the
    // player alive.
    bool Damage(const zCombatDamageInfo& info) override {
        hits.push_back(info);
        dead = dies;
        return true;
    }
    void At(const xVec3& p) {
        position[0] = p.x;
        position[1] = p.y;
        position[2] = p.z;
    }
    // Shared by all players, because the event callback is a plain function without an instance;
    // SetUp empties it for each test.
    static std::vector<unsigned int>& Events() {
        static std::vector<unsigned int> events;
        return events;
    }
    static void Record(xBase*, xBase*, unsigned int event, Zozu::EventAny*) { Events().push_back(event); }

    // With dies set, the next hit kills. A test clears dead by hand to have the same player bitten
    // to death again.
    bool dead = false, dies = false;
    std::vector<zCombatDamageInfo> hits;
};

class zVYRNCrocBossTest : public WallNetTest {
protected:
    void SetUp() override {
        WallNetTest::SetUp();
        // Water from (0, 0) to (100, 100) with a pit from (20, 20) to (24, 24).
        ASSERT_TRUE(LoadNets(Net("wallnet " + std::to_string(kCrocNet) +
                                 "\nflags 1\ntolerance 0.5 0.25\nvertex 0 0 0\nvertex 100 0 0\nvertex 100 0 100\nvertex 0 0 100"
                                 "\nvertex 20 0 20\nvertex 24 0 20\nvertex 24 0 24\nvertex 20 0 24\nbound 0 4\nbound 4 4"
                                 "\ntriangle 0 1 2\ntriangle 0 2 3\n")));
        // The nodes find the water through the steering's net, so without one no player counts as
        // being in it.
        steering_.wallNet = Find<zWallNet>(kCrocNet);
        ASSERT_NE(steering_.wallNet, nullptr);
        Physics::HavokStartup();
        factoryBlock_ = Memory::AllocGlobalHeap(kCrocFactoryBytes, Memory::GlobalHeapMain, eMemMgrTag_Components, false);
        // The node factory works inside this block, so the block has to outlive it; TearDown frees
        // it only after the factory has been replaced.
        zNPCManager::factory.Initialize(factoryBlock_, kCrocFactoryBytes, nullptr);
        // The factory's tables live in a memory level of their own, popped as a scene's is.
        memoryLevel_ = xMemPushBase();
        zBTFactory::SceneInit();
        // The croc faces along +z with +x to its right. A wall met head-on therefore has the
        // normal (0, 0, -1), and a player at negative x is on its left.
        frame_.mat = g_I3;
        frame_.mat.right = g_X3;
        frame_.mat.up = g_Y3;
        frame_.mat.at = g_Z3;
        body_.frame = &frame_;
        body_.owner = &croc_;
        npc().npcEntity = &body_;
        npc().npcSteering = &steering_;
        steering_.owner = &croc_;
        kind_.templateAsset = &kindAsset_;
        croc_.npcTemplate = &kind_;
        // The slots must exist before a variable can be added, and the nodes and tests below read
        // and write only variables added here.
        ASSERT_TRUE(client_.blackboard.Setup(zBTClient::kBlackboardSlots));
        zBlackboard& bb = client_.blackboard;
        bb.AddVariable<xVec3>(NPC_VAR_CURRENT_DESTINATION, xVec3{0, 0, 0});
        bb.AddVariable<int>(NPC_VAR_CROC_AI_MODE, 0);
        bb.AddVariable<int>(NPC_VAR_CROC_SUBMERGE_FLAG, 0);
        bb.AddVariable<int>(NPC_VAR_CROC_KNOCK_OUT_AVAILABLE, 0);
        bb.AddVariable<xVec3>(NPC_VAR_CROC_DRIFT_POS, xVec3{0, 0, 0});
        // Distance and duration are both 2; the drift tests build their expected points and times
        // on these values.
        bb.AddVariable<float>(NPC_VAR_CROC_DRIFT_DIST, 2.0f);
        bb.AddVariable<float>(NPC_VAR_CROC_DRIFT_DURATION, 2.0f);
        bb.AddVariable<uint64_t>(NPC_VAR_CROC_DRIFT_OVERRIDE, 0);
        // Nodes get their client and their croc from the builder, so both must be set before the
        // first Build.
        builder_.client = &client_;
        builder_.npcBase = &croc_;
        conditions_.client = &client_;
        conditions_.npcBase = &croc_;
        CrocPrey::Events().clear();
        MakeProxy();
    }
    void TearDown() override {
        // The nodes go first, while the factory, the croc and the blackboard they were built with
        // still exist.
        for (zBTAction* a : built_) zBTAction::Destroy(a);
        // The body holds a plain pointer, so it is cleared before the reference that keeps the
        // proxy alive is dropped.
        body_.pCharacterProxy = nullptr;
        if (proxy_) proxy_->removeReference();
        if (phantom_) phantom_->removeReference();
        globals.players = {};
        zBTFactory::SceneExit();
        Physics::HavokShutdown();
        // An empty factory takes the old one's place before the block is freed, so the static
        // member keeps no pointer into released memory.
        zNPCManager::factory = zFactory{};
        Memory::FreeGlobalHeap(factoryBlock_, Memory::GlobalHeapMain);
        WallNetTest::TearDown();
        if (memoryLevel_ >= 0) xMemPopBase(memoryLevel_); // none when the set-up stopped before it
    }
    int memoryLevel_ = -1;

    zNPCBase& npc() { return croc_; }
    void MakeProxy() {
        PhysicsKit::PhysicsShape* ball = PhysicsKit::PhysicsShape::createSphere(0.5f);
        phantom_ = PhysicsKit::PhysicsPhantom::createShape(ball, PhysicsKit::Transform{}, 0);
        // Gives back the reference from createSphere; the phantom holds its own and keeps the
        // shape alive.
        ball->removeReference();
        PhysicsKit::CharacterProxyInfo info;
        info.shapePhantom = phantom_;
        proxy_ = PhysicsKit::PhysicsCharacterProxy::create(info);
        ASSERT_NE(proxy_, nullptr);
        body_.pCharacterProxy = proxy_;
    }
    xVec3 ProxyAt() const {
        const PhysicsKit::Vec3 p = proxy_->getPosition();
        return {p.x, p.y, p.z};
    }
    // Moves only the frame. The physics proxy stays where it is, so a test that compares proxy
    // positions has to place it separately.
    void CrocAt(const xVec3& p) { frame_.mat.pos = p; }
    // Replaces the whole player list; earlier players are forgotten, not kept behind the new ones.
    void List(std::vector<CrocPrey*> players) {
        globals.players = {};
        for (CrocPrey* p : players) globals.players.playerArray[globals.players.numPlayers++] = p;
    }
    // Builds a node by the hash of its type name from a record of zeros. A shared node belongs to
    // the factory side and is not noted for destruction; the others are destroyed in TearDown, so
    // tests never free what they get.
    zBTAction* Build(const char* name) {
        static const unsigned char record[64] = {};
        zBTAction* a = builder_.Build(static_cast<int>(Zozu::WmlTypeID(name)), reinterpret_cast<const Zozu::ActionBase*>(record));
        if (!a->IsShared()) built_.push_back(a);
        return a;
    }
    // Builds, evaluates and destroys the condition in one go, so each call starts from a fresh
    // node and keeps no state from the last.
    bool Condition(const char* name) {
        static const unsigned char record[64] = {};
        zBTCondition* c = conditions_.Build(static_cast<int>(Zozu::WmlTypeID(name)), reinterpret_cast<const Zozu::ConditionBase*>(record));
        const bool result = c->Evaluate();
        conditions_.Destroy(c);
        return result;
    }
    template <typename T>
    T Read(uint32_t id) const {
        // Starts at zero, so a read that delivers nothing yields zero and not a leftover value.
        T value{};
        client_.blackboard.Read(id, value);
        return value;
    }
    static void ExpectAt(const xVec3& got, const xVec3& want, float eps = 1e-4f) {
        EXPECT_NEAR(got.x, want.x, eps);
        EXPECT_NEAR(got.y, want.y, eps);
        EXPECT_NEAR(got.z, want.z, eps);
    }

    void* factoryBlock_ = nullptr;
    zBTLeafTestClient client_;
    zNPCBTActionBuilder builder_;
    zNPCBTConditionBuilder conditions_;
    zNPCBase croc_;
    zNPCEntity body_;
    xEntFrame frame_{};
    zNPCSingleSteering steering_;
    zNPCTemplateAsset kindAsset_{};
    zNPCTemplate kind_;
    PhysicsKit::PhysicsPhantom* phantom_ = nullptr;
    PhysicsKit::PhysicsCharacterProxy* proxy_ = nullptr;
    std::vector<zBTAction*> built_;
};

TEST_F(zVYRNCrocBossTest, EveryBossTypeIdBuildsItsNode) {
    // The ids are written out as numbers so that a changed name or hash shows up here, instead of
    // as a boss that quietly does nothing.
    const struct {
        const char* name;
        uint32_t id;
    } actions[] = {
        {"Action_NPC_Croc_Boss_Brain", 0x39113D69},
        {"Action_NPC_Croc_Boss_Write_Target_Position", 0x8226E072},
        {"Action_NPC_Croc_Boss_Knock_Out_On_Bsp_Contact", 0xAD1C8B39},
        {"Action_NPC_Croc_Boss_Write_KO_Drift_Point", 0x0E7CBC10},
        {"Action_NPC_Croc_Boss_KO_Drift", 0x1BAF7073},
        {"Action_NPC_Snake_Boss_Tail_Update", 0x59CE8D14},
        {"Action_NPC_Snake_Boss_Write_Target_Position", 0x8E099A77},
    };
    for (const auto& c : actions) {
        SCOPED_TRACE(c.name);
        zBTAction* a = Build(c.name);
        // An unknown id still yields a node, namely a shared one that fails, so a null check would
        // not notice a missing entry.
        ASSERT_FALSE(a->IsShared()) << "not the always-fail stand-in";
        EXPECT_EQ(a->GetTypeID(), c.id);
        EXPECT_EQ(a->GetBTFamily(), eBT_NPC_FAMILY);
        EXPECT_EQ(static_cast<zNPCBTAction*>(a)->npcBase, &croc_);
    }
    for (const auto& [name, id] : {std::pair{"Condition_NPC_Croc_Player_In_Attack_Range", 0xBB6AC710u},
                                   std::pair{"Condition_NPC_Snake_Boss_TargetRippleAvailable", 0xC09EECBBu}}) {
        zBTCondition* c = conditions_.Build(static_cast<int>(Zozu::WmlTypeID(name)), nullptr);
        EXPECT_EQ(c->GetTypeID(), id) << name << ": not the always-false stand-in";
        EXPECT_EQ(c->GetBTFamily(), eBT_NPC_FAMILY);
        conditions_.Destroy(c);
    }
}

TEST_F(zVYRNCrocBossTest, OnlyPlayersInTheWaterOfTheNetAreHuntedAndTheTargetLiesFiveBeyond) {
    CrocPrey ashore, inPit, far, near;
    // Ashore is nearest at 0.5 along z but stands above the water, and the player in the pit is 4
    // away but outside the net's area. That leaves near at 6 and far at 8.
    CrocAt({22.0f, -1.0f, 18.0f});
    ashore.At({22.0f, 0.5f, 18.5f});
    inPit.At({22.0f, -0.5f, 22.0f});
    far.At({22.0f, -0.5f, 10.0f});
    near.At({22.0f, -0.5f, 12.0f});
    List({&ashore, &inPit, &far, &near});
    EXPECT_EQ(zCrocGetClosestPlayerInWater(&croc_, false), &near) << "the one above the water and the one in the pit are skipped";
    EXPECT_EQ(Build("Action_NPC_Croc_Boss_Write_Target_Position")->Update(0.1f), eTaskState_Complete);
    // The croc looks from z 18 to the player at z 12; 5 further in that direction is z 7. The
    // height is the player's own.
    ExpectAt(Read<xVec3>(NPC_VAR_CURRENT_DESTINATION), {22.0f, -0.5f, 7.0f});
    // The player is 6 away, so a range of 6.5 reaches it; the comparison is strict, so a range of
    // 6 does not.
    kindAsset_.AttackRange = 6.5f;
    EXPECT_TRUE(Condition("Condition_NPC_Croc_Player_In_Attack_Range"));
    kindAsset_.AttackRange = 6.0f;
    EXPECT_FALSE(Condition("Condition_NPC_Croc_Player_In_Attack_Range")) << "6 is not below 6";

    CrocAt({10.0f, -1.0f, 10.0f});
    CrocPrey sideways, ahead;
    // Seen from the croc this player is 50 away in x and 2 in z, the other one 0 in x and 5 in z.
    // The flag of the search decides whether x counts.
    sideways.At({60.0f, -0.5f, 12.0f});
    ahead.At({10.0f, -0.5f, 15.0f});
    List({&sideways, &ahead});
    EXPECT_EQ(zCrocGetClosestPlayerInWater(&croc_, false), &ahead);
    EXPECT_EQ(zCrocGetClosestPlayerInWater(&croc_, true), &sideways) << "2 along z beats 5";
    // The submerge flag switches the target node to the search along z alone, so it now picks the
    // sideways player.
    ASSERT_TRUE(client_.blackboard.Write<int>(NPC_VAR_CROC_SUBMERGE_FLAG, 1));
    EXPECT_EQ(Build("Action_NPC_Croc_Boss_Write_Target_Position")->Update(0.1f), eTaskState_Complete);
    // The offset to the player is (50, 2) with a length of about 50.04. Scaled to 5 it adds about
    // 5.0 in x and 0.2 in z, so the target lies near (65.0, -0.5, 12.2): the choice ignores x, the
    // direction does not.
    const float k = 5.0f / std::sqrt(50.0f * 50.0f + 2.0f * 2.0f);
    ExpectAt(Read<xVec3>(NPC_VAR_CURRENT_DESTINATION), {60.0f + 50.0f * k, -0.5f, 12.0f + 2.0f * k});

    List({&ashore});
    EXPECT_EQ(Build("Action_NPC_Croc_Boss_Write_Target_Position")->Update(0.1f), eTaskState_Fail);
    EXPECT_FALSE(Condition("Condition_NPC_Croc_Player_In_Attack_Range"));
    // This player was found before, so the null below can only come from the missing net.
    List({&ahead});
    steering_.wallNet = nullptr;
    EXPECT_EQ(zCrocGetClosestPlayerInWater(&croc_, false), nullptr) << "no wall net, no water";
}

TEST_F(zVYRNCrocBossTest, TheBrainPullsTheCrocBackIntoItsDepthBand) {
    zBTAction* brain = Build("Action_NPC_Croc_Boss_Brain");
    brain->Begin();
    CrocAt({4.0f, -2.0f, 8.0f});
    // Puts the proxy on the frame's position, so that an update which leaves it alone can be told
    // from one that moves it.
    proxy_->setPosition({4.0f, -2.0f, 8.0f});
    EXPECT_EQ(brain->Update(0.1f), eTaskState_Running);
    // inside the band
    ExpectAt(ProxyAt(), {4.0f, -2.0f, 8.0f});
    // Too shallow at -0.4. The proxy is sent to three quarters of the frame's x and z, 4 to 3 and
    // 8 to 6, at a depth that does not depend on the croc's own.
    CrocAt({4.0f, -0.4f, 8.0f});
    brain->Update(0.1f);
    ExpectAt(ProxyAt(), {3.0f, -1.29381f, 6.0f});
    // Too deep at -3.5, with the same result. The proxy already stands at (3, 6), so the point
    // must be worked out from the frame, or it would move on to (2.25, 4.5).
    CrocAt({4.0f, -3.5f, 8.0f});
    brain->Update(0.1f);
    ExpectAt(ProxyAt(), {3.0f, -1.29381f, 6.0f});
}

TEST_F(zVYRNCrocBossTest, ABiteDealsAHundredWhenAKnockOutIsAvailableAndAnnouncesADeathOncePerBrain) {
    CrocPrey prey;
    prey.At({-1.0f, -0.5f, 0.0f});
    auto* contact = static_cast<zNPCBTCrocBossKnockOutOnContactBspAction*>(Build("Action_NPC_Croc_Boss_Knock_Out_On_Bsp_Contact"));
    zBTAction* brain = Build("Action_NPC_Croc_Boss_Brain");
    brain->Begin();
    // Begin hangs a listener on the body and Cleanup takes it off again. The contacts below are
    // called directly, without a physics step.
    contact->Begin();
    ASSERT_NE(contact->collisionListener, nullptr);
    EXPECT_EQ(body_.collisionListeners[0], contact->collisionListener);
    EXPECT_EQ(contact->collisionListener->npc, &croc_);
    contact->PlayerContact(&prey);
    ASSERT_EQ(prey.hits.size(), 1u);
    EXPECT_EQ(prey.hits[0].damage, 1.0f);
    EXPECT_EQ(prey.hits[0].source, eHitSourceENEMY_LIGHT);
    // the player is on the croc's left
    ExpectAt(prey.hits[0].knockback, {-1.375f, 0.0f, 0.0f});
    ASSERT_TRUE(client_.blackboard.Write<int>(NPC_VAR_CROC_KNOCK_OUT_AVAILABLE, 1));
    prey.dies = true;
    contact->PlayerContact(&prey);
    EXPECT_EQ(prey.hits.back().damage, 100.0f);
    // Brought back to life so that the next bite kills again: a second death in the same brain run
    // must stay unannounced.
    prey.dead = false;
    contact->PlayerContact(&prey);
    // The first event comes with each of the three bites. The second follows only the first deadly
    // one, not the third bite, which kills as well.
    EXPECT_EQ(CrocPrey::Events(), (std::vector<unsigned int>{0x07C60BE0, 0x07C60BE0, 0x5FFFA73B, 0x07C60BE0}))
        << "the ate-player event once";
    brain->Begin();
    prey.dead = false;
    contact->PlayerContact(&prey);
    EXPECT_EQ(CrocPrey::Events().back(), 0x5FFFA73Bu) << "a new brain run announces again";
    contact->Cleanup();
    EXPECT_EQ(contact->collisionListener, nullptr);
    EXPECT_EQ(body_.collisionListeners[0], nullptr);
}

TEST_F(zVYRNCrocBossTest, AWallKnocksTheCrocOutWhenAvailableOtherwiseOnlyAHeadOnLunge) {
    auto* contact = static_cast<zNPCBTCrocBossKnockOutOnContactBspAction*>(Build("Action_NPC_Croc_Boss_Knock_Out_On_Bsp_Contact"));
    World::xOGModel model;
    xAnimPlay play{};
    xAnimSingle single{};
    play.Single = &single;
    play.NumSingle = 1;
    // The contact node reads the lunge's progress from the time of the body's animation, so the
    // model needs a play with one single whose time the cases set.
    model.Anim = &play;
    body_.ogModel = &model;
    xBase wall{};
    // Mode 3 is the knock-out and 0 means untouched. Both conditions must hold: the time lies
    // within the lunge, as 0.7 does and 0.5 and 0.9 do not, and the normal points against the
    // croc's facing, with a dot product below -0.7.
    const struct {
        float time;
        xVec3 n;
        int mode;
    } cases[] = {
        {0.7f, {0.0f, 0.0f, -1.0f}, 3},   // head-on within the lunge
        {0.5f, {0.0f, 0.0f, -1.0f}, 0},   // before the lunge
        {0.9f, {0.0f, 0.0f, -1.0f}, 0},   // after it
        {0.7f, {-0.8f, 0.0f, -0.6f}, 0},  // glancing: -0.6 is not below -0.7
        {0.7f, {0.0f, 0.0f, 1.0f}, 0},    // from behind
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        // Back to 0 each time, or the 3 from the first case would still stand in the later ones.
        ASSERT_TRUE(client_.blackboard.Write<int>(NPC_VAR_CROC_AI_MODE, 0));
        single.Time = c.time;
        contact->OtherContact(&wall, c.n);
        EXPECT_EQ(Read<int>(NPC_VAR_CROC_AI_MODE), c.mode);
    }
    ASSERT_TRUE(client_.blackboard.Write<int>(NPC_VAR_CROC_KNOCK_OUT_AVAILABLE, 1));
    // Time 0 is before the lunge and the wall is at the side, so neither condition for a lunge
    // holds and the available knock-out alone decides.
    single.Time = 0.0f;
    contact->OtherContact(&wall, {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(Read<int>(NPC_VAR_CROC_AI_MODE), 3) << "any wall when a knock-out is available";
    // The model lives in this test's stack frame and the body in the fixture, so the pointer must
    // not outlive the test.
    body_.ogModel = nullptr;
}

TEST_F(zVYRNCrocBossTest, TheDriftPointLiesTowardTheReferenceOrOnTheOverrideMovePoint) {
    CrocAt({1.0f, -1.0f, 3.0f});
    zBTAction* write = Build("Action_NPC_Croc_Boss_Write_KO_Drift_Point");
    EXPECT_EQ(write->Update(0.1f), eTaskState_Complete);
    // The direction from the croc is (0, 1, 4) with a length of about 4.12. The drift distance of
    // 2 makes k about 0.485, so the point lies near (1, -0.515, 4.94).
    const float k = 2.0f / std::sqrt(1.0f + 16.0f);
    ExpectAt(Read<xVec3>(NPC_VAR_CROC_DRIFT_POS), {1.0f, -1.0f + k, 3.0f + 4.0f * k});
    // An override other than 0 replaces the computed point. If its id names something that is not
    // a move point the node fails and does not fall back to the reference.
    ASSERT_TRUE(client_.blackboard.Write<uint64_t>(NPC_VAR_CROC_DRIFT_OVERRIDE, kCrocNet));
    EXPECT_EQ(write->Update(0.1f), eTaskState_Fail) << "a wall net is no move point";
}

TEST_F(zVYRNCrocBossTest, ATwoSecondDriftIsHalfWayAtAThirdOfItsTimeAndEndsOnThePoint) {
    CrocAt({0.0f, -1.0f, 0.0f});
    ASSERT_TRUE(client_.blackboard.Write<xVec3>(NPC_VAR_CROC_DRIFT_POS, xVec3{4.0f, -1.0f, 8.0f}));
    zBTAction* drift = Build("Action_NPC_Croc_Boss_KO_Drift");
    drift->Begin();
    // 40 steps of a sixtieth make two thirds of a second, a third of the 2 seconds. An even drift
    // would have covered only a third of the way; this one is faster at first and slows toward the
    // end.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(drift->Update(1.0f / 60.0f), eTaskState_Running);
    ExpectAt(ProxyAt(), {2.0f, -1.0f, 4.0f}, 1e-3f);
    eTaskState state = eTaskState_Running;
    // 90 more steps reach about 2.17 seconds, enough to finish; the limit lets a drift that never
    // completes fail the test instead of hanging it.
    for (int i = 0; i < 90 && state == eTaskState_Running; ++i) state = drift->Update(1.0f / 60.0f);
    EXPECT_EQ(state, eTaskState_Complete);
    const xVec3 end = ProxyAt();
    // Compared exactly, because the last step must put the proxy on the point itself and not
    // merely close to it.
    EXPECT_EQ(end.x, 4.0f);
    EXPECT_EQ(end.z, 8.0f);

    ASSERT_TRUE(client_.blackboard.Write<float>(NPC_VAR_CROC_DRIFT_DURATION, 0.0f));
    drift->Begin();
    EXPECT_EQ(drift->Update(1.0f / 60.0f), eTaskState_Complete) << "no duration: there at once";
}

TEST_F(zVYRNCrocBossTest, WithoutARippleTheSnakeHasNoTarget) {
    // The condition and the action must agree: with no ripple the one is false and the other fails
    // at once instead of running on.
    EXPECT_FALSE(Condition("Condition_NPC_Snake_Boss_TargetRippleAvailable"));
    EXPECT_EQ(Build("Action_NPC_Snake_Boss_Write_Target_Position")->Update(0.1f), eTaskState_Fail);
}

} // namespace
