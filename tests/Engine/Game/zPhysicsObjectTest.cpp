// A pooled prop's body: layer, charge, limits, and its reaction to "Hit".
#include "Engine/Game/zPhysicsObject.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "tests/Engine/Core/x/EntTestSupport.h"

#include <gtest/gtest.h>

#include <new>

// SetUp wires object_ to entity_ but creates no body, so each test calls CreatePhysicsObject
// itself, with the position and Params it needs. The entity's matrix is where Update writes the
// body's placement and where SetPos takes its rows from.
class zPhysicsObjectTest : public EntTest {
protected:
    void SetUp() override {
        EntTest::SetUp();
        kit_.Start();
        entity_.matrix = Identity();
        entity_.alpha = 1.0f;
        entity_.boundRadius = 0.25f;
        object_.entity = &entity_;
        object_.flags = kPhysObjUpdate | kPhysObjVisible;
    }
    // The body goes before the base fixture is torn down. After the table test it is already gone,
    // so RemoveBody also has to accept an object without one.
    void TearDown() override {
        object_.RemoveBody();
        EntTest::TearDown();
    }
    // The first two numbers come back as the body's linear and angular damping, 0.1 and 0.2, which
    // the first test reads.
    static zPhysicsObjectParams Params(float mass, int charge = kMagNeutral, bool disabled = false, unsigned int layer = kPOWDefaultCollision) {
        return {0.1f, 0.2f, 0.3f, 0.4f, mass, false, charge, disabled, layer};
    }

    zPhysicsObjectEntity entity_{};
    zPhysicsObject object_;
};

// Every row reuses object_. Disabling collision wins over the layer asked for: the third row asks
// for the default, which gives 6 in the first row, and gets 31.
TEST_F(zPhysicsObjectTest, TheBodyTakesTheGroupLayerOrNoneAndTheMagnetCharge) {
    struct Case {
        const char* name;
        int charge;
        bool disabled;
        unsigned int asked;
        int layer;
        bool hasCharge;
        int64_t value;
    };
    const Case cases[] = {
        {"default layer, attract", kMagAttract, false, kPOWDefaultCollision, 6, true, 1},
        {"own layer, repel", kMagRepel, false, 4, 4, true, -1},
        {"no collision, neutral", kMagNeutral, true, kPOWDefaultCollision, 31, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        object_.CreatePhysicsObject({1, 2, 3}, Params(2.0f, c.charge, c.disabled, c.asked));
        PhysicsKit::PhysicsBody* body = object_.Body();
        // This has to be an assertion that ends the test, since the checks below dereference the
        // body.
        ASSERT_NE(body, nullptr) << Captured();
        EXPECT_TRUE(xHavok_InSimWorld(body));
        EXPECT_EQ(object_.initialCollisionLayer, c.layer);
        EXPECT_EQ(body->filterInfo(), static_cast<uint32_t>(c.layer));
        // A neutral body lacks the property altogether instead of holding 0, so the value is read
        // only where a charge is expected. The signed cast lets repel compare as -1.
        EXPECT_EQ(body->hasProperty(kBodyPropertyMagnetic), c.hasCharge);
        if (c.hasCharge) {
            EXPECT_EQ(static_cast<int64_t>(body->getProperty(kBodyPropertyMagnetic)), c.value);
        }
        EXPECT_FLOAT_EQ(body->maxLinearVelocity(), 100.0f);
        EXPECT_FLOAT_EQ(body->maxAngularVelocity(), 10.0f);
        EXPECT_FLOAT_EQ(body->linearDamping(), 0.1f);
        EXPECT_FLOAT_EQ(body->angularDamping(), 0.2f);
        // The body carries the object's address, so the object must stay where it is while the
        // body exists.
        EXPECT_EQ(body->userData(), reinterpret_cast<uintptr_t>(&object_));
        EXPECT_EQ(body->quality(), PhysicsKit::MotionQuality::Debris);
        EXPECT_EQ(object_.eventFunc, &zPhysicsObjectEventWrapper);
        object_.RemoveBody();
    }
}

// The velocity gained is impulse over mass: 8 / 4 = 2 along x and -4 / 4 = -1 along z.
TEST_F(zPhysicsObjectTest, HitPushesByItsImpulseAndDoesNothingWithoutParameters) {
    object_.CreatePhysicsObject({0, 0, 0}, Params(4.0f));
    alignas(4) unsigned char raw[sizeof(zHitParams)] = {};
    auto* hit = reinterpret_cast<zHitParams*>(raw);
    hit->impulse[0] = 8.0f;
    hit->impulse[1] = 0.0f;
    hit->impulse[2] = -4.0f;
    zPhysicsObjectEventWrapper(nullptr, &object_, kEventHit, nullptr);
    PhysicsKit::Vec3 v = object_.Body()->linearVelocity();
    EXPECT_FLOAT_EQ(v.x, 0.0f);
    EXPECT_FLOAT_EQ(v.z, 0.0f);
    // Valid parameters under a different event id must not push either. Both idle cases run before
    // the real hit, while the velocity is still zero.
    zPhysicsObjectEventWrapper(nullptr, &object_, kEventHit + 1, hit);
    v = object_.Body()->linearVelocity();
    EXPECT_FLOAT_EQ(v.x, 0.0f);
    zPhysicsObjectEventWrapper(nullptr, &object_, kEventHit, hit);
    v = object_.Body()->linearVelocity();
    EXPECT_FLOAT_EQ(v.x, 2.0f);
    EXPECT_FLOAT_EQ(v.y, 0.0f);
    EXPECT_FLOAT_EQ(v.z, -1.0f);
    EXPECT_TRUE(object_.Body()->isActive());
}

TEST_F(zPhysicsObjectTest, UpdateCopiesTheBodyPlacementAndStopsWhileUpdatesAreOff) {
    object_.CreatePhysicsObject({1, 2, 3}, Params(1.0f));
    EXPECT_TRUE(object_.Update(0.0f));
    EXPECT_FLOAT_EQ(entity_.matrix.pos.y, 2.0f);
    // Only the body moves here. Without kPhysObjUpdate the entity stays at x = 1 although Update
    // still returns true; with the flag back, the next call brings it to 4.
    object_.Body()->setPosition({4, 5, 6});
    object_.flags = kPhysObjVisible;
    EXPECT_TRUE(object_.Update(0.1f));
    EXPECT_FLOAT_EQ(entity_.matrix.pos.x, 1.0f);
    object_.flags = kPhysObjUpdate;
    EXPECT_TRUE(object_.Update(0.1f));
    EXPECT_FLOAT_EQ(entity_.matrix.pos.x, 4.0f);
    EXPECT_FLOAT_EQ(entity_.matrix.right.x, 1.0f);
}

TEST_F(zPhysicsObjectTest, SetPosPlacesTheBodyWithItsNormalisedRows) {
    object_.CreatePhysicsObject({0, 0, 0}, Params(1.0f));
    entity_.matrix.right = {2, 0, 0}; // scaled rows are made unit, a vanishing one becomes up
    entity_.matrix.up = {0, 0, 0};
    entity_.matrix.at = {0, 0, 3};
    object_.SetPos({7, 8, 9}, 0.1f);
    const PhysicsKit::Transform t = object_.Body()->transform();
    EXPECT_FLOAT_EQ(t.translation.x, 7.0f);
    EXPECT_FLOAT_EQ(t.translation.z, 9.0f);
    // The rows become unit x, up and unit z, which is no rotation at all, so the quaternion's w is
    // 1.
    EXPECT_NEAR(t.rotation.w, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(object_.GetPos()->y, 8.0f);
}

