// The players' proxy contact listener: the floor it reads from a step's contacts, footstep ripples
// on water, the player handed to touched objects, and the push between two players.
#include "Engine/Game/zVYRNPlayerCharacterProxyCollisionListener.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/xBSP.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zRippleManager.h"
#include "Engine/Schema/LogicRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/System/Time.h"
#include "TestSupport.h"
#include "tests/Engine/Game/MadeOfHandleSupport.h"
#include "tests/Source/Engine/World/WorldTestSupport.h"
#include "zCommonPlayerTestSupport.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using PhysicsKit::CdPoint;
using PhysicsKit::PhysicsBody;
using PhysicsKit::PhysicsCharacterProxy;
using PhysicsKit::PhysicsPhantom;
using PhysicsKit::PhysicsShape;
using PhysicsKit::Vec3;

// Passed as the last field of each contact made by hand here.
constexpr uint32_t kListenerNoKey = 0xFFFFFFFF;

// The push state the game-level player keeps, for the players of these tests.
struct ListenerPushState {
    // Despite its name this says whether the player may be pushed: with it false for player 1,
    // that player gets no velocity.
    bool canPush = true;
    // The gathered push. The listener gets a pointer to it and adds to it, so a case that needs a
    // fresh sum has to reset it.
    xVec3 velocity{};
    int fallsStarted = 0;
};
// These are globals because the push operations are lambdas without captures and cannot reach the
// fixture. The two arrays share their index.
ListenerPushState gListenerPush[2];
zPlayer* gListenerPushPlayers[2] = {};

// A player that is not the first registered one gets the second state, so only the fixture's two
// players should be passed.
ListenerPushState& ListenerPushStateOf(zPlayer* p) { return gListenerPush[p == gListenerPushPlayers[0] ? 0 : 1]; }

// A player standing with its feet (the frame position) at the origin; the ground object (a room, an
// NPC, an NPC's body or a player, each made as its kind) owns a box body; contacts are made by hand,
// side A the player's phantom.
class zVYRNPlayerCharacterProxyCollisionListenerTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Physics must be running before the shapes, phantoms, proxies and bodies below are made,
        // and TearDown releases them before shutting it down.
        Physics::HavokStartup();
        System::TimeModule().Startup(0);
        // Any spawn point will do as the ripple effect: these tests make ripples but never start them.
        zRippleManager::GetInstance()->SceneEnter();
        zRippleManager::GetInstance()->fxAssetNormalRipple = &rippleEffect_;
        ball_ = PhysicsShape::createSphere(0.5f);
        box_ = PhysicsShape::createBox(Vec3{5, 0.5f, 5});
        for (int i = 0; i < 2; ++i) {
            players_[i].baseFlags = kBaseIsEntity;
            // The ids 0x100 and 0x101 differ from the grounds' 0x200 to 0x203, so a test can tell
            // from an id which object was meant.
            players_[i].id = 0x100 + i;
            players_[i].frame = &frames_[i];
            phantoms_[i] = PhysicsPhantom::createShape(ball_, PhysicsKit::Transform{}, 0);
            // The player is converted to xBase before its address becomes a number, because the
            // user data is an xBase address and a derived object's own address need not be the
            // same.
            phantoms_[i]->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(&players_[i])));
            PhysicsKit::CharacterProxyInfo info;
            info.shapePhantom = phantoms_[i];
            proxies_[i] = PhysicsCharacterProxy::create(info);
            gListenerPushPlayers[i] = &players_[i];
            gListenerPush[i] = ListenerPushState{};
        }
        // Player 1's facing decides the direction of a push that has no level part; see the
        // straight-below case further down.
        frames_[1].mat.at = {0.0f, 0.0f, 1.0f};
        players_[1].zPlayerFlags = kPlayerFlagGroundSupport;
        players_[1].floor_normal = {0.0f, 1.0f, 0.0f};
        room_ = MadeOfHandle<xBSP>(0x200, "BSP");
        ASSERT_NE(room_, nullptr);
        // These cover the kinds of floor object the listener treats differently: a room, an NPC
        // that is no entity, an NPC's body and another player.
        xBase* grounds[] = {room_, &npc_, &npcBody_, &standing_};
        for (uint64_t i = 0; i < std::size(grounds); ++i) {
            grounds[i]->baseFlags = kBaseIsEntity;
            grounds[i]->id = 0x200 + i;
        }
        npc_.baseFlags = 0; // an NPC is no entity: its body is
        PhysicsKit::BodyInfo info;
        info.shape = box_;
        info.motionType = PhysicsKit::MotionType::Fixed;
        body_ = PhysicsBody::create(info);
        // The body starts out as the room's. A test that needs another owner calls StandOn again.
        StandOn(room_);
        listener_ = zVYRNPlayerCharacterProxyCollisionListener::Create(&players_[0], 0.25f, 0.0f);
        // In order: whether a player may be pushed, where its push velocity is gathered, its run
        // speed of 4.4, and the start of a fall, which is only counted here.
        zVYRNPlayerCharacterProxyCollisionListener::pushOperations = {
            [](zPlayer* p) { return ListenerPushStateOf(p).canPush; }, [](zPlayer* p) { return &ListenerPushStateOf(p).velocity; },
            [](zPlayer*) { return 4.4f; }, [](zPlayer* p) { ++ListenerPushStateOf(p).fallsStarted; }};
    }
    void TearDown() override {
        // The manager outlives the fixture while its ripple effect and a ripple's owner are
        // fixture members, so it enters a scene anew before they go.
        zRippleManager::GetInstance()->SceneEnter();
        Host::GetHarness().SetTraces(0);
        // The operations are static and refer to players of this fixture, so they are emptied for
        // the tests that follow.
        zVYRNPlayerCharacterProxyCollisionListener::pushOperations = {};
        // Users go before what they use: the listener and the body, then each proxy before its
        // phantom, and the shapes last.
        listener_->removeReference();
        body_->removeReference();
        for (int i = 0; i < 2; ++i) {
            proxies_[i]->removeReference();
            phantoms_[i]->removeReference();
        }
        box_->removeReference();
        ball_->removeReference();
        Physics::HavokShutdown();
        // The room is given back only after the body that carries its address has been released.
        GiveBackMadeOfHandle(room_);
        WorldTest::TearDown();
    }
    /// The box body is `ground`'s.
    void StandOn(xBase* ground) {
        ground_ = ground;
        body_->setUserData(reinterpret_cast<uintptr_t>(ground));
    }
    // The distance is 0, and side A is player 0's phantom. Without a touched collidable the
    // contact is with the box body, hence with whatever StandOn chose last.
    CdPoint Point(const Vec3& at, const Vec3& normal, const PhysicsKit::PhysicsCollidable* touched = nullptr) const {
        return CdPoint{at, normal, 0.0f, &phantoms_[0]->collidable(), touched ? touched : &body_->collidable(), kListenerNoKey};
    }
    void Process(const CdPoint* points, int count) {
        // The solver is required by the callback but not looked at afterwards; the tests read the
        // results from the player.
        Physics::CharacterProxySolver solver;
        listener_->processConstraintsCallback(proxies_[0], points, count, solver);
    }
    /// Processes the contacts and counts the ripple reports they made (new ripples and refreshes).
    int ProcessCountingRipples(const CdPoint* points, int count) {
        // Only the effects trace is switched on, and only around this one call, so other output
        // does not mix into the count.
        Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Fx));
        testing::internal::CaptureStdout();
        Process(points, count);
        // Never an empty capture: the engine's allocator gives none for zero bytes.
        std::fputs("end\n", stdout);
        std::fflush(stdout);
        const std::string lines = testing::internal::GetCapturedStdout();
        Host::GetHarness().SetTraces(0);
        int reports = 0;
        // Searching on from one past the last hit finds each report once and ends at the first
        // miss.
        for (size_t at = lines.find("fx ripple "); at != std::string::npos; at = lines.find("fx ripple ", at + 1)) ++reports;
        return reports;
    }
    // Turns seconds into timer ticks, which run at a quarter of the bus clock.
    static void Advance(double seconds) { Host::GetHarness().AdvanceClock(static_cast<int64_t>(seconds * static_cast<double>(OSGetBusClock() / 4))); }

    PhysicsShape* ball_ = nullptr;
    PhysicsShape* box_ = nullptr;
    TestCommonPlayer players_[2];
    xEntFrame frames_[2]{};
    PhysicsPhantom* phantoms_[2] = {};
    PhysicsCharacterProxy* proxies_[2] = {};
    xBSP* room_ = nullptr;
    zNPCBase npc_;
    zNPCEntity npcBody_;
    TestCommonPlayer standing_;
    xBase* ground_ = nullptr;
    PhysicsBody* body_ = nullptr;
    zVYRNPlayerCharacterProxyCollisionListener* listener_ = nullptr;
    FX::zFXSpawn rippleEffect_;
};

TEST_F(zVYRNPlayerCharacterProxyCollisionListenerTest, AContactAtTheFeetGivesTheFloorObjectAndMarksStandingOnACharacter) {
    struct Case {
        const char* what;
        xBase* on;
        uint16_t baseFlags;
        float height; // of the contact above the feet
        uint32_t playerFlags;
        eFloorType type;
        bool object;
        bool onCharacter;
    };
    // A contact counts as the floor only below 0.2 above the feet: 0.19 gives the object, 0.2 does
    // not. The cases that start with the on-character flag set show when it is cleared: plain
    // ground clears it, while a contact at the limit leaves it as it was.
    const Case cases[] = {
        {"ground", room_, kBaseIsEntity, 0.0f, 0, FLOOR_XENT, true, false},
        {"npc, no entity", &npc_, 0, 0.0f, kPlayerFlagOnCharacter, FLOOR_XBASE, true, false},
        {"npc entity", &npcBody_, kBaseIsEntity, 0.0f, 0, FLOOR_XENT, true, true},
        {"player", &standing_, kBaseIsEntity, 0.0f, 0, FLOOR_XENT, true, true},
        {"just under the limit", room_, kBaseIsEntity, 0.19f, 0, FLOOR_XENT, true, false},
        {"at the limit", &npcBody_, kBaseIsEntity, 0.2f, kPlayerFlagOnCharacter, FLOOR_XENT, false, true},
        {"not an entity", room_, 0, 0.0f, kPlayerFlagOnCharacter, FLOOR_XBASE, true, false},
        {"rigid-body form", &npcBody_, kBaseIsEntity, 0.0f, kPlayerFlagContextState, FLOOR_XENT, false, false},
    };
    for (const Case& c : cases) {
        StandOn(c.on);
        // Every case writes the base flags, because the same ground objects come back in later
        // cases with other flags.
        ground_->baseFlags = c.baseFlags;
        players_[0].zPlayerFlags = c.playerFlags;
        const CdPoint point = Point(Vec3{0, c.height, 0}, Vec3{0, 1, 0});
        Process(&point, 1);
        EXPECT_EQ(players_[0].floor_object.type, c.type) << c.what;
        // The type alone does not tell that a floor was found: at the limit it reads FLOOR_XENT
        // while the pointer is null.
        EXPECT_EQ(players_[0].floor_object.pointer, c.object ? static_cast<void*>(ground_) : nullptr) << c.what;
        EXPECT_EQ((players_[0].zPlayerFlags & kPlayerFlagOnCharacter) != 0, c.onCharacter) << c.what;
        EXPECT_EQ(players_[0].floor_normal.y, 1.0f) << c.what << ": the normal is taken at any height";
    }
}

TEST_F(zVYRNPlayerCharacterProxyCollisionListenerTest, TheSurfaceUnderTheFeetIsThePlayersGroundSurface) {
    Zozu::SurfaceGamePlay sticky{};
    sticky.Sticky = 1;
    // Only the address of this surface matters here; it is compared, not its contents.
    room_->pSurface = reinterpret_cast<const SurfaceGamePlay*>(&sticky);
    struct Case {
        const char* what;
        uint16_t baseFlags;
        float height;
        bool surface;
    };
    // The order matters: the contact above the feet comes after one that set the surface, so it
    // proves that the old surface is cleared and not just left unset.
    const Case cases[] = {
        {"at the feet", kBaseIsEntity, 0.0f, true},
        {"above the feet", kBaseIsEntity, 0.5f, false},
        {"at the feet again", kBaseIsEntity, 0.1f, true},
        {"not an entity", 0, 0.0f, false},
    };
    for (const Case& c : cases) {
        room_->baseFlags = c.baseFlags;
        const CdPoint point = Point(Vec3{0, c.height, 0}, Vec3{0, 1, 0});
        Process(&point, 1);
        // With the entity flag gone the room still has its surface pointer, yet the player must
        // get none.
        EXPECT_EQ(players_[0].pSurface, c.surface ? room_->pSurface : nullptr) << c.what;
    }
}

TEST_F(zVYRNPlayerCharacterProxyCollisionListenerTest, TheFloorNormalIsTheMostUprightOfTheStepsContacts) {
    // Both normals have length 1, so their y is the measure of uprightness: 0.8 for the slope and
    // 1 for the flat one. Trying both orders shows that the place in the list does not decide.
    const Vec3 slope{0.6f, 0.8f, 0.0f}, flat{0, 1, 0};
    const CdPoint slopeFirst[] = {Point(Vec3{}, slope), Point(Vec3{}, flat)};
    Process(slopeFirst, 2);
    EXPECT_EQ(players_[0].floor_normal.y, 1.0f);
    const CdPoint flatFirst[] = {Point(Vec3{}, flat), Point(Vec3{}, slope)};
    Process(flatFirst, 2);
    EXPECT_EQ(players_[0].floor_normal.y, 1.0f);
    // The x is checked as well, since the normal must come whole from one contact and not be mixed
    // from two.
    EXPECT_EQ(players_[0].floor_normal.x, 0.0f);
    // A step without contacts leaves the floor as it was.
    Process(nullptr, 0);
    EXPECT_EQ(players_[0].floor_normal.y, 1.0f);
    // A wall only: the floor normal is the wall's, and it is no floor object.
    players_[0].zPlayerFlags = 0;
    // The contact lies 1.0 above the feet, well over the 0.2 limit, so it can give a normal but no
    // floor object.
    const CdPoint wall = Point(Vec3{0, 1.0f, 0}, Vec3{-1, 0, 0});
    Process(&wall, 1);
    EXPECT_EQ(players_[0].floor_normal.x, -1.0f);
    EXPECT_EQ(players_[0].floor_object.pointer, nullptr);
}

TEST_F(zVYRNPlayerCharacterProxyCollisionListenerTest, OfEquallyUprightContactsTheGroundIsTheOneTheProxyStandsOn) {
    // Two patches of ground side by side, sticky and plain: the proxy stands on the near one while
    // the other, its edge further off, still reports a contact with the same normal.
    Zozu::SurfaceGamePlay sticky{}, plain{};
    // The value keeps the two surfaces different in content too, but the checks below go by
    // address.
    sticky.Sticky = 1;
    zEnt stickyGround, plainGround;
    stickyGround.pSurface = reinterpret_cast<const SurfaceGamePlay*>(&sticky);
    plainGround.pSurface = reinterpret_cast<const SurfaceGamePlay*>(&plain);
    PhysicsBody* bodies[2] = {};
    zEnt* grounds[2] = {&stickyGround, &plainGround};
    for (int i = 0; i < 2; ++i) {
        grounds[i]->baseFlags = kBaseIsEntity;
        PhysicsKit::BodyInfo info;
        info.shape = box_;
        info.motionType = PhysicsKit::MotionType::Fixed;
        bodies[i] = PhysicsBody::create(info);
        bodies[i]->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(grounds[i])));
    }
    // Unlike Point, this takes the distance and picks one of the two ground bodies; the position
    // stays at the feet so that height plays no part.
    auto contact = [&](int ground, float distance, const Vec3& normal) {
        return CdPoint{Vec3{}, normal, distance, &phantoms_[0]->collidable(), &bodies[ground]->collidable(), kListenerNoKey};
    };
    const Vec3 up{0, 1, 0}, tilted{0.6f, 0.8f, 0};
    struct Case {
        const char* what;
        CdPoint first, second;
        const zEnt* floor;
    };
    // The greater y of the normal wins first, then the smaller distance, and at a full tie the
    // later contact. In the last case the flat contact at 0.4 beats the tilted one at 0.05,
    // because 1 is more than 0.8.
    const Case cases[] = {
        {"the near patch listed first", contact(0, 0.05f, up), contact(1, 0.4f, up), &stickyGround},
        {"the near patch listed last", contact(1, 0.4f, up), contact(0, 0.05f, up), &stickyGround},
        {"at the same distance the later", contact(1, 0.05f, up), contact(0, 0.05f, up), &stickyGround},
        {"a more upright contact further off", contact(0, 0.05f, tilted), contact(1, 0.4f, up), &plainGround},
    };
    for (const Case& c : cases) {
        const CdPoint points[] = {c.first, c.second};
        Process(points, 2);
        // Converting to xBase first gives the same address that was stored as the body's user
        // data.
        EXPECT_EQ(players_[0].floor_object.pointer, static_cast<const void*>(static_cast<const xBase*>(c.floor))) << c.what;
        EXPECT_EQ(players_[0].pSurface, c.floor->pSurface) << c.what;
    }
    for (PhysicsBody* body : bodies) body->removeReference();
}

TEST_F(zVYRNPlayerCharacterProxyCollisionListenerTest, WaterUnderTheFeetStartsOneRippleAnIntervalAtMost) {
    Zozu::SurfaceGamePlay water{};
    // The ripples below depend on this surface type; nothing else is set on the surface.
    water.SurfaceType = 6;
    room_->pSurface = reinterpret_cast<const SurfaceGamePlay*>(&water);
    // The NPC's body gets the same water, so the case that stands on it differs from the first
    // check only in being a character.
    npcBody_.pSurface = room_->pSurface;
    const uint32_t standing = kPlayerFlagGroundSupport | kPlayerFlagWalkable;
    players_[0].zPlayerFlags = standing;
    // A reference into the manager's table, so it shows what the listener writes there later. The
    // first ripple after entering the scene takes entry 0.
    const RippleTableElement& ripple = zRippleManager::GetInstance()->rippleTable[0];
    // Two equal contacts in a single step must make one report, so the interval also holds between
    // contacts of the same step.
    const CdPoint twice[] = {Point(Vec3{1, 0, 2}, Vec3{0, 1, 0}), Point(Vec3{1, 0, 2}, Vec3{0, 1, 0})};
    EXPECT_EQ(ProcessCountingRipples(twice, 2), 1);
    EXPECT_EQ(ripple.owner, static_cast<xBase*>(&players_[0]));
    EXPECT_EQ(ripple.pos.z, 2.0f);
    // 0.2 seconds is short of the 0.25 given to Create, and the further 0.1 makes 0.3, which is
    // past it.
    Advance(0.2);
    EXPECT_EQ(ProcessCountingRipples(twice, 1), 0) << "within the interval";
    Advance(0.1);
    EXPECT_EQ(ProcessCountingRipples(twice, 1), 1);
    // No ripple without ground support or walkable ground, nor on water that is a character.
    struct Case {
        uint32_t flags;
        xBase* on;
    };
    // The first two cases each lack one of the two flags, which shows that both are needed; the
    // third has both but stands on a character.
    for (const Case& c : {Case{kPlayerFlagGroundSupport, room_}, Case{kPlayerFlagWalkable, room_}, Case{standing, &npcBody_}}) {
        // A full second is well past the interval, so a count of zero can only come from the flags
        // or the ground.
        Advance(1.0);
        StandOn(c.on);
        players_[0].zPlayerFlags = c.flags;
        EXPECT_EQ(ProcessCountingRipples(twice, 1), 0) << c.flags << " on " << c.on->id;
    }
    // A body of a list shape has no surface looked up under it.
    StandOn(room_);
    players_[0].zPlayerFlags = standing;
    PhysicsShape* children[] = {box_};
    PhysicsShape* list = PhysicsShape::createList(children, 1);
    PhysicsKit::BodyInfo info;
    // The list holds the same box as before, so only the kind of shape differs from the contact
    // that did make a ripple.
    info.shape = list;
    info.motionType = PhysicsKit::MotionType::Fixed;
    PhysicsBody* listBody = PhysicsBody::create(info);
    listBody->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(room_)));
    const CdPoint onList = Point(Vec3{}, Vec3{0, 1, 0}, &listBody->collidable());
    EXPECT_EQ(ProcessCountingRipples(&onList, 1), 0);
    // The floor object is still found through the body's user data, even though no ripple was
    // reported.
    EXPECT_EQ(players_[0].floor_object.pointer, static_cast<void*>(static_cast<xBase*>(room_)));
    // The body is released before the list it uses; the box inside still belongs to the fixture.
    listBody->removeReference();
    list->removeReference();
}

TEST_F(zVYRNPlayerCharacterProxyCollisionListenerTest, AnObjectThatAsksWhoTouchesItLearnsThePlayer) {
    // The property is added first with 0, and its presence is what marks an object as asking. The
    // listener then replaces the 0 with the player's id.
    body_->addProperty(zVYRNPlayerCharacterProxyCollisionListener::kTouchedByPlayerProperty, 0);
    // A wall contact 1.5 above the feet is no floor, so this shows that the id is handed over for
    // contacts of other kinds too.
    const CdPoint point = Point(Vec3{0, 1.5f, 0}, Vec3{-1, 0, 0});
    Process(&point, 1);
    EXPECT_EQ(body_->getProperty(zVYRNPlayerCharacterProxyCollisionListener::kTouchedByPlayerProperty), 0x100u);
}

TEST_F(zVYRNPlayerCharacterProxyCollisionListenerTest, APlayerRunningIntoAnotherIsPushedBackUpToItsRunSpeedLimit) {
    // Player 1 is at -x of player 0; the normal points from player 1 towards player 0.
    struct Case {
        const char* what;
        Vec3 normal;
        Vec3 mine, theirs;
        float distance;
        bool otherOnGround;
        xVec3 push;
    };
    // The pushes work out as 0.9 of the closing speed along the normal, aimed against it. From
    // behind, 3 - 1 = 2 gives 1.8. A depth of 0.5 adds 0.2. A closing speed of 9 would give 8.1
    // but stops at 1.25 x 4.4 = 5.5. In the air the sloped normal gives 0.6 x 2 x 0.9 = 1.08, all
    // of it level. From straight below no level direction is left, so the 1.8 goes against player
    // 1's facing.
    const Case cases[] = {
        {"caught up from behind", {1, 0, 0}, {1, 0, 0}, {3, 0, 0}, 0.0f, true, {-1.8f, 0, 0}},
        {"with penetration", {1, 0, 0}, {1, 0, 0}, {3, 0, 0}, -0.5f, true, {-2.0f, 0, 0}},
        {"limited", {1, 0, 0}, {1, 0, 0}, {10, 0, 0}, 0.0f, true, {-5.5f, 0, 0}},
        {"airborne: level push", {0.6f, 0.8f, 0}, {1, 0, 0}, {3, 0, 0}, 0.0f, false, {-1.08f, 0, 0}},
        {"airborne from straight below: its facing", {0, 1, 0}, {0, 1, 0}, {0, 3, 0}, 0.0f, false, {0, 0, -1.8f}},
        {"walking into it", {1, 0, 0}, {-1, 0, 0}, {0, 0, 0}, 0.0f, true, {0, 0, 0}},
        {"separating", {1, 0, 0}, {3, 0, 0}, {1, 0, 0}, 0.0f, true, {0, 0, 0}},
        {"standing still", {1, 0, 0}, {0, 0, 0}, {3, 0, 0}, 0.0f, true, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The velocity would otherwise carry over and add to the next case's push.
        gListenerPush[1] = ListenerPushState{};
        // Ground support chooses between pushing along the contact normal and pushing level.
        players_[1].zPlayerFlags = c.otherOnGround ? kPlayerFlagGroundSupport : 0;
        proxies_[0]->setLinearVelocity(c.mine);
        proxies_[1]->setLinearVelocity(c.theirs);
        const CdPoint contact{Vec3{}, c.normal, c.distance, &phantoms_[0]->collidable(), &phantoms_[1]->collidable(), kListenerNoKey};
        // The callback belongs to player 0's listener, but the one being pushed is the other
        // player, so the checks read state 1.
        listener_->characterInteractionCallback(proxies_[0], proxies_[1], contact);
        // In the last three cases the result is zero because player 0 must itself be moving away
        // from player 1 and still be caught up with. Standing still fails the first condition even
        // though player 1 closes in at 3.
        EXPECT_NEAR(gListenerPush[1].velocity.x, c.push.x, 1e-5f) << c.what;
        EXPECT_NEAR(gListenerPush[1].velocity.y, c.push.y, 1e-5f) << c.what;
        EXPECT_NEAR(gListenerPush[1].velocity.z, c.push.z, 1e-5f) << c.what;
    }
    // Pushes gather, never beyond 1.25 x 4.4.
    gListenerPush[1] = ListenerPushState{};
    proxies_[0]->setLinearVelocity(Vec3{1, 0, 0});
    proxies_[1]->setLinearVelocity(Vec3{5, 0, 0});
    const CdPoint contact{Vec3{}, Vec3{1, 0, 0}, 0.0f, &phantoms_[0]->collidable(), &phantoms_[1]->collidable(), kListenerNoKey};
    // One push is 0.9 x (5 - 1) = 3.6, so three would make 10.8. The sum is held at 5.5 from the
    // second call on.
    for (int i = 0; i < 3; ++i) listener_->characterInteractionCallback(proxies_[0], proxies_[1], contact);
    EXPECT_NEAR(gListenerPush[1].velocity.x, -5.5f, 1e-5f);
    // A player whose action does not allow it is not pushed.
    gListenerPush[1] = ListenerPushState{};
    gListenerPush[1].canPush = false;
    listener_->characterInteractionCallback(proxies_[0], proxies_[1], contact);
    EXPECT_EQ(gListenerPush[1].velocity.x, 0.0f);
}

// An action that only answers the AI jump's id.
class ListenerAIJumpStandIn : public zPlayerAction {
public:
    void AddTransitionsFrom(xAnimTable*, const char*, xAnimTransitionCB, xAnimTransitionCB, uint16_t, float, uint32_t, uint32_t,
                            SpecialActions) override {}
    // The listener recognises the jump by this id, so the rest of the action can stay empty.
    uint32_t GetID() override { return 0x26; }
    void AddStates(xAnimTable*) override {}
    void AddActionTransitions(xAnimTable*) override {}
};

TEST_F(zVYRNPlayerCharacterProxyCollisionListenerTest, TheAIJumpIsNeverPushedAndGivesWayToAFallWhenItPushes) {
    const CdPoint contact{Vec3{}, Vec3{1, 0, 0}, 0.0f, &phantoms_[0]->collidable(), &phantoms_[1]->collidable(), kListenerNoKey};
    // Player 1 catches up at 3 - 1 = 2, which would give the usual push of 1.8 if the jump did not
    // forbid it.
    proxies_[0]->setLinearVelocity(Vec3{1, 0, 0});
    proxies_[1]->setLinearVelocity(Vec3{3, 0, 0});
    ListenerAIJumpStandIn jump;
    players_[1].actionManager.currentAction = &jump;
    listener_->characterInteractionCallback(proxies_[0], proxies_[1], contact);
    EXPECT_EQ(gListenerPush[1].velocity.x, 0.0f) << "the one in the AI jump is not pushed";
    players_[1].actionManager.currentAction = nullptr;
    // The jump changes sides: player 0 now performs it while player 1 is free to be pushed again.
    players_[0].actionManager.currentAction = &jump;
    struct Case {
        ePlayerName name;
        int falls;
    };
    // Whether the jumper starts to fall depends on which character it is: Osric does, Quib does
    // not.
    for (const Case& c : {Case{PLAYER_OSRIC, 1}, Case{PLAYER_QUIB, 0}}) {
        // Only the jumper's state is reset. Player 1's push is left to add up over both cases.
        gListenerPush[0] = ListenerPushState{};
        players_[0].eName = c.name;
        listener_->characterInteractionCallback(proxies_[0], proxies_[1], contact);
        EXPECT_EQ(gListenerPush[0].fallsStarted, c.falls) << c.name;
    }
    // Two pushes of 1.8, one from each case, so the character who does not fall pushes as well.
    EXPECT_NEAR(gListenerPush[1].velocity.x, -3.6f, 1e-5f) << "the jumper itself pushes";
    // jump is a local while the players belong to the fixture, so the pointer is cleared before
    // jump goes out of scope.
    players_[0].actionManager.currentAction = nullptr;
}

} // namespace
