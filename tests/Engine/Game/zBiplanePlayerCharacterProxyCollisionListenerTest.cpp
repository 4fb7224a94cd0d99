// The biplane's contact listener: two living planes, deadly objects, bounces off scenery, head-on
// walls, being boxed in, the first frame after a reset and a bounce with no way out.
#include "Engine/Game/zBiplanePlayerCharacterProxyCollisionListener.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zGlobals.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "TestSupport.h"

#include <string>
#include <vector>

namespace {

using PhysicsKit::CdPoint;
using PhysicsKit::PhysicsBody;
using PhysicsKit::PhysicsPhantom;
using PhysicsKit::PhysicsShape;
using PhysicsKit::Vec3;

// Two planes flying level along +z (right axis +x) at full health; the scenery and a deadly object
// own box bodies; contacts are made by hand, side A the first plane's phantom.
class zBiplanePlayerCharacterProxyCollisionListenerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Physics::HavokStartup();
        savedTakeDamage_ = globals.settings.TakeDamage;
        globals.settings.TakeDamage = 1;
        ball_ = PhysicsShape::createSphere(2.5f);
        box_ = PhysicsShape::createBox(Vec3{5, 0.5f, 5});
        for (int i = 0; i < 2; ++i) {
            zBiplanePlayer& p = planes_[i];
            p.baseFlags = kBaseIsEntity | kBaseEnabled;
            p.eventFunc = zPlayerEventCB;
            p.id = 0x100 + i;
            p.playerIndex = i;
            frames_[i].mat.right = {1.0f, 0.0f, 0.0f};
            frames_[i].mat.up = {0.0f, 1.0f, 0.0f};
            frames_[i].mat.at = {0.0f, 0.0f, 1.0f};
            p.frame = &frames_[i];
            p.maxHP = p.currentHP = 20.0f;
            phantoms_[i] = PhysicsPhantom::createShape(ball_, PhysicsKit::Transform{}, 0);
            phantoms_[i]->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(&p)));
        }
        for (int i = 0; i < 2; ++i) {
            things_[i].typeID = i == 0 ? kBiplaneBounceBaseType : kBiplaneDeadlyBaseType;
            things_[i].baseFlags = kBaseIsEntity;
            PhysicsKit::BodyInfo info;
            info.shape = box_;
            info.motionType = PhysicsKit::MotionType::Fixed;
            bodies_[i] = PhysicsBody::create(info);
            bodies_[i]->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(&things_[i])));
        }
        listener_ = zBiplanePlayerCharacterProxyCollisionListener::Create(&planes_[0]);
    }
    void TearDown() override {
        listener_->removeReference();
        for (int i = 0; i < 2; ++i) {
            bodies_[i]->removeReference();
            phantoms_[i]->removeReference();
        }
        box_->removeReference();
        ball_->removeReference();
        globals.settings.TakeDamage = savedTakeDamage_;
        Physics::HavokShutdown();
        EngineTest::TearDown();
    }
    // A contact of the first plane with the touched side; the normal points from it to the plane.
    CdPoint Point(const Vec3& normal, const PhysicsKit::PhysicsCollidable* touched) const {
        return CdPoint{Vec3{}, normal, 0.0f, &phantoms_[0]->collidable(), touched, 0xFFFFFFFF};
    }
    CdPoint Wall(const Vec3& normal) const { return Point(normal, &bodies_[0]->collidable()); }
    void Process(const std::vector<CdPoint>& points) {
        Physics::CharacterProxySolver solver;
        listener_->processConstraintsCallback(nullptr, points.data(), static_cast<int>(points.size()), solver);
    }

    PhysicsShape* ball_ = nullptr;
    PhysicsShape* box_ = nullptr;
    zBiplanePlayer planes_[2];
    xEntFrame frames_[2]{};
    PhysicsPhantom* phantoms_[2] = {};
    zEnt things_[2]; ///< the scenery, a deadly object
    PhysicsBody* bodies_[2] = {};
    zBiplanePlayerCharacterProxyCollisionListener* listener_ = nullptr;
    int savedTakeDamage_ = 0;
};

TEST_F(zBiplanePlayerCharacterProxyCollisionListenerTest, ContactsKillBounceOrLeaveThePlane) {
    enum Outcome { Dies, Bounces, Nothing };
    struct Case {
        const char* what;
        std::vector<CdPoint> points;
        Outcome outcome;
        float otherHP = 20.0f;     ///< the second plane's hit points
        float otherAfter = 20.0f;  ///< and after the step
        bool resetFrame = false;
        xVec3 forward{0.0f, 0.0f, 1.0f};
        xVec3 normal{0.0f, 0.0f, 0.0f}; ///< the bounce's, when it bounces
    };
    const PhysicsKit::PhysicsCollidable* otherPlane = &phantoms_[1]->collidable();
    const PhysicsKit::PhysicsCollidable* deadly = &bodies_[1]->collidable();
    const Case cases[] = {
        {"two living planes", {Point(Vec3{0, 0, -1}, otherPlane)}, Dies, 20.0f, 0.0f},
        {"a plane already down kills nobody", {Point(Vec3{0, 0, -1}, otherPlane)}, Nothing, 0.0f, 0.0f},
        {"a deadly object", {Point(Vec3{0, 1, 0}, deadly)}, Dies},
        {"grazing a wall on the right", {Wall(Vec3{-1, 0, 0})}, Bounces, 20.0f, 20.0f, false, {0, 0, 1}, {-1, 0, 0}},
        {"skimming the floor", {Wall(Vec3{0, 1, 0})}, Bounces, 20.0f, 20.0f, false, {0, 0, 1}, {0, 1, 0}},
        {"a wall met head-on", {Wall(Vec3{0, 0, -1})}, Dies},
        {"the nose just past 45 degrees into a wall", {Wall(Vec3{-0.7f, 0, -0.7141428f})}, Dies},
        {"walls on both sides, a floor and a ceiling", {Wall(Vec3{-1, 0, 0}), Wall(Vec3{1, 0, 0}), Wall(Vec3{0, 1, 0}), Wall(Vec3{0, -1, 0})}, Dies},
        {"the first frame after a reset", {Wall(Vec3{0, 0, -1}), Point(Vec3{0, 0, -1}, otherPlane)}, Nothing, 20.0f, 20.0f, true},
        // Climbing steeply between two walls: no side to turn to and no climb to undo.
        {"a bounce with no way out", {Wall(Vec3{-1, 0, 0}), Wall(Vec3{1, 0, 0})}, Nothing, 20.0f, 20.0f, false, {0, 0.8f, 0.6f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zBiplanePlayer& plane = planes_[0];
        plane.currentHP = 20.0f;
        plane.instantDeath = plane.bouncing = false;
        plane.invincibleTimer = 0.0f;
        plane.resetFrame = c.resetFrame;
        frames_[0].mat.at = c.forward;
        planes_[1].currentHP = c.otherHP;
        planes_[1].instantDeath = false;
        Process(c.points);
        EXPECT_EQ(plane.currentHP, c.outcome == Dies ? 0.0f : c.outcome == Bounces ? 19.0f : 20.0f);
        EXPECT_EQ(plane.bouncing, c.outcome == Bounces);
        EXPECT_EQ(planes_[1].currentHP, c.otherAfter);
        if (c.outcome != Bounces) continue;
        EXPECT_FLOAT_EQ(plane.bounceNormal.x, c.normal.x);
        EXPECT_FLOAT_EQ(plane.bounceNormal.y, c.normal.y);
        EXPECT_FLOAT_EQ(plane.bounceNormal.z, c.normal.z);
    }
}

} // namespace
