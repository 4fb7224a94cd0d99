// The enemy plane's contact listener: walls it grazes, walls on both sides head-on, the player it
// rams, and a manifold that starts with a point the listener skips.
#include "Engine/Game/zNPCBiplaneProxyCollisionListener.h"

#include "Engine/Game/xBSP.h"
#include "Engine/Game/zEnt.h"
#include "Engine/Game/zEntSimpleObj.h"
#include "Engine/Game/zNPCBiplane.h"
#include "Engine/Game/zNPCBiplaneActiveArray.h"
#include "Engine/Game/zNPCRegistry.h"
#include "Engine/Game/zPlayer.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "MadeOfHandleSupport.h"
#include "TestSupport.h"
#include "tests/Source/Engine/World/WorldTestSupport.h"

#include <cmath>
#include <vector>

namespace {

using PhysicsKit::CdPoint;
using PhysicsKit::PhysicsBody;
using PhysicsKit::PhysicsPhantom;
using PhysicsKit::PhysicsShape;
using PhysicsKit::Vec3;

struct ContactTestBody : zNPCEntity {
    xEntFrame place{};
    ContactTestBody() {
        frame = &place;
        place.mat.right = {1.0f, 0.0f, 0.0f};
        place.mat.up = {0.0f, 1.0f, 0.0f};
        place.mat.at = {0.0f, 0.0f, 1.0f};
    }
    ~ContactTestBody() override { frame = nullptr; }
};

// A living plane flying level along +z; the level, a second level piece and a player own bodies.
class zNPCBiplaneProxyCollisionListenerTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Physics::HavokStartup();
        plane_.eventFunc = &zNPCBase::EventWrapper;
        plane_.baseFlags |= kBaseEnabled;
        plane_.npcEntity = &body_;
        plane_.alive = true;
        plane_.zNPCBase::alive = true;
        ASSERT_TRUE(zNPCBiplaneActiveArray::AddElement(&plane_));
        body_.owner = &plane_;
        listener_.owner = &plane_;
        ball_ = PhysicsShape::createSphere(1.0f);
        box_ = PhysicsShape::createBox(Vec3{5, 0.5f, 5});
        phantom_ = PhysicsPhantom::createShape(ball_, PhysicsKit::Transform{}, 0);
        phantom_->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(&body_)));
        // The level and the simple object are made of their handles as a level's are; the player is
        // of the player kind by its class.
        room_ = MadeOfHandle<xBSP>(0xB1A1, "BSP");
        object_ = MadeOfHandle<zEntSimpleObj>(0xB1A2, "SimpleObjectOG");
        ASSERT_TRUE(room_ && object_);
        xBase* things[] = {room_, object_, &player_};
        for (int i = 0; i < 3; ++i) {
            PhysicsKit::BodyInfo info;
            info.shape = box_;
            info.motionType = PhysicsKit::MotionType::Fixed;
            bodies_[i] = PhysicsBody::create(info);
            bodies_[i]->setUserData(reinterpret_cast<uintptr_t>(things[i]));
        }
    }
    void TearDown() override {
        zNPCBiplaneActiveArray::RemoveElement(&plane_);
        for (PhysicsBody* b : bodies_) b->removeReference();
        phantom_->removeReference();
        box_->removeReference();
        ball_->removeReference();
        plane_.npcEntity = nullptr;
        Physics::HavokShutdown();
        GiveBackMadeOfHandle(room_);
        GiveBackMadeOfHandle(object_);
        WorldTest::TearDown();
    }
    CdPoint Touch(int thing, const Vec3& normal) const {
        return CdPoint{Vec3{}, normal, 0.0f, &phantom_->collidable(), &bodies_[thing]->collidable(), 0xFFFFFFFF};
    }
    void Process(const std::vector<CdPoint>& points) {
        Physics::CharacterProxySolver solver;
        listener_.processConstraintsCallback(nullptr, points.data(), static_cast<int>(points.size()), solver);
    }

    ContactTestBody body_;
    zNPCBiplane plane_;
    zNPCBiplaneProxyCollisionListener listener_;
    PhysicsShape* ball_ = nullptr;
    PhysicsShape* box_ = nullptr;
    PhysicsPhantom* phantom_ = nullptr;
    xBSP* room_ = nullptr;
    zEntSimpleObj* object_ = nullptr;
    zPlayer player_;
    PhysicsBody* bodies_[3] = {};
};

TEST_F(zNPCBiplaneProxyCollisionListenerTest, GrazingWallsBounceAlongTheMostHeadOnNormal) {
    // Two points on the left: the first, sloping, gives a vertical part; the second, more against the
    // nose, gives the horizontal part and, level with the nose, takes the vertical part away.
    Process({Touch(0, {0.8f, 0.6f, 0.0f}), Touch(1, {0.6f, 0.0f, -0.8f})});
    ASSERT_TRUE(plane_.bouncing);
    EXPECT_NEAR(plane_.bounceNormal.x, 0.6f, 1e-5f);
    EXPECT_NEAR(plane_.bounceNormal.y, 0.0f, 1e-5f);
    EXPECT_NEAR(plane_.bounceNormal.z, -0.8f, 1e-5f);
    // A sloping wall alone: both parts, normalised.
    Process({Touch(0, {0.3f, 0.4f, 0.0f})});
    EXPECT_NEAR(plane_.bounceNormal.x, 0.6f, 1e-5f);
    EXPECT_NEAR(plane_.bounceNormal.y, 0.8f, 1e-5f);
    EXPECT_TRUE(plane_.alive);
}

TEST_F(zNPCBiplaneProxyCollisionListenerTest, WallsOnBothSidesHeadOnCrashThePlane) {
    Process({Touch(0, {0.3f, 0.2f, -0.93f}), Touch(0, {-0.3f, 0.0f, -0.954f})});
    EXPECT_TRUE(listener_.noHBounce);
    EXPECT_TRUE(listener_.noVBounce);
    EXPECT_FALSE(plane_.alive);
    EXPECT_EQ(zNPCBiplaneActiveArray::GetCount(), 0u);
}

TEST_F(zNPCBiplaneProxyCollisionListenerTest, RammingAPlayerKillsThePlaneAndEndsTheManifold) {
    Process({Touch(2, {0.0f, 0.0f, -1.0f}), Touch(0, {1.0f, 0.0f, 0.0f})});
    EXPECT_FALSE(plane_.alive);
    EXPECT_FALSE(plane_.bouncing) << "the rest of the manifold is not examined";
}

TEST_F(zNPCBiplaneProxyCollisionListenerTest, EachManifoldStartsAfresh) {
    // A head-on wall leaves no horizontal bounce in its manifold...
    Process({Touch(0, {0.0f, 0.3f, -0.954f})});
    EXPECT_TRUE(listener_.noHBounce);
    plane_.bouncing = false;
    // ...and the next manifold, whose first point is a plane with no game object, still bounces sideways.
    PhysicsPhantom* stray = PhysicsPhantom::createShape(ball_, PhysicsKit::Transform{}, 0);
    Process({CdPoint{Vec3{}, Vec3{1.0f, 0.0f, 0.0f}, 0.0f, &phantom_->collidable(), &stray->collidable(), 0xFFFFFFFF},
             Touch(0, {1.0f, 0.0f, 0.0f})});
    stray->removeReference();
    EXPECT_FALSE(listener_.noHBounce);
    ASSERT_TRUE(plane_.bouncing);
    EXPECT_FLOAT_EQ(plane_.bounceNormal.x, 1.0f);
}

} // namespace
