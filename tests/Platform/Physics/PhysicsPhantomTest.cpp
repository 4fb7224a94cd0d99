/*
 * Checks how phantoms report bodies that enter and leave them, and which boxes, positions and
 * shapes they refuse. An OverlapLog listener turns the callbacks into a string such as "+a-a",
 * which the tests compare after steps or removals. Entries and exits caused by movement, filter or
 * shape changes show up in the next step, while removing a body reports its exit immediately. The
 * logs are declared before the world so that they are destroyed after it.
 */
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "PhysicsTestSupport.h"

#include <string>

using namespace PhysicsKit;

class PhysicsPhantomTest : public PhysicsTest {};

namespace {

// Writes "+serial" and "-serial" for each call, and whether the world was stepping.
class OverlapLog : public PhysicsPhantomListener {
public:
    void addOverlappingCollidable(PhysicsPhantom* phantom, const PhysicsCollidable& other) override { note(phantom, other, '+'); }
    void removeOverlappingCollidable(PhysicsPhantom* phantom, const PhysicsCollidable& other) override { note(phantom, other, '-'); }
    std::string log;
    // Once a callback arrives outside a step this stays false, so one check at the end covers the
    // whole run.
    bool allInStep = true;
    // When set, the listener unregisters itself from inside its own callback, after the event has
    // been logged.
    bool leaveAfterFirst = false;

private:
    void note(PhysicsPhantom* phantom, const PhysicsCollidable& other, char sign) {
        log += sign;
        // Bodies are told apart by address: the owner equal to first is logged as a, anything else
        // as b. A log can therefore distinguish just two bodies.
        log += other.owner() == first ? "a" : "b";
        allInStep = allInStep && phantom->world() != nullptr && phantom->world()->isStepping();
        if (leaveAfterFirst) {
            phantom->removePhantomListener(this);
        }
    }

public:
    // Has to be set before the first callback, or the intended body is logged as b.
    const PhysicsWorldObject* first = nullptr;
};

} // namespace

TEST_F(PhysicsPhantomTest, EnterAndExitAreReportedDuringTheStepInCreationOrder) {
    OverlapLog log;
    WorldInfo info;
    info.gravity = Vec3{};
    Held<PhysicsWorld> world(PhysicsWorld::create(info));
    Held<PhysicsShape> ball(PhysicsShape::createSphere(0.5f));
    BodyInfo bi;
    bi.shape = ball;
    bi.position = Vec3{-3, -0.5f, 0};
    Held<PhysicsBody> a(PhysicsBody::create(bi));
    // The centres are 1.1 apart in y and the radii add up to 1, so the balls pass through side by
    // side without touching each other.
    bi.position = Vec3{-3, 0.6f, 0};
    Held<PhysicsBody> b(PhysicsBody::create(bi));
    Held<PhysicsPhantom> trigger(PhysicsPhantom::createAabb(Vec3{-1, -1, -1}, Vec3{1, 1, 1}, 0));
    log.first = a.get();
    trigger->addPhantomListener(&log);
    world->addBody(b); // added first, created second: still reported second
    world->addBody(a);
    world->addPhantom(trigger);
    world->step(1.0f / 60.0f);
    EXPECT_EQ(log.log, "");
    // 120 units a second over a sixtieth of a second moves the centres from x = -3 to -1, 1 and 3.
    // At 3 the balls reach back to 2.5, clear of the box's face at 1.
    a->setLinearVelocity(Vec3{120, 0, 0}); // two units a step
    b->setLinearVelocity(Vec3{120, 0, 0});
    world->step(1.0f / 60.0f); // centres at -1: touching the box
    EXPECT_EQ(log.log, "+a+b");
    EXPECT_EQ(trigger->overlapCount(), 2);
    world->step(1.0f / 60.0f); // centres at 1: still touching
    world->step(1.0f / 60.0f); // centres at 3: gone
    EXPECT_EQ(log.log, "+a+b-a-b");
    EXPECT_TRUE(log.allInStep);
}

TEST_F(PhysicsPhantomTest, RemovingAnOverlappingBodyReportsItsExitAndPhantomsFollowTheFilter) {
    OverlapLog log;
    WorldInfo info;
    info.gravity = Vec3{};
    Held<PhysicsWorld> world(PhysicsWorld::create(info));
    // This pointer is borrowed from the world, so no reference is removed for it here.
    PhysicsFilter* filter = world->filter();
    filter->disableCollisionsBetween(15, 4);
    Held<PhysicsShape> ball(PhysicsShape::createSphere(0.5f));
    BodyInfo bi;
    bi.shape = ball;
    bi.filterInfo = 4;
    Held<PhysicsBody> a(PhysicsBody::create(bi));
    Held<PhysicsBody> other(PhysicsBody::create(bi));
    Held<PhysicsShape> box(PhysicsShape::createBox(Vec3{2, 2, 2}));
    Held<PhysicsPhantom> trigger(PhysicsPhantom::createShape(box, Transform{}, 15));
    log.first = a.get();
    trigger->addPhantomListener(&log);
    world->addBody(a);
    world->addPhantom(trigger);
    world->step(1.0f / 60.0f);
    EXPECT_EQ(log.log, ""); // layer 15 does not see layer 4
    trigger->setFilterInfo(0);
    // Changing the filter info is followed by telling the world, so that the overlap is filtered
    // again. Layer 0 still pairs with layer 4, and the next step reports the entry.
    world->updateCollisionFilter(trigger);
    world->step(1.0f / 60.0f);
    EXPECT_EQ(log.log, "+a");
    world->removeBody(a);
    // No step lies between the removal and this check: removeBody itself reports the exit.
    EXPECT_EQ(log.log, "+a-a");
    EXPECT_EQ(trigger->overlapCount(), 0);
    static_cast<void>(other);
}

TEST_F(PhysicsPhantomTest, AListenerMayRemoveItselfInItsCallback) {
    OverlapLog leaving, staying; // outlive the world, which tells them of the exits when it goes
    Held<PhysicsWorld> world(PhysicsWorld::create(WorldInfo{}));
    Held<PhysicsShape> ball(PhysicsShape::createSphere(0.5f));
    BodyInfo bi;
    bi.shape = ball;
    Held<PhysicsBody> a(PhysicsBody::create(bi));
    bi.position = Vec3{0.1f, 0, 0};
    Held<PhysicsBody> b(PhysicsBody::create(bi));
    Held<PhysicsPhantom> trigger(PhysicsPhantom::createAabb(Vec3{-1, -1, -1}, Vec3{1, 1, 1}, 0));
    leaving.first = staying.first = a.get();
    leaving.leaveAfterFirst = true;
    // The leaving listener is registered first, so its removal happens while the same event still
    // has to reach the staying one.
    trigger->addPhantomListener(&leaving);
    trigger->addPhantomListener(&staying);
    world->addBody(a);
    world->addBody(b);
    world->addPhantom(trigger);
    world->step(1.0f / 60.0f);
    // Both balls enter in the same step, yet the listener that left after the first hears nothing
    // of the second.
    EXPECT_EQ(leaving.log, "+a");
    // Had the removal disturbed the walk over the listeners, this one would have missed +a.
    EXPECT_EQ(staying.log, "+a+b");
}

TEST_F(PhysicsPhantomTest, BadPhantomBoxesAndPlacementsAreRefused) {
    // The minimum exceeds the maximum in x, 1 against 0, and such a box yields null instead of a
    // phantom.
    EXPECT_EQ(PhysicsPhantom::createAabb(Vec3{1, 0, 0}, Vec3{0, 1, 1}, 0), nullptr);
    EXPECT_EQ(PhysicsPhantom::createAabb(Vec3{std::nanf(""), 0, 0}, Vec3{1, 1, 1}, 0), nullptr);
    Held<PhysicsShape> ball(PhysicsShape::createSphere(1.0f));
    Held<PhysicsPhantom> phantom(PhysicsPhantom::createShape(ball, Transform{}, 0));
    EXPECT_FALSE(phantom->setPosition(Vec3{0, std::nanf(""), 0}));
    // The refused position leaves the old transform in place.
    EXPECT_EQ(phantom->transform().translation.y, 0.0f);
    EXPECT_NE(Captured().find("not a number"), std::string::npos);
}

TEST_F(PhysicsPhantomTest, AShapePhantomTakesANewShapeAtOnceAndABoxPhantomRefusesOne) {
    OverlapLog log;
    WorldInfo info;
    info.gravity = Vec3{};
    Held<PhysicsWorld> world(PhysicsWorld::create(info));
    Held<PhysicsShape> small(PhysicsShape::createSphere(0.5f));
    Held<PhysicsShape> large(PhysicsShape::createSphere(2.0f));
    BodyInfo bi;
    bi.shape = small;
    bi.position = Vec3{1.5f, 0, 0};
    // A fixed body stays at x = 1.5, so only the phantom's shape can change the result.
    bi.motionType = MotionType::Fixed;
    Held<PhysicsBody> a(PhysicsBody::create(bi));
    Held<PhysicsPhantom> phantom(PhysicsPhantom::createShape(small, Transform{}, 0));
    log.first = a.get();
    phantom->addPhantomListener(&log);
    world->addBody(a);
    world->addPhantom(phantom);
    world->step(1.0f / 60.0f);
    EXPECT_EQ(log.log, ""); // 1.5 apart, radii 0.5 each
    // With the large sphere the radii add up to 2.5, more than the distance of 1.5. The phantom
    // stays in the world during the swap, and the next step reports the entry.
    ASSERT_TRUE(phantom->setShape(large));
    EXPECT_EQ(phantom->shape(), large.get());
    world->step(1.0f / 60.0f);
    EXPECT_EQ(log.log, "+a");
    // Back to radii adding up to 1, so the same distance now counts as an exit.
    ASSERT_TRUE(phantom->setShape(small));
    world->step(1.0f / 60.0f);
    EXPECT_EQ(log.log, "+a-a");
    Held<PhysicsPhantom> box(PhysicsPhantom::createAabb(Vec3{-1, -1, -1}, Vec3{1, 1, 1}, 0));
    EXPECT_FALSE(box->setShape(large));
    EXPECT_FALSE(phantom->setShape(nullptr));
    // The refused null shape leaves the phantom with the one it had.
    EXPECT_EQ(phantom->shape(), small.get());
}
