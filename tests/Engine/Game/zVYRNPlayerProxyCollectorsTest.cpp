// The game-level player's contact collectors: debris and floating objects are kept aside and pushed
// after the step; the closest-point check ignores them and triggers.
#include "Engine/Game/zVYRNPlayerProxyCollectors.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zEnt.h"
#include "Engine/Game/zShrapnel.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Physics/Vec3.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Engine/Core/x/xHavok.h"
#include "TestSupport.h"
#include "tests/Engine/Game/MadeOfHandleSupport.h"
#include "tests/Source/Engine/World/WorldTestSupport.h"

#include <cstring>

namespace {

using PhysicsKit::CdPoint;
using PhysicsKit::PhysicsBody;
using PhysicsKit::PhysicsShape;
using PhysicsKit::Vec3;

constexpr uint32_t kDebrisNoKey = 0xFFFFFFFF;
constexpr float kDebrisDt = 1.0f / 60.0f;

// A body owned by debris: a fragment of the scene's shrapnel pool, made of its kind by the pool.
constexpr const char* kFragment = "fragment";

// Sphere bodies of radius 0.5 at the origin in the game's world (no gravity acts within a test),
// each owned by a game object of its own, made as its kind; the character's side is a probe phantom.
class zVYRNPlayerProxyCollectorsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        xMemInitAllocList();
        memLevel_ = xMemPushBase();
        Physics::HavokStartup();
        ASSERT_TRUE(FX::Shrapnel::zShrapnel_SceneInit(nullptr));
        savedScene_ = globals.sceneCur;
        ball_ = PhysicsShape::createSphere(0.5f);
        probe_ = PhysicsKit::PhysicsPhantom::createShape(ball_, PhysicsKit::Transform{}, 0);
    }
    void TearDown() override {
        globals.sceneCur = savedScene_;
        for (PhysicsBody* b : bodies_) b->removeReference();
        probe_->removeReference();
        ball_->removeReference();
        FX::Shrapnel::zShrapnel_SceneExit();
        Physics::HavokShutdown();
        for (zEnt* e : made_) GiveBackMadeOfHandle(e);
        xMemPopBase(memLevel_);
        WorldTest::TearDown();
    }
    /// An owner of the kind `kind` names: a fragment, or an object made of a handle of that type.
    xBase* Owner(const char* kind) {
        if (std::strcmp(kind, kFragment) == 0) {
            FX::Shrapnel::zFrag* fragment = FX::Shrapnel::zFrag_Alloc(false);
            EXPECT_NE(fragment, nullptr);
            return fragment;
        }
        zEnt* object = MadeOfHandle<zEnt>(0xB0D0 + made_.size(), kind);
        if (object != nullptr) made_.push_back(object);
        return object;
    }
    PhysicsBody* Body(const char* kind, float mass = 1.0f, PhysicsKit::MotionType motion = PhysicsKit::MotionType::Dynamic) {
        xBase* owner = Owner(kind);
        PhysicsKit::BodyInfo info;
        info.shape = ball_;
        info.mass = mass;
        info.motionType = motion;
        PhysicsBody* b = PhysicsBody::create(info);
        b->setUserData(reinterpret_cast<uintptr_t>(owner));
        xHavok_GetWorld()->addBody(b);
        bodies_.push_back(b);
        return b;
    }
    CdPoint Touch(const PhysicsKit::PhysicsWorldObject* object, const Vec3& at, const Vec3& normal, float distance = 0.0f) const {
        return CdPoint{at, normal, distance, &probe_->collidable(), &object->collidable(), kDebrisNoKey};
    }

    zScene* savedScene_ = nullptr;
    PhysicsShape* ball_ = nullptr;
    PhysicsKit::PhysicsPhantom* probe_ = nullptr;
    int memLevel_ = 0;
    std::vector<zEnt*> made_;
    std::vector<PhysicsBody*> bodies_;
};

TEST_F(zVYRNPlayerProxyCollectorsTest, DebrisAndFloatingObjectsAreKeptAsideAndTheRestArePassedOn) {
    zScene multiplayer;
    multiplayer.sceneID = zSceneIdOf("SKM2");
    zScene single;
    single.sceneID = zSceneIdOf("JU01");
    struct Case {
        const char* kind;
        zScene* scene;
        int hits, shrapnel, floating;
    };
    const Case cases[] = {
        {kFragment, &single, 0, 1, 0}, {"VyrnFloatingObject", &single, 0, 0, 1}, {"Platform", &multiplayer, 0, 0, 0},
        {"Platform", &single, 1, 0, 0}, {"BSP", &multiplayer, 1, 0, 0},
    };
    for (const Case& c : cases) {
        globals.sceneCur = c.scene;
        TriggerIdentifyingPointCollectorNoShrapnel collector;
        collector.addCdPoint(Touch(Body(c.kind), Vec3{}, Vec3{0, 1, 0}));
        EXPECT_EQ(collector.pointCount(), c.hits) << c.kind;
        EXPECT_EQ(collector.m_shrapnelObjectsWeHit.size(), c.shrapnel) << c.kind;
        EXPECT_EQ(collector.m_floatingObjectsWeHit.size(), c.floating) << c.kind;
        collector.earlyOutDistance = 1.0f;
        collector.reset();
        EXPECT_EQ(collector.pointCount() + collector.m_shrapnelObjectsWeHit.size() + collector.m_floatingObjectsWeHit.size(), 0);
        EXPECT_EQ(collector.earlyOutDistance, FLT_MAX);
    }
    // A phantom's contact is no debris, whoever owns it.
    TriggerIdentifyingPointCollectorNoShrapnel collector;
    PhysicsKit::PhysicsPhantom* phantom = PhysicsKit::PhysicsPhantom::createShape(ball_, PhysicsKit::Transform{}, 0);
    phantom->setUserData(reinterpret_cast<uintptr_t>(Owner(kFragment)));
    collector.addCdPoint(Touch(phantom, Vec3{}, Vec3{0, 1, 0}));
    EXPECT_EQ(collector.pointCount(), 1);
    phantom->removeReference();
}

TEST_F(zVYRNPlayerProxyCollectorsTest, TouchedDebrisIsPushedAlongTheNormalFromTheApproachPenetrationAndWeight) {
    // The contact lies on the line of the body's centre, so only its mass resists.
    struct Case {
        const char* what;
        float mass;
        Vec3 normal;
        Vec3 character;
        float distance;
        Vec3 velocityAfter;
    };
    const Case cases[] = {
        {"walked into", 1.0f, {1, 0, 0}, {-2, 0, 0}, 0.0f, {-1.8f, 0, 0}},                   // -0.9 x 2
        {"penetrating", 1.0f, {1, 0, 0}, {-2, 0, 0}, -0.1f, {-4.2f, 0, 0}},                 // -1.8 + 0.4 x -0.1 x 60
        {"limited", 1000.0f, {1, 0, 0}, {-2, 0, 0}, 0.0f, {-40000.0f / 60.0f / 1000.0f, 0, 0}}, // -1800 capped at -40000 dt
        {"stood on", 1000.0f, {0, 1, 0}, {0, 0, 0}, 0.0f, {0, -9.81f / 60.0f, 0}},             // 1000 x -9.81 dt / 1000
        {"stepped down onto", 1000.0f, {0, 1, 0}, {0, -0.1f, 0}, 0.0f, {0, -0.09f - 9.81f / 60.0f, 0}}, // approach and weight
        {"beside, separating", 1.0f, {1, 0, 0}, {2, 0, 0}, 0.0f, {0, 0, 0}},
        {"too heavy to move", 2.0e6f, {0, 1, 0}, {0, -1, 0}, -0.1f, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        PhysicsBody* b = Body(kFragment, c.mass);
        TriggerIdentifyingPointCollectorNoShrapnel collector;
        collector.addCdPoint(Touch(b, c.normal * 0.5f, c.normal, c.distance));
        collector.applyForces(kDebrisDt, c.character);
        EXPECT_NEAR(b->linearVelocity().x, c.velocityAfter.x, 1e-4f) << c.what;
        EXPECT_NEAR(b->linearVelocity().y, c.velocityAfter.y, 1e-4f) << c.what;
        EXPECT_EQ(collector.m_shrapnelObjectsWeHit.size(), 0) << c.what;
    }
    // A fixed body takes nothing, floating objects are pushed as debris is.
    PhysicsBody* fixed = Body("VyrnFloatingObject", 1.0f, PhysicsKit::MotionType::Fixed);
    PhysicsBody* floating = Body("VyrnFloatingObject");
    TriggerIdentifyingPointCollectorNoShrapnel collector;
    collector.addCdPoint(Touch(fixed, Vec3{0.5f, 0, 0}, Vec3{1, 0, 0}));
    collector.addCdPoint(Touch(floating, Vec3{0.5f, 0, 0}, Vec3{1, 0, 0}));
    collector.applyForces(kDebrisDt, Vec3{-2, 0, 0});
    EXPECT_EQ(fixed->linearVelocity().x, 0.0f);
    EXPECT_NEAR(floating->linearVelocity().x, -1.8f, 1e-4f);
    EXPECT_EQ(collector.m_floatingObjectsWeHit.size(), 0);
}

TEST_F(zVYRNPlayerProxyCollectorsTest, TheClosestCheckIgnoresDebrisFloatingObjectsAndTriggers) {
    PhysicsBody* plain = Body("BSP");
    PhysicsBody* trigger = Body("BSP");
    trigger->addProperty(kBodyPropertyTrigger, 1);
    struct Case {
        PhysicsBody* body;
        bool kept;
    };
    const Case cases[] = {{Body(kFragment), false}, {Body("VyrnFloatingObject"), false}, {trigger, false}, {plain, true}};
    for (const Case& c : cases) {
        ClosestNonTriggerCheckNoShrapnel check;
        check.addCdPoint(Touch(c.body, Vec3{}, Vec3{0, 1, 0}, 0.5f));
        EXPECT_EQ(check.hasHit(), c.kept) << c.body->userData();
    }
    // A trigger on the query's own side counts too.
    probe_->addProperty(kBodyPropertyTrigger, 1);
    ClosestNonTriggerCheckNoShrapnel check;
    check.addCdPoint(Touch(plain, Vec3{}, Vec3{0, 1, 0}, 0.5f));
    EXPECT_FALSE(check.hasHit());
}

} // namespace
