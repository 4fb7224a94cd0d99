/*
 * Drives groups of widgets through their events: forwarding to the members, choosing transitions,
 * and leaving for the next or the previous group. Records are written as text, loaded together,
 * and only then set up, because a group looks up its members and scripts by id. Tests then send
 * events through the group's callback, advance time with its update, and read the flags, the
 * timer, the scripts' states and the events each member noted. A malformed record and the plain
 * controller widget are checked at the end.
 */
#include "Engine/Game/zUIGroup.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zScript.h"
#include "Engine/Game/zUIController.h"
#include "Engine/Schema/EventActionLegacy.h"
#include "TestSupport.h"
#include "tests/Engine/Game/UIWidgetTestSupport.h"

#include <algorithm>
#include <sstream>

namespace zUIGroupTest {

using UIWidgetTest::Widget;

constexpr uint64_t kGroup = 0x500, kNext = 0x501;
constexpr uint64_t kMembers[] = {0x601, 0x602, 0x603};
constexpr uint64_t kShow = 0x700, kLeave = 0x701;
// An event groups do not handle themselves.
constexpr unsigned int kPing = 0x12345678;

/// What a group record holds besides its id.
struct GroupText {
    // The arguments follow the record's order, so {{}, {}, {kLeave}} is a group without members or
    // activations and with one deactivation transition.
    GroupText(std::vector<uint64_t> m = {}, std::vector<uint64_t> a = {}, std::vector<uint64_t> d = {}, bool r = false)
        : members(std::move(m)), activations(std::move(a)), deactivations(std::move(d)), random(r) {}

    std::vector<uint64_t> members;
    std::vector<uint64_t> activations;
    std::vector<uint64_t> deactivations;
    bool random;
};

class zUIGroupTest : public UIWidgetTest::WidgetScene {
protected:
    void SetUp() override {
        WidgetScene::SetUp();
        // Scripts keep their entries' times on the memory levels.
        xMemInitAllocList();
    }
    void TearDown() override {
        // These hooks, like the random generator below, are static and would carry over into the
        // next test.
        zUIGroup::lookupFunction = nullptr;
        zUIGroup::eventFunction = nullptr;
        // Puts the generator back to its unseeded state, so the seeding in the random group's test
        // doesn't affect later ones.
        std::fill(std::begin(xRandNS::state), std::end(xRandNS::state), 0u);
        xRandNS::next = xRandNS::state;
        xRandNS::left = 1;
        xRandNS::initf = 0;
        WidgetScene::TearDown();
    }

    static TestRecord Group(uint64_t id, const GroupText& g) {
        std::ostringstream before, tail;
        const std::string tag = "g" + std::to_string(id);
        int listIndex = 0;
        for (const std::vector<uint64_t>* list : {&g.members, &g.activations, &g.deactivations}) {
            // The index counts empty lists too, so a list's label depends on its place: the
            // deactivations of group 0x500 are always g1280l2.
            const std::string label = tag + "l" + std::to_string(listIndex++);
            if (list->empty()) {
                // An empty list is a count of 0 and a null pointer, with nothing in the tail.
                before << "u32 0 0\n  ";
                continue;
            }
            // The record itself holds a count and a pointer; the ids go behind it under the label.
            // The id in the tag keeps labels apart when two groups are loaded together.
            before << "u32 " << list->size() << "\n  ptr " << label << "\n  ";
            tail << "label " << label << "\n  u64";
            for (uint64_t each : *list) tail << " " << each;
            tail << "\n  ";
        }
        before << "u8 " << (g.random ? 1 : 0) << "\n  pad 3";
        return {id, "UI_Group", 1, before.str(), "pad 4", {}, tail.str()};
    }
    /// A script of one entry after `seconds`, on a clock divided by `scale`.
    static TestRecord Script(uint64_t id, float seconds, float scale = 1.0f) {
        const std::string tag = "s" + std::to_string(id);
        std::ostringstream before, tail;
        before << "u32 1\n  ptr " << tag << "\n  f32 " << scale << "\n  u32 1\n  u8 0 0 0 0";
        // The entry's time comes first. As the only entry it is also the last, and so sets how
        // long a group waits for this script.
        tail << "label " << tag << "\n  f32 " << seconds << "\n  pad 4\n  u64 0\n  hash Run\n  u32 0\n  u8 1\n  pad 7";
        return {id, "Script", 1, before.str(), "pad 4", {}, tail.str()};
    }
    static TestRecord Member(uint64_t id) { return Controller(id, UIWidgetTest::ControllerFields(0, 0, zUI::Center, 0, zUI::kFlagVisible)); }

    bool LoadGroup(const GroupText& g, std::vector<TestRecord> more = {}) {
        // All three members are loaded whether the group lists them or not, so a test can check
        // that an outsider hears nothing.
        std::vector<TestRecord> records{Member(kMembers[0]), Member(kMembers[1]), Member(kMembers[2])};
        for (TestRecord& r : more) records.push_back(std::move(r));
        records.push_back(Group(kGroup, g));
        if (!LoadWith(records)) return false;
        // Runs after everything is loaded, so the order of the records doesn't matter. Most tests
        // have no kNext, and the null check passes over it.
        for (uint64_t id : {kGroup, kNext})
            if (zUIGroup* group = zUIGroupFrom(Find(id))) zUIGroupSetup(group);
        return G() != nullptr;
    }
    static zUIGroup* G(uint64_t id = kGroup) { return zUIGroupFrom(Find(id)); }
    static Widget* M(int i) { return Find<Widget>(kMembers[i]); }
    // Counts how often a member handled the event, so a double delivery shows as 2.
    static size_t Heard(int i, unsigned int event) { return static_cast<size_t>(std::count(M(i)->handled.begin(), M(i)->handled.end(), event)); }
    static void Send(zUIGroup* g, unsigned int event, Zozu::EventActionLegacy* params = nullptr) { zUIGroupEventCB(nullptr, g, event, params); }
    // Numbers left out are 0, which the transition events read as "no change".
    static Zozu::EventActionLegacy Floats(float a, float b = 0, float c = 0, float d = 0, uint64_t id = 0) {
        Zozu::EventActionLegacy p{};
        p.param0 = a;
        p.param1 = b;
        p.param2 = c;
        p.param3 = d;
        p.paramWidgetAssetID = id;
        return p;
    }
};

TEST_F(zUIGroupTest, UnhandledEventsReachEveryMemberInOrderAndUnresolvedSlotsAreSkipped) {
    ASSERT_TRUE(LoadGroup({{kMembers[0], 0x9999, kMembers[2]}}));
    ASSERT_EQ(G()->count, 3);
    // An id that finds no widget keeps its slot as null and still counts, so the later members
    // keep their places.
    EXPECT_EQ(G()->items[1], nullptr);
    Send(G(), kPing);
    EXPECT_EQ(Heard(0, kPing), 1u);
    EXPECT_EQ(Heard(1, kPing), 0u);
    EXPECT_EQ(Heard(2, kPing), 1u);
}

TEST_F(zUIGroupTest, ARandomGroupSendsEachUnhandledEventToExactlyOneMember) {
    ASSERT_TRUE(LoadGroup({{kMembers[0], kMembers[1], kMembers[2]}, {}, {}, true}));
    EXPECT_EQ(G()->flags, zUIGroup::kFlagRandom);
    xrand_RandomInit();
    for (int i = 1; i <= 12; ++i) {
        Send(G(), kPing);
        // The sum must grow by exactly one per event. Which member was drawn doesn't matter, so
        // the test holds for any seed.
        EXPECT_EQ(Heard(0, kPing) + Heard(1, kPing) + Heard(2, kPing), static_cast<size_t>(i));
    }
}

// With no members there is nothing to draw from, and the event must end there without touching the
// null list.
TEST_F(zUIGroupTest, ARandomGroupWithoutMembersDoesNothing) {
    ASSERT_TRUE(LoadGroup({{}, {}, {}, true}));
    EXPECT_EQ(G()->items, nullptr);
    Send(G(), kPing);
    EXPECT_EQ(Heard(0, kPing), 0u);
}

TEST_F(zUIGroupTest, TransitionNumbersZeroKeepNegativeMeansNoneAndTMeansTMinusOne) {
    ASSERT_TRUE(LoadGroup({}));
    zUIGroup* g = G();
    // A start value that none of the events below would produce, so a kept number can be told from
    // a written one.
    g->toPrevious = g->toNext = g->fromNext = 5;
    Zozu::EventActionLegacy set = Floats(0, 3, 0);
    // The event's numbers count from 1 and the fields from 0: 3 is stored as 2, and the zeros
    // leave the other two at 5. Further down -4 becomes -1, none, and 1 becomes 0.
    Send(g, kEventUIGroupSetTransitions, &set);
    EXPECT_EQ(g->toPrevious, 5);
    EXPECT_EQ(g->toNext, 2);
    EXPECT_EQ(g->fromNext, 5);
    set = Floats(-4, 1, 0);
    Send(g, kEventUIGroupSetTransitions, &set);
    EXPECT_EQ(g->toPrevious, -1);
    EXPECT_EQ(g->toNext, 0);
    // Without a parameter record every number reads 0: nothing changes.
    Send(g, kEventUIGroupSetTransitions);
    EXPECT_EQ(g->toPrevious, -1);
    EXPECT_EQ(g->toNext, 0);
}

TEST_F(zUIGroupTest, ADeactivationWaitsItsScriptsTotalTimeThenChainsIntoTheNextGroup) {
    ASSERT_TRUE(LoadGroup({{}, {}, {kLeave}}, {Script(kLeave, 2.0f), Script(kShow, 1.0f), Group(kNext, {{}, {kShow}, {}})}));
    zUIGroup* g = G();
    Zozu::EventActionLegacy next = Floats(0, 0, 0, 0, kNext);
    Send(g, kEventUIGroupSetNextGroup, &next);
    ASSERT_EQ(g->nextGroup, G(kNext));
    Send(g, kEventUIGroupActivate);
    EXPECT_EQ(g->flags, zUIGroup::kFlagActive);
    // toNext is 0: the first deactivation transition, a script whose last entry is at 2 s.
    Send(g, kEventUIGroupGotoNextGroup);
    EXPECT_EQ(g->flags, zUIGroup::kFlagActive | zUIGroup::kFlagDeactivating | zUIGroup::kFlagGoingNext);
    EXPECT_FLOAT_EQ(g->deactivateTimer, 2.0f);
    EXPECT_EQ(Find<zScript>(kLeave)->state, SCRIPT_RUNNING);
    // Three steps of 0.5 make 1.5 of the 2 seconds, so the group is still leaving and the next one
    // isn't active yet. The fourth step reaches 2.
    for (int i = 0; i < 3; ++i) zUIGroupUpdate(g, nullptr, 0.5f);
    EXPECT_TRUE(g->flags & zUIGroup::kFlagDeactivating);
    EXPECT_FALSE(G(kNext)->flags & zUIGroup::kFlagActive);
    zUIGroupUpdate(g, nullptr, 0.5f);
    // The finished group keeps one flag, which records that it was left by going forward. In the
    // same update the next group becomes active, remembers this one as its previous, and starts
    // its own first activation script.
    EXPECT_EQ(g->flags, zUIGroup::kFlagLeftForward);
    EXPECT_EQ(g->deactivateTimer, 0.0f);
    EXPECT_EQ(G(kNext)->flags, zUIGroup::kFlagActive);
    EXPECT_EQ(G(kNext)->previousGroup, g);
    EXPECT_EQ(Find<zScript>(kShow)->state, SCRIPT_RUNNING);
}

TEST_F(zUIGroupTest, AScaledScriptWaitsItsTimeOverTheScale) {
    ASSERT_TRUE(LoadGroup({{}, {}, {kLeave}}, {Script(kLeave, 3.0f, 2.0f)}));
    // Number 1 means the first transition. Its script has its entry at 3 seconds on a clock scaled
    // by 2, hence 3 / 2 = 1.5.
    Zozu::EventActionLegacy first = Floats(1);
    Send(G(), kEventUIGroupDeactivate, &first);
    EXPECT_FLOAT_EQ(G()->deactivateTimer, 1.5f);
}

TEST_F(zUIGroupTest, GoingNextWithoutANextTransitionLeavesByThePreviousOne) {
    ASSERT_TRUE(LoadGroup({{}, {}, {kShow, kLeave}}, {Script(kShow, 1.0f), Script(kLeave, 2.0f)}));
    zUIGroup* g = G();
    // The previous transition becomes index 1, kLeave with 2 seconds, and the next one none. A
    // wait of 2 and not 1 shows that going next fell back to kLeave.
    Zozu::EventActionLegacy set = Floats(2, -1, 0);
    Send(g, kEventUIGroupSetTransitions, &set);
    ASSERT_EQ(g->toNext, -1);
    Send(g, kEventUIGroupGotoNextGroup);
    EXPECT_FLOAT_EQ(g->deactivateTimer, 2.0f);
    EXPECT_EQ(Find<zScript>(kShow)->state, SCRIPT_STOPPED);
}

TEST_F(zUIGroupTest, MissingOrNegativeTransitionsFinishTheDeactivationAtOnce) {
    ASSERT_TRUE(LoadGroup({{}, {}, {kLeave}}, {Script(kLeave, 2.0f)}));
    // -1 is none; 3 is the third transition, past a list of one.
    const float numbers[] = {-1.0f, 3.0f};
    for (float t : numbers) {
        // Activated again for each number, so there is an active flag to clear. The flags must be
        // 0 right after the event, with no update in between and no script started.
        Send(G(), kEventUIGroupActivate);
        Zozu::EventActionLegacy p = Floats(t);
        Send(G(), kEventUIGroupDeactivate, &p);
        EXPECT_EQ(G()->flags, 0u) << "transition " << t;
        EXPECT_EQ(Find<zScript>(kLeave)->state, SCRIPT_STOPPED) << "transition " << t;
    }
}

TEST_F(zUIGroupTest, GoingBackReactivatesThePreviousGroupWithItsFromNextTransition) {
    ASSERT_TRUE(LoadGroup({}, {Script(kShow, 1.0f), Group(kNext, {{}, {kLeave, kShow}, {}}), Script(kLeave, 1.0f)}));
    zUIGroup* back = G(kNext);
    // Set by hand, as if this group had been left by going forward. Index 1 picks its second
    // activation, kShow, so kLeave must stay stopped.
    back->fromNext = 1;
    back->flags = zUIGroup::kFlagLeftForward;
    Zozu::EventActionLegacy from = Floats(0, 0, 0, 0, kNext);
    // An activate event that carries a group's id makes that group the previous one.
    Send(G(), kEventUIGroupActivate, &from);
    ASSERT_EQ(G()->previousGroup, back);
    // This group has no deactivation transitions, so it finishes at once. It also drops its link
    // back, while the previous group becomes active again and loses its left-forward flag.
    Send(G(), kEventUIGroupGotoPreviousGroup);
    EXPECT_EQ(G()->flags, 0u);
    EXPECT_EQ(G()->previousGroup, nullptr);
    EXPECT_EQ(back->flags, zUIGroup::kFlagActive);
    EXPECT_EQ(Find<zScript>(kShow)->state, SCRIPT_RUNNING);
    EXPECT_EQ(Find<zScript>(kLeave)->state, SCRIPT_STOPPED);
}

TEST_F(zUIGroupTest, AGroupWhoseMemberListRunsPastItsBlobIsRefused) {
    TestRecord bad = Group(kGroup, {});
    // The count claims 1000 ids, 8000 bytes, but the tail holds a single one.
    bad.before = "u32 1000\n  ptr tail\n  u32 0 0\n  u32 0 0\n  u8 0\n  pad 3";
    bad.tail = "label tail\n  u64 1";
    // Uses LoadWith because LoadGroup would report the refused group as a failed load. The load
    // itself succeeds, and the group is simply not found.
    ASSERT_TRUE(LoadWith({bad}));
    EXPECT_EQ(G(), nullptr);
}

// Needs no loaded scene: the record is built on the stack.
class zUIControllerTest : public EngineTest {};

TEST_F(zUIControllerTest, AControllerDrawsNothingAndSortsByItsId) {
    zUIController controller;
    Zozu::UI_Controller record{};
    record.ui = UIWidgetTest::Record(0, 0);
    record.ui.base.id = 0x42;
    zUI_Init(&controller, &record.ui);
    EXPECT_EQ(controller.GetSortKey(), 0x42u);
    // The links aren't copied: the controller points into the record, which must therefore outlive
    // it.
    EXPECT_EQ(controller.linkArray, &record.EventLinksNew);
    // No drawing resources were set up, and the call must get by without them.
    controller.DoRender();
}

} // namespace zUIGroupTest
