/*
 * Checks the simulation step and the world's bookkeeping by building small scenes, stepping them
 * at 60 steps a second and reading the bodies back. A scene takes shape first, then body, then
 * addBody, after which the world holds its own reference next to the creator's. The tests cover
 * repeatable results, refused step times, bodies crossing the world box, keyframed motion, changes
 * asked for during a step, reference counts, sleeping and changes of motion type.
 */
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsListener.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "PhysicsTestSupport.h"

#include <cstring>

using namespace PhysicsKit;

class PhysicsWorldTest : public PhysicsTest {
protected:
    static constexpr float kStep = 1.0f / 60.0f;

    // Gives back a body that carries the creator's reference, which the caller must drop. The mass
    // of 2 is what the motion type test relies on when it expects an inverse mass of 0.5.
    static PhysicsBody* NewBody(PhysicsShape* shape, const Vec3& at, MotionType type = MotionType::Dynamic) {
        BodyInfo info;
        info.shape = shape;
        info.position = at;
        info.motionType = type;
        SetShapeVolumeMassProperties(info, shape, 2.0f);
        return PhysicsBody::create(info);
    }
};

namespace {

// A pile of boxes and spheres falling on a floor, stepped `steps` times; a hash of every position bit.
uint64_t PileHash(int steps) {
    // The world is declared first and so is released last, after the local references to the
    // shapes and the floor body are gone.
    Held<PhysicsWorld> world(PhysicsWorld::create(WorldInfo{}));
    Held<PhysicsShape> floor(PhysicsShape::createBox(Vec3{20, 1, 20}));
    Held<PhysicsShape> box(PhysicsShape::createBox(Vec3{0.5f, 0.5f, 0.5f}));
    Held<PhysicsShape> ball(PhysicsShape::createSphere(0.4f));
    BodyInfo ground;
    ground.shape = floor;
    ground.motionType = MotionType::Fixed;
    Held<PhysicsBody> fixed(PhysicsBody::create(ground));
    world->addBody(fixed);
    for (int i = 0; i < 24; ++i) {
        BodyInfo info;
        // Indices divisible by 3 become balls, 8 of the 24. Starting heights run from 2 to 27.3,
        // and the small shifts in x and z keep the bodies from standing in one straight column.
        info.shape = (i % 3 == 0) ? ball.get() : box.get();
        info.position = Vec3{0.3f * static_cast<float>(i % 4), 2.0f + 1.1f * static_cast<float>(i), 0.2f * static_cast<float>(i % 5)};
        info.rotation = Quat{0.1f * static_cast<float>(i % 3), 0, 0, 1};
        SetShapeVolumeMassProperties(info, info.shape, 1.0f + static_cast<float>(i % 2));
        // This reference ends with each pass of the loop; the one taken by addBody keeps the body
        // alive for the steps that follow.
        Held<PhysicsBody> body(PhysicsBody::create(info));
        world->addBody(body);
    }
    for (int s = 0; s < steps; ++s) {
        world->step(1.0f / 60.0f);
    }
    uint64_t hash = 1469598103934665603ull;
    for (int i = 0; i < world->bodyCount(); ++i) {
        const Transform t = world->body(i)->transform();
        const float values[7] = {t.translation.x, t.translation.y, t.translation.z, t.rotation.x, t.rotation.y, t.rotation.z, t.rotation.w};
        for (float v : values) {
            uint32_t bits;
            // Copying the bits instead of comparing values makes the smallest rounding difference
            // count, and even 0.0 and -0.0 hash apart. The bodies' order in the world counts too,
            // since each value is folded into the running hash.
            std::memcpy(&bits, &v, sizeof(bits));
            hash = (hash ^ bits) * 1099511628211ull;
        }
    }
    return hash;
}

// Removes the body it is told about from its world while the world steps.
class RemoveOnEnter : public PhysicsPhantomListener {
public:
    // The order of the lines matters: inStep is read before the removal is asked for, and
    // stillThere after it, so the pair shows whether the removal was put off. The cast holds
    // because the owner in this test's scene is a PhysicsBody.
    void addOverlappingCollidable(PhysicsPhantom* phantom, const PhysicsCollidable& other) override {
        auto* body = static_cast<PhysicsBody*>(other.owner());
        inStep = phantom->world()->isStepping();
        phantom->world()->removeBody(body);
        stillThere = body->world() != nullptr;
    }
    void removeOverlappingCollidable(PhysicsPhantom*, const PhysicsCollidable&) override {}
    bool inStep = false;
    bool stillThere = false;
};

} // namespace

TEST_F(PhysicsWorldTest, TheSameSceneSteppedTwiceGivesBitIdenticalPositions) {
    const uint64_t first = PileHash(120);
    const uint64_t second = PileHash(120);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, PileHash(119)); // the hash sees the motion
}

TEST_F(PhysicsWorldTest, StepTimesThatAreNegativeOrNotANumberAreRefused) {
    Held<PhysicsWorld> world(PhysicsWorld::create(WorldInfo{}));
    EXPECT_FALSE(world->step(-0.1f));
    EXPECT_FALSE(world->step(std::nanf("")));
    EXPECT_NE(Captured().find("physics: step of"), std::string::npos);
    // Zero is an accepted step time, but it does not count as a step.
    EXPECT_TRUE(world->step(0.0f));
    EXPECT_EQ(world->stepCount(), 0u);
}

TEST_F(PhysicsWorldTest, ABodyThatLeavesTheBoxBecomesFixed) {
    WorldInfo info;
    info.boxMin = Vec3{-10, -10, -10};
    info.boxMax = Vec3{10, 10, 10};
    info.gravity = Vec3{};
    Held<PhysicsWorld> world(PhysicsWorld::create(info));
    Held<PhysicsShape> ball(PhysicsShape::createSphere(0.5f));
    // The ball reaches x = 9.7 at the start and, after a move of 0.5, x = 10.2. Its centre is then
    // at about 9.7, still inside the limit of 10, so it is the ball's extent that counts as
    // leaving.
    Held<PhysicsBody> body(NewBody(ball, Vec3{9.2f, 0, 0}));
    world->addBody(body);
    body->setLinearVelocity(Vec3{30.0f, 0, 0}); // half a unit a step: out after the first
    world->step(kStep);
    EXPECT_EQ(body->motionType(), MotionType::Fixed);
    const Vec3 stopped = body->position();
    EXPECT_GT(stopped.x, 9.5f);
    world->step(kStep);
    EXPECT_EQ(body->position().x, stopped.x);
    EXPECT_EQ(body->linearVelocity().x, 0.0f);
}

TEST_F(PhysicsWorldTest, BodiesInsideTheBoxKeepMovingWithTheBorderIgnored) {
    WorldInfo info;
    info.boxMin = Vec3{-10, -10, -10};
    info.boxMax = Vec3{10, 10, 10};
    info.border = BorderBehaviour::Ignore;
    Held<PhysicsWorld> world(PhysicsWorld::create(info));
    Held<PhysicsShape> ball(PhysicsShape::createSphere(0.5f));
    // The lower edge starts at -9.9, inside the box. One step at 60 units a second takes the
    // centre to -10.4 or below, past the border, and the body must stay dynamic.
    Held<PhysicsBody> body(NewBody(ball, Vec3{0, -9.4f, 0}));
    world->addBody(body);
    body->setLinearVelocity(Vec3{0, -60.0f, 0});
    world->step(kStep);
    EXPECT_EQ(body->motionType(), MotionType::Dynamic);
    EXPECT_LT(body->position().y, -10.0f);
}

TEST_F(PhysicsWorldTest, AHardKeyframeReachesThePoseInOneStep) {
    Held<PhysicsWorld> world(PhysicsWorld::create(WorldInfo{}));
    Held<PhysicsShape> box(PhysicsShape::createBox(Vec3{1, 0.2f, 1}));
    Held<PhysicsBody> platform(NewBody(box, Vec3{1, 2, 3}, MotionType::Keyframed));
    world->addBody(platform);
    const Quat quarterTurnY{0, 0.70710678f, 0, 0.70710678f};
    // The last argument is the inverse of the step time, 60 here. The move of (3, 0.5, -4)
    // therefore needs a velocity of (180, 30, -240) to be covered in one step.
    platform->applyHardKeyframe(Vec3{4, 2.5f, -1}, quarterTurnY, 1.0f / kStep);
    world->step(kStep);
    const Transform t = platform->transform();
    EXPECT_NEAR(t.translation.x, 4.0f, 1e-4f);
    EXPECT_NEAR(t.translation.y, 2.5f, 1e-4f);
    EXPECT_NEAR(t.translation.z, -1.0f, 1e-4f);
    // A quaternion and its negative describe the same rotation, so the signs are left out of the
    // check.
    EXPECT_NEAR(std::fabs(t.rotation.y), 0.70710678f, 1e-4f);
    EXPECT_NEAR(std::fabs(t.rotation.w), 0.70710678f, 1e-4f);
    // Keyframed bodies do not fall.
    platform->setLinearVelocity(Vec3{});
    platform->setAngularVelocity(Vec3{});
    world->step(kStep);
    EXPECT_NEAR(platform->position().y, 2.5f, 1e-4f);
}

TEST_F(PhysicsWorldTest, AWorldChangeAskedForInsideTheStepIsAppliedWhenTheStepEnds) {
    // Declared before the trigger, which is given its address, so that it outlives the trigger
    // when the scope ends.
    RemoveOnEnter listener;
    Held<PhysicsWorld> world(PhysicsWorld::create(WorldInfo{}));
    Held<PhysicsShape> ball(PhysicsShape::createSphere(0.5f));
    Held<PhysicsBody> body(NewBody(ball, Vec3{0, 0, 0}));
    Held<PhysicsPhantom> trigger(PhysicsPhantom::createAabb(Vec3{-1, -1, -1}, Vec3{1, 1, 1}, 0));
    trigger->addPhantomListener(&listener);
    world->addBody(body);
    world->addPhantom(trigger);
    world->step(kStep);
    EXPECT_TRUE(listener.inStep);
    EXPECT_TRUE(listener.stillThere); // queued, not done inside the step
    EXPECT_EQ(body->world(), nullptr);
    EXPECT_EQ(world->bodyCount(), 0);
    EXPECT_EQ(trigger->overlapCount(), 0);
}

TEST_F(PhysicsWorldTest, AddingGivesTheWorldItsOwnReferenceAndRemovingDropsIt) {
    Held<PhysicsWorld> world(PhysicsWorld::create(WorldInfo{}));
    Held<PhysicsShape> ball(PhysicsShape::createSphere(0.5f));
    PhysicsBody* body = NewBody(ball, Vec3{});
    world->addBody(body);
    // One reference belongs to the creator and one to the world.
    EXPECT_EQ(body->referenceCount(), 2);
    world->addBody(body); // already there: nothing
    EXPECT_EQ(body->referenceCount(), 2);
    Held<PhysicsWorld> other(PhysicsWorld::create(WorldInfo{}));
    // A body belongs to one world at a time: the second world refuses it with a message and stays
    // empty.
    other->addBody(body);
    EXPECT_EQ(other->bodyCount(), 0);
    EXPECT_NE(Captured().find("another world"), std::string::npos);
    body->removeReference(); // the world keeps it alive
    EXPECT_EQ(body->world(), world.get());
    world->removeBody(body); // and frees it
    // The body is gone by now, so the check asks the world and leaves the pointer alone.
    EXPECT_EQ(world->bodyCount(), 0);
}

TEST_F(PhysicsWorldTest, RestingBodiesGoToSleepOnlyWithDeactivation) {
    for (bool deactivation : {true, false}) {
        WorldInfo info;
        info.deactivation = deactivation;
        Held<PhysicsWorld> world(PhysicsWorld::create(info));
        Held<PhysicsShape> floor(PhysicsShape::createBox(Vec3{5, 0.5f, 5}));
        Held<PhysicsShape> box(PhysicsShape::createBox(Vec3{0.5f, 0.5f, 0.5f}));
        // The floor's top lies at -0.5 + 0.5 = 0, exactly where the crate's underside starts, so
        // the crate rests from the first step.
        Held<PhysicsBody> ground(NewBody(floor, Vec3{0, -0.5f, 0}, MotionType::Fixed));
        Held<PhysicsBody> crate(NewBody(box, Vec3{0, 0.5f, 0}));
        world->addBody(ground);
        world->addBody(crate);
        for (int i = 0; i < 240; ++i) {
            world->step(kStep);
        }
        // After 240 steps, four seconds, the crate is asleep or still counted as active; the fixed
        // ground is not counted in either case.
        EXPECT_EQ(world->activeBodyCount(), deactivation ? 0 : 1);
        EXPECT_NEAR(crate->position().y, 0.5f, 0.05f);
    }
}

TEST_F(PhysicsWorldTest, MotionTypeChangesTakeEffectInTheWorld) {
    Held<PhysicsWorld> world(PhysicsWorld::create(WorldInfo{}));
    Held<PhysicsShape> ball(PhysicsShape::createSphere(0.5f));
    Held<PhysicsBody> body(NewBody(ball, Vec3{0, 10, 0}));
    world->addBody(body);
    body->setMotionType(MotionType::Fixed);
    EXPECT_EQ(body->inverseMass(), 0.0f);
    world->step(kStep);
    EXPECT_EQ(body->position().y, 10.0f);
    body->setMotionType(MotionType::Dynamic);
    // The mass of 2 survives the time spent fixed, and 1 / 2 comes back as the inverse mass.
    EXPECT_FLOAT_EQ(body->inverseMass(), 0.5f);
    world->step(kStep);
    EXPECT_LT(body->position().y, 10.0f);
}
