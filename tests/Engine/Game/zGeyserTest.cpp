// Geysers made from their records through the loading road, with push-pull crates given box bodies:
// the cycle's phases and their trace, the water's speed under a crate put on the hole, the covered
// events once per arrival, the dual geyser's block hole, the spout's fit and the refusals at set-up.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/xBSP.h"
#include "Engine/Game/zGeyser.h"
#include "Engine/Game/zPushPull.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsShape.h"
#include "SceneObjectTestSupport.h"
#include "tests/Engine/Core/x/KitBodyTestSupport.h"
#include "tests/Engine/Game/zFXSpawnTestSupport.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

// The ids must differ, since Find looks objects up by them. Load also uses 0x9999 as a device id,
// which names nothing in the scene.
constexpr uint64_t kGeyserBoostBox = 0x9300, kGeyserBlockBox = 0x9301, kGeyserBoostDevice = 0x9310, kGeyserBlockDevice = 0x9311;
constexpr uint64_t kGeyserSingle = 0x9320, kGeyserDual = 0x9321, kGeyserLost = 0x9322, kGeyserWrongType = 0x9323, kGeyserInstant = 0x9324;
constexpr uint64_t kGeyserSplashed = 0x9325, kGeyserSplash = 0x9330, kGeyserRing = 0x9331;
// A quarter second is exact in binary, so summed frame times and the 0.75 step of the water carry
// no rounding error.
constexpr float kGeyserDt = 0.25f;
// Lies midway between the dual geyser's holes at x 0 and x 20, so a crate parked here covers
// neither.
constexpr float kGeyserFar = 10.0f;

// A simple object at the origin, unturned, with no model (the test gives it its body).
std::string GeyserObjectBlob(uint64_t id) {
    // The values follow the record's layout in order, so one added or dropped shifts all that come
    // after it. Both pointers aim at the label closing the blob, and the label carries the id so
    // that two blobs in one description do not clash.
    std::ostringstream d;
    d << "blob " << id << " SimpleObjectOG\n  u64 " << id << "\n  type SimpleObjectOG\n  u16 0 0x0001\n  u8 1 0 0 0 0 0\n  pad 2\n  u64 0\n"
      << "  f32 0 0 0\n  f32 0 0 0\n  f32 1 1 1\n  pad 12\n  u64 0 0\n  u32 0 0\n  ptr end" << id << "\n  ptr end" << id
      << "\n  u16 0 0\n  u32 0\n  f32 0 0\n  u32 0 0\n  u64 0\n  u64 0\n  f32 0 0.5 0.2 0 0.05 0\n  u8 0 0 0 0\n  u8 0 0 0 0\n  u32 0 0\n"
      << "  pad 24\n  f32 0.5 5 0.5 4 0\n  pad 12\n  u64 0\n  f32 1\n  u32 0\n  u8 2 0 0 0\n  u32 0 0\n  pad 12\n  label end" << id << "\n";
    return d.str();
}

// A push-pull device on the object that slides a little along x.
TestRecord GeyserPushPull(uint64_t id, uint64_t object) {
    std::ostringstream before;
    // The third u64 is the id of the object to slide; the device looks it up when it is set up.
    before << "f32 0 2 0\n  u32 1\n  u64 0 0 " << object << "\n  f32 0 2 1 1\n  f32 0 0\n  u8 0\n  pad 3\n  u32 0\n  f32 0 0 0\n  pad 4\n  u64 0 0";
    return {id, "PushPull", 1, before.str(), "", {}, ""};
}

// The defaults give the cycle used by most cases: 6 high over 2 s is 3 per second, or 0.75 a
// frame. The water rises until 2 s, stays high until 5 s, falls until 7 s and stays low until 11 s
// plus a random extra. Load fills these members by position, so their order matters.
struct GeyserFields {
    uint64_t id;
    bool dual = false;
    uint64_t boostDevice = kGeyserBoostDevice;
    float boostTime = 2.0f, stayHigh = 3.0f, stayLow = 4.0f, height = 6.0f;
    uint64_t splash = 0, ring = 0;
};

// Single: boost hole at the origin. Dual: block hole at the origin, boost hole at (20, 0, 0).
TestRecord GeyserRecord(const GeyserFields& f) {
    std::ostringstream d;
    // The first hole slot changes meaning: it is the boost hole of a single geyser but the block
    // hole of a dual one, whose boost hole moves to the second slot. The closing u32 is the dual
    // flag.
    if (f.dual) d << "f32 0 0 0\n  pad 4\n  u64 " << kGeyserBlockDevice << "\n  f32 20 0 0\n  pad 4\n  u64 " << f.boostDevice << "\n  u32 1\n";
    else d << "f32 0 0 0\n  pad 4\n  u64 " << f.boostDevice << "\n  f32 0 0 0\n  pad 4\n  u64 0\n  u32 0\n";
    // The record wants height, stay high, stay low and then boost time, which is not the order of
    // GeyserFields.
    d << "  pad 12\n  pad 64\n  pad 64\n  u64 " << f.splash << " " << f.ring << "\n  f32 " << f.height << " 1 " << f.stayHigh << " " << f.stayLow << " " << f.boostTime
      << "\n  u32 0 0 0\n  u32 0 0 0";
    return {f.id, "Geyser", 1, d.str(), "pad 12", {}, ""};
}

// A case calls Load, places the crates with MoveBox, sets up the one geyser it needs and then
// steps it with Update or Run. Geysers that are not set up stay idle in the scene.
class zGeyserTest : public SceneObjectTest {
protected:
    void SetUp() override {
        SceneObjectTest::SetUp();
        xMemInitAllocList();
    }
    void TearDown() override {
        // Geysers are cleaned up while their crates and bodies still exist. The loop also reaches
        // geysers never set up and the one the splash case has already cleaned, so CleanUp must
        // accept both.
        for (uint64_t id : {kGeyserSingle, kGeyserDual, kGeyserLost, kGeyserWrongType, kGeyserInstant, kGeyserSplashed})
            if (auto* g = Find<zGeyser>(id)) g->CleanUp();
        kit_.Release();
        SceneObjectTest::TearDown();
    }
    // Builds one scene with both crates, their devices and all the geysers, then readies the
    // crates and devices. It returns a bool because the fatal assertions work only in void
    // functions; cases wrap it in ASSERT_TRUE.
    bool Load() {
        std::string description = "domain logic\nparcel P\n" + GeyserObjectBlob(kGeyserBoostBox) + GeyserObjectBlob(kGeyserBlockBox);
        description += Describe(GeyserPushPull(kGeyserBoostDevice, kGeyserBoostBox)) + Describe(GeyserPushPull(kGeyserBlockDevice, kGeyserBlockBox));
        for (const GeyserFields& f : {GeyserFields{kGeyserSingle}, GeyserFields{kGeyserDual, true}, GeyserFields{kGeyserLost, false, 0x9999},
                                      GeyserFields{kGeyserWrongType, false, kGeyserBoostBox}, GeyserFields{kGeyserInstant, false, kGeyserBoostDevice, 0.0f, 1.0f, 1.0f},
                                      GeyserFields{kGeyserSplashed, false, kGeyserBoostDevice, 2.0f, 3.0f, 4.0f, 6.0f, kGeyserSplash, kGeyserRing}})
            description += Describe(GeyserRecord(f));
        if (!LoadScene(description)) return false;
        GiveBox(kGeyserBoostBox);
        GiveBox(kGeyserBlockBox);
        for (uint64_t id : {kGeyserBoostDevice, kGeyserBlockDevice}) {
            zPushPull* d = Find<zPushPull>(id);
            if (!d) return false;
            d->Setup();
            d->Reset();
            // A null object here means the device did not find its crate by id, and no geyser
            // could then lift it.
            if (!d->theObject) return false;
        }
        // A fatal assertion in GiveBox ends only GiveBox, so the failure is picked up here.
        return !HasFailure();
    }
    // Replaces the object's body with a box, since the object has no model to take a shape from.
    // Keyframed motion keeps gravity out, so a crate's height in the cases comes from the geyser.
    void GiveBox(uint64_t id) {
        auto* e = Find<xEnt>(id);
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->frame, nullptr);
        // Tracked before the body is made, so that Release in TearDown covers it.
        kit_.Track(e->physicsObject);
        PhysicsKit::PhysicsShape* shape = PhysicsKit::PhysicsShape::createBox({1.0f, 1.0f, 1.0f}, 0.0f);
        e->physicsObject.Cleanup();
        e->physicsObject.CreateFromCollisionShape(shape, {1.0f, 1.0f, 1.0f}, {}, 0, PhysicsKit::MotionType::Keyframed, 0.0f, 0.5f, 0.4f, 0.0f, 0.05f,
                                                  PhysicsKit::MotionQuality::Invalid, nullptr);
        // Gives up the test's own reference to the shape, which must wait until the body has been
        // made from it.
        shape->removeReference();
    }
    // Does no null check, so it may be used only after Load has succeeded.
    static xMat4x3& FrameOf(uint64_t box) { return Find<xEnt>(box)->frame->mat; }
    // Also puts the crate back at height 0. The old matrix is set to match, so the jump does not
    // look like movement during the last frame.
    static void MoveBox(uint64_t box, float x) {
        FrameOf(box).pos = {x, 0.0f, 0.0f};
        Find<xEnt>(box)->frame->oldmat = FrameOf(box);
    }
    zGeyser* SetUpGeyser(uint64_t id) {
        zGeyser* g = Find<zGeyser>(id);
        if (g) g->Setup();
        return g;
    }
    /// Frames of kGeyserDt, with the given traces on; the captured lines.
    static std::vector<std::string> Run(zGeyser* g, int frames, uint64_t traces) {
        testing::internal::CaptureStdout();
        // A marker line that is filtered out below, so a run that traces nothing returns an empty
        // list.
        std::fputs("-\n", stdout);
        Host::GetHarness().SetTraces(traces);
        for (int i = 0; i < frames; ++i) g->Update(kGeyserDt);
        Host::GetHarness().SetTraces(0);
        std::istringstream out(testing::internal::GetCapturedStdout());
        std::vector<std::string> lines;
        for (std::string line; std::getline(out, line);)
            if (line != "-") lines.push_back(line);
        return lines;
    }
    // Counts lines, not occurrences: a line holding the text twice still adds one.
    static int CountContaining(const std::vector<std::string>& lines, const std::string& what) {
        int n = 0;
        for (const std::string& l : lines) n += l.find(what) != std::string::npos;
        return n;
    }

    KitBodies kit_;
};

TEST_F(zGeyserTest, TheCycleRisesForBoostTimeStaysHighFallsAndStaysLowWithItsRandomExtra) {
    ASSERT_TRUE(Load());
    MoveBox(kGeyserBoostBox, kGeyserFar);
    zGeyser* g = SetUpGeyser(kGeyserSingle);
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->disabled);
    EXPECT_EQ(g->lastState, zGeyser::eGeyserState_None);
    // timeStayLow holds the moment the low phase ends on the cycle's clock, not its length: 2
    // rising + 3 high + 2 falling + 4 low = 11, plus an extra below 1.
    EXPECT_GE(g->timeStayLow, 11.0f);
    EXPECT_LT(g->timeStayLow, 12.0f);
    struct Phase {
        float at;
        zGeyser::GeyserState state;
    };
    std::vector<Phase> phases;
    float t = 0.0f;
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Hazard));
    // 52 frames make 13 s, enough to see the second rise, which comes at 12.5 s at the latest.
    for (int i = 0; i < 52; ++i) {
        g->Update(kGeyserDt);
        t += kGeyserDt;
        // Keeps an entry only when the state changes, stamped with the time after the update that
        // changed it.
        if (phases.empty() || phases.back().state != g->lastState) phases.push_back({t, g->lastState});
    }
    Host::GetHarness().SetTraces(0);
    const std::string trace = testing::internal::GetCapturedStdout();
    ASSERT_GE(phases.size(), 5u);
    EXPECT_EQ(phases[0].state, zGeyser::eGeyserState_Rising);
    EXPECT_FLOAT_EQ(phases[0].at, 0.25f);
    EXPECT_EQ(phases[1].state, zGeyser::eGeyserState_High);
    EXPECT_FLOAT_EQ(phases[1].at, 2.0f);
    EXPECT_EQ(phases[2].state, zGeyser::eGeyserState_Falling);
    EXPECT_FLOAT_EQ(phases[2].at, 5.0f);
    EXPECT_EQ(phases[3].state, zGeyser::eGeyserState_Low);
    EXPECT_FLOAT_EQ(phases[3].at, 7.0f);
    // The timer restarts once past the low phase's end: the next rise comes a frame after 11 s plus the extra.
    EXPECT_EQ(phases[4].state, zGeyser::eGeyserState_Rising);
    // With an extra of 0.3 the low phase ends at 11.3 s, the frame at 11.5 s restarts the timer
    // and the one at 11.75 s rises.
    EXPECT_GT(phases[4].at, 11.25f);
    EXPECT_LE(phases[4].at, 12.5f);
    // Finding the text at position 0 fixes the first five lines and leaves room for later ones.
    EXPECT_EQ(trace.find("hazard 0x0000000000009320 eGeyserState_Rising\nhazard 0x0000000000009320 eGeyserState_High\n"
                         "hazard 0x0000000000009320 eGeyserState_Falling\nhazard 0x0000000000009320 eGeyserState_Low\n"
                         "hazard 0x0000000000009320 eGeyserState_Rising\n"),
              0u)
        << trace;
}

TEST_F(zGeyserTest, ACratePutOnTheHoleWhileHighRidesFromTheHoleAtHeightOverBoostTime) {
    ASSERT_TRUE(Load());
    MoveBox(kGeyserBoostBox, kGeyserFar);
    zGeyser* g = SetUpGeyser(kGeyserSingle);
    ASSERT_NE(g, nullptr);
    Run(g, 10, 0); // 2.5 s: high, the crate away
    EXPECT_EQ(g->lastState, zGeyser::eGeyserState_High);
    EXPECT_FLOAT_EQ(FrameOf(kGeyserBoostBox).pos.y, 0.0f);
    MoveBox(kGeyserBoostBox, 0.0f);
    // The crate starts from the hole although the water is already high: 6 / 2 * 0.25 = 0.75 a
    // frame, so eight frames reach 6 and the ninth holds there. That frame ends at 4.75 s, still
    // before the fall at 5 s.
    const float expected[] = {0.75f, 1.5f, 2.25f, 3.0f, 3.75f, 4.5f, 5.25f, 6.0f, 6.0f};
    for (float y : expected) {
        g->Update(kGeyserDt);
        EXPECT_FLOAT_EQ(FrameOf(kGeyserBoostBox).pos.y, y);
        // The device is off while the crate is carried, so players cannot slide it off the water.
        EXPECT_FALSE(Find<zPushPull>(kGeyserBoostDevice)->alive);
    }
    // Once the water is low again players may move the crate.
    Run(g, 12, 0);
    // 4.75 s plus 12 frames is 7.75 s, past the end of the fall at 7 s.
    EXPECT_EQ(g->lastState, zGeyser::eGeyserState_Low);
    EXPECT_TRUE(Find<zPushPull>(kGeyserBoostDevice)->alive);
}

// The event marks the change from uncovered to covered: six frames with the crate on the hole give
// one event, and a second arrival gives another.
TEST_F(zGeyserTest, TheCoveredEventFiresOncePerArrival) {
    ASSERT_TRUE(Load());
    MoveBox(kGeyserBoostBox, kGeyserFar);
    zGeyser* g = SetUpGeyser(kGeyserSingle);
    ASSERT_NE(g, nullptr);
    const uint64_t events = static_cast<uint64_t>(Host::Trace::Events);
    EXPECT_EQ(CountContaining(Run(g, 3, events), "GeyserBoostPointOnCover"), 0);
    // Half a unit off centre still counts as covering, since the crate's bound is tested and not
    // its middle.
    MoveBox(kGeyserBoostBox, 0.5f);
    EXPECT_EQ(CountContaining(Run(g, 6, events), "GeyserBoostPointOnCover"), 1);
    // The crate's own x is pulled toward the hole, so it is put far away to leave.
    MoveBox(kGeyserBoostBox, kGeyserFar);
    EXPECT_EQ(CountContaining(Run(g, 2, events), "GeyserBoostPointOnCover"), 0);
    MoveBox(kGeyserBoostBox, -1.0f); // the bound's edge still covers
    EXPECT_EQ(CountContaining(Run(g, 2, events), "GeyserBoostPointOnCover"), 1);
}

// The whole case takes 17 frames, or 4.25 s, and so ends before the fall at 5 s. What moves the
// columns after the first rise is the block crate, not the cycle.
TEST_F(zGeyserTest, ADualGeyserBoostsOnlyOnceItsBlockHoleIsCovered) {
    ASSERT_TRUE(Load());
    // The boost crate sits on its own hole from the start, so only the open block hole keeps it
    // down.
    MoveBox(kGeyserBoostBox, 20.0f);
    MoveBox(kGeyserBlockBox, kGeyserFar);
    zGeyser* g = SetUpGeyser(kGeyserDual);
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->isDualGeyser);
    Run(g, 8, 0); // 2 s: the block column is up, the boost crate stays put
    EXPECT_FLOAT_EQ(g->BlockPointSplash.y, 6.0f);
    EXPECT_FLOAT_EQ(g->BoostPointSplash.y, 0.0f);
    EXPECT_FLOAT_EQ(FrameOf(kGeyserBoostBox).pos.y, 0.0f);
    MoveBox(kGeyserBlockBox, 0.0f);
    const std::vector<std::string> lines = Run(g, 1, static_cast<uint64_t>(Host::Trace::Events));
    EXPECT_EQ(CountContaining(lines, "GeyserBlockPointOnCover"), 1);
    // Covering drops the block column at once, and the boost column begins from the bottom with a
    // first step of 0.75, even though the cycle is already high.
    EXPECT_FLOAT_EQ(g->BlockPointSplash.y, 0.0f);
    EXPECT_FLOAT_EQ(g->BoostPointSplash.y, 0.75f);
    EXPECT_FLOAT_EQ(FrameOf(kGeyserBoostBox).pos.y, 0.75f);
    // Opening the block hole again lets the raised crate ride the column down before it is freed.
    Run(g, 3, 0);
    EXPECT_FLOAT_EQ(FrameOf(kGeyserBoostBox).pos.y, 3.0f);
    MoveBox(kGeyserBlockBox, kGeyserFar);
    g->Update(kGeyserDt);
    // Four frames up gave 3; the column now sinks at the same speed, 3 - 0.75 = 2.25, and the
    // device stays off while the crate is in the air.
    EXPECT_FLOAT_EQ(FrameOf(kGeyserBoostBox).pos.y, 2.25f);
    EXPECT_FALSE(Find<zPushPull>(kGeyserBoostDevice)->alive);
    Run(g, 3, 0);
    EXPECT_FLOAT_EQ(FrameOf(kGeyserBoostBox).pos.y, 0.0f);
    // Three more frames bring the crate down to 0, and the device is checked only after one
    // further update.
    g->Update(kGeyserDt);
    EXPECT_TRUE(Find<zPushPull>(kGeyserBoostDevice)->alive);
}

// With a boost time of 0 there is no rise to divide the height by: the first update is already
// high, with column and crate at the full 6. The crate is loaded at the origin, so it covers the
// hole without being moved.
TEST_F(zGeyserTest, WithoutABoostTimeTheWaterIsUpAtOnce) {
    ASSERT_TRUE(Load());
    zGeyser* g = SetUpGeyser(kGeyserInstant);
    ASSERT_NE(g, nullptr);
    g->Update(kGeyserDt);
    EXPECT_EQ(g->lastState, zGeyser::eGeyserState_High);
    EXPECT_FLOAT_EQ(g->BoostPointSplash.y, 6.0f);
    EXPECT_FLOAT_EQ(FrameOf(kGeyserBoostBox).pos.y, 6.0f);
}

// One id names nothing in the scene and the other names a crate instead of its device. Both must
// be refused at set-up with a message, not at the first update.
TEST_F(zGeyserTest, PushPullIdsThatDoNotNameAPushPullDisableTheGeyser) {
    ASSERT_TRUE(Load());
    for (uint64_t id : {kGeyserLost, kGeyserWrongType}) {
        // Cleared for each id, so the message found belongs to this geyser and not to the one
        // before.
        ClearCaptured();
        zGeyser* g = SetUpGeyser(id);
        const std::string said = Captured();
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(g->disabled);
        EXPECT_NE(said.find("disabled"), std::string::npos) << said;
        // A disabled geyser does not start its cycle, so four frames with the hazard trace on
        // print nothing.
        EXPECT_TRUE(Run(g, 4, static_cast<uint64_t>(Host::Trace::Hazard)).empty());
    }
}

// The splash plays at its column's top as the water rises (6 high over 2 s: 3 after one second) and
// the droplet ring at the hole; hiding the geyser pauses both, showing it resumes them, and its
// clean-up gives both spawn points back to the pool.
TEST_F(zGeyserTest, TheSplashRidesTheColumnTopTheRingStaysAtTheHoleAndHidingPausesBoth) {
    ASSERT_TRUE(Load());
    FXSpawnTestPools pools;
    // The pools are opened and both templates registered before SetUpGeyser, because set-up is
    // where the geyser takes its spawn points.
    pools.Open(false);
    FXSpawnTestTemplate splash{kGeyserSplash}, ring{kGeyserRing};
    splash.Register();
    ring.Register();
    MoveBox(kGeyserBoostBox, kGeyserFar);
    zGeyser* g = SetUpGeyser(kGeyserSplashed);
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->BoostSplashfxSpawn, nullptr);
    ASSERT_NE(g->BoostDropletRingfxSpawn, nullptr);
    EXPECT_EQ(g->BlockSplashfxSpawn, nullptr) << "a single geyser has no block hole";
    EXPECT_EQ(g->BlockDropletRingfxSpawn, nullptr);
    // Kept apart from the geyser because CleanUp nulls its pointers, and the points' flags are
    // still checked after that.
    FX::zFXSpawn* splashPoint = g->BoostSplashfxSpawn;
    FX::zFXSpawn* ringPoint = g->BoostDropletRingfxSpawn;
    EXPECT_EQ(splashPoint->TraceId(), kGeyserSplash);
    EXPECT_EQ(ringPoint->TraceId(), kGeyserRing);
    EXPECT_TRUE(splashPoint->IsRunning());
    EXPECT_TRUE(ringPoint->IsRunning());
    for (int i = 0; i < 4; ++i) g->Update(kGeyserDt);
    EXPECT_FLOAT_EQ(FXSpawnTestWorld(*splashPoint).pos.y, 3.0f);
    EXPECT_FLOAT_EQ(FXSpawnTestWorld(*ringPoint).pos.y, 0.0f);
    g->SetVisible(false);
    EXPECT_TRUE(splashPoint->mFlags & FX::kSpawnPaused);
    EXPECT_TRUE(ringPoint->mFlags & FX::kSpawnPaused);
    g->SetVisible(true);
    EXPECT_FALSE(splashPoint->mFlags & FX::kSpawnPaused);
    EXPECT_FALSE(ringPoint->mFlags & FX::kSpawnPaused);
    // A room of the level hides and shows it the same way.
    EXPECT_TRUE(xBSPUpdateVisibilityRefGroup_ForEverythingElse(g, false));
    EXPECT_TRUE(splashPoint->mFlags & FX::kSpawnPaused);
    EXPECT_TRUE(xBSPUpdateVisibilityRefGroup_ForEverythingElse(g, true));
    EXPECT_FALSE(splashPoint->mFlags & FX::kSpawnPaused);
    g->CleanUp();
    EXPECT_EQ(g->BoostSplashfxSpawn, nullptr);
    EXPECT_TRUE(splashPoint->mFlags & FX::kSpawnAutoRelease) << "given back, to play out";
    EXPECT_TRUE(ringPoint->mFlags & FX::kSpawnAutoRelease);
    // The pools close only after the released points have been read, and the templates go last
    // because the points were spawned from them.
    pools.Close();
    splash.Unregister();
    ring.Unregister();
}

// Needs no scene, so it runs without the fixture. A model 2 high under a height of 6 gets a scale
// of 6 / 2 = 3; one of 8 already reaches and keeps its size, and one of 0 is left alone, as no
// scale could stretch it.
TEST(zGeyserFitSpoutTest, AShortSpoutStretchesToTheHeightAndATallOrFlatOneKeepsItsSize) {
    struct Case {
        float modelHeight, height, fitted, yScale;
    } cases[] = {{2.0f, 6.0f, 6.0f, 3.0f}, {8.0f, 6.0f, 8.0f, 1.0f}, {0.0f, 6.0f, 0.0f, 1.0f}, {6.0f, 6.0f, 6.0f, 1.0f}};
    for (const Case& c : cases) {
        // The scale is passed in by reference and starts at 1, the value expected back when
        // nothing is stretched.
        float yScale = 1.0f;
        EXPECT_FLOAT_EQ(zGeyserFitSpout(c.modelHeight, c.height, yScale), c.fitted) << c.modelHeight;
        EXPECT_FLOAT_EQ(yScale, c.yScale) << c.modelHeight;
    }
}

} // namespace
