// The biplane: its table, weight and two-capsule proxy, its hit points by plane, the smoke and fire
// that mark its damage, repairs, hits from team mates and while invincible, kills, and the events
// that need their records.
#include "Engine/Game/zBiplanePlayer.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zFloatingCollectible.h"
#include "tests/Engine/Game/zFXSpawnTestSupport.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/BiplaneEventParams.h"
#include "Engine/Schema/EntityRecords.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/System/Time.h"
#include "tests/Engine/Game/zVYRNPlayerTestSupport.h"

#include <cmath>
#include <string>

namespace {

// Holds a biplane in two states of readiness: InitPlane runs the full Init, while Plane only sets
// hit points and effects. Tests of damage and events can therefore run without a record or a
// proxy. TearDown calls Exit in both cases.
class zBiplanePlayerTest : public PlayerRigTest<zBiplanePlayer> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        Physics::HavokStartup();
        System::TimeModule().Startup(0);
        globals.players = {{&p_}, 1};
        // Both values are global and some tests change them, so they are kept here and put back in
        // TearDown. Otherwise a test that turns damage off would make later hits fail.
        savedTakeDamage_ = globals.settings.TakeDamage;
        savedSubGameType_ = globals.subGameType;
        globals.settings.TakeDamage = 1;
        pools_.Open();
    }
    void TearDown() override {
        p_.Exit();
        Physics::HavokShutdown();
        globals.settings.TakeDamage = savedTakeDamage_;
        globals.subGameType = savedSubGameType_;
        globals.sceneCur = nullptr;
        pools_.Close();
        PlayerRigTest::TearDown();
    }
    void InitPlane() {
        record_ = Zozu::xEntPlayerAsset{};
        p_.Init(&record_);
        p_.ogModel = &model_;
        p_.frame = &frame_;
    }
    // The plane at `hp` of `maximum`, the damage effects on templates the test can tell apart.
    void Plane(float maximum, float hp) {
        p_.SetMaximumHitPoints(maximum);
        p_.SetCurrentHitPoints(hp);
        p_.lightSmokeFXScript = lightSmoke_.get();
        p_.mediumSmokeFXScript = mediumSmoke_.get();
        p_.heavySmokeFXScript = heavySmoke_.get();
        p_.heavyFireFXScript = heavyFire_.get();
        // A hit is refused while this timer is above zero, so it is cleared to let the test's own
        // hits land.
        p_.invincibleTimer = 0.0f;
        // Tests call this once per case, so effects left by the case before must be forgotten. A
        // leftover smoke point would otherwise look like one the new hit had spawned.
        p_.smokeSpawnPt = p_.fireSpawnPt = nullptr;
        zFXScriptSpawnPtMgr::Reset();
    }
    // Gives the record behind the current smoke, to be compared with a template's Record(), or
    // null when the plane has none.
    const Zozu::FXSpawn* Smoke() const { return p_.smokeSpawnPt ? p_.smokeSpawnPt->mAsset : nullptr; }
    // Passes on the result of Damage: true when the hit counted, false when it was refused. With
    // `from` left null the hit has no attacker.
    bool Hit(float damage, xBase* from = nullptr, eHitSource source = eHitSourceDART_GUN) {
        zCombatDamageInfo info;
        info.from = from;
        info.damage = damage;
        info.source = source;
        return p_.Damage(info);
    }

    Zozu::xEntPlayerAsset record_{};
    zScene scene_{};
    FXSpawnTestPools pools_;
    FXSpawnTestTemplate lightSmoke_, mediumSmoke_, heavySmoke_, heavyFire_;
    int savedTakeDamage_ = 0;
    uint32_t savedSubGameType_ = 0;
};

TEST_F(zBiplanePlayerTest, ItsTableHasTwentyTwoActionsEachUnderItsOwnId) {
    p_.InitActions();
    const zPlayerActionManager& m = p_.actionManager;
    ASSERT_EQ(m.listSize, 22u);
    for (uint32_t id = 0; id < 22; ++id) {
        // An assertion that stops the test, since the next line reads through the pointer.
        ASSERT_NE(m.actionList[id], nullptr) << id;
        EXPECT_EQ(m.actionList[id]->GetID(), id);
    }
}

TEST_F(zBiplanePlayerTest, InitGivesItsNameWeightAndAProxyOfTwoCapsules) {
    InitPlane();
    EXPECT_EQ(p_.eName, 5);
    EXPECT_EQ(p_.pWeight, 5.5f);
    EXPECT_EQ(p_.GetCapsuleHeight(), 2.5f);
    EXPECT_EQ(p_.capRadius, 2.5f);
    PhysicsKit::PhysicsPhantom* phantom = p_.pPhantomObject;
    ASSERT_NE(phantom, nullptr);
    EXPECT_EQ(phantom->filterInfo(), 13u);
    const PhysicsKit::PhysicsShape* shape = phantom->shape();
    ASSERT_EQ(shape->type(), PhysicsKit::ShapeType::List);
    ASSERT_EQ(shape->childCount(), 2);
    // Child 0 lies along z and child 1 along x. With the radius at both ends, the fuselage is 3 +
    // 2 * 2.5 = 8 long and the wings 5 + 2 * 2.5 = 10 across.
    const PhysicsKit::PhysicsShape* fuselage = shape->child(0);
    const PhysicsKit::PhysicsShape* wings = shape->child(1);
    EXPECT_FLOAT_EQ(fuselage->radius(), 2.5f);
    EXPECT_FLOAT_EQ(fuselage->vertexA().z, -1.5f);
    EXPECT_FLOAT_EQ(fuselage->vertexB().z, 1.5f);
    EXPECT_FLOAT_EQ(wings->radius(), 2.5f);
    EXPECT_FLOAT_EQ(wings->vertexA().x, -2.5f);
    EXPECT_FLOAT_EQ(wings->vertexB().x, 2.5f);
    // The limit is kept as a cosine, and that of 90 degrees is 0. The check allows a small error
    // because a cosine worked out in floating point may miss 0 slightly.
    ASSERT_NE(p_.pCharacterProxy, nullptr);
    // A slope limit of 90 degrees.
    EXPECT_NEAR(p_.pCharacterProxy->maxSlopeCosine(), 0.0f, 1e-6f);
    EXPECT_EQ(zBiplanePlayerNS::kProxyUserPlanes, 4);
    EXPECT_NE(p_.planeProxyListener, nullptr);
    EXPECT_EQ(p_.modelType, eBMT_Bosk);
    EXPECT_EQ(p_.GetFlyingCam()->player, &p_);
}

TEST_F(zBiplanePlayerTest, AResetGivesEachPlaneItsMaximumHitPoints) {
    InitPlane();
    globals.sceneCur = &scene_;
    struct Case {
        eBiplaneModelType model;
        uint32_t scene;
        float maximum;
    };
    const uint32_t ska0 = zSceneIdOf("SKA0"), skm1 = zSceneIdOf("SKM1");
    // The generic model is listed under both scenes because its maximum depends on the scene: 30
    // in SKA0 and 20 in SKM1. The other models are each tried in one scene.
    const Case cases[] = {{eBMT_Generic, ska0, 30.0f}, {eBMT_Generic, skm1, 20.0f}, {eBMT_Osric, ska0, 20.0f}, {eBMT_Jory, skm1, 30.0f},
                          {eBMT_Bosk, ska0, 20.0f},    {eBMT_Quib, skm1, 15.0f},    {eBMT_Alpha, skm1, 10.0f}, {eBMT_Beta, skm1, 10.0f},
                          {eBMT_Gamma, skm1, 35.0f},   {eBMT_Grell, ska0, 35.0f}};
    for (const Case& c : cases) {
        scene_.sceneID = c.scene;
        p_.modelType = c.model;
        // Starting from 3, which is no model's maximum, shows that Reset fills the hit points as
        // well as setting the maximum.
        p_.SetCurrentHitPoints(3.0f);
        p_.Reset();
        EXPECT_EQ(p_.GetMaximumHitPoints(), c.maximum) << c.model << " " << c.scene;
        EXPECT_EQ(p_.GetCurrentHitPoints(), c.maximum) << c.model << " " << c.scene;
        // The flag stays up after Reset until DefaultBeginUpdate takes it down.
        EXPECT_TRUE(p_.resetFrame);
    }
}

TEST_F(zBiplanePlayerTest, ASliverOfHitPointsShowsAsOneWholePoint) {
    Plane(20.0f, 20.0f);
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Hud));
    // Capture starts after Plane has set its 20 points, so the only line expected is the one for
    // 0.4. The display rounds up to 1 while the stored value stays 0.4.
    testing::internal::CaptureStdout();
    p_.SetCurrentHitPoints(0.4f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "hud \"Set Current Health\" 1\n");
    EXPECT_FLOAT_EQ(p_.GetCurrentHitPoints(), 0.4f);
}

// With 20 hit points a quarter is 5: heavy smoke and fire from 5 down, medium from 10, light on the
// first hit from full.
TEST_F(zBiplanePlayerTest, SmokeAndFireGrowAsTheHitPointsCrossTheQuarterMarks) {
    // An effect starts when a hit crosses a mark, not while the plane is below it. From 6 to 5
    // reaches the quarter and from 11 to 10 the half. From 19 to 18 or 12 to 11 crosses nothing,
    // so no new smoke appears although the plane is damaged.
    struct Case {
        float from, damage;
        const Zozu::FXSpawn* smoke;
        const Zozu::FXSpawn* fire;
    };
    const Case cases[] = {{6.0f, 1.0f, heavySmoke_.Record(), heavyFire_.Record()}, {11.0f, 1.0f, mediumSmoke_.Record(), nullptr}, {20.0f, 1.0f, lightSmoke_.Record(), nullptr},
                          {19.0f, 1.0f, nullptr, nullptr},           {12.0f, 1.0f, nullptr, nullptr}};
    for (const Case& c : cases) {
        Plane(20.0f, c.from);
        EXPECT_TRUE(Hit(c.damage)) << c.from;
        EXPECT_EQ(p_.GetCurrentHitPoints(), c.from - c.damage);
        EXPECT_EQ(Smoke(), c.smoke) << c.from;
        EXPECT_EQ(p_.fireSpawnPt ? p_.fireSpawnPt->mAsset : nullptr, c.fire) << c.from;
    }
}

TEST_F(zBiplanePlayerTest, HalfARepairAtEightOfTwentyGivesEighteenWithLightSmoke) {
    Plane(20.0f, 8.0f);
    // The fraction is of the maximum, not of what is missing: 0.5 * 20 = 10, and 8 + 10 = 18. A
    // second half would reach 28 and is held at 20.
    p_.Repair(0.5f);
    EXPECT_EQ(p_.GetCurrentHitPoints(), 18.0f);
    EXPECT_EQ(Smoke(), lightSmoke_.Record());
    // Mended past the maximum, the plane is clean.
    p_.Repair(0.5f);
    EXPECT_EQ(p_.GetCurrentHitPoints(), 20.0f);
    EXPECT_EQ(p_.smokeSpawnPt, nullptr);
}

TEST_F(zBiplanePlayerTest, ATeamMatesShotAndAnyHitWhileInvincibleOrWithDamageOffDoNoHarm) {
    zBiplanePlayer mate;
    mate.teamNumber = 1;
    p_.teamNumber = 1;
    // The shooter's team matters in this mode, so the first hit, from the same team, is refused.
    globals.subGameType = 1; // a team match
    Plane(20.0f, 20.0f);
    EXPECT_FALSE(Hit(2.0f, &mate));
    EXPECT_EQ(p_.GetCurrentHitPoints(), 20.0f);
    // Moving the shooter to the other team is the only change, and the same hit now counts and
    // records the attacker.
    mate.teamNumber = 0;
    EXPECT_TRUE(Hit(2.0f, &mate));
    EXPECT_EQ(p_.GetCurrentHitPoints(), 18.0f);
    EXPECT_EQ(p_.lastAttacker, &mate);
    // The timer and the setting are tried one at a time, with a shooter whose hit has just
    // counted, so each refusal has a single cause. The total of 18 at the end covers both.
    p_.invincibleTimer = 0.5f;
    EXPECT_FALSE(Hit(2.0f, &mate));
    p_.invincibleTimer = 0.0f;
    globals.settings.TakeDamage = 0;
    EXPECT_FALSE(Hit(2.0f, &mate));
    EXPECT_EQ(p_.GetCurrentHitPoints(), 18.0f);
}

TEST_F(zBiplanePlayerTest, AKillTakesEveryHitPointOnceAndASecondKillDoesNothing) {
    Plane(20.0f, 20.0f);
    const uint32_t kill = xWMLTypesEventID("Kill");
    p_.HandleEvent(nullptr, kill, nullptr);
    EXPECT_TRUE(p_.instantDeath);
    EXPECT_EQ(p_.GetCurrentHitPoints(), 0.0f);
    // Points are given back by hand while instantDeath is still set. If the second Kill were acted
    // on, these 5 would drop to 0.
    p_.SetCurrentHitPoints(5.0f);
    p_.HandleEvent(nullptr, kill, nullptr);
    EXPECT_EQ(p_.GetCurrentHitPoints(), 5.0f);
}

TEST_F(zBiplanePlayerTest, EventsWithoutTheirRecordsChangeNothing) {
    Plane(20.0f, 20.0f);
    // The null third argument is the missing record. Each of these events has to check for it
    // before reading, and leave hit points, weapon, bounce and camera as they were.
    const uint32_t events[] = {0xB1BA1C35, xWMLTypesEventID("Biplane Get Collectible"), xWMLTypesEventID("Biplane Turn Towards"), 0xFDF563C1,
                               0x3E69D3F7};
    for (uint32_t event : events) p_.HandleEvent(nullptr, event, nullptr);
    EXPECT_EQ(p_.GetCurrentHitPoints(), 20.0f);
    EXPECT_FALSE(p_.turningTowards);
    EXPECT_FALSE(p_.bouncing);
    EXPECT_EQ(p_.swType, SW_NONE);
    EXPECT_FALSE(p_.GetFlyingCam()->chasingSpecWeap);
    // With them, each does its part.
    Zozu::EventActionVec3 up{};
    up.y = 1.0f;
    // The bounce takes its normal from the record and costs one hit point, 20 to 19.
    p_.HandleEvent(nullptr, 0xFDF563C1, &up);
    EXPECT_TRUE(p_.bouncing);
    EXPECT_EQ(p_.bounceNormal.y, 1.0f);
    EXPECT_EQ(p_.GetCurrentHitPoints(), 19.0f);
    Zozu::EventActionBiplaneChase chase{};
    chase.weapon = SW_MINE;
    // The final x and z become a unit direction in two dimensions: the length of (3, 4) is 5,
    // which gives (0.6, 0.8). The y of swFinalDirection therefore holds the z part.
    chase.finalX = 3.0f;
    chase.finalZ = 4.0f;
    p_.HandleEvent(nullptr, 0x3E69D3F7, &chase);
    EXPECT_TRUE(p_.GetFlyingCam()->chasingSpecWeap);
    EXPECT_FLOAT_EQ(p_.GetFlyingCam()->swFinalDirection.x, 0.6f);
    EXPECT_FLOAT_EQ(p_.GetFlyingCam()->swFinalDirection.y, 0.8f);
}

TEST_F(zBiplanePlayerTest, FloatingPickupsRepairThePlaneOrGiveItTheirWeaponAndFoodGivesItNothing) {
    globals.sceneCur = &scene_;
    scene_.sceneID = zSceneIdOf("SKA0");
    // Init, which gives the plane its name, is not run here, so the name is set by hand.
    p_.eName = PLAYER_BIPLANE;
    Zozu::zFloatingCollectibleAsset record{};
    zFloatingCollectible pickup;
    pickup.asset = &record;
    pickup.collector = &p_;
    // Every case starts at 4 of 20 with no weapon. Type 42 raises the points to 9 and 43 fills
    // them, 41 and 44 to 47 give a weapon and leave the 4 alone, and 35 does neither yet still
    // counts as collected.
    const struct {
        uint32_t type;
        float hp;
        SpecialWeaponType weapon;
    } cases[] = {{42, 9.0f, SW_NONE},        {43, 20.0f, SW_NONE}, {41, 4.0f, SW_BALLOON}, {44, 4.0f, SW_HEAVY_DART},
                 {45, 4.0f, SW_MINE},        {46, 4.0f, SW_TENNIS_BALL}, {47, 4.0f, SW_TURRET}, {35, 4.0f, SW_NONE}};
    for (const auto& c : cases) {
        Plane(20.0f, 4.0f);
        p_.SetSpecWeapType(SW_NONE);
        record.uGameName = c.type;
        // One pickup serves all the cases, so it is made collectable again before each.
        pickup.collected = false;
        pickup.visible = true;
        pickup.Collect();
        EXPECT_EQ(p_.GetCurrentHitPoints(), c.hp) << c.type;
        EXPECT_EQ(p_.swType, c.weapon) << c.type;
        EXPECT_TRUE(pickup.collected);
    }
    pickup.collector = nullptr;
}

TEST_F(zBiplanePlayerTest, TheHeavyDartIsTakenAwayAfterThirtySeconds) {
    Plane(20.0f, 20.0f);
    p_.SetSpecWeapType(SW_HEAVY_DART);
    // Already past the thirty seconds, so a single frame of 1/60 second is enough for the weapon
    // to go.
    p_.heavyDartTime = 30.1f;
    p_.DefaultUpdate(1.0f / 60.0f);
    EXPECT_EQ(p_.swType, SW_NONE);
}

TEST_F(zBiplanePlayerTest, TheFirstUpdateAfterAResetPutsTheViewportOnTheFlightCamera) {
    Graphics::Viewport view;
    camera_.camGroup.viewport = &view;
    camera_.SceneEnter(nullptr);
    camera_.zCamSceneSetup();
    InitPlane();
    p_.viewportIndex = 0;
    // Reset only raises switchCam and resetFrame. The switch itself happens in DefaultBeginUpdate,
    // which takes both down again.
    p_.Reset();
    ASSERT_TRUE(p_.switchCam);
    // Moved after Reset, so the z of 3 read back from the camera shows that the update handed it
    // the plane's current matrix.
    frame_.mat.pos = {1.0f, 2.0f, 3.0f};
    p_.DefaultBeginUpdate(1.0f / 60.0f);
    EXPECT_EQ(camera_.camGroup.primary, p_.GetFlyingCam());
    EXPECT_EQ(p_.GetFlyingCam()->owner, p_.id);
    xMat4x3 plane{};
    p_.GetFlyingCam()->GetPlayerMatrix(&plane);
    EXPECT_EQ(plane.pos.z, 3.0f);
    EXPECT_FALSE(p_.switchCam);
    EXPECT_FALSE(p_.resetFrame);
    // `view` is a local while the camera belongs to the fixture, so the scene is left before the
    // viewport goes away.
    camera_.SceneExit();
}

} // namespace
