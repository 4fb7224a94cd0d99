/*
 * Drops, slides and shoots bodies onto a fixed floor and checks which contact callbacks arrive, in
 * what order, and how far values written into an event take effect. The fixture sets up one floor
 * and one crate already at rest on it; tests move the crate, attach listeners and then step the
 * world with `Run`. The listeners copy events into plain fields that are read after the steps.
 * Several tests let listeners detach themselves from inside a callback, so notification has to
 * cope with a list that changes under it.
 */
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsListener.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "PhysicsTestSupport.h"

#include <string>

using namespace PhysicsKit;

// A crate resting on (or sliding over) a fixed floor whose top is y = 0.
class PhysicsContactTest : public PhysicsTest {
protected:
    // The floor's half height of 1 at y = -1 puts its top at 0, and the crate's half height of 0.5
    // at y = 0.5 puts its base there too. One `BodyInfo` serves both bodies, so whatever is not
    // overwritten for the crate carries over from the floor.
    void SetUp() override {
        PhysicsTest::SetUp();
        world_ = PhysicsWorld::create(WorldInfo{});
        floorShape_ = PhysicsShape::createBox(Vec3{50, 1, 50}, 0.0f);
        crateShape_ = PhysicsShape::createBox(Vec3{0.5f, 0.5f, 0.5f}, 0.0f);
        BodyInfo info;
        info.shape = floorShape_;
        info.position = Vec3{0, -1, 0};
        info.motionType = MotionType::Fixed;
        floor_ = PhysicsBody::create(info);
        info.shape = crateShape_;
        info.position = Vec3{0, 0.5f, 0};
        info.motionType = MotionType::Dynamic;
        SetShapeVolumeMassProperties(info, crateShape_, 1.0f);
        crate_ = PhysicsBody::create(info);
        world_->addBody(floor_);
        world_->addBody(crate_);
    }
    // The bodies are released before their shapes, and the world last. A test may leave the crate
    // out of the world, since only references are given back here.
    void TearDown() override {
        for (PhysicsReferenced* r : std::initializer_list<PhysicsReferenced*>{crate_, floor_, crateShape_, floorShape_, world_}) {
            r->removeReference();
        }
        PhysicsTest::TearDown();
    }
    void Run(int steps) {
        for (int i = 0; i < steps; ++i) {
            world_->step(1.0f / 60.0f);
        }
    }

    PhysicsWorld* world_ = nullptr;
    PhysicsShape *floorShape_ = nullptr, *crateShape_ = nullptr;
    PhysicsBody *floor_ = nullptr, *crate_ = nullptr;
};

namespace {

// Both records and changes contacts. A negative `frictionToWrite` leaves friction alone, while
// `conveyor` is written on every process callback, whatever its value.
class ContactLog : public PhysicsContactListener {
public:
    void contactPointConfirmedCallback(ContactPointEvent& event) override {
        if (++points == 1) {
            firstApproach = event.approachSpeed;
        }
        // Copied before friction is written, so `last` shows the event as it arrived.
        last = event;
        if (frictionToWrite >= 0.0f) {
            event.friction = frictionToWrite;
        }
        if (leaveAfterFirst) {
            event.self->removeContactListener(this);
        }
    }
    void contactProcessCallback(ContactProcessEvent& event) override {
        ++processes;
        lastProcess = event;
        event.surfaceVelocity = conveyor;
    }
    int points = 0;
    float firstApproach = 0.0f;
    int processes = 0;
    float frictionToWrite = -1.0f;
    Vec3 conveyor;
    bool leaveAfterFirst = false;
    ContactPointEvent last{};
    ContactProcessEvent lastProcess{};
};

// Takes itself and a contact listener off the body when the body is deleted.
class DeletionWatch : public PhysicsEntityListener {
public:
    // The body can still be used during this callback, and both listeners come off it here.
    // `contact` has to be set before the body is deleted. The cast holds because this watch is
    // only attached to bodies.
    void entityDeletedCallback(PhysicsWorldObject* object) override {
        auto* body = static_cast<PhysicsBody*>(object);
        body->removeContactListener(contact);
        body->removeEntityListener(this);
        ++deleted;
    }
    PhysicsContactListener* contact = nullptr;
    int deleted = 0;
};

class RemovalLog : public PhysicsEntityListener {
public:
    void entityRemovedCallback(PhysicsWorldObject* object) override {
        ++removed;
        // Leaving here keeps the count at one however often the object is removed later.
        object->removeEntityListener(this);
    }
    int removed = 0;
};

} // namespace

TEST_F(PhysicsContactTest, ANewContactIsSeenFromTheListenersBody) {
    crate_->setPosition(Vec3{0, 1.0f, 0});
    ContactLog log;
    crate_->addContactListener(&log);
    // Falling half a unit takes about 0.32 seconds, or 19 steps, which leaves the rest of the 40
    // for the crate to settle.
    Run(40);
    ASSERT_GT(log.points, 0);
    // Dropped with its base half a unit above the floor, it lands at about sqrt(2 g h) = 3.1 units a second.
    EXPECT_NEAR(log.firstApproach, 3.1f, 0.3f);
    EXPECT_EQ(log.last.self, crate_);
    EXPECT_EQ(log.last.other, floor_);
    EXPECT_NEAR(log.last.normal.y, 1.0f, 1e-3f); // from the floor up to the crate
    EXPECT_NEAR(log.last.position.y, 0.0f, 0.05f);
    EXPECT_GT(log.processes, 0);
    EXPECT_EQ(log.lastProcess.self, crate_);
}

TEST_F(PhysicsContactTest, FrictionWrittenByAListenerHoldsForTheContactsLife) {
    ContactLog slippery;
    slippery.frictionToWrite = 0.0f;
    crate_->addContactListener(&slippery);
    crate_->setLinearVelocity(Vec3{3, 0, 0});
    Run(30);
    // With ordinary friction the crate would slow down within these 30 steps; keeping 3 units a
    // second shows that the written zero was used.
    EXPECT_NEAR(crate_->linearVelocity().x, 3.0f, 0.05f);
    crate_->removeContactListener(&slippery);
    // Without the listener, the points it wrote keep their friction: the crate still slides on them.
    // A new crate on fresh points stops.
    BodyInfo info;
    info.shape = crateShape_;
    // Far enough along the floor to stay clear of the sliding crate, which covers 1.5 units in the
    // first run and at most 4.5 more in the second.
    info.position = Vec3{10, 0.5f, 0};
    SetShapeVolumeMassProperties(info, crateShape_, 1.0f);
    Held<PhysicsBody> rough(PhysicsBody::create(info));
    world_->addBody(rough);
    rough->setLinearVelocity(Vec3{3, 0, 0});
    Run(90);
    EXPECT_LT(rough->linearVelocity().x, 0.1f);
}

TEST_F(PhysicsContactTest, ProcessCallbacksFollowTheBodysDelay) {
    ContactLog everyStep, everyFifth;
    crate_->addContactListener(&everyStep);
    // This step brings the contact into being; the counter is then cleared so that the ten steps
    // after it are counted exactly.
    Run(1);
    everyStep.processes = 0;
    Run(10);
    EXPECT_EQ(everyStep.processes, 10);
    crate_->removeContactListener(&everyStep);
    crate_->addContactListener(&everyFifth);
    // A delay of 4 means four steps without a callback between two calls, so one step in five is
    // reported and ten steps give two.
    crate_->setContactCallbackDelay(4);
    Run(10);
    EXPECT_EQ(everyFifth.processes, 2);
}

TEST_F(PhysicsContactTest, ListenersMayRemoveThemselvesInTheirCallbacks) {
    crate_->setPosition(Vec3{0, 1.5f, 0});
    ContactLog once, always;
    once.leaveAfterFirst = true;
    crate_->addContactListener(&once);
    crate_->addContactListener(&always);
    Run(40);
    // The second listener must go on hearing points although the first one left the list during a
    // notification.
    EXPECT_EQ(once.points, 1);
    EXPECT_GT(always.points, 1);

    RemovalLog removal;
    crate_->addEntityListener(&removal);
    // Removed, added and removed again: a listener still attached would count two.
    world_->removeBody(crate_);
    world_->addBody(crate_);
    world_->removeBody(crate_);
    EXPECT_EQ(removal.removed, 1); // it left after the first call
}

TEST_F(PhysicsContactTest, ASurfaceVelocityCarriesTheCrateLikeAConveyorBelt) {
    ContactLog belt;
    belt.conveyor = Vec3{2, 0, 0};
    crate_->addContactListener(&belt);
    // Friction needs time to bring the crate up to the belt's speed; 90 steps are one and a half
    // seconds.
    Run(90);
    EXPECT_NEAR(crate_->linearVelocity().x, 2.0f, 0.05f);
    EXPECT_NEAR(crate_->linearVelocity().z, 0.0f, 0.01f);
    EXPECT_NEAR(crate_->position().y, 0.5f, 0.02f);
    // The floor's listener sees the crate's surface: a belt on the crate pushes the crate backwards.
    crate_->removeContactListener(&belt);
    ContactLog floorBelt;
    floorBelt.conveyor = Vec3{1, 0, 0};
    floor_->addContactListener(&floorBelt);
    // The crate still moves at 2 units a second here, so the new belt first has to turn it around.
    // The floor is fixed and cannot give way, which is why the crate takes up the whole velocity
    // with the sign reversed.
    Run(90);
    EXPECT_NEAR(crate_->linearVelocity().x, -1.0f, 0.05f);
}

TEST_F(PhysicsContactTest, ADeletedBodysListenersMayTakeThemselvesOffIt) {
    ContactLog contact;
    DeletionWatch watch;
    watch.contact = &contact;
    BodyInfo info;
    info.shape = crateShape_;
    PhysicsBody* body = PhysicsBody::create(info);
    body->addContactListener(&contact);
    body->addEntityListener(&watch);
    // This is the only reference, as the body was never added to a world, so releasing it deletes
    // the body and runs the callback at once. `body` must not be used after this line.
    body->removeReference();
    EXPECT_EQ(watch.deleted, 1);
}

namespace {

// The order of a body's contact callbacks, one letter each: a added, c confirmed, r removed.
class LifeLog : public PhysicsContactListener {
public:
    void contactPointAddedCallback(ContactPointEvent& event) override {
        calls += 'a';
        // 0.25 is exact in binary, which lets the test compare the confirmed value with plain
        // equality.
        event.friction = 0.25f;
    }
    void contactPointConfirmedCallback(ContactPointEvent& event) override {
        calls += 'c';
        confirmedFriction = event.friction;
    }
    void contactPointRemovedCallback(ContactRemovedEvent& event) override {
        calls += 'r';
        removedOther = event.other;
    }
    std::string calls;
    float confirmedFriction = -1.0f;
    PhysicsBody* removedOther = nullptr;
};

} // namespace

TEST_F(PhysicsContactTest, APointIsAddedBeforeItIsConfirmedAndTheLostPairIsRemovedOnce) {
    crate_->setPosition(Vec3{0, 1.0f, 0});
    LifeLog log;
    crate_->addContactListener(&log);
    Run(40);
    ASSERT_GE(log.calls.size(), 2u);
    // Only the first two letters are fixed; how many points follow and how they interleave depends
    // on how the crate lands.
    EXPECT_EQ(log.calls.substr(0, 2), "ac");
    EXPECT_EQ(log.confirmedFriction, 0.25f) << "what the added callback writes reaches the confirmation";
    EXPECT_EQ(log.calls.find('r'), std::string::npos);
    // Lifting the crate far off the floor breaks the pair. However many points the two shared, the
    // first and last 'r' must be the same letter, so the loss is reported per pair and not per
    // point.
    crate_->setPosition(Vec3{0, 5.0f, 0});
    Run(2);
    EXPECT_EQ(log.calls.back(), 'r');
    EXPECT_EQ(log.calls.find('r'), log.calls.rfind('r'));
    EXPECT_EQ(log.removedOther, floor_);
    crate_->removeContactListener(&log);
}

TEST_F(PhysicsContactTest, AConfirmedContactNamesBothShapesKindsAndAListShapesPart) {
    // Both parts sit at the list's origin with the same reach downwards, so either may touch
    // first; the test therefore accepts key 0 or 1.
    PhysicsShape* parts[] = {PhysicsShape::createBox(Vec3{0.5f, 0.5f, 0.5f}, 0.0f), PhysicsShape::createSphere(0.5f)};
    PhysicsShape* list = PhysicsShape::createList(parts, 2);
    BodyInfo info;
    info.shape = list;
    // At x = 3 the cluster is 2 units clear of the crate, so the floor is the only thing it can
    // land on.
    info.position = Vec3{3, 1.0f, 0};
    SetShapeVolumeMassProperties(info, list, 1.0f);
    PhysicsBody* cluster = PhysicsBody::create(info);
    world_->addBody(cluster);
    ContactLog onCluster, onFloor;
    cluster->addContactListener(&onCluster);
    floor_->addContactListener(&onFloor);
    Run(40);
    ASSERT_GT(onCluster.points, 0);
    EXPECT_EQ(onCluster.last.shapeTypeSelf, ShapeType::List);
    EXPECT_EQ(onCluster.last.shapeTypeOther, ShapeType::Box);
    EXPECT_LT(onCluster.last.shapeKeySelf, 2u) << "the touching part of the list";
    ASSERT_GT(onFloor.points, 0);
    // The floor also touches the crate; its last point may be either.
    if (onFloor.last.other == cluster) {
        EXPECT_EQ(onFloor.last.shapeTypeSelf, ShapeType::Box);
        EXPECT_EQ(onFloor.last.shapeTypeOther, ShapeType::List);
    }
    world_->removeBody(cluster);
    cluster->removeReference();
    list->removeReference();
    for (PhysicsShape* p : parts) p->removeReference();
}

TEST_F(PhysicsContactTest, AContactOfABodySweptInItsStepIsATimeOfImpactOne) {
    ContactLog resting;
    crate_->addContactListener(&resting);
    // A drop of 0.1 ends at about 1.4 units a second, after roughly 9 of the 20 steps.
    crate_->setPosition(Vec3{0, 0.6f, 0});
    Run(20);
    ASSERT_GT(resting.points, 0);
    EXPECT_EQ(resting.last.kind, ContactPointKind::Manifold) << "a slow crate is not swept";

    PhysicsShape* pellet = PhysicsShape::createSphere(0.1f);
    BodyInfo info;
    info.shape = pellet;
    info.position = Vec3{5, 0.5f, 0};
    // At 60 units a second the pellet travels 1 unit in a single step, from y = 0.5 to -0.5, so
    // the end position alone would lie below the floor's top. Its surface meets the floor after
    // 0.4 units, within that step.
    info.linearVelocity = Vec3{0, -60.0f, 0};
    info.quality = MotionQuality::Bullet;
    SetShapeVolumeMassProperties(info, pellet, 0.1f);
    PhysicsBody* shot = PhysicsBody::create(info);
    ContactLog fast;
    shot->addContactListener(&fast);
    world_->addBody(shot);
    Run(1);
    EXPECT_GT(fast.points, 0) << "the sweep finds the floor within the pellet's first step";
    EXPECT_EQ(fast.last.kind, ContactPointKind::TimeOfImpact);
    EXPECT_EQ(fast.last.other, floor_);
    // A point found at the moment of touching lies at y = 0; one taken from the end of the step
    // would be much deeper.
    EXPECT_GT(fast.last.position.y, -0.05f) << "on the floor's top";
    world_->removeBody(shot);
    shot->removeReference();
    pellet->removeReference();
}

// The inner engine keeps a swept body's predicted contacts until its next step; a body deleted in
// between must not be read there (the sanitizer build catches the read).
TEST_F(PhysicsContactTest, ASweptBodyLeavingTheWorldBetweenStepsTakesItsPredictedContactsWithIt) {
    PhysicsShape* pellet = PhysicsShape::createSphere(0.1f);
    BodyInfo info;
    info.shape = pellet;
    info.position = Vec3{5, 0.5f, 0};
    info.linearVelocity = Vec3{0, -60.0f, 0};
    info.quality = MotionQuality::Bullet;
    SetShapeVolumeMassProperties(info, pellet, 0.1f);
    PhysicsBody* shot = PhysicsBody::create(info);
    ContactLog fast;
    shot->addContactListener(&fast);
    world_->addBody(shot);
    Run(1);
    // If the contact were of another kind there would be no predicted contact left behind, and the
    // steps below would prove nothing.
    ASSERT_EQ(fast.last.kind, ContactPointKind::TimeOfImpact) << "the pellet's step predicts its contact";
    shot->removeContactListener(&fast);
    world_->removeBody(shot);
    shot->removeReference();
    // These steps are the actual check: the body is gone by now, and anything kept about it would
    // be read here.
    Run(2);
    pellet->removeReference();
}
