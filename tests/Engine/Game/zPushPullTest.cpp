// Push/pull objects made from their records through the loading road, their objects given box bodies:
// the ring of spots, who may start from where, the slots, sliding and turning within the limits with
// the events the links hear, the dust and the refusals at set-up.
#include "Engine/Core/x/xWMLTypes.h"
#include "tests/Engine/Game/zFXSpawnTestSupport.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zPlayerDrive.h"
#include "Engine/Game/zPushPull.h"
#include "Engine/Schema/AnimEventParams.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsShape.h"
#include "SceneObjectTestSupport.h"
#include "tests/Engine/Core/x/KitBodyTestSupport.h"
#include "zCommonPlayerTestSupport.h"

#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr uint64_t kBox = 0x9200, kWideBox = 0x9201, kNarrowBox = 0x9202;
// kPlusZOnly's record leaves both axes open, just as kNarrow's does, yet the ring test expects
// spots at the +Z face alone. The rule therefore hangs on the id itself, and this number cannot be
// changed like the others.
constexpr uint64_t kSlideX = 0x9210, kSlideZ = 0x9211, kNarrow = 0x9212, kTwoSlots = 0x9213, kTogether = 0x9214, kTurn = 0x9215,
                   kOpenX = 0x9216, kLost = 0x9217, kBadMode = 0x9218, kPlusZOnly = 0x0000007F000162AD;
constexpr uint64_t kDustMiddle = 0x9230, kDustSide = 0x9231;
constexpr uint32_t kInteractionStart = 0x040653F4, kInteractionStop = 0xBF8AD308, kArrive = 0x870BB3A3;

// A simple object at the origin, unturned, with no model (the test gives it its body).
std::string ObjectBlob(uint64_t id) {
    std::ostringstream d;
    d << "blob " << id << " SimpleObjectOG\n  u64 " << id << "\n  type SimpleObjectOG\n  u16 0 0x0001\n  u8 1 0 0 0 0 0\n  pad 2\n  u64 0\n"
      << "  f32 0 0 0\n  f32 0 0 0\n  f32 1 1 1\n  pad 12\n  u64 0 0\n  u32 0 0\n  ptr end" << id << "\n  ptr end" << id
      << "\n  u16 0 0\n  u32 0\n  f32 0 0\n  u32 0 0\n  u64 0\n  u64 0\n  f32 0 0.5 0.2 0 0.05 0\n  u8 0 0 0 0\n  u8 0 0 0 0\n  u32 0 0\n"
      << "  pad 24\n  f32 0.5 5 0.5 4 0\n  pad 12\n  u64 0\n  f32 1\n  u32 0\n  u8 2 0 0 0\n  u32 0 0\n  pad 12\n  label end" << id << "\n";
    return d.str();
}

// The defaults make a slider with one slot, speed 2 and no way to go, so the table in Load can
// leave off the trailing values that do not differ.
struct PushPullFields {
    uint64_t id;
    uint64_t object;
    uint32_t slots = 1;
    float attachOffset = 0.0f;
    float speed = 2.0f;
    // For a slider, 0 locks that side and a negative distance leaves it without a limit, as
    // kOpenX's -1 does toward +X.
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f; ///< XDist, XNegDist, ZDist, ZNegDist (rotate: CWAng, CCWAng, axis byte)
    int mode = 0;
    uint32_t flags = 0;
};

TestRecord PushPullRecord(const PushPullFields& f) {
    std::ostringstream before;
    before << "f32 0 2 0\n  u32 " << f.slots << "\n  u64 0 0 " << f.object << "\n  f32 " << f.attachOffset << " " << f.speed << " " << f.a << " "
           << f.b << "\n  ";
    // The axis byte with its padding takes the same four bytes as the float it replaces, so the
    // fields behind it keep their places in both layouts.
    if (f.mode == 1) before << "u8 " << static_cast<int>(f.c) << "\n  pad 3\n  f32 " << f.d;
    else before << "f32 " << f.c << " " << f.d;
    before << "\n  u8 " << f.mode << "\n  pad 3\n  u32 " << f.flags << "\n  f32 0 0 0\n  pad 4\n  u64 " << kDustMiddle << " " << kDustSide;
    return {f.id, "PushPull", 1, before.str(), "", {}, ""};
}

// Must spell an event as the trace does, for SelfEvents cuts its names out of the trace and the
// tests compare the two. An event without a known name becomes 0x and eight hex digits, 11
// characters with the end mark.
std::string EventName(uint32_t event) {
    if (const char* known = xWMLTypesEventName(event)) return known;
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", event);
    return hex;
}

// Adds a second player, q_, to the rig's p_. A test puts them in position with Place, attaches
// them through Start, and runs Frame to let the device move its object; SelfEvents catches what
// the device sends itself on the way. Load has to come first, as it makes the objects, their
// bodies and the devices.
class zPushPullTest : public PlayerRigTest<zJoryPlayer, SceneObjectTest> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        p_.eName = PLAYER_JORY;
        q_.eName = PLAYER_OSRIC;
        qFrame_.mat = qFrame_.oldmat = Identity();
        q_.frame = &qFrame_;
        q_.pad = q_.playerInput = &qPad_;
        pools_.Open();
    }
    void TearDown() override {
        // qFrame_ is declared after q_ and is therefore destroyed before it; the pointer is
        // cleared so that q_ does not outlive the frame it points to.
        q_.frame = nullptr;
        pools_.Close();
        middle_.Unregister();
        side_.Unregister();
        kit_.Release();
        PlayerRigTest::TearDown();
    }

    /// The objects (a 5 x 2 x 3 box, a 6 x 2 x 2 box, a 1 x 2 x 1 box, all centred on the origin) and
    /// the devices on them; each device set up and reset.
    bool Load() {
        std::string description = "domain logic\nparcel P\n" + ObjectBlob(kBox) + ObjectBlob(kWideBox) + ObjectBlob(kNarrowBox);
        // After the two ids and the slot count come attachOffset, speed, the four limits a to d,
        // then mode and flags. Several devices share one box, so a test moves the box through one
        // of them only.
        const PushPullFields devices[] = {
            {kSlideX, kBox, 1, 0.25f, 2.0f, 2.0f, 0.0f, 0.0f, 0.0f},
            {kSlideZ, kWideBox, 1, 0.0f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f},
            {kNarrow, kNarrowBox, 1, 0.0f, 2.0f, 1.0f, 1.0f, 1.0f, 1.0f},
            {kTwoSlots, kBox, 2, 0.0f, 2.0f, 1.0f, 1.0f, 0.0f, 0.0f},
            {kTogether, kWideBox, 2, 0.0f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0, 1},
            {kTurn, kBox, 1, 0.0f, 90.0f, 0.0f, 45.0f, 1.0f, 0.0f, 1},
            {kOpenX, kBox, 1, 0.0f, 2.0f, -1.0f, 0.5f, 0.0f, 0.0f},
            {kLost, 0x9999, 1},
            {kBadMode, kBox, 1, 0.0f, 2.0f, 1.0f, 1.0f, 0.0f, 0.0f, 2},
            {kPlusZOnly, kWideBox, 1, 0.0f, 2.0f, 1.0f, 1.0f, 1.0f, 1.0f},
        };
        for (const PushPullFields& f : devices) description += Describe(PushPullRecord(f));
        if (!LoadScene(description)) return false;
        // The objects come without a model, so a device can learn their size from the body alone:
        // the boxes must be there before Setup lays out the spots. The sizes are half extents,
        // 2.5, 1 and 1.5 for the 5 x 2 x 3 box.
        GiveBox(kBox, {2.5f, 1.0f, 1.5f});
        GiveBox(kWideBox, {3.0f, 1.0f, 1.0f});
        GiveBox(kNarrowBox, {0.5f, 1.0f, 0.5f});
        middle_.Register();
        side_.Register();
        for (const PushPullFields& f : devices) {
            zPushPull* d = Device(f.id);
            if (!d) return false;
            d->Setup();
            d->Reset();
        }
        return true;
    }
    void GiveBox(uint64_t id, const PhysicsKit::Vec3& half) {
        auto* e = Find<xEnt>(id);
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->frame, nullptr);
        kit_.Track(e->physicsObject);
        PhysicsKit::PhysicsShape* shape = PhysicsKit::PhysicsShape::createBox(half, 0.0f);
        e->physicsObject.Cleanup();
        e->physicsObject.CreateFromCollisionShape(shape, {1.0f, 1.0f, 1.0f}, {}, 0, PhysicsKit::MotionType::Keyframed, 0.0f, 0.5f, 0.4f, 0.0f, 0.05f,
                                                  PhysicsKit::MotionQuality::Invalid, nullptr);
        // The body keeps its own reference to the shape, so the one from createBox is given up
        // here; otherwise the shape would leak.
        shape->removeReference();
        e->frame->mat = Identity();
    }
    static zPushPull* Device(uint64_t id) { return Find<zPushPull>(id); }

    /// The player placed (feet at y -1, the box's floor) facing `facing`, its stick held at `stick`.
    static void Place(zPlayer& who, zPlayerInputAI& pad, const xVec3& at, const xVec3& facing, xVec2 stick) {
        who.frame->mat.pos = at;
        who.frame->mat.at = facing;
        // The cross product of up (0, 1, 0) and the facing: looking along +z the right is (1, 0,
        // 0), along +x it is (0, 0, -1). The facing must be level and of length 1.
        who.frame->mat.right = {facing.z, 0.0f, -facing.x};
        pad.SetAnalog(0, stick);
    }
    /// Events the device sent itself during the call, in order, by name.
    template <typename F>
    std::vector<std::string> SelfEvents(uint64_t id, F&& call) {
        testing::internal::CaptureStdout();
        // Never an empty capture, which the reader cannot take.
        std::fputs("events\n", stdout);
        Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Events));
        call();
        Host::GetHarness().SetTraces(0);
        std::istringstream out(testing::internal::GetCapturedStdout());
        char self[48];
        std::snprintf(self, sizeof self, "event 0x%016llX 0x%016llX ", static_cast<unsigned long long>(id), static_cast<unsigned long long>(id));
        std::vector<std::string> names;
        // Keeps what stands between the two ids and the word forced, so a line ending in PryNotify
        // forced would give PryNotify. Where that word is absent, find returns npos and substr
        // takes the rest of the line.
        for (std::string line; std::getline(out, line);)
            if (line.rfind(self, 0) == 0) names.push_back(line.substr(std::strlen(self), line.find(" forced") - std::strlen(self)));
        return names;
    }
    /// One frame: the device's movement, then its per-frame step.
    static void Frame(zPushPull* d, float dt) {
        // Update moves the object once and then waits until TimeStep has closed the frame, so the
        // two run as a pair and in this order.
        d->Update(dt);
        d->TimeStep(dt);
    }

    // The stick pushing along world +x, -x, +z, -z (the camera looks along +z).
    static constexpr xVec2 kStickPlusX{-1.0f, 0.0f}, kStickMinusX{1.0f, 0.0f}, kStickPlusZ{0.0f, 1.0f}, kStickMinusZ{0.0f, -1.0f};
    static constexpr xVec3 kFacePlusX{1.0f, 0.0f, 0.0f}, kFaceMinusX{-1.0f, 0.0f, 0.0f}, kFacePlusZ{0.0f, 0.0f, 1.0f};

    // Built from the boy's class as well; SetUp names him PLAYER_OSRIC, and that is what makes him
    // the old man in these tests.
    zJoryPlayer q_;
    xEntFrame qFrame_{};
    TestHumanPad qPad_;
    FXSpawnTestPools pools_;
    FXSpawnTestTemplate middle_{kDustMiddle}, side_{kDustSide};
    KitBodies kit_;
};

TEST_F(zPushPullTest, SpotsRingTheMovableFacesEachTakingATwoUnitSlot) {
    ASSERT_TRUE(Load());
    struct Spot {
        xVec3 at, facing;
    };
    struct Case {
        uint64_t device;
        std::vector<Spot> spots;
    };
    // A face is cut into slots of 2 units, as many as fit but at least one, and the rest of its
    // width becomes equal gaps around them. A width of 6 holds three slots and no gap, with
    // middles at -2, 0 and 2; a width of 3 holds one slot with 0.5 on either side. A spot stands 1
    // unit out from the face less attachOffset: 2.5 + 1 - 0.25 = 3.25 for kSlideX and 0.5 + 1 =
    // 1.5 for kNarrow. The lower face comes before the upper, and X before Z.
    const Case cases[] = {
        // 5 x 3, sliding along X only, pulled in by 0.25: one spot per X face, in the middle of the Z span.
        {kSlideX, {{{-3.25f, 0.0f, 0.0f}, {1, 0, 0}}, {{3.25f, 0.0f, 0.0f}, {-1, 0, 0}}}},
        // 6 wide, sliding along Z: three spots per Z face at lower.x + 1, 3 and 5.
        {kSlideZ,
         {{{-2, 0, -2}, {0, 0, 1}}, {{0, 0, -2}, {0, 0, 1}}, {{2, 0, -2}, {0, 0, 1}}, {{-2, 0, 2}, {0, 0, -1}}, {{0, 0, 2}, {0, 0, -1}}, {{2, 0, 2}, {0, 0, -1}}}},
        // Narrower than a slot: still one spot per face.
        {kNarrow, {{{-1.5f, 0, 0}, {1, 0, 0}}, {{1.5f, 0, 0}, {-1, 0, 0}}, {{0, 0, -1.5f}, {0, 0, 1}}, {{0, 0, 1.5f}, {0, 0, -1}}}},
        // The one device that is pushed from its +Z face only.
        {kPlusZOnly, {{{-2, 0, 2}, {0, 0, -1}}, {{0, 0, 2}, {0, 0, -1}}, {{2, 0, 2}, {0, 0, -1}}}},
        // Turning about Y with the push along Z (axis 1): the Z faces.
        {kTurn, {{{-1.5f, 0, -2.5f}, {0, 0, 1}}, {{-1.5f + 0.0f, 0, 2.5f}, {0, 0, -1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.device);
        const zPushPull* d = Device(c.device);
        if (c.device == kTurn) {
            // 5 wide: two spots per Z face, with a gap of 1/3 between slots.
            ASSERT_EQ(d->attachPointCount, 4u);
            // The width 5 leaves 1 unit beside two slots, shared by three gaps. The first middle
            // is at -2.5 + 1/3 + 1 = -1.167, the second at -2.5 + 2/3 + 3 = 1.167.
            EXPECT_NEAR(d->attachPoints[0].localPosition.x, -2.5f + 1.0f / 3.0f + 1.0f, 1e-5f);
            EXPECT_NEAR(d->attachPoints[1].localPosition.x, -2.5f + 2.0f / 3.0f + 3.0f, 1e-5f);
            EXPECT_EQ(d->attachPoints[0].localPosition.z, -2.5f);
            EXPECT_EQ(d->attachPoints[3].localFacing.z, -1.0f);
            continue;
        }
        ASSERT_EQ(d->attachPointCount, c.spots.size());
        for (size_t i = 0; i < c.spots.size(); ++i) {
            EXPECT_NEAR(d->attachPoints[i].localPosition.x, c.spots[i].at.x, 1e-5f) << i;
            EXPECT_EQ(d->attachPoints[i].localPosition.y, 0.0f) << i;
            EXPECT_NEAR(d->attachPoints[i].localPosition.z, c.spots[i].at.z, 1e-5f) << i;
            const xVec3& f = d->attachPoints[i].localFacing;
            EXPECT_TRUE(f.x == c.spots[i].facing.x && f.y == 0.0f && f.z == c.spots[i].facing.z) << i;
            EXPECT_FALSE(d->attachPoints[i].occupied) << i;
        }
    }
}

TEST_F(zPushPullTest, APlayerStartsWithinOneUnitOfAMovableFaceLookingAtItAndPushingIntoIt) {
    ASSERT_TRUE(Load());
    zPushPull* d = Device(kSlideX);
    struct Case {
        const char* what;
        xVec3 at, facing;
        xVec2 stick;
        bool starts;
    };
    // The -X face lies at x -2.5, so -3.5 is exactly 1 unit away and still counts, while a
    // distance of 0 does not. The refusals after these aim at the other conditions: the stick, the
    // view, the span and the room left. The box ends at z 1.5, so 1.6 is past it.
    const Case cases[] = {
        {"1.0 from the -X face", {-3.5f, -1.0f, 0.0f}, kFacePlusX, kStickPlusX, true},
        {"1.0001 from it", {-3.5001f, -1.0f, 0.0f}, kFacePlusX, kStickPlusX, false},
        {"on the face", {-2.5f, -1.0f, 0.0f}, kFacePlusX, kStickPlusX, false},
        {"the stick pulls away", {-3.0f, -1.0f, 0.0f}, kFacePlusX, kStickMinusX, false},
        {"the stick within 0.2 of centre", {-3.0f, -1.0f, 0.0f}, kFacePlusX, {-0.19f, 0.0f}, false},
        {"looking along the face", {-3.0f, -1.0f, 0.0f}, kFacePlusZ, kStickPlusX, false},
        {"beyond the Z span", {-3.0f, -1.0f, 1.6f}, kFacePlusX, kStickPlusX, false},
        {"above the box", {-3.0f, 0.3f, 0.0f}, kFacePlusX, kStickPlusX, false},
        {"at the +X face", {3.0f, -1.0f, 0.0f}, kFaceMinusX, kStickMinusX, false}, // XNegDist 0: no room toward xMin
        {"at a Z face of an X slider", {0.0f, -1.0f, -2.0f}, kFacePlusZ, kStickPlusZ, false},
    };
    for (const Case& c : cases) {
        Place(p_, human_, c.at, c.facing, c.stick);
        EXPECT_EQ(d->CanStart(&p_), c.starts) << c.what;
    }
    Place(p_, human_, {-3.0f, -1.0f, 0.0f}, kFacePlusX, kStickPlusX);
    d->translate.xCurr = d->translate.xMax;
    EXPECT_FALSE(d->CanStart(&p_)) << "at the +X limit";
    d->translate.xCurr = 0.0f;
    EXPECT_FALSE(Device(kBadMode)->CanStart(&p_)) << "a movement type above 1 never starts";
    Place(p_, human_, {3.0f, -1.0f, 0.0f}, kFaceMinusX, kStickMinusX);
    EXPECT_TRUE(Device(kOpenX)->CanStart(&p_)) << "toward an open side there is always room";
}

TEST_F(zPushPullTest, SlotsFillInOrderTheAIJoinsOnlyAfterAHumanAndTheLastSlotStartsTheInteraction) {
    ASSERT_TRUE(Load());
    zPushPull* d = Device(kTwoSlots);
    TestHumanPad* humanPad = &human_;
    // The pad decides who counts as human: this plain one makes q_ an AI player, where qPad_ makes
    // him a second human.
    zPlayerInputAI aiPad;
    q_.pad = q_.playerInput = &aiPad;
    Place(p_, *humanPad, {-3.0f, -1.0f, 0.0f}, kFacePlusX, kStickPlusX);
    Place(q_, aiPad, {3.0f, -1.0f, 0.0f}, kFaceMinusX, kStickMinusX);
    EXPECT_FALSE(d->CanStart(&q_)) << "the AI alone";
    ASSERT_TRUE(d->CanStart(&p_));
    EXPECT_TRUE(SelfEvents(kTwoSlots, [&] { d->Start(&p_); }).empty()) << "one of two slots";
    EXPECT_EQ(d->attachCount, 1u);
    EXPECT_EQ(d->attached[0].attachPoint, 0);
    EXPECT_FALSE(d->CanStart(&p_)) << "the same player twice";
    EXPECT_TRUE(d->CanStart(&q_)) << "the AI after a human";
    // This search looks at the human's face only. That face is 3 units wide and has one spot,
    // which is taken, so the answer is -1 although spot 1 at the +X face is still free; Start
    // below uses that one.
    EXPECT_EQ(d->FindClosestAIAttachPoint(&q_.frame->mat.pos), -1) << "the human's face has no other spot";
    EXPECT_EQ(SelfEvents(kTwoSlots, [&] { d->Start(&q_); }), std::vector<std::string>{EventName(kInteractionStart)});
    EXPECT_EQ(d->attached[1].attachPoint, 1);
    EXPECT_TRUE(d->attachPoints[0].occupied && d->attachPoints[1].occupied);
    // Slots do not move up: the first is emptied in place, and the other player keeps index 1 and
    // his spot.
    d->Stop(&p_);
    EXPECT_EQ(d->attachCount, 1u);
    EXPECT_EQ(d->attached[0].player, nullptr);
    EXPECT_EQ(d->attached[0].attachPoint, -1);
    EXPECT_FALSE(d->attachPoints[0].occupied);
    // aiPad ends with this test while q_ lives on until the fixture goes, so the fixture's pad
    // goes back in.
    q_.pad = q_.playerInput = &qPad_;
}

TEST_F(zPushPullTest, OneOfTwoPushingMovesAtHalfSpeedOppositePushesHoldItAndTheLimitStopsEverybody) {
    ASSERT_TRUE(Load());
    zPushPull* d = Device(kTwoSlots);
    xEnt* box = Find<xEnt>(kBox);
    Place(p_, human_, {-3.0f, -1.0f, 0.0f}, kFacePlusX, kStickPlusX);
    Place(q_, qPad_, {3.0f, -1.0f, 0.0f}, kFaceMinusX, {0.0f, 0.0f});
    d->Start(&p_);
    d->Start(&q_);
    // One pusher for two slots: 2 * 0.125 s * 1/2 = 0.125.
    Frame(d, 0.125f);
    EXPECT_FLOAT_EQ(d->translate.xCurr, 0.125f) << "speed 2 shared by two slots";
    EXPECT_FLOAT_EQ(box->frame->mat.pos.x, 0.125f);
    EXPECT_TRUE(d->moving);

    // Both now push into their faces, +1 and -1, so the sum is 0. The object was moving the frame
    // before, and that change to standing still is what sends the stop event.
    qPad_.SetAnalog(0, kStickMinusX);
    EXPECT_EQ(SelfEvents(kTwoSlots, [&] { Frame(d, 0.125f); }), std::vector<std::string>{EventName(kInteractionStop)}) << "opposite faces cancel";
    EXPECT_FLOAT_EQ(d->translate.xCurr, 0.125f);
    EXPECT_FALSE(d->moving);

    qPad_.SetAnalog(0, kStickPlusX);
    // Two updates without a step between them: the first moves 0.125 and the second nothing, which
    // gives 0.25 and not 0.375.
    d->Update(0.125f);
    d->Update(0.125f);
    EXPECT_FLOAT_EQ(d->translate.xCurr, 0.25f) << "the movement runs once a frame";
    d->TimeStep(0.125f);

    // Pulling is not pushing: the old man's stick away from the object adds nothing. Up to the limit at 1.0.
    std::vector<std::string> heard;
    // From 0.25 to the limit at 1.0 takes six frames of 0.125; the seventh is to spare, and the
    // loop ends earlier once the players are let go.
    for (int i = 0; i < 7 && d->attachCount == 2; ++i) {
        const auto events = SelfEvents(kTwoSlots, [&] { Frame(d, 0.125f); });
        heard.insert(heard.end(), events.begin(), events.end());
    }
    EXPECT_FLOAT_EQ(d->translate.xCurr, 1.0f);
    EXPECT_EQ(d->attachCount, 0u) << "everybody stopped at the limit";
    EXPECT_EQ(heard, std::vector<std::string>{EventName(kArrive)}) << "Z is locked: it arrives";
}

TEST_F(zPushPullTest, TheAllTogetherBitWaitsForEverySlotAndTheSameWay) {
    ASSERT_TRUE(Load());
    zPushPull* d = Device(kTogether);
    const xVec3 faceMinusZ{0.0f, 0.0f, -1.0f};
    Place(p_, human_, {-2.0f, -1.0f, -1.5f}, kFacePlusZ, kStickPlusZ);
    Place(q_, qPad_, {2.0f, -1.0f, 1.5f}, faceMinusZ, kStickMinusZ);
    d->Start(&p_);
    EXPECT_TRUE(SelfEvents(kTogether, [&] { Frame(d, 0.125f); }).empty()) << "a slot empty: still, and no stop event";
    EXPECT_EQ(d->translate.zCurr, 0.0f);
    d->Start(&q_);
    Frame(d, 0.125f);
    EXPECT_EQ(d->translate.zCurr, 0.0f) << "pushing against each other";
    // The old man goes round to the boy's side.
    d->Stop(&q_);
    Place(q_, qPad_, {2.0f, -1.0f, -1.5f}, kFacePlusZ, kStickPlusZ);
    d->Start(&q_);
    Frame(d, 0.125f);
    EXPECT_FLOAT_EQ(d->translate.zCurr, 0.25f) << "both the same way: full speed";
}

TEST_F(zPushPullTest, ATurnFromTheMinusZFaceTurnsTowardItsLimitAndArrives) {
    ASSERT_TRUE(Load());
    zPushPull* d = Device(kTurn);
    // On the -Z face, on the -X side of the pivot, pushing +Z: arm (-x) x (+z) has a positive y.
    Place(p_, human_, {-1.5f, -1.0f, -2.0f}, kFacePlusZ, kStickPlusZ);
    // The clockwise limit is 0 and the other 45 degrees, so a start is possible only because this
    // push turns the box toward the open side.
    ASSERT_TRUE(d->CanStart(&p_));
    d->Start(&p_);
    std::vector<std::string> heard;
    for (int i = 0; i < 8 && d->attachCount == 1; ++i) {
        const auto events = SelfEvents(kTurn, [&] { Frame(d, 0.125f); });
        heard.insert(heard.end(), events.begin(), events.end());
    }
    // The record gives degrees and the device keeps radians: 45 * 0.01745329 = 0.7854.
    EXPECT_NEAR(d->rotate.curr, 45.0f * 0.01745329f, 1e-6f);
    EXPECT_EQ(heard, std::vector<std::string>{EventName(kArrive)});
    const xMat4x3& m = Find<xEnt>(kBox)->frame->mat;
    EXPECT_NEAR(m.right.x, std::cos(d->rotate.curr), 1e-5f);
    EXPECT_EQ(m.pos.x, 0.0f) << "a turn leaves the position";
}

TEST_F(zPushPullTest, DustRisesAtTheLeadingFaceAtOnceAndThenEveryHalfSecond) {
    ASSERT_TRUE(Load());
    zPushPull* d = Device(kSlideX);
    Place(p_, human_, {-3.5f, -1.0f, 0.0f}, kFacePlusX, kStickPlusX);
    d->Start(&p_);
    // The first moving frame brings a burst. The box has gone 2 * 0.125 = 0.25 by then, so its +X
    // face is at 2.75, and the side points sit at the ends of that face, z -1.5 and 1.5.
    Frame(d, 0.125f);
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 3) << "the middle and both sides";
    EXPECT_NEAR(d->worldMiddleVFX.x, 2.5f + 0.25f, 1e-5f) << "the +X face, which the boy pushes toward";
    EXPECT_NEAR(d->worldLeftVFX.z, -1.5f, 1e-5f);
    EXPECT_NEAR(d->worldRightVFX.z, 1.5f, 1e-5f);
    // Four frames add up to 0.5 s, and the wait must be exceeded, not just reached; the fifth
    // brings the next burst. Six frames of 0.25 stay below the limit of 2, so the box is still
    // moving.
    for (int i = 0; i < 4; ++i) Frame(d, 0.125f);
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 3) << "0.5 s later, not yet";
    Frame(d, 0.125f);
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), 6);
}

TEST_F(zPushPullTest, DustBorrowsReclaimablePointsSoALongPushNeverRunsThePoolDry) {
    ASSERT_TRUE(Load());
    zPushPull* d = Device(kOpenX);
    Place(p_, human_, {-3.5f, -1.0f, 0.0f}, kFacePlusX, kStickPlusX);
    d->Start(&p_);
    // Others hold all but six slots; a burst of three every fifth frame makes twelve bursts.
    for (uint32_t i = 6; i < zFXScriptSpawnPtMgr::kSlotCount; ++i) ASSERT_NE(zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("held"), nullptr);
    // Bursts fall on frames 1, 6, 11 and so on to 56, twelve in all. Three points each make 36,
    // with six slots left for them, so the dust has to take its own older points back.
    for (int i = 0; i < 56; ++i) Frame(d, 0.125f);
    EXPECT_FLOAT_EQ(d->translate.xCurr, 56 * 0.25f) << "no +X limit";
    EXPECT_EQ(zFXScriptSpawnPtMgr::LentCount(), static_cast<int>(zFXScriptSpawnPtMgr::kSlotCount));
    FX::zFXSpawn* point = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("probe");
    ASSERT_NE(point, nullptr) << "a point still playing dust is taken back";
    EXPECT_FALSE(point->IsRunning()) << "cleaned for its new borrower";
    EXPECT_EQ(point->mFlags, 0u);
}

TEST_F(zPushPullTest, ACharacterCaughtBySnareLosesHisSlotInTheFramesStep) {
    ASSERT_TRUE(Load());
    zPushPull* d = Device(kTwoSlots);
    Place(p_, human_, {-3.0f, -1.0f, 0.0f}, kFacePlusX, kStickPlusX);
    Place(q_, qPad_, {3.0f, -1.0f, 0.0f}, kFaceMinusX, kStickMinusX);
    d->Start(&p_);
    d->Start(&q_);
    // A trapLink of 0 stands for a free character, -1 for a caught one. TimeStep alone drops him,
    // without an Update.
    q_.trapLink = -1;
    d->TimeStep(0.125f);
    EXPECT_EQ(d->attached[1].player, nullptr);
    EXPECT_EQ(d->attached[0].player, &p_) << "the other keeps his";
    q_.trapLink = 0;
}

TEST_F(zPushPullTest, ADeviceWithoutItsObjectIsDisabledAtSetUpAndItsObjectRidesAsAPushPull) {
    ASSERT_TRUE(Load());
    // Load has set this device up once already; its output is dropped and Setup repeated, so the
    // report is looked for in this call's output alone.
    ClearCaptured();
    Device(kLost)->Setup();
    const std::string out = Captured();
    EXPECT_NE(out.find("push/pull 0x0000000000009217: its object 0x0000000000009999 is no placed entity; disabled"), std::string::npos) << out;
    zPushPull* lost = Device(kLost);
    EXPECT_FALSE(lost->alive);
    Place(p_, human_, {-3.0f, -1.0f, 0.0f}, kFacePlusX, kStickPlusX);
    EXPECT_FALSE(lost->CanStart(&p_));
    lost->HandleEvent(nullptr, 0xE4AA5B49, nullptr);
    EXPECT_FALSE(lost->alive) << "enabling cannot bring it back";
    EXPECT_TRUE(gPlayerRideServices.partOfPushPull(Find<xEnt>(kBox)));
}

TEST_F(zPushPullTest, AtTheXLimitWithZStillFreeEverybodyStopsButNothingArrives) {
    ASSERT_TRUE(Load());
    zPushPull* d = Device(kNarrow);
    // The boy stands 0.5 from the face at x -0.5. One slot gives the full 0.25 a frame, so the
    // limit of 1.0 is met in the fourth frame.
    Place(p_, human_, {-1.0f, -1.0f, 0.0f}, kFacePlusX, kStickPlusX);
    ASSERT_TRUE(d->CanStart(&p_));
    d->Start(&p_);
    std::vector<std::string> heard;
    for (int i = 0; i < 5 && d->attachCount == 1; ++i) {
        const auto events = SelfEvents(kNarrow, [&] { Frame(d, 0.125f); });
        heard.insert(heard.end(), events.begin(), events.end());
    }
    EXPECT_FLOAT_EQ(d->translate.xCurr, 1.0f);
    EXPECT_EQ(d->attachCount, 0u);
    // Everybody is let go at the limit of one axis, but the arrival needs the other to have
    // nowhere left to go as well; Z can still move both ways here, while kTwoSlots has it locked.
    EXPECT_TRUE(heard.empty());
}

TEST_F(zPushPullTest, EventsSwitchTheDeviceItsIconAndItsObjectsCollision) {
    ASSERT_TRUE(Load());
    zPushPull* d = Device(kTwoSlots);
    xEnt* box = Find<xEnt>(kBox);
    Place(p_, human_, {-3.0f, -1.0f, 0.0f}, kFacePlusX, kStickPlusX);
    Place(q_, qPad_, {3.0f, -1.0f, 0.0f}, kFaceMinusX, kStickMinusX);
    d->Start(&p_);
    d->Start(&q_);
    d->HandleEvent(nullptr, 0xFF5FEFB3, nullptr); // "Disable Push Pull"
    EXPECT_FALSE(d->alive);
    EXPECT_EQ(d->attachCount, 0u) << "everybody let go";
    EXPECT_FALSE(d->CanStart(&p_));
    d->HandleEvent(nullptr, 0x70DD908E, nullptr); // "Enable Push Pull"
    EXPECT_TRUE(d->CanStart(&p_));

    d->HandleEvent(nullptr, 0xCE41A4C6, nullptr); // "Disable Icons"
    d->TimeStep(0.125f);
    EXPECT_FALSE(d->iconOsricJory.enabled);
    d->HandleEvent(nullptr, 0x13881812, nullptr); // "Interaction Icon On"
    d->TimeStep(0.125f);
    EXPECT_TRUE(d->iconOsricJory.enabled);

    d->HandleEvent(nullptr, 0x6EDB6DE9, nullptr); // "Collision Off"
    EXPECT_FALSE(d->alive);
    EXPECT_EQ(box->physicsObject.requestedLayer, eNoCollisionLayer);
    d->HandleEvent(nullptr, 0x4B1B1469, nullptr); // "Collision On"
    EXPECT_TRUE(d->alive);
    EXPECT_EQ(box->physicsObject.requestedLayer, eKeyFrameObjLayer);

    d->HandleEvent(nullptr, 0xAE72E9E5, nullptr); // hide
    EXPECT_FALSE(d->viss);
    EXPECT_FALSE(box->IsVisible());
    EXPECT_FALSE(d->CanStart(&p_)) << "a hidden object is not pushed";
    d->HandleEvent(nullptr, 0x27858BA2, nullptr); // show
    EXPECT_TRUE(d->viss);
    EXPECT_TRUE(box->IsVisible());

    // The room's visibility and the show and hide events are separate switches, and the object
    // counts as visible while both allow it. The show below changes nothing then, and giving the
    // room back is enough.
    d->SetBSPVisible(false);
    EXPECT_FALSE(d->viss) << "its room is hidden";
    d->HandleEvent(nullptr, 0x27858BA2, nullptr);
    EXPECT_FALSE(d->viss) << "a show does not override the room";
    d->SetBSPVisible(true);
    EXPECT_TRUE(d->viss);
}

TEST_F(zPushPullTest, ADriverNamingNoLiveObjectIsReportedOnceAndChangesNothing) {
    ASSERT_TRUE(Load());
    zPushPull* d = Device(kSlideX);
    Zozu::EventActionDrivenBy drive{};
    // Nothing is loaded under 0x9999, so the lookup of the driver fails and the box stays without
    // one. The event is sent twice to show that the report is not repeated.
    drive.specificPassenger = 0x9999;
    ClearCaptured();
    d->HandleEvent(nullptr, 0x3FE52B13, &drive);
    d->HandleEvent(nullptr, 0x3FE52B13, &drive);
    const std::string said = Captured();
    const std::string report = "push/pull 0x0000000000009210: driver 0x0000000000009999 is no scene object; not attached";
    ASSERT_NE(said.find(report), std::string::npos) << said;
    EXPECT_EQ(said.find(report, said.find(report) + 1), std::string::npos) << "reported once";
    EXPECT_EQ(Find<xEnt>(kBox)->DriveGetDriver(), nullptr);
}

TEST_F(zPushPullTest, TheStickBecomesOneOfTheObjectsEightDirectionsBeyondPointTwoOnEachAxis) {
    ASSERT_TRUE(Load());
    zPushPull* d = Device(kSlideX);
    struct Case {
        xVec2 stick;
        xVec3 local;
    };
    const float c = 0.70710678f;
    // Each axis of the push becomes -1, 0 or 1, so a diagonal is (1, 0, 1) and not scaled to
    // length 1. The stick (0.1, 0.17) is about 0.197 long and counts as centred; (-0.98, 0.19) is
    // pushed far out, but its z part stays below 0.2 and is dropped.
    const Case cases[] = {
        {kStickPlusX, {1, 0, 0}},   {kStickMinusZ, {0, 0, -1}}, {{-c, c}, {1, 0, 1}}, {{c, -c}, {-1, 0, -1}},
        {{-0.98f, 0.19f}, {1, 0, 0}}, // its world direction's z stays under 0.2
        {{-0.97f, 0.25f}, {1, 0, 1}},
        {{0.1f, 0.17f}, {0, 0, 0}}, // within 0.2 of centre
    };
    Place(p_, human_, {-3.5f, -1.0f, 0.0f}, kFacePlusX, kStickPlusX);
    for (const Case& k : cases) {
        human_.SetAnalog(0, k.stick);
        const xVec3 s = d->FindStickDir(&p_, 0.0f);
        EXPECT_TRUE(s.x == k.local.x && s.y == 0.0f && s.z == k.local.z) << k.stick.x << " " << k.stick.y << ": " << s.x << " " << s.z;
    }
}

TEST_F(zPushPullTest, TheDeviceTraceShowsEachFrameTheObjectMoves) {
    ASSERT_TRUE(Load());
    zPushPull* d = Device(kSlideX);
    Place(p_, human_, {-3.5f, -1.0f, 0.0f}, kFacePlusX, kStickPlusX);
    d->Start(&p_);
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Device));
    // Speed 2 over 0.125 s gives the 0.25 in the line. In the second frame the stick is centred,
    // nothing moves, and so nothing more is written; events stay out because only the device trace
    // is on.
    Frame(d, 0.125f);
    human_.SetAnalog(0, {0.0f, 0.0f});
    Frame(d, 0.125f);
    Host::GetHarness().SetTraces(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "device 0x0000000000009210 pushpull x=0.25 rot=0\n");
}

TEST_F(zPushPullTest, ThePushIsOfferedAsAPresenceWhileTheCharacterStandsWalksOrRunsAndCanStart) {
    ASSERT_TRUE(Load());
    zPushPull* d = Device(kSlideX);
    zPlayerActionManager& m = p_.actionManager;
    m.Init(0x45);
    std::vector<std::unique_ptr<IdOnlyAction>> placeholders;
    FillWithIdOnlyActions(m, &p_, 0x45, placeholders);
    m.contextManager.SceneSetup();
    struct Case {
        uint32_t action;
        xVec2 stick;
        bool offered;
    };
    // No button is set in these cases: unlike the pry, pushing the stick against the object is
    // enough. 0x05 and 0x39 fail by the action alone, while the last case has an accepted action
    // and fails because the stick pulls away, which CanStart refuses.
    const Case cases[] = {
        {0x00, kStickPlusX, true},  {0x02, kStickPlusX, true},  {0x03, kStickPlusX, true},  {0x37, kStickPlusX, true},
        {0x38, kStickPlusX, true},  {0x3E, kStickPlusX, true},  {0x3F, kStickPlusX, true},  {0x05, kStickPlusX, false},
        {0x39, kStickPlusX, false}, {0x00, kStickMinusX, false},
    };
    for (const Case& c : cases) {
        m.currentAction = m.actionList[c.action];
        Place(p_, human_, {-3.5f, -1.0f, 0.0f}, kFacePlusX, c.stick);
        m.contextManager.CollectionBegin();
        d->ContextCheckForPresence(&p_);
        m.contextManager.CollectionEnd(&p_);
        EXPECT_EQ(m.contextManager.IsInteractionPresence(), c.offered ? d : nullptr) << std::hex << c.action;
    }
    m.contextManager.SceneExit();
}

} // namespace
