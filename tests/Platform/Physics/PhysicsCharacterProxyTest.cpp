/*
 * Walks character proxies through small worlds and checks where they stop, what their listeners
 * hear and which triggers their collectors list. The fixture's helpers create the objects and put
 * each one in `held_`, whose references `Clear` releases, so a test does not release what a helper
 * returned. `Walk` feeds the proxy one velocity per frame and passes the same two collectors to
 * each step. Tests that run several cases call `Clear` after each, because proxies, bodies and
 * trigger lists would otherwise carry over into the next.
 */
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "PhysicsTestSupport.h"
#include "tests/Platform/Physics/BallProxyTestSupport.h"

#include <cmath>
#include <optional>
#include <string>

using namespace PhysicsKit;

namespace {
constexpr uint32_t kProxyTriggerKey = 7777;
constexpr float kProxyFrame = 1.0f / 60.0f;
} // namespace

// Keeps points on owners marked as triggers out of the contacts, listing each such owner once.
class ProxyTriggerCollector : public AllCdPointCollector {
public:
    // A point is kept only by handing it to the base class, so returning early is what hides a
    // trigger's surface from the proxy. A collidable without an owner counts as an ordinary
    // contact.
    void addCdPoint(const CdPoint& point) override {
        const PhysicsWorldObject* owner = point.collidableB->owner();
        if (owner != nullptr && owner->hasProperty(kProxyTriggerKey)) {
            // A negative index means the owner is not listed yet; several points on one owner, or
            // several frames of touching it, still leave one entry.
            if (triggers.indexOf(owner) < 0) {
                triggers.push(owner);
            }
            return;
        }
        AllCdPointCollector::addCdPoint(point);
    }
    PhysicsArray<const PhysicsWorldObject*> triggers;
};

namespace {

// Writes one letter per callback; may take itself off in its first callback.
class ProxyLog : public PhysicsCharacterProxyListener {
public:
    void processConstraintsCallback(PhysicsCharacterProxy* proxy, const CdPoint*, int, Physics::CharacterProxySolver& solver) override {
        log += 'p';
        // The default of 1e38 lies above this bound and means no fence.
        if (fenceX < 1e30f) {
            // An invisible fence at x = fenceX, facing -x.
            Physics::SurfacePlane fence;
            fence.normal = {-1, 0, 0};
            // The plane's distance is measured from the proxy's present centre, so it has to be
            // worked out anew in each callback: with the fence at 1 and the proxy at x = 0.25 it
            // is 0.75. The radius is not subtracted, so it is the centre that stops at the fence.
            fence.distance = fenceX - proxy->getPosition().x;
            fence.priority = 2;
            solver.AppendExtraPlane(fence);
        }
        leave(proxy);
    }
    void contactPointAddedCallback(PhysicsCharacterProxy* proxy, const CdPoint&) override { log += '+', leave(proxy); }
    void contactPointRemovedCallback(PhysicsCharacterProxy* proxy, const CdPoint&) override { log += '-', leave(proxy); }
    void characterInteractionCallback(PhysicsCharacterProxy* proxy, PhysicsCharacterProxy* o, const CdPoint&) override {
        log += 'c';
        other = o;
        leave(proxy);
    }
    void objectInteractionCallback(PhysicsCharacterProxy* proxy, ProxyObjectInteraction& interaction) override {
        log += 'o';
        impulse = interaction.impulse;
        leave(proxy);
    }

    std::string log;
    bool leaveAtOnce = false;
    float fenceX = 1e38f;
    PhysicsCharacterProxy* other = nullptr;
    Vec3 impulse;

private:
    // Called last in each callback, after the letter is written, so a listener that leaves at once
    // still records the callback in which it left.
    void leave(PhysicsCharacterProxy* proxy) {
        if (leaveAtOnce) {
            proxy->removeListener(this);
        }
    }
};

Quat ProxyTiltAboutZ(float degrees) {
    const float half = 0.5f * degrees * 3.14159265f / 180.0f;
    return Quat{0, 0, std::sin(half), std::cos(half)};
}

} // namespace

// A world without gravity; proxies are spheres of radius 0.5 keeping 0.05 from every surface.
class PhysicsCharacterProxyTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        WorldInfo info;
        info.gravity = Vec3{};
        world_ = PhysicsWorld::create(info);
        ball_ = PhysicsShape::createSphere(0.5f);
    }
    // `Clear` leaves a fresh world in `world_`, which is why the world is still released here
    // after it. `cast_` and `start_` refer to destroyed objects once the collectors are reset and
    // must not be used from then on.
    void TearDown() override {
        Clear();
        ball_->removeReference();
        world_->removeReference();
        castCollector_.reset();
        startCollector_.reset();
        PhysicsTest::TearDown();
    }

    // Starts again in an empty world.
    void Clear() {
        for (PhysicsReferenced* r : held_) {
            r->removeReference();
        }
        held_.clear();
        // The settings are copied out before the old world is released, so the new world has the
        // same zero gravity.
        const WorldInfo info = world_->info();
        world_->removeReference();
        world_ = PhysicsWorld::create(info);
        // The trigger lists are emptied by hand because `ProxyTriggerCollector` adds that field
        // without a reset of its own; the base class cannot know of it.
        start_.reset(), cast_.reset(), start_.triggers.clear(), cast_.triggers.clear();
    }
    // The slope limit is a cosine, so a larger value is stricter; the default of 0.5 stands for 60
    // degrees.
    PhysicsCharacterProxy* Proxy(const Vec3& at, float maxSlopeCosine = 0.5f) {
        PhysicsCharacterProxy* proxy = MakeBallProxy(world_, ball_, at, maxSlopeCosine);
        held_.push_back(proxy);
        return proxy;
    }
    // `half` holds half extents: 0.5 in x at x = 2.5 puts the near face at x = 2. No mass is set
    // here, so a dynamic box has whatever `BodyInfo` starts with.
    PhysicsBody* Box(const Vec3& half, const Vec3& at, MotionType type = MotionType::Fixed, const Quat& rotation = Quat{}) {
        PhysicsShape* shape = PhysicsShape::createBox(half);
        BodyInfo info;
        info.shape = shape;
        info.position = at;
        info.rotation = rotation;
        info.motionType = type;
        PhysicsBody* body = PhysicsBody::create(info);
        shape->removeReference();
        world_->addBody(body);
        held_.push_back(body);
        return body;
    }
    PhysicsPhantom* TriggerPhantom(const Vec3& half, const Vec3& at) {
        PhysicsShape* shape = PhysicsShape::createBox(half);
        PhysicsPhantom* phantom = PhysicsPhantom::createShape(shape, Transform{Quat{}, at}, 0);
        shape->removeReference();
        phantom->addProperty(kProxyTriggerKey, 1);
        world_->addPhantom(phantom);
        held_.push_back(phantom);
        return phantom;
    }
    void Walk(PhysicsCharacterProxy* proxy, const Vec3& velocity, int frames) {
        for (int i = 0; i < frames; ++i) {
            // Set again before each frame because the step writes back the velocity it could
            // achieve; a proxy stopped by a wall would otherwise not push on. After the walk,
            // `getLinearVelocity` therefore tells what the last step left of the request.
            proxy->setLinearVelocity(velocity);
            proxy->integrateWithCollectors(ProxyStepInput{kProxyFrame, 1.0f / kProxyFrame}, world_->gravity(), cast_, start_);
        }
    }

    PhysicsWorld* world_ = nullptr;
    PhysicsShape* ball_ = nullptr;
    std::vector<PhysicsReferenced*> held_;
    // Their storage is the layer's, so they go before the layer stops.
    std::optional<ProxyTriggerCollector> castCollector_{std::in_place}, startCollector_{std::in_place};
    // These references bind while the fixture is constructed, so the optionals have to be declared
    // before them.
    ProxyTriggerCollector& cast_ = *castCollector_;
    ProxyTriggerCollector& start_ = *startCollector_;
};

TEST_F(PhysicsCharacterProxyTest, AStepWithoutTimeLeavesTheProxyAlone) {
    // The wall's face is at x = 0.5, exactly where the sphere's surface is, so a step that did any
    // work would find a contact. Empty collectors and an empty manifold thus show that nothing was
    // even queried.
    Box(Vec3{0.5f, 5, 5}, Vec3{1.0f, 0, 0});
    PhysicsCharacterProxy* proxy = Proxy(Vec3{});
    for (float dt : {0.0f, -kProxyFrame}) {
        proxy->setLinearVelocity(Vec3{3, 0, 0});
        proxy->integrateWithCollectors(ProxyStepInput{dt, 0.0f}, world_->gravity(), cast_, start_);
        EXPECT_EQ(proxy->getPosition().x, 0.0f);
        EXPECT_EQ(proxy->manifoldSize(), 0);
        EXPECT_EQ(start_.pointCount(), 0);
        EXPECT_EQ(cast_.pointCount(), 0);
    }
}

// Walking diagonally into a wall at x = 2: the proxy stops a keep distance short of it and slides
// on along it, through a trigger volume across its path, which the collector lists once.
TEST_F(PhysicsCharacterProxyTest, SlidesAlongAWallAndPassesATriggerListedOnce) {
    for (bool triggerIsBody : {false, true}) {
        SCOPED_TRACE(triggerIsBody ? "trigger body" : "trigger phantom");
        Box(Vec3{0.5f, 5, 5}, Vec3{2.5f, 0, 0});
        const PhysicsWorldObject* trigger = nullptr;
        if (triggerIsBody) {
            PhysicsBody* body = Box(Vec3{2, 2, 0.1f}, Vec3{0, 0, 1});
            body->addProperty(kProxyTriggerKey, 1);
            trigger = body;
        } else {
            trigger = TriggerPhantom(Vec3{2, 2, 0.1f}, Vec3{0, 0, 1});
        }
        PhysicsCharacterProxy* proxy = Proxy(Vec3{});
        // One second at 2 units a second. Along z nothing resists, so z ends at 2; x ends at 2 -
        // 0.5 - 0.05 = 1.45, the wall less radius and keep distance. The trigger spans z from 0.9
        // to 1.1 and is crossed on the way.
        Walk(proxy, Vec3{2, 0, 2}, 60);
        EXPECT_NEAR(proxy->getPosition().x, 1.45f, 0.002f);
        EXPECT_NEAR(proxy->getPosition().y, 0.0f, 0.002f);
        EXPECT_NEAR(proxy->getPosition().z, 2.0f, 0.002f);
        EXPECT_NEAR(proxy->getLinearVelocity().x, 0.0f, 0.01f);
        EXPECT_NEAR(proxy->getLinearVelocity().z, 2.0f, 0.01f);
        // Which of the two collectors meets the trigger is left open; it only has to appear in one
        // of them.
        ASSERT_EQ(start_.triggers.size() + cast_.triggers.size() > 0, true);
        for (const ProxyTriggerCollector* c : {&cast_, &start_}) {
            EXPECT_LE(c->triggers.size(), 1);
            if (c->triggers.size() == 1) {
                EXPECT_EQ(c->triggers[0], trigger);
            }
        }
        Clear();
    }
}

TEST_F(PhysicsCharacterProxyTest, ListenersHearContactsComeAndGoAndMayLeaveInTheirCallback) {
    Box(Vec3{0.5f, 5, 5}, Vec3{2.5f, 0, 0});
    PhysicsCharacterProxy* proxy = Proxy(Vec3{});
    ProxyLog stays, leaves;
    leaves.leaveAtOnce = true;
    proxy->addListener(&stays);
    proxy->addListener(&leaves);
    // Half a second at 3 units a second would cover 1.5, just enough to reach the stop at x =
    // 1.45. The second walk goes back the same way and breaks the contact.
    Walk(proxy, Vec3{3, 0, 0}, 30);
    Walk(proxy, Vec3{-3, 0, 0}, 30);
    // The first callback of the walk is the constraint one, and nothing may follow it once the
    // listener has left.
    EXPECT_EQ(leaves.log, "p");
    // One contact comes when the wall is within reach and goes when the proxy has walked away.
    std::string contacts;
    // The number of constraint callbacks depends on how the steps are solved, so only the other
    // letters are compared.
    for (char c : stays.log) {
        if (c != 'p') {
            contacts += c;
        }
    }
    EXPECT_EQ(contacts, "+-");
    EXPECT_EQ(proxy->manifoldSize(), 0);
}

TEST_F(PhysicsCharacterProxyTest, ListenerPlanesHoldTheProxyBack) {
    PhysicsCharacterProxy* proxy = Proxy(Vec3{});
    ProxyLog fence;
    fence.fenceX = 1.0f;
    proxy->addListener(&fence);
    // Without the fence the proxy would reach x = 3. The fence faces along x only, so the z motion
    // of 1 unit in one second stays whole.
    Walk(proxy, Vec3{3, 0, 1}, 60);
    EXPECT_NEAR(proxy->getPosition().x, 1.0f, 1e-4f);
    EXPECT_NEAR(proxy->getPosition().z, 1.0f, 1e-4f);
}

TEST_F(PhysicsCharacterProxyTest, ProxiesStopAtEachOtherAndHearOfIt) {
    PhysicsCharacterProxy* walker = Proxy(Vec3{});
    PhysicsCharacterProxy* stander = Proxy(Vec3{2, 0, 0});
    ProxyLog log;
    walker->addListener(&log);
    Walk(walker, Vec3{2, 0, 0}, 60);
    // The gap between the centres is two radii plus one keep distance, 0.5 + 0.5 + 0.05, so the
    // walker stops at 2 - 1.05 = 0.95. The keep distance counts once, not once for each proxy.
    EXPECT_NEAR(walker->getPosition().x, 0.95f, 0.002f);
    EXPECT_EQ(log.other, stander);
    EXPECT_NE(log.log.find('c'), std::string::npos);
}

TEST_F(PhysicsCharacterProxyTest, PushesADynamicBodyInItsWay) {
    PhysicsBody* crate = Box(Vec3{0.5f, 0.5f, 0.5f}, Vec3{1.6f, 0, 0}, MotionType::Dynamic);
    PhysicsCharacterProxy* proxy = Proxy(Vec3{});
    ProxyLog log;
    proxy->addListener(&log);
    // The crate's near face is at x = 1.1, so the proxy meets it at x = 0.55, after about 17 of
    // the 30 frames. The test never steps the world, so the crate's velocity comes from the push
    // itself.
    Walk(proxy, Vec3{2, 0, 0}, 30);
    EXPECT_NE(log.log.find('o'), std::string::npos);
    EXPECT_GT(log.impulse.x, 0.0f);
    EXPECT_GT(crate->linearVelocity().x, 0.0f);
}

// Ground tilted about z; the proxy rests on it. Each owner's slope limit decides whether the same
// ground holds the proxy or lets it slide.
TEST_F(PhysicsCharacterProxyTest, SupportDependsOnTheOwnersSlopeLimit) {
    struct Case {
        float tilt;
        float limitDegrees;
        Physics::SupportState expected;
    };
    const Case cases[] = {
        {0, 45, Physics::SupportState::Supported},
        {40, 30, Physics::SupportState::Sliding},
        {40, 50, Physics::SupportState::Supported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tilt);
        SCOPED_TRACE(c.limitDegrees);
        const float tilt = c.tilt * 3.14159265f / 180.0f;
        // The ground's normal, which is the y axis turned by the tilt. At 40 degrees its y part is
        // 0.766: below cos 30 = 0.866, so the proxy slides, but above cos 50 = 0.643, so it is
        // held.
        const Vec3 up{-std::sin(tilt), std::cos(tilt), 0};
        Box(Vec3{5, 0.5f, 5}, Vec3{}, MotionType::Fixed, ProxyTiltAboutZ(c.tilt));
        // 1.05 is half the ground's thickness, the radius and the keep distance added up, so the
        // proxy starts exactly at its resting distance.
        PhysicsCharacterProxy* proxy = Proxy(Vec3{up.x * 1.05f, up.y * 1.05f, 0}, std::cos(c.limitDegrees * 3.14159265f / 180.0f));
        // The proxy has not been stepped, so its contacts must be gathered before support can be
        // asked for; the same holds after the move below, or the old contacts would still answer.
        proxy->refreshManifold(start_);
        EXPECT_EQ(proxy->checkSupport(Vec3{0, -1, 0}).state, c.expected);
        // Lifted clear of the ground, nothing holds it.
        proxy->setPosition(Vec3{up.x * 2, up.y * 2, 0});
        proxy->refreshManifold(start_);
        EXPECT_EQ(proxy->checkSupport(Vec3{0, -1, 0}).state, Physics::SupportState::Unsupported);
        Clear();
    }
}

TEST_F(PhysicsCharacterProxyTest, RefusesAProxyWithoutAConvexShapePhantom) {
    CharacterProxyInfo info;
    // Nothing has been put into the info yet, so this is the case of no phantom at all. The next
    // one has a phantom, but a plain box volume that carries no shape.
    EXPECT_EQ(PhysicsCharacterProxy::create(info), nullptr);
    PhysicsPhantom* box = PhysicsPhantom::createAabb(Vec3{}, Vec3{1, 1, 1}, 0);
    info.shapePhantom = box;
    EXPECT_EQ(PhysicsCharacterProxy::create(info), nullptr);
    box->removeReference();
    EXPECT_NE(Captured().find("physics: character proxy without a convex shape phantom refused"), std::string::npos);
}

// A proxy of two crossed capsules (a fuselage along z, wings across x) sweeps each of them: flying
// along +x it stops with the wing tip a keep distance short of a wall at x = 10.
TEST_F(PhysicsCharacterProxyTest, AProxyOfAListOfConvexShapesSweepsEachOfThem) {
    Box(Vec3{0.5f, 5, 5}, Vec3{10.5f, 0, 0});
    PhysicsShape* parts[2] = {PhysicsShape::createCapsule(Vec3{0, 0, -1.5f}, Vec3{0, 0, 1.5f}, 2.5f),
                              PhysicsShape::createCapsule(Vec3{-2.5f, 0, 0}, Vec3{2.5f, 0, 0}, 2.5f)};
    PhysicsShape* cross = PhysicsShape::createList(parts, 2);
    for (PhysicsShape* p : parts) {
        p->removeReference();
    }
    PhysicsPhantom* phantom = PhysicsPhantom::createShape(cross, Transform{}, 0);
    cross->removeReference();
    world_->addPhantom(phantom);
    held_.push_back(phantom);
    CharacterProxyInfo info;
    info.shapePhantom = phantom;
    PhysicsCharacterProxy* proxy = PhysicsCharacterProxy::create(info);
    ASSERT_NE(proxy, nullptr);
    held_.push_back(proxy);
    // Two seconds at 3 units a second would reach x = 6, so the wall is what stops it. The wing
    // reaches 2.5 + 2.5 = 5 along x, giving 10 - 5 - 0.05 = 4.95; if only the fuselage with its
    // reach of 2.5 were swept, the proxy would not be stopped there.
    Walk(proxy, Vec3{3, 0, 0}, 120);
    EXPECT_NEAR(proxy->getPosition().x, 4.95f, 0.002f);
    EXPECT_NEAR(proxy->getLinearVelocity().x, 0.0f, 0.01f);
}
