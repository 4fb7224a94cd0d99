#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Schema/LogicRecords.h"
#include "tests/Engine/Game/SceneObjectTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The events the links carry, by their names' hashes as the pack descriptions write them.
const unsigned int kIncrement = xStrHash("Increment");
const unsigned int kDecrement = xStrHash("Decrement");

/// One callback run: receiver, event, sender (0: none), and whether the receiver was enabled.
struct Seen {
    uint64_t to;
    unsigned int event;
    uint64_t from;
    bool enabled;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> gSeen;

// Stands in for a logic object: keeps the links of its record and records every callback.
class Probe : public World::xOGEntity {
public:
    static World::Entity* Create(World::EntityHandleBase* handle, void* blob) {
        auto* record = static_cast<Zozu::zDispatcherAsset*>(blob);
        Probe* p = World::xOGEntityNew<Probe>(handle);
        xBaseInit(p, &record->base);
        p->linkArray = &record->EventLinksNew;
        p->eventFunc = &Probe::EventCB;
        return p;
    }
    static void EventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny*) {
        gSeen.push_back({to->id, event, from ? from->id : 0, to->IsEnabled()});
    }
};

class zEntEventTest : public SceneObjectTest {
protected:
    void SetUp() override {
        SceneObjectTest::SetUp();
        Util::g_rttidDataTable[kDispatcher].createCB = &Probe::Create;
        gSeen.clear();
    }

    /// A probe's record: id, base flags and its links.
    static std::string Object(uint64_t id, int flags, std::vector<TestLink> links) { return Describe({id, "Dispatcher", flags, "", "", std::move(links), ""}); }
    bool Scene(const std::string& objects) { return LoadScene("domain Logic\nparcel P lang 0\n" + objects); }

    static constexpr uint32_t kDispatcher = 66;
};

TEST_F(zEntEventTest, TheDeliveryRuleOverItsEdgeCases) {
    // Object 1 (enabled) links "Increment" on to 2 and 3 as "Decrement", and "Decrement" on to 2 as
    // "Disable"; 2 and 3 are enabled, 4 is disabled with a link of its own.
    ASSERT_TRUE(Scene(Object(1, 1, {Link("Increment", "Decrement", 2), Link("Increment", "Decrement", 3), Link("Decrement", "Disable", 2)}) +
                      Object(2, 1, {Link("Decrement", "Increment", 4)}) + Object(3, 1, {}) + Object(4, 0, {Link("Enable", "Decrement", 3)})));
    xBase* one = Find(1);
    struct Case {
        const char* what;
        xBase* to;
        unsigned int event;
        ForceEvent force;
        std::vector<Seen> seen;
    } cases[] = {
        // Links fire in order, depth first: 2's own link reaches 4 (disabled: not called) before 3.
        {"fan-out", one, kIncrement, FE_NO, {{1, kIncrement, 0, true}, {2, kDecrement, 1, true}, {3, kDecrement, 1, true}}},
        // A disabled receiver runs its callback only when forced or for DebugReset, and fires no link.
        {"disabled", Find(4), kDecrement, FE_NO, {}},
        {"disabled forced", Find(4), kDecrement, FE_YES, {{4, kDecrement, 0, false}}},
        {"disabled debug reset", Find(4), kEventDebugReset, FE_NO, {{4, kEventDebugReset, 0, false}}},
        // Enable sets the bit before the callback, then the receiver's links for Enable fire.
        {"enable", Find(4), kEventEnable, FE_NO, {{4, kEventEnable, 0, true}, {3, kDecrement, 4, true}}},
        // Disable through a link clears 2's bit; its callback does not run (the link is not forced).
        {"disable through a link", one, kDecrement, FE_NO, {{1, kDecrement, 0, true}}},
        // Forced, Disable runs the callback after the bit is cleared, and no link fires.
        {"disable forced", Find(3), kEventDisable, FE_YES, {{3, kEventDisable, 0, false}}},
    };
    for (Case& c : cases) {
        gSeen.clear();
        zEntEvent(nullptr, 0, c.to, c.event, nullptr, c.force);
        EXPECT_EQ(gSeen, c.seen) << c.what;
    }
    EXPECT_FALSE(Find(2)->IsEnabled());
    EXPECT_FALSE(Find(3)->IsEnabled());
}

TEST_F(zEntEventTest, LinkChecksOfSenderParametersAndDisabledLinks) {
    ASSERT_TRUE(Scene(Object(1, 1,
                             {Link("Increment", "Decrement", 2, "", "", /*checkSender*/ 3), Link("Increment", "Enable", 2, "", "", 0, /*checkParams*/ true),
                              Link("Increment", "Decrement", 2, "", "", 0, false, /*disabled*/ true)}) +
                      Object(2, 1, {}) + Object(3, 1, {})));
    zEntEvent(nullptr, 0, Find(1), kIncrement, nullptr, FE_NO);
    // No sender: the checked link stays; no parameters: the parameter check passes; disabled: never.
    EXPECT_EQ(gSeen, (std::vector<Seen>{{1, kIncrement, 0, true}, {2, kEventEnable, 1, true}}));
    gSeen.clear();
    zEntEvent(Find(3), 0, Find(1), kIncrement, nullptr, FE_NO);
    EXPECT_EQ(gSeen, (std::vector<Seen>{{1, kIncrement, 3, true}, {2, kDecrement, 1, true}, {2, kEventEnable, 1, true}}));
}

TEST_F(zEntEventTest, AChainLeadingBackToItsStartIsCutAndReported) {
    ASSERT_TRUE(Scene(Object(1, 1, {Link("Increment", "Increment", 2)}) + Object(2, 1, {Link("Increment", "Increment", 1)})));
    zEntEvent(Find(1), kIncrement, nullptr);
    EXPECT_EQ(gSeen.size(), static_cast<size_t>(kEventChainMaxDepth));
    EXPECT_NE(Captured().find("links deep"), std::string::npos);
}

TEST_F(zEntEventTest, BroadcastsReachTheirTypesInListOrder) {
    ASSERT_TRUE(Scene(Object(7, 1, {}) + Object(5, 0, {}) + Object(6, 1, {})));
    zEntEventAllOfType(kDecrement, kDispatcher);
    EXPECT_EQ(gSeen, (std::vector<Seen>{{7, kDecrement, 0, true}, {6, kDecrement, 0, true}}));
    gSeen.clear();
    zEntEventAll(Find(7), 0, kIncrement, nullptr);
    EXPECT_EQ(gSeen, (std::vector<Seen>{{7, kIncrement, 7, true}, {6, kIncrement, 7, true}}));
    zSceneExit(0);
    gSeen.clear();
    zEntEventAll(nullptr, 0, kIncrement, nullptr);
    zEntEventAllOfType(kIncrement, kDispatcher);
    EXPECT_TRUE(gSeen.empty()) << "no scene, no broadcast";
}

TEST_F(zEntEventTest, TheTraceNamesSenderReceiverAndWhatHappened) {
    ASSERT_TRUE(Scene(Object(1, 1, {Link("Increment", "Decrement", 2)}) + Object(2, 0, {})));
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Events));
    Zozu::EventActionOneInt param;
    param.param0 = 0x1234;
    testing::internal::CaptureStdout();
    zEntEvent(nullptr, 0, Find(1), kIncrement, &param, FE_YES);
    const std::string out = testing::internal::GetCapturedStdout();
    Host::GetHarness().SetTraces(0);
    // The value is 16 bits at byte 0; the record's first word carries it in its upper half.
    EXPECT_NE(out.find("event 0x0000000000000000 0x0000000000000001 Increment param 0x12340000 forced\n"), std::string::npos) << out;
    EXPECT_NE(out.find("event 0x0000000000000001 0x0000000000000002 Decrement "), std::string::npos) << out;
    EXPECT_NE(out.find(" link 0 ignored\n"), std::string::npos) << out;
}

TEST_F(zEntEventTest, AnEntityWhoseCallbackRanRemembersTheCollisionEventItHeard) {
    struct Case {
        const char* what;
        unsigned int event;
        uint16_t flags; // base flags of the receiver
        bool callback;
        ForceEvent force;
        uint8_t marked;
    } cases[] = {
        {"Collision On", 0x4B1B1469, kBaseEnabled | kBaseIsEntity, true, FE_NO, 1},
        {"visible with collision", 0x34716A29, kBaseEnabled | kBaseIsEntity, true, FE_NO, 1},
        {"Collision Off", 0x6EDB6DE9, kBaseEnabled | kBaseIsEntity, true, FE_NO, 2},
        {"invisible without collision", 0xD6094F29, kBaseEnabled | kBaseIsEntity, true, FE_NO, 2},
        {"another event", kIncrement, kBaseEnabled | kBaseIsEntity, true, FE_NO, 0},
        {"disabled: no callback", 0x6EDB6DE9, kBaseIsEntity, true, FE_NO, 0},
        {"disabled, forced", 0x6EDB6DE9, kBaseIsEntity, true, FE_YES, 2},
        {"no callback", 0x4B1B1469, kBaseEnabled | kBaseIsEntity, false, FE_NO, 0},
        {"not an entity", 0x4B1B1469, kBaseEnabled, true, FE_NO, 0},
    };
    for (const Case& c : cases) {
        xEnt ent;
        xBaseInit(&ent);
        ent.baseFlags = c.flags;
        ent.eventFunc = c.callback ? &Probe::EventCB : nullptr;
        ent.isCulled = 0xF;
        zEntEvent(nullptr, 0, &ent, c.event, nullptr, c.force);
        EXPECT_EQ(ent.collisionEventReceived, c.marked) << c.what;
        EXPECT_EQ(ent.isCulled, 0xF) << c.what;
    }
}

TEST_F(zEntEventTest, AnObjectWhoseLinkCarriesAParameterRecordCutByTheBlobsEndIsRefused) {
    // "Hit" carries damage, source, knock-back and a flag at byte 20; "Increment" one 16-bit count.
    // Each record here is the last thing in its blob.
    ASSERT_TRUE(Scene(Object(1, 1, {Link("Increment", "Hit", 3, "f32 1.0 0\n  u32 1")}) +
                      Object(2, 1, {Link("Decrement", "Increment", 3, "s16 1\n  u16 0")}) + Object(3, 1, {})));
    EXPECT_EQ(Find(1), nullptr);
    EXPECT_NE(Captured().find("dstEvent.v (+"), std::string::npos) << Captured();
    EXPECT_NE(Captured().find("holds a record of 21 bytes"), std::string::npos) << Captured();
    EXPECT_NE(Find(2), nullptr) << "a record that holds its parameters whole";
}

TEST_F(zEntEventTest, ResetTakesTheRecordsFlagsButKeepsBit0x10) {
    ASSERT_TRUE(Scene(Object(1, 0x0001, {})));
    xBase* b = Find(1);
    const auto* record = static_cast<const Zozu::xBaseAsset*>(Handles().FindHandle(1)->BlobData());
    b->baseFlags = 0x0010;
    xBaseReset(b, record);
    EXPECT_EQ(b->baseFlags, 0x0015);
    b->baseFlags = 0x0002;
    xBaseReset(b, record);
    EXPECT_EQ(b->baseFlags, 0x0005);
}

TEST_F(zEntEventTest, ParameterChecksCompareTheFieldsOfTheEventsPayload) {
    // "Increment" carries a signed 16-bit value at byte 0: the two bytes after it are not compared.
    ASSERT_TRUE(Scene(Object(1, 1, {Link("Increment", "Decrement", 2, "", "s16 5\n  u16 0xFFFF", 0, /*checkParams*/ true)}) + Object(2, 1, {})));
    struct Case {
        uint32_t word;
        bool fires;
    } cases[] = {{0x00050000, true}, {0x0005FFFF, true}, {0x00060000, false}, {0xFFFB0000, false}};
    for (const Case& c : cases) {
        gSeen.clear();
        BE<uint32_t> param = c.word;
        zEntEvent(nullptr, 0, Find(1), kIncrement, reinterpret_cast<Zozu::EventAny*>(&param), FE_NO);
        EXPECT_EQ(gSeen.size(), c.fires ? 2u : 1u) << std::hex << c.word;
    }
}

} // namespace
