// The game-level player's contact collectors: debris and floating objects are kept aside and pushed
// after the step; the closest-point check ignores them and triggers.
#include "Engine/Game/zVYRNPlayerProxyCollectors.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zEnt.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Physics/Vec3.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Engine/Core/x/xHavok.h"
#include "TestSupport.h"

namespace {

using PhysicsKit::CdPoint;
using PhysicsKit::PhysicsBody;
using PhysicsKit::PhysicsShape;
using PhysicsKit::Vec3;

constexpr uint32_t kDebrisNoKey = 0xFFFFFFFF;
constexpr float kDebrisDt = 1.0f / 60.0f;

// Sphere bodies of radius 0.5 at the origin in the game's world (no gravity acts within a test),
// each owned by a game object of its own; the character's side is a probe phantom.
class zVYRNPlayerProxyCollectorsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Physics::HavokStartup();
        savedScene_ = globals.sceneCur;
        ball_ = PhysicsShape::createSphere(0.5f);
        probe_ = PhysicsKit::PhysicsPhantom::createShape(ball_, PhysicsKit::Transform{}, 0);
    }
    void TearDown() override {
        globals.sceneCur = savedScene_;
        for (PhysicsBody* b : bodies_) b->removeReference();
        probe_->removeReference();
        ball_->removeReference();
        Physics::HavokShutdown();
        EngineTest::TearDown();
    }
    PhysicsBody* Body(uint32_t baseType, float mass = 1.0f, PhysicsKit::MotionType motion = PhysicsKit::MotionType::Dynamic) {
        // More owners than the fixture holds would overwrite its other members.
        if (count_ == kOwners) ADD_FAILURE() << "the fixture holds " << kOwners << " bodies";
        count_ %= kOwners;
        owners_[count_].typeID = baseType;
        owners_[count_].baseFlags = kBaseIsEntity;
        PhysicsKit::BodyInfo info;
        info.shape = ball_;
        info.mass = mass;
        info.motionType = motion;
        PhysicsBody* b = PhysicsBody::create(info);
        b->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(&owners_[count_++])));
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
    static constexpr int kOwners = 12;
    zEnt owners_[kOwners];
    int count_ = 0;
    std::vector<PhysicsBody*> bodies_;
};

TEST_F(zVYRNPlayerProxyCollectorsTest, DebrisAndFloatingObjectsAreKeptAsideAndTheRestArePassedOn) {
    zScene multiplayer;
    multiplayer.sceneID = zSceneIdOf("SKM2");
    zScene single;
    single.sceneID = zSceneIdOf("JU01");
    struct Case {
        uint32_t baseType;
        zScene* scene;
        int hits, shrapnel, floating;
    };
    const Case cases[] = {
        {kShrapnelBaseType, &single, 0, 1, 0}, {kFloatingObjectBaseType, &single, 0, 0, 1}, {kMultiplayerPassBaseType, &multiplayer, 0, 0, 0},
        {kMultiplayerPassBaseType, &single, 1, 0, 0}, {58, &multiplayer, 1, 0, 0},
    };
    for (const Case& c : cases) {
        globals.sceneCur = c.scene;
        TriggerIdentifyingPointCollectorNoShrapnel collector;
        collector.addCdPoint(Touch(Body(c.baseType), Vec3{}, Vec3{0, 1, 0}));
        EXPECT_EQ(collector.pointCount(), c.hits) << c.baseType;
        EXPECT_EQ(collector.m_shrapnelObjectsWeHit.size(), c.shrapnel) << c.baseType;
        EXPECT_EQ(collector.m_floatingObjectsWeHit.size(), c.floating) << c.baseType;
        collector.earlyOutDistance = 1.0f;
        collector.reset();
        EXPECT_EQ(collector.pointCount() + collector.m_shrapnelObjectsWeHit.size() + collector.m_floatingObjectsWeHit.size(), 0);
        EXPECT_EQ(collector.earlyOutDistance, FLT_MAX);
    }
    // A phantom's contact is no debris, whoever owns it.
    TriggerIdentifyingPointCollectorNoShrapnel collector;
    PhysicsKit::PhysicsPhantom* phantom = PhysicsKit::PhysicsPhantom::createShape(ball_, PhysicsKit::Transform{}, 0);
    owners_[7].typeID = kShrapnelBaseType;
    phantom->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(&owners_[7])));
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
        PhysicsBody* b = Body(kShrapnelBaseType, c.mass);
        TriggerIdentifyingPointCollectorNoShrapnel collector;
        collector.addCdPoint(Touch(b, c.normal * 0.5f, c.normal, c.distance));
        collector.applyForces(kDebrisDt, c.character);
        EXPECT_NEAR(b->linearVelocity().x, c.velocityAfter.x, 1e-4f) << c.what;
        EXPECT_NEAR(b->linearVelocity().y, c.velocityAfter.y, 1e-4f) << c.what;
        EXPECT_EQ(collector.m_shrapnelObjectsWeHit.size(), 0) << c.what;
    }
    // A fixed body takes nothing, floating objects are pushed as debris is.
    PhysicsBody* fixed = Body(kFloatingObjectBaseType, 1.0f, PhysicsKit::MotionType::Fixed);
    PhysicsBody* floating = Body(kFloatingObjectBaseType);
    TriggerIdentifyingPointCollectorNoShrapnel collector;
    collector.addCdPoint(Touch(fixed, Vec3{0.5f, 0, 0}, Vec3{1, 0, 0}));
    collector.addCdPoint(Touch(floating, Vec3{0.5f, 0, 0}, Vec3{1, 0, 0}));
    collector.applyForces(kDebrisDt, Vec3{-2, 0, 0});
    EXPECT_EQ(fixed->linearVelocity().x, 0.0f);
    EXPECT_NEAR(floating->linearVelocity().x, -1.8f, 1e-4f);
    EXPECT_EQ(collector.m_floatingObjectsWeHit.size(), 0);
}

TEST_F(zVYRNPlayerProxyCollectorsTest, TheClosestCheckIgnoresDebrisFloatingObjectsAndTriggers) {
    PhysicsBody* plain = Body(58);
    PhysicsBody* trigger = Body(58);
    trigger->addProperty(kBodyPropertyTrigger, 1);
    struct Case {
        PhysicsBody* body;
        bool kept;
    };
    const Case cases[] = {{Body(kShrapnelBaseType), false}, {Body(kFloatingObjectBaseType), false}, {trigger, false}, {plain, true}};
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
