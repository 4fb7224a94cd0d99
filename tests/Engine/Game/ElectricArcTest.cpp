// Electric arcs between two loaded electric points: grow-in and shrink-out, proximity by squared
// distance, the ray's hits and what each mode sends, idle cycles, refused set-ups, missing and
// re-attached points; and the points themselves: disabled at first, travelling along move points
// with "OnDepart", riding a driver.
#include "Engine/Game/ElectricArc.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Game/ElectricArcLOSChecker.h"
#include "Engine/Game/ElectricCylinder.h"
#include "Engine/Game/ElectricPoint.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zStandInPlayer.h"
#include "Engine/Schema/AnimEventParams.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace ElectricArcTests {

// Tests that load several arcs number them upward from kElectricArcTestArc, so a list of 16 or
// more would run into the counter's id 0xA20. The hit target further down takes 0xA30 for itself.
constexpr uint64_t kElectricArcTestP1 = 0xA01, kElectricArcTestP2 = 0xA02, kElectricArcTestArc = 0xA10, kElectricArcTestCounter = 0xA20,
                   kElectricArcTestPlatform = 0xA40;
constexpr uint32_t kElectricArcTestOn = 0x000028BB;
constexpr uint32_t kElectricArcTestOff = 0x0014D3DF;
constexpr uint32_t kElectricArcTestAttach = 0x95B2D7F7;
constexpr uint32_t kElectricArcTestHit = 0x00130037;
constexpr float kElectricArcTestDt = 1.0f / 60.0f;

// The defaults describe a geometry that can be built, so a test overrides only the field it is
// about. A reference is the index of another geometry in the same arc, and -1 names none.
struct ElectricArcTestCylinder {
    int rows = 4, cols = 6;
    uint32_t frequency = 4;
    float timerIdle = 0.0f;
    int reference = -1;
    uint32_t flags = 1;
};

// Tests fill this with designated initializers, which must follow the declaration order, so moving
// a member breaks their code. The first point is not a field: the record always names
// kElectricArcTestP1. With no geometries the arc still switches, grows and hits, which is all that
// many tests need.
struct ElectricArcTestSpec {
    uint64_t id = kElectricArcTestArc;
    uint32_t mode = 1;
    uint32_t interaction = 0xF, damage = 0xF;
    float damageAmount = 3.0f, damageTimer = 1.0f;
    uint64_t point2 = kElectricArcTestP2;
    float proximity = 0.0f, proximityTimer = 1.0f;
    std::vector<ElectricArcTestCylinder> geoms;
};

struct ElectricArcTestTime : Zozu::EventAny {
    BE<float> time;
};
// param0 picks which end of the arc to replace (2 is the second point) and id names the object to
// put there. The pad spells out the gap in front of the 64-bit id.
struct ElectricArcTestPointParam : Zozu::EventAny {
    BE<uint32_t> param0;
    uint8_t pad[4];
    BE<uint64_t> id;
};

// `attach` is the id of the move point the electric point travels from; 0 leaves it standing at
// `at`.
TestRecord ElectricArcTestPoint(uint64_t id, const xVec3& at, uint64_t attach = 0) {
    std::ostringstream d;
    d << "pad 64\n  f32 " << at.x << " " << at.y << " " << at.z << " 0 0 0\n  u64 " << attach;
    return {id, "ElectricPoint", 1, d.str(), "pad 8", {}, ""};
}

// The order of the writes is the layout of the record, so a field moved here is read as another
// one. The geometries go into the tail behind a label that carries the arc's decimal id
// (arcgeoms2576 for 0xA10), which keeps the labels of several arcs in one scene apart.
TestRecord ElectricArcTestRecord(const ElectricArcTestSpec& s) {
    std::ostringstream d, tail;
    if (s.geoms.empty()) d << "u32 0 0";
    else d << "u32 " << s.geoms.size() << "\n  ptr arcgeoms" << s.id;
    d << "\n  u32 " << s.interaction << " " << s.damage << "\n  f32 " << s.damageAmount << " " << s.damageTimer << "\n  u32 " << s.mode
      << "\n  pad 4\n  u64 " << kElectricArcTestP1 << " " << s.point2 << "\n  f32 " << s.proximity << " " << s.proximityTimer;
    if (!s.geoms.empty()) {
        tail << "label arcgeoms" << s.id;
        // The entries follow each other directly as an array. Each comes to 104 bytes with its
        // closing pad, a multiple of 8, so the u64 inside the next entry is aligned again.
        for (const auto& g : s.geoms)
            tail << "\n  u32 " << g.rows << " " << g.cols << "\n  f32 0.1 0 1\n  u32 " << g.frequency << "\n  u64 0\n  f32 1 1 1 1 1 1 1 1 0 1 0.2 "
                 << g.timerIdle << " 0\n  s32 0 0 " << g.reference << "\n  u32 " << g.flags << "\n  pad 4";
    }
    return {s.id, "ElectricArc", 1, d.str(), "", {}, tail.str()};
}

/// A simple object's record: no model, at the origin.
TestRecord ElectricArcTestSimpleObject(uint64_t id) {
    return {id, "SimpleObjectOG", 1,
            "u8 1 0 0 0 0 0\n  pad 2\n  u64 0\n  f32 0 0 0\n  f32 0 0 0\n  f32 1 1 1\n  pad 12\n  pad 64\n  u64 0\n  pad 84\n  pad 12\n  u64 0\n  f32 1.0\n  "
            "u32 0\n  u8 0 0 0 0",
            "pad 12", {}, ""};
}

/// A receiver of "Hit" of the kind `Made`'s constructor gives, that keeps the parameter.
template <typename Made>
class ElectricArcTestTargetAs : public Made {
public:
    ElectricArcTestTargetAs() {
        this->baseFlags = kBaseEnabled;
        this->id = 0xA30;
        // The handler captures nothing and gets its object back by casting `to`, which holds
        // because it is installed only on objects of this class. Events other than "Hit" are
        // dropped without being counted.
        this->eventFunc = [](xBase*, xBase* to, unsigned int event, Zozu::EventAny* params) {
            auto* self = static_cast<ElectricArcTestTargetAs*>(to);
            if (event != kElectricArcTestHit) return;
            ++self->hits;
            // The parameter is copied so that a test can read it after the sender has returned. A
            // "Hit" without one is still counted and leaves the earlier copy in place.
            if (params) self->hit = *static_cast<Zozu::EventActionHit*>(params);
        };
    }
    int hits = 0;
    Zozu::EventActionHit hit{};
};

class ElectricArcTest : public LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        Physics::HavokStartup();
        globals.players = zPlayerContainer{};
        player_ = std::make_unique<zStandInPlayer>();
        frame_.mat = {};
        frame_.mat.right = {1.0f, 0.0f, 0.0f};
        frame_.mat.up = {0.0f, 1.0f, 0.0f};
        frame_.mat.at = {0.0f, 0.0f, 1.0f};
        // The player waits 90 units past the far end of the segment, out of the way of arcs until
        // a test moves frame_.
        frame_.mat.pos = {100.0f, 0.0f, 0.0f};
        player_->frame = &frame_;
        player_->id = 0x7200;
        globals.players.playerArray[0] = player_.get();
        globals.players.numPlayers = 1;
    }
    void TearDown() override {
        // frame_ is declared after player_ and so is destroyed before it; without this line the
        // player would be left pointing at a dead frame.
        player_->frame = nullptr;
        globals.players = zPlayerContainer{};
        // A failed load may leave no scene, hence the check. The scene goes while physics is still
        // up, and after the player list has been emptied.
        if (globals.sceneCur) zSceneExit(0);
        Physics::HavokShutdown();
        LogicTest::TearDown();
    }
    /// Points at (0, 0, 0) and (10, 0, 0), the arcs, and a counter; everything set up. The first arc.
    ElectricArc* LoadMany(const std::vector<ElectricArcTestSpec>& arcs, std::vector<TestRecord> more = {}) {
        std::vector<TestRecord> records = {ElectricArcTestPoint(kElectricArcTestP1, {0.0f, 0.0f, 0.0f}),
                                           ElectricArcTestPoint(kElectricArcTestP2, {10.0f, 0.0f, 0.0f}), Counter(kElectricArcTestCounter, 0)};
        for (const auto& s : arcs) records.push_back(ElectricArcTestRecord(s));
        for (auto& r : more) records.push_back(std::move(r));
        if (!LoadRecords(records)) return nullptr;
        xSceneMovePointSetup(globals.sceneCur);
        // The points are reset before the arcs look them up in Setup. Only the two standard points
        // are handled here: a test that passes another point in `more` has to reset it itself.
        for (uint64_t id : {kElectricArcTestP1, kElectricArcTestP2}) Find<ElectricPoint>(id)->Reset();
        for (const auto& s : arcs) Find<ElectricArc>(s.id)->Setup();
        return Find<ElectricArc>(arcs.front().id);
    }
    ElectricArc* Load(const ElectricArcTestSpec& s, std::vector<TestRecord> more = {}) { return LoadMany({s}, std::move(more)); }
    static void On(ElectricArc* arc, float time) {
        ElectricArcTestTime p;
        p.time = time;
        zEntEvent(arc, kElectricArcTestOn, &p);
    }
    static void Off(ElectricArc* arc, float time) {
        ElectricArcTestTime p;
        p.time = time;
        zEntEvent(arc, kElectricArcTestOff, &p);
    }
    // Only the arc is updated, not its points, other arcs or the physics world.
    static void Steps(ElectricArc* arc, int frames, float dt = kElectricArcTestDt) {
        for (int i = 0; i < frames; ++i) arc->Update(dt);
    }
    // The name is compared as a whole word, so counting "Activate" leaves out
    // "ActivateFromProximity". Lines that mark the event as ignored do not count either.
    static int Count(const std::vector<std::string>& lines, const std::string& event) {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            std::istringstream in(l);
            std::string word, from, to, name;
            in >> word >> from >> to >> name;
            return word == "event" && name == event && l.find("ignored") == std::string::npos;
        }));
    }
    /// A fixed wall across the segment at x, owned by `owner`.
    void Wall(float x, const xBase* owner) {
        PhysicsKit::PhysicsShape* shape = PhysicsKit::PhysicsShape::createBox(PhysicsKit::Vec3{0.25f, 3.0f, 3.0f}, 0.0f);
        PhysicsKit::BodyInfo info;
        info.shape = shape;
        info.position = PhysicsKit::Vec3{x, 0.0f, 0.0f};
        info.motionType = PhysicsKit::MotionType::Fixed;
        PhysicsKit::PhysicsBody* body = PhysicsKit::PhysicsBody::create(info);
        // The body holds its own reference to the shape, and the world later holds one to the
        // body, so the local references are dropped to leave each with its holder.
        shape->removeReference();
        // The owner travels as a raw pointer in the user data; this is how the arc gets from a
        // struck body to the object that receives "Hit".
        body->setUserData(reinterpret_cast<uintptr_t>(owner));
        xHavok_GetWorld()->addBody(body);
        body->removeReference();
    }

    std::unique_ptr<zStandInPlayer> player_;
    xEntFrame frame_{};
};

} // namespace ElectricArcTests

using namespace ElectricArcTests;

TEST_F(ElectricArcTest, OnAndOffWithHalfASecondGrowFromTheFirstPointAndShrinkBack) {
    ElectricArc* arc = Load({});
    ASSERT_NE(arc, nullptr);
    EXPECT_FALSE(arc->active) << "a placed arc is off until \"On\"";
    On(arc, 0.5f);
    EXPECT_TRUE(arc->active);
    // One frame grows the arc by a thirtieth of its ten units: the bound is far below that.
    Steps(arc, 15);
    EXPECT_NEAR(arc->tracedLength, 5.0f, 1e-4f) << "half way at 0.25 s";
    // Thirty frames make the half second; the sixteenth step here is one more, so that rounding in
    // the summed frame times cannot leave the arc just short of its end.
    Steps(arc, 16);
    EXPECT_FLOAT_EQ(arc->tracedLength, 10.0f);
    Off(arc, 0.5f);
    Steps(arc, 15);
    // Switching off with a time keeps the arc active while it shrinks; the flag drops only when
    // the length has reached 0.
    EXPECT_TRUE(arc->active);
    EXPECT_NEAR(arc->tracedLength, 5.0f, 1e-4f);
    Steps(arc, 16);
    EXPECT_FALSE(arc->active);
    EXPECT_EQ(arc->tracedLength, 0.0f);
    // Without a time: on at full length at once, off at once.
    zEntEvent(arc, kElectricArcTestOn, nullptr);
    Steps(arc, 1);
    EXPECT_FLOAT_EQ(arc->tracedLength, 10.0f);
    Off(arc, 0.0f);
    EXPECT_FALSE(arc->active);
}

TEST_F(ElectricArcTest, ProximityComparesTheSquaredDistanceBesideTheSegmentOncePerTimer) {
    struct Case {
        float proximity;
        xVec3 player;
        int events; // over two seconds
    };
    // At (5, 1.5) the squared distance is 2.25: outside 2 but inside 4. A plain distance of 1.5
    // would pass the first case, so that case tells the two readings apart. The last two players
    // are within 4 of an end point (1.25 and 0.5 squared) but lie beyond the ends of the segment,
    // so they do not count.
    const Case cases[] = {{2.0f, {5.0f, 1.5f, 0.0f}, 0}, {4.0f, {5.0f, 1.5f, 0.0f}, 2}, {4.0f, {11.0f, 0.5f, 0.0f}, 0}, {4.0f, {-0.5f, 0.5f, 0.0f}, 0}};
    std::vector<ElectricArcTestSpec> specs;
    for (size_t i = 0; i < std::size(cases); ++i) specs.push_back({.id = kElectricArcTestArc + i, .proximity = cases[i].proximity});
    ASSERT_NE(LoadMany(specs), nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        ElectricArc* arc = Find<ElectricArc>(specs[i].id);
        frame_.mat.pos = c.player;
        zEntEvent(arc, kElectricArcTestOn, nullptr);
        // Twenty steps of 0.1 s with a timer of 1 s give two events. Arcs from earlier cases are
        // still on, but they are not stepped and so add nothing to these lines.
        const auto lines = EventsOf([&] { Steps(arc, 20, 0.1f); });
        EXPECT_EQ(Count(lines, "ActivateFromProximity"), c.events) << c.proximity << " at " << c.player.x << ", " << c.player.y;
    }
}

TEST_F(ElectricArcTest, ASecurityLaserOnlyActivatesAndRestsForTheDamageTime) {
    ElectricArc* arc = Load({.mode = 1, .interaction = 8}, {ElectricArcTestSimpleObject(kElectricArcTestPlatform)});
    ASSERT_NE(arc, nullptr);
    Wall(5.0f, Find<xBase>(kElectricArcTestPlatform));
    zEntEvent(arc, kElectricArcTestOn, nullptr);
    auto lines = EventsOf([&] { Steps(arc, 1); });
    EXPECT_EQ(Count(lines, "Activate"), 1);
    EXPECT_EQ(Count(lines, "Hit"), 0) << "a security laser never sends \"Hit\"";
    EXPECT_FLOAT_EQ(arc->damageTimer, 1.0f);
    // These 59 frames bring the rest to about 0.98 s, just short of its end. The three after them
    // pass one second, and exactly one more "Activate" follows.
    lines = EventsOf([&] { Steps(arc, 59); });
    EXPECT_EQ(Count(lines, "Activate"), 0) << "not tested again for the damage time";
    lines = EventsOf([&] { Steps(arc, 3); });
    EXPECT_EQ(Count(lines, "Activate"), 1);
}

TEST_F(ElectricArcTest, AnElectricArcHitsWhatCrossesItThenActivatesAndSkipsPhantomsAndExcludedKinds) {
    ElectricArcTestTargetAs<zPlayer> player;
    // The interaction mask stays at its full default while the damage mask admits only the
    // player's bit, so the NPC check at the end depends on the damage mask alone.
    ElectricArc* arc = Load({.mode = 0, .damage = 2, .damageAmount = 3.0f});
    ASSERT_NE(arc, nullptr);
    // A trigger phantom across the segment nearer than the player is ignored.
    PhysicsKit::PhysicsShape* box = PhysicsKit::PhysicsShape::createBox(PhysicsKit::Vec3{0.25f, 3.0f, 3.0f}, 0.0f);
    PhysicsKit::PhysicsPhantom* phantom = PhysicsKit::PhysicsPhantom::createShape(box, {{}, {3.0f, 0.0f, 0.0f}}, 0);
    box->removeReference();
    phantom->addProperty(7777, 1);
    xHavok_GetWorld()->addPhantom(phantom);
    phantom->removeReference();
    Wall(6.0f, &player);
    zEntEvent(arc, kElectricArcTestOn, nullptr);
    const auto lines = EventsOf([&] { Steps(arc, 1); });
    ASSERT_EQ(player.hits, 1);
    EXPECT_FLOAT_EQ(player.hit.damage.Get(), 3.0f);
    EXPECT_EQ(player.hit.hitSource.Get(), 1u);
    EXPECT_EQ(player.hit.knockback[0].Get(), 0.0f);
    EXPECT_EQ(player.hit.SentByDestructable, 0);
    const auto hit = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find(" Hit") != std::string::npos; });
    const auto activate = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find(" Activate") != std::string::npos; });
    ASSERT_NE(hit, lines.end());
    ASSERT_NE(activate, lines.end());
    EXPECT_LT(hit - lines.begin(), activate - lines.begin()) << "\"Hit\" first, then \"Activate\"";
    // Kind masks: a player is excluded without bit 1; types outside the table are never excluded.
    EXPECT_EQ(ElectricArc::CheckFlags(72, 0xD), 1);
    // The result is 1 for an excluded type and 0 for an admitted one. 0x2 is the player's bit by
    // itself, and 0xD above is the low four bits without it.
    EXPECT_EQ(ElectricArc::CheckFlags(72, 0x2), 0);
    EXPECT_EQ(ElectricArc::CheckFlags(146, 0x8), 0);
    EXPECT_EQ(ElectricArc::CheckFlags(49, 0x2), 1);
    EXPECT_EQ(ElectricArc::CheckFlags(5, 0), 0);
    ElectricArcTestTargetAs<zNPCEntity> npc;
    // The hit on the player started the damage rest. It is cleared so that a pending rest cannot
    // be the reason why the NPC receives nothing.
    arc->damageTimer = 0.0f;
    arc->ProcessCollision(&npc);
    EXPECT_EQ(npc.hits, 0) << "DamageFlags 2 lacks the NPC bit";
}

TEST_F(ElectricArcTest, TheRayKeepsItsNearestHitAndIgnoresHitsAtTheFirstPoint) {
    ElectricArcLOSChecker checker;
    // The nearest hit comes in the middle: 0.3 must replace 0.7, and the later 0.5 must not
    // replace 0.3. A checker that kept the first or the last hit would fail.
    for (float f : {0.7f, 0.3f, 0.5f}) checker.addRayHit(PhysicsKit::RayHit{f, {}, nullptr});
    EXPECT_TRUE(checker.hitIt);
    EXPECT_FLOAT_EQ(checker.hitFraction, 0.3f);
    ElectricArcLOSChecker atStart;
    // On a segment of ten units this fraction is 0.0005 units from the first point, close enough
    // to count as the start itself.
    atStart.addRayHit(PhysicsKit::RayHit{0.00005f, {}, nullptr});
    EXPECT_FALSE(atStart.hitIt);
}

TEST_F(ElectricArcTest, AnIdleGeometrySwitchesTheArcOffForItsIdleTimeAndOnAgain) {
    ElectricArc* arc = Load({.mode = 0, .geoms = {{.timerIdle = 2.0f}}});
    ASSERT_NE(arc, nullptr);
    ASSERT_EQ(arc->builtGeoms, 1);
    ElectricCylinder* geom = arc->GetGeom(0);
    EXPECT_EQ(arc->iModels[0], nullptr) << "no prototype named";
    zEntEvent(arc, kElectricArcTestOn, nullptr);
    Steps(arc, 1, 0.1f);
    // The geometry's drawing began an idle period of 2 s (here as if drawn).
    geom->timerIdle = 2.0f;
    Off(arc, 0.0f); // switched off meanwhile: the idle time still brings it back
    Steps(arc, 1, 0.1f);
    EXPECT_FALSE(arc->active);
    // Together with the step before, this makes 1.9 s of the 2 s. The next two steps reach 2.1 s,
    // so neither check sits on the boundary where rounding would decide.
    Steps(arc, 18, 0.1f);
    EXPECT_FALSE(arc->active);
    Steps(arc, 2, 0.1f);
    EXPECT_TRUE(arc->active);
    // The timer ends at exactly 0, not at the small negative rest of the last step.
    EXPECT_EQ(geom->timerIdle, 0.0f);
}

TEST_F(ElectricArcTest, GeometriesThatCannotBeBuiltAreRefusedAtSetUpWithAMessage) {
    struct Case {
        const char* what;
        ElectricArcTestSpec record;
        const char* message;
    };
    // Each case spoils one thing in a set-up that would otherwise be built. 300 x 300 makes 90000
    // vertices, too many for 16-bit indices. In the reference case the second geometry has 5 rows
    // and refers to the first with 4; the first is sound alone, yet the arc ends up with no
    // geometry at all.
    const Case cases[] = {
        {"one row", {.geoms = {{.rows = 1}}}, "fewer than 2 rows"},
        {"two columns", {.geoms = {{.cols = 2}}}, "fewer than 3 columns"},
        {"too many vertices", {.geoms = {{.rows = 300, .cols = 300}}}, "more than 65535 vertices"},
        {"a still bolt", {.mode = 0, .geoms = {{.frequency = 0}}}, "frequency of 0"},
        {"another reference", {.mode = 0, .geoms = {{.rows = 4}, {.rows = 5, .reference = 0}}}, "another row count"},
        {"a reference past the end", {.mode = 0, .geoms = {{.reference = 3}}}, "does not exist"},
        {"mode 6", {.mode = 6, .geoms = {{}}}, "mode 6"},
    };
    std::vector<ElectricArcTestSpec> specs;
    for (size_t i = 0; i < std::size(cases); ++i) {
        specs.push_back(cases[i].record);
        specs.back().id = kElectricArcTestArc + i;
    }
    // A frequency of 0 is refused for the bolt in mode 0 but accepted here in mode 1. This spec
    // comes after the cases, so the loop over them never reaches it and their indices still match.
    ElectricArcTestSpec good{.id = kElectricArcTestArc + 99, .mode = 1, .geoms = {{.frequency = 0}, {.flags = 0}}};
    specs.push_back(good);
    // Cleared before loading, because the messages are written during Setup inside LoadMany.
    ClearCaptured();
    ASSERT_NE(LoadMany(specs), nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        ElectricArc* arc = Find<ElectricArc>(specs[i].id);
        EXPECT_EQ(arc->builtGeoms, 0) << c.what;
        char line[96];
        std::snprintf(line, sizeof line, "electric arc 0x%016llX: ", static_cast<unsigned long long>(specs[i].id));
        const size_t at = Captured().find(line);
        ASSERT_NE(at, std::string::npos) << c.what << ": " << Captured();
        // The search is cut off at the end of this arc's own line, so a matching message from
        // another arc cannot satisfy the check.
        EXPECT_NE(Captured().substr(at, Captured().find('\n', at) - at).find(c.message), std::string::npos) << c.what << ": " << Captured();
        zEntEvent(arc, kElectricArcTestOn, nullptr);
        Steps(arc, 2);
        EXPECT_FLOAT_EQ(arc->tracedLength, 10.0f) << "it still switches";
    }
    ElectricArc* built = Find<ElectricArc>(good.id);
    EXPECT_EQ(built->builtGeoms, 2) << "a still laser is fine";
    EXPECT_EQ(built->iModels[1], nullptr);
    EXPECT_EQ(built->GetGeom(2), nullptr);
}

TEST_F(ElectricArcTest, AnArcMissingAPointDrawsAndHitsNothingAndOnlyPointsCanBeAttached) {
    ElectricArc* arc = Load({.mode = 1, .interaction = 8, .point2 = 0xBAD}, {ElectricArcTestSimpleObject(kElectricArcTestPlatform)});
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->p2, nullptr);
    Wall(5.0f, Find<xBase>(kElectricArcTestPlatform));
    zEntEvent(arc, kElectricArcTestOn, nullptr);
    auto lines = EventsOf([&] { Steps(arc, 2); });
    EXPECT_EQ(Count(lines, "Activate"), 0);
    EXPECT_EQ(arc->tracedLength, 0.0f);
    // Without both points there is no segment to measure against, and Detect answers with kFar
    // instead of a distance.
    EXPECT_EQ(arc->Detect(&frame_.mat.pos), ElectricArc::kFar);
    ElectricArcTestPointParam p;
    p.param0 = 2;
    p.id = kElectricArcTestCounter;
    zEntEvent(arc, kElectricArcTestAttach, &p);
    // Attaching looks the id up and also checks the kind of object: the counter exists in the
    // scene, but the slot stays empty.
    EXPECT_EQ(arc->p2, nullptr) << "a counter is no electric point";
    p.id = kElectricArcTestP2;
    zEntEvent(arc, kElectricArcTestAttach, &p);
    EXPECT_EQ(arc->p2, Find<ElectricPoint>(kElectricArcTestP2));
    // No second "On" is sent. The arc has been active all along and hits on its first update with
    // both points.
    lines = EventsOf([&] { Steps(arc, 1); });
    EXPECT_EQ(Count(lines, "Activate"), 1);
    // The arc turns each point's at axis toward the other.
    EXPECT_FLOAT_EQ(arc->p1->matrix.at.x, 1.0f);
    EXPECT_FLOAT_EQ(arc->p2->matrix.at.x, -1.0f);
}

TEST_F(ElectricArcTest, PointsStartDisabledTravelAlongMovePointsAndTellEachDeparture) {
    auto movePoint = [](uint64_t id, float x, float z, uint64_t child) {
        std::ostringstream d;
        d << "f32 " << x << " 0 " << z << "\n  u16 1 " << Zozu::kMovePointOn << "\n  f32 0 0\n  u8 1 0 0 0\n  f32 2 0 2 0 2\n  ";
        std::string tail;
        // The list of next points is written only when there is one; a child of 0 makes this move
        // point the end of the route.
        if (child) {
            d << "u32 1\n  ptr kids" << id;
            tail = "label kids" + std::to_string(id) + "\n  u64 " + std::to_string(child);
        } else {
            d << "u32 0 0";
        }
        return TestRecord{id, "MovePoint", 1, d.str(), "", {}, tail};
    };
    ElectricArc* arc = Load({}, {movePoint(0xB01, 0.0f, 0.0f, 0xB02), movePoint(0xB02, 2.0f, 0.0f, 0xB03), movePoint(0xB03, 2.0f, 2.0f, 0),
                                 ElectricArcTestPoint(0xA03, {9.0f, 9.0f, 9.0f}, 0xB01)});
    ASSERT_NE(arc, nullptr);
    auto* point = Find<ElectricPoint>(0xA03);
    // LoadMany resets only the two standard points, so this one is brought to its starting state
    // here.
    point->Reset();
    EXPECT_FALSE(point->IsEnabled()) << "whatever the record says";
    zEntEvent(point, kEventEnable, nullptr);
    auto lines = EventsOf([&] { point->Update(0.1f); });
    EXPECT_EQ(Count(lines, "OnDepart"), 1) << "the first update departs";
    lines = EventsOf([&] {
        for (int i = 0; i < 4; ++i) point->Update(0.1f);
    });
    EXPECT_EQ(Count(lines, "OnDepart"), 0);
    EXPECT_NEAR(point->matrix.pos.x, 1.0f, 1e-4f) << "speed 2 for half a second";
    lines = EventsOf([&] {
        // Eleven updates in all make 1.1 s, or 2.2 units of travel. The first 2 lead to the second
        // move point at x = 2, and the rest goes along z toward the third, so x stays at 2 while z
        // has begun to grow.
        for (int i = 0; i < 6; ++i) point->Update(0.1f);
    });
    EXPECT_EQ(Count(lines, "OnDepart"), 1) << "leaving the second move point";
    EXPECT_NEAR(point->matrix.pos.x, 2.0f, 1e-4f);
    EXPECT_GT(point->matrix.pos.z, 0.0f);
}

TEST_F(ElectricArcTest, APointRidesItsDriverByOriginalTimesRelativeTimesDriver) {
    ElectricArc* arc = Load({});
    ASSERT_NE(arc, nullptr);
    auto* point = Find<ElectricPoint>(kElectricArcTestP1);
    xMat4x3 driver{}, relative{}, original{};
    driver.right = {1.0f, 0.0f, 0.0f};
    driver.up = {0.0f, 1.0f, 0.0f};
    driver.at = {0.0f, 0.0f, 1.0f};
    driver.pos = {5.0f, 0.0f, 0.0f};
    relative = driver;
    relative.right = {2.0f, 0.0f, 0.0f};
    relative.up = {0.0f, 2.0f, 0.0f};
    relative.at = {0.0f, 0.0f, 2.0f};
    relative.pos = {0.0f, 1.0f, 0.0f};
    original = driver;
    original.pos = {1.0f, 2.0f, 3.0f};
    // The position (1, 2, 3) is doubled by `relative` to (2, 4, 6), moved by its offset to (2, 5,
    // 6) and then by the driver to (7, 5, 6). With the driver applied before `relative`, x would
    // come out as 12, so the scale makes the order visible.
    point->DriveCauseMove(&driver, &relative, nullptr, &original, false, false, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(point->matrix.pos.x, 7.0f);
    EXPECT_FLOAT_EQ(point->matrix.pos.y, 5.0f);
    EXPECT_FLOAT_EQ(point->matrix.pos.z, 6.0f);
    EXPECT_FLOAT_EQ(point->matrix.right.x, 1.0f) << "the rotation stays";
}
