/*
 * Checks how contacts between two bodies turn into friction and into a projectile's hit and scrape
 * sounds. The tests run no physics step: they build contact events by hand, pass them to the
 * listener's callbacks and move the clock themselves. Results are read mostly from captured trace
 * lines, which carry the object's id and the volume. The listener finds the sounds through the
 * body's user data, which leads to the physics object, its projectile and the projectile's sound
 * sources, so that chain has to be complete before the first contact.
 */
#include "Engine/Core/x/xEntCollisionListener.h"

#include "Engine/Game/zProjectile.h"
#include "Engine/Game/zProjectileHavok.h"
#include "Engine/Game/zSoundSourcesPhysics.h"
#include "Engine/Schema/EntityRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/System/Time.h"
#include "Engine/Game/SoundTestSupport.h"
#include "TestSupport.h"
#include "tests/Engine/Core/x/KitBodyTestSupport.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

namespace {

using PhysicsKit::PhysicsBody;

TEST(xCombinedFrictionTest, TheGeometricMeanWithinItsRange) {
    struct Case {
        float a, b, expected;
    };
    // A result outside the range or not a number is replaced by 0.5, not clamped: sqrt(300 × 300)
    // = 300 gives 0.5. Zero is within the range and stays 0.
    const Case cases[] = {
        {0.5f, 0.8f, 0.632455532f}, // sqrt(0.4)
        {300.0f, 300.0f, 0.5f},     // 300 is past the range
        {0.0f, 0.8f, 0.0f},
        {-1.0f, 0.8f, 0.5f},        // the root of a negative product is not a number
        {std::nanf(""), 0.8f, 0.5f},
    };
    for (const Case& c : cases) EXPECT_NEAR(xCombinedFriction(c.a, c.b), c.expected, 1e-6f) << c.a << " with " << c.b;
}

// A body whose game object is a projectile's physics body with hit, scrape and roll sounds; the
// other body has no game object. The console clock is driven by hand.
// The physics sounds' project: one contact sound for every surface.
const char kPhysicsSoundProject[] = R"(project PHYs
group Contact
event Contact/thud instances=8 ms=100
property SURFACE string default
)";

class xEntCollisionListenerTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        WriteProject(kPhysicsSoundProject);
        StartSound({"PHYs.fdp"});
        kit_.Start();
        System::TimeModule().Startup(0);
        // The pool outlives a single test, so it is reset here and again in TearDown to keep
        // sounds from leaking into the next one.
        zSoundSourcesPhysics::ResetPool();
        sounds_ = zSoundSourcesPhysics::GetInstance();
        const int32_t indices[] = {1, 0};
        sounds_->m_soundHit.Init("PHYs.fdp", indices, false);
        sounds_->m_soundScrape.Init("PHYs.fdp", indices, false);
        sounds_->m_soundRoll.Init("PHYs.fdp", indices, false);
        // The first pair are the hit speeds at which the volume is 0 and 1, the second pair the
        // same for scraping. An impact at 3 gives (3 - 1) / (5 - 1) = 0.5.
        sounds_->m_soundPhysicsData = {1.0f, 5.0f, 0.5f, 4.0f, 0.0f};
        projectile_.soundSourcesPhysics = sounds_;
        // The projectile's body as its projectile makes it, from its record: a sphere of mass 1.
        projectileRecord_.ProjectilePhysicsData.physicsData.mass = 1.0f;
        projectile_.projectileAsset = &projectileRecord_;
        zProjectileHavokCreateInfo made;
        made.initialTransform.right = {1.0f, 0.0f, 0.0f};
        made.initialTransform.up = {0.0f, 1.0f, 0.0f};
        made.initialTransform.at = {0.0f, 0.0f, 1.0f};
        ASSERT_TRUE(object_.Setup(&projectile_, 0xABCD, made));
        shape_ = PhysicsKit::PhysicsShape::createSphere(0.5f);
        PhysicsKit::BodyInfo info;
        info.shape = shape_;
        self_ = PhysicsBody::create(info);
        other_ = PhysicsBody::create(info);
        // The integer must hold the address of the xBase part, because a reader can only turn it
        // back into an xBase pointer. The static_cast makes any shift between the two addresses
        // before the type is lost.
        self_->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(&object_)));
        listener_ = EntCollisionListener::Create(self_, 0.25f, 0.25f);
        Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Physics));
        // Comes last, so nothing printed during the setup is counted.
        testing::internal::CaptureStdout();
    }
    void TearDown() override {
        // Lines leaves a new capture running, so that one must be closed as well before another
        // test can start its own.
        Lines();
        static_cast<void>(testing::internal::GetCapturedStdout());
        Host::GetHarness().SetTraces(0);
        object_.Release();
        self_->removeReference(); // the listener goes with its body
        other_->removeReference();
        shape_->removeReference();
        zSoundSourcesPhysics::ResetPool();
        kit_.Release();
        SoundTest::TearDown();
    }
    // The clock counts in ticks at a quarter of the bus clock, so Advance(0.1) adds a tenth of
    // that many.
    static void Advance(double seconds) { Host::GetHarness().AdvanceClock(static_cast<int64_t>(seconds * static_cast<double>(OSGetBusClock() / 4))); }
    void Impact(float speed) {
        PhysicsKit::ContactPointEvent e{self_, other_, {}, {0, 1, 0}, 0.0f, speed, kNoKey, kNoKey, 0.5f, 0.4f, PhysicsKit::ShapeType::Box, PhysicsKit::ShapeType::Box, PhysicsKit::ContactPointKind::Manifold};
        listener_->contactPointConfirmedCallback(e);
    }
    // One step of the pair's contact with the other body sliding at `speed` along the contact.
    void Slide(float speed) {
        // The other body is never given a velocity, so this is the whole relative speed. It lies
        // across the contact normal (0, 1, 0), so all of it is sliding.
        other_->setLinearVelocity({speed, 0, 0});
        PhysicsKit::ContactProcessEvent e{self_, other_, 1, {}, {0, 1, 0}, 0.0f, kNoKey, kNoKey, {}};
        listener_->contactProcessCallback(e);
    }
    static int Count(const std::string& out, const std::string& what) {
        std::istringstream in(out);
        int n = 0;
        // Counts lines, not occurrences: a line holding the text twice adds one.
        for (std::string line; std::getline(in, line);) n += line.find(what) != std::string::npos;
        return n;
    }
    // The trace lines since the last call (an end marker keeps the capture from being empty).
    static std::string Lines() {
        std::fputs("end\n", stdout);
        std::fflush(stdout);
        std::string out = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        std::fputs("end\n", stdout);
        // Cuts off the four characters of the closing marker. The marker that opened the capture
        // stays in the result but matches nothing the tests count.
        return out.substr(0, out.size() - 4);
    }

    static constexpr uint32_t kNoKey = 0xFFFFFFFF;
    KitBodies kit_;
    zSoundSourcesPhysics* sounds_ = nullptr;
    Zozu::ProjectileAsset projectileRecord_{};
    zProjectile projectile_;
    zProjectileHavok object_;
    PhysicsKit::PhysicsShape* shape_ = nullptr;
    PhysicsBody* self_ = nullptr;
    PhysicsBody* other_ = nullptr;
    // Belongs to self_ and is valid only until TearDown gives up that body's reference.
    EntCollisionListener* listener_ = nullptr;
};

TEST_F(xEntCollisionListenerTest, TenImpactsASecondPlayAtMostFourHitSoundsASecond) {
    int total = 0;
    for (int second = 0; second < 3; ++second) {
        for (int i = 0; i < 10; ++i) {
            Advance(0.1);
            Impact(3.0f);
        }
        // Reading the lines here also starts a fresh capture, so each second is counted by itself.
        const int hits = Count(Lines(), "physics sound 0x000000000000ABCD hit volume 0.5");
        EXPECT_LE(hits, 4) << "second " << second;
        total += hits;
    }
    // Without this a listener that never played a sound would pass the upper limit.
    EXPECT_GT(total, 0);
}

TEST_F(xEntCollisionListenerTest, ImpactVolumeFollowsTheSpeedBetweenItsLimits) {
    struct Case {
        float speed;
        const char* line; // null: silent
    };
    const Case cases[] = {
        {1.0f, nullptr}, // exactly the least speed
        {3.0f, "hit volume 0.5"},
        {5.0f, "hit volume 1"},
        {9.0f, "hit volume 1"},
    };
    for (const Case& c : cases) {
        // A full second between impacts keeps the limit on hits per second from silencing the next
        // case.
        Advance(1.0);
        Impact(c.speed);
        const std::string out = Lines();
        if (c.line) EXPECT_EQ(Count(out, c.line), 1) << c.speed << out;
        else EXPECT_EQ(Count(out, "physics sound"), 0) << c.speed << out;
    }
}

TEST_F(xEntCollisionListenerTest, ScrapingStartsAfterTenStepsAndStopsAfterTenWithout) {
    Advance(1.0);
    Impact(3.0f); // takes the projectile's sounds for the process steps
    Lines();
    // A slide at 2 is above the least scraping speed of 0.5, but nine steps are one short of the
    // ten that start the sound.
    for (int i = 0; i < 9; ++i) Slide(2.0f);
    for (int i = 0; i < 9; ++i) Slide(0.0f);
    EXPECT_EQ(Count(Lines(), "scrape"), 0);
    for (int i = 0; i < 10; ++i) Slide(2.0f);
    EXPECT_EQ(Count(Lines(), "physics sound 0x000000000000ABCD scrape volume 0.428571433"), 1); // (2 - 0.5) / (4 - 0.5)
    EXPECT_TRUE(listener_->m_IsPlayingScrape);
    for (int i = 0; i < 9; ++i) Slide(0.0f);
    EXPECT_TRUE(listener_->m_IsPlayingScrape);
    Slide(0.0f);
    EXPECT_FALSE(listener_->m_IsPlayingScrape);
    // Stopping also lets go of the sound event, so the source is free to start another scrape.
    EXPECT_EQ(sounds_->m_soundScrape.event, nullptr);
}

TEST_F(xEntCollisionListenerTest, TheContactTakesTheBodiesCombinedFriction) {
    // sqrt(0.5 × 0.8) = sqrt(0.4) = 0.6325, which the callback writes back into the event.
    self_->setFriction(0.5f);
    other_->setFriction(0.8f);
    PhysicsKit::ContactPointEvent e{self_, other_, {}, {0, 1, 0}, 0.0f, 0.0f, kNoKey, kNoKey, 1.0f, 0.4f, PhysicsKit::ShapeType::Box, PhysicsKit::ShapeType::Box, PhysicsKit::ContactPointKind::Manifold};
    listener_->contactPointConfirmedCallback(e);
    EXPECT_NEAR(e.friction, 0.632455532f, 1e-6f);
}

} // namespace
