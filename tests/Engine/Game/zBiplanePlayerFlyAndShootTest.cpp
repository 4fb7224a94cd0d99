// The biplane's flying and shooting: the stick's goals, auto-aim on the nearest enemy ahead, the
// gun's rate, muzzles and spread, each plane's own shot clock, the damage by plane and the team
// mates it spares, and the special maneuver offer.
#include "Engine/Game/zBiplanePlayerFlyAndShoot.h"
#include "Engine/Core/x/xRumbleManager.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Core/x/xFXRibbon.h"
#include "Engine/Game/zFXRibbonPool.h"
#include "Engine/Game/zRibbon.h"
#include "Engine/Schema/SceneEffects.h"
#include "Source/Engine/System/Globals.h"
#include "tests/Engine/Game/zFXSpawnTestSupport.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/EntityRecords.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/System/Time.h"
#include "tests/Engine/Game/zVYRNPlayerTestSupport.h"

#include <cmath>
#include <new>
#include <vector>

namespace {

constexpr float kFlyFrame = 1.0f / 60.0f;
constexpr float kFlyDegree = 0.017453292f;

// The enemies the radar lists for the test.
std::vector<xVec3> gFlyTestEnemies;

int FlyTestEnemies(zBiplanePlayer*, xVec3* out) {
    for (size_t i = 0; i < gFlyTestEnemies.size(); ++i) out[i] = gFlyTestEnemies[i];
    return static_cast<int>(gFlyTestEnemies.size());
}

// A plane at the origin flying along +z (right axis +x), its flight camera started there.
class zBiplanePlayerFlyAndShootTest : public PlayerRigTest<zBiplanePlayer> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        Physics::HavokStartup();
        System::TimeModule().Startup(0);
        globals.players = {{&p_}, 1};
        savedTakeDamage_ = globals.settings.TakeDamage;
        savedSubGameType_ = globals.subGameType;
        savedDt_ = globals.update_dt;
        globals.settings.TakeDamage = 1;
        globals.update_dt = kFlyFrame;
        scene_.sceneID = zSceneIdOf("JU01");
        globals.sceneCur = &scene_;
        pools_.Open();
        savedEnemies_ = zBiplanePlayerFlyAndShoot::enemyPositions;
        zBiplanePlayerFlyAndShoot::enemyPositions = FlyTestEnemies;
        gFlyTestEnemies.clear();
        p_.InitActions();
        p_.Init(&record_);
        p_.ogModel = &model_;
        p_.frame = &frame_;
        p_.pad = p_.playerInput = &human_;
        p_.GetFlyingCam()->SetStartingTransform(frame_.mat);
        fly_ = static_cast<zBiplanePlayerFlyAndShoot*>(p_.actionManager.GetAction(0x14));
    }
    void TearDown() override {
        for (PhysicsKit::PhysicsBody* b : bodies_) b->removeReference();
        p_.Exit();
        xRumble::Manager::Get()->Reset();
        Physics::HavokShutdown();
        zBiplanePlayerFlyAndShoot::enemyPositions = savedEnemies_;
        globals.settings.TakeDamage = savedTakeDamage_;
        globals.subGameType = savedSubGameType_;
        globals.update_dt = savedDt_;
        globals.sceneCur = nullptr;
        pools_.Close();
        PlayerRigTest::TearDown();
    }
    // A plane of the given team, at full health, whose box (10 wide and high) stands 50 ahead.
    void Target(zBiplanePlayer& target, uint32_t team) {
        target.baseFlags = kBaseIsEntity | kBaseEnabled;
        target.eventFunc = zPlayerEventCB;
        target.id = 0x200;
        target.teamNumber = team;
        target.maxHP = target.currentHP = 20.0f;
        PhysicsKit::PhysicsShape* box = PhysicsKit::PhysicsShape::createBox(PhysicsKit::Vec3{5.0f, 5.0f, 1.0f});
        PhysicsKit::BodyInfo info;
        info.shape = box;
        info.motionType = PhysicsKit::MotionType::Fixed;
        info.position = PhysicsKit::Vec3{0.0f, 0.0f, 50.0f};
        PhysicsKit::PhysicsBody* body = PhysicsKit::PhysicsBody::create(info);
        box->removeReference();
        body->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(&target)));
        xHavok_GetWorld()->addBody(body);
        bodies_.push_back(body);
    }
    // An enemy `distance` away, `degrees` off the nose to the right.
    static xVec3 Enemy(float distance, float degrees) {
        return {distance * std::sin(degrees * kFlyDegree), 0.0f, distance * std::cos(degrees * kFlyDegree)};
    }

    Zozu::xEntPlayerAsset record_{};
    zScene scene_{};
    FXSpawnTestPools pools_;
    zBiplanePlayerFlyAndShoot* fly_ = nullptr;
    zBiplaneEnemyPositionsFn savedEnemies_ = nullptr;
    std::vector<PhysicsKit::PhysicsBody*> bodies_;
    int savedTakeDamage_ = 0;
    uint32_t savedSubGameType_ = 0;
    float savedDt_ = 0.0f;
};

TEST_F(zBiplanePlayerFlyAndShootTest, AutoAimLocksOnTheNearestEnemyWithinTwoHundredAndAFifthOfARadian) {
    struct Case {
        std::vector<xVec3> enemies;
        int locked;
    };
    const Case cases[] = {
        {{Enemy(199.0f, 10.0f)}, 0},
        {{Enemy(201.0f, 10.0f)}, -1},
        {{Enemy(199.0f, 12.0f)}, -1},
        {{Enemy(199.0f, -10.0f)}, 0},
        {{Enemy(150.0f, 20.0f), Enemy(180.0f, 5.0f), Enemy(120.0f, 8.0f)}, 2},
        {{Enemy(0.0f, 0.0f), Enemy(100.0f, 0.0f)}, 1},
        {{Enemy(100.0f, 180.0f)}, -1},
    };
    for (const Case& c : cases) {
        gFlyTestEnemies = c.enemies;
        fly_->AutoAim();
        EXPECT_EQ(p_.targetIndex, c.locked) << c.enemies.size() << " " << c.enemies[0].x;
        if (c.locked < 0) continue;
        const xVec3& e = c.enemies[c.locked];
        const float length = std::sqrt(xVec3Dot(e, e));
        EXPECT_NEAR(fly_->autoTargetDirection.x, e.x / length, 1e-5f);
        EXPECT_NEAR(fly_->autoTargetDirection.z, e.z / length, 1e-5f);
    }
}

TEST_F(zBiplanePlayerFlyAndShootTest, TheGunFiresThirteenTimesASecondFromAlternateMuzzlesFourOfFiveShotsStraying) {
    zBiplanePlayerFlyAndShoot::zRayHitCollector collector;
    std::vector<zBiplanePlayerFlyAndShoot::Gun> shots;
    for (int frame = 0; frame < 600; ++frame) {
        collector.Reset();
        if (fly_->GunRayCast(collector)) shots.push_back(fly_->gun);
    }
    // Ten seconds at 60 frames a second.
    EXPECT_NEAR(static_cast<float>(shots.size()), 130.0f, 1.0f);
    for (size_t i = 0; i < shots.size(); ++i) {
        const auto& s = shots[i];
        EXPECT_FLOAT_EQ(s.muzzle.x, i % 2 == 0 ? -1.0f : 1.0f) << i;
        EXPECT_FLOAT_EQ(s.muzzle.y, -0.5f);
        EXPECT_FLOAT_EQ(s.muzzle.z, 4.5f);
        const float dx = s.end.x - s.muzzle.x, dy = s.end.y - s.muzzle.y;
        EXPECT_FLOAT_EQ(s.end.z, s.muzzle.z + 200.0f);
        // Every fifth shot flies true; the others stray by up to 0.04 of the range on each axis.
        if (i % 5 == 4) {
            EXPECT_EQ(dx, 0.0f) << i;
            EXPECT_EQ(dy, 0.0f) << i;
        } else {
            EXPECT_LE(std::fabs(dx), 8.0f) << i;
            EXPECT_LE(std::fabs(dy), 8.0f) << i;
            EXPECT_GT(dx * dx + dy * dy, 0.0f) << i;
        }
    }
}

TEST_F(zBiplanePlayerFlyAndShootTest, TwoPlanesFiringTogetherEachFireAtTheFullRate) {
    zBiplanePlayer other;
    xEntFrame otherFrame{};
    otherFrame.mat = Identity();
    other.frame = &otherFrame;
    zBiplanePlayerFlyAndShoot otherGun;
    otherGun.player = &other;
    zBiplanePlayerFlyAndShoot::zRayHitCollector collector;
    int mine = 0, theirs = 0;
    for (int frame = 0; frame < 120; ++frame) {
        collector.Reset();
        mine += fly_->GunRayCast(collector) ? 1 : 0;
        collector.Reset();
        theirs += otherGun.GunRayCast(collector) ? 1 : 0;
    }
    EXPECT_NEAR(mine, 26, 1);
    EXPECT_EQ(theirs, mine);
    other.frame = nullptr;
}

TEST_F(zBiplanePlayerFlyAndShootTest, AShotDoesTheDamageOfThePlaneAndSparesTeamMates) {
    zBiplanePlayer target;
    Target(target, 1);
    struct Case {
        eBiplaneModelType model;
        SpecialWeaponType weapon;
        uint32_t subGame;
        uint32_t team;
        float left;
    };
    const Case cases[] = {
        {eBMT_Osric, SW_NONE, 0, 1, 18.5f},      {eBMT_Bosk, SW_NONE, 0, 1, 19.0f},  {eBMT_Quib, SW_NONE, 0, 1, 19.25f},
        {eBMT_Grell, SW_NONE, 0, 1, 18.0f},      {eBMT_Jory, SW_HEAVY_DART, 0, 1, 18.0f},
        {eBMT_Alpha, SW_NONE, 1, 1, 20.0f},      // a team match: a team mate takes nothing
        {eBMT_Alpha, SW_NONE, 1, 0, 18.0f},      // the other team does
    };
    for (const Case& c : cases) {
        target.currentHP = 20.0f;
        target.invincibleTimer = 0.0f;
        p_.modelType = c.model;
        p_.swType = c.weapon;
        p_.teamNumber = c.team;
        globals.subGameType = c.subGame;
        globals.update_dt = 1.0f / 13.0f;
        fly_->Shoot();
        EXPECT_TRUE(p_.firing);
        EXPECT_FLOAT_EQ(target.currentHP, c.left) << c.model << " team " << c.team;
    }
}

TEST_F(zBiplanePlayerFlyAndShootTest, TheStickGivesTheFlightGoalsOutsideItsDeadZone) {
    struct Case {
        float x, y, roll, pitch;
    };
    const Case cases[] = {{0.05f, -0.09f, 0.0f, 0.0f}, {0.5f, -0.3f, 0.5f, -0.3f}, {-0.1f, 0.1f, -0.1f, 0.1f}};
    for (const Case& c : cases) {
        human_.analog[0] = {c.x, c.y};
        fly_->Move(nullptr, kFlyFrame, &frame_);
        fly_->Update(kFlyFrame);
        EXPECT_FLOAT_EQ(p_.GetFlyingCam()->goalRoll, c.roll) << c.x;
        EXPECT_FLOAT_EQ(p_.GetFlyingCam()->goalPitch, c.pitch) << c.y;
    }
}

TEST_F(zBiplanePlayerFlyAndShootTest, AManeuverOfferedByABalloonLapsesAfterASecondAndAHalf) {
    p_.swType = SW_BALLOON;
    fly_->FireSpecialWeapon();
    EXPECT_EQ(fly_->curAvailableMove, zBiplanePlayerFlyAndShoot::eBiplaneSM_Up);
    EXPECT_EQ(p_.swType, SW_NONE);
    int frames = 0;
    while (fly_->curAvailableMove != zBiplanePlayerFlyAndShoot::eBiplaneSM_None && frames < 200) {
        fly_->Update(kFlyFrame);
        ++frames;
    }
    EXPECT_NEAR(frames, 90, 1);
}

TEST_F(zBiplanePlayerFlyAndShootTest, TheSuggestPromptShowsWhileABalloonCanReachAPlaneAheadAndGoesWithTheWeapon) {
    zBiplanePlayer other;
    globals.players = {{&p_, &other}, 2};
    p_.actionManager.SetCurrentAction(fly_);
    p_.swType = SW_BALLOON;
    struct Case {
        xVec3 at;
        bool shown;
    };
    const Case cases[] = {{{0.0f, 0.0f, 59.0f}, true}, {{0.0f, 0.0f, 61.0f}, false}, {{0.0f, 0.0f, -10.0f}, false}, {{40.0f, 0.0f, 40.0f}, true}};
    fly_->Update(kFlyFrame); // the flight model takes the plane from its start
    for (const Case& c : cases) {
        // Placed in the plane's own frame: right, up, ahead; the plane flies on a little meanwhile.
        const xMat4x3& m = p_.frame->mat;
        const xVec3 at = xVec3Sum(m.pos, xVec3Sum(xVec3Scaled(m.right, c.at.x), xVec3Sum(xVec3Scaled(m.up, c.at.y), xVec3Scaled(m.at, c.at.z))));
        other.position[0] = at.x;
        other.position[1] = at.y;
        other.position[2] = at.z;
        fly_->Update(kFlyFrame);
        EXPECT_EQ(fly_->hudFlashing, c.shown) << c.at.x << " " << c.at.z;
    }
    p_.SetSpecWeapType(SW_NONE);
    EXPECT_FALSE(fly_->hudFlashing);
    globals.players = {{&p_}, 1};
}

} // namespace

namespace {

// The plane's trails: boost trails lent at Begin, glide trails a quarter second later, all given back at End.
TEST_F(zBiplanePlayerFlyAndShootTest, TheGlideTrailsStartAQuarterSecondInAndEveryTrailGoesBackAtTheEnd) {
    zFXRibbonPoolInit();
    zFXRibbonPool_SceneExit();
    ASSERT_TRUE(xFXRibbon::scene_enter());
    Zozu::Ribbon record{};
    record.life = 1.0f;
    record.size = 0.2f;
    alignas(zRibbon) unsigned char storage[sizeof(zRibbon)];
    auto* trail = new (storage) zRibbon();
    trail->init(&record);
    fly_->ribbonEffect = fly_->boostRibbonEffect = trail;
    Globals::updateFrameNumber = 0;
    fly_->Begin();
    EXPECT_NE(fly_->boostRibbonInstance[0], nullptr);
    EXPECT_NE(fly_->boostRibbonInstance[1], nullptr);
    fly_->RibbonFX(0.125f);
    EXPECT_EQ(fly_->ribbonInstance[0], nullptr) << "the glide trails wait out their quarter second";
    fly_->RibbonFX(0.125f);
    ASSERT_NE(fly_->ribbonInstance[0], nullptr);
    ASSERT_NE(fly_->ribbonInstance[1], nullptr);
    EXPECT_EQ(fly_->ribbonInstance[0]->joint_count(), 1u);
    EXPECT_EQ(fly_->ribbonInstance[1]->joint_count(), 1u);
    fly_->End();
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(zFXRibbonPoolInUse(i)) << i;
    EXPECT_EQ(xFXRibbon::activities_used(), 0u);
    zFXRibbonPool_SceneExit();
    trail->~zRibbon();
}

} // namespace
