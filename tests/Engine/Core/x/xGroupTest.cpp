/*
 * Checks how a group passes the events it receives on to its items, either to all of them in order
 * or to one picked by a random draw. Most cases load a group record with counters as items, call
 * xGroupSetup once everything is loaded, send the group an event and read the counters or the
 * event log. The others cover item lookup, flags after a reset, records that are too short, and
 * saving. Groups send without a sender, which decides which links of the items can fire.
 */
#include "Engine/Core/x/xCounter.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xGroup.h"
#include "Engine/Core/x/xSerial.h"
#include "Engine/Game/zBase.h"
#include "Engine/Game/zMain.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"
#include "tests/Engine/Core/x/RandFeed.h"

#include <cstdint>
#include <iterator>

namespace {

constexpr uint64_t kGroup = 0x10;
// The three item ids must stay consecutive, because a case uses the distance from kA as an array
// index.
constexpr uint64_t kA = 0x21;
constexpr uint64_t kB = 0x22;
constexpr uint64_t kC = 0x23;
constexpr uint64_t kSender = 0x30;

// The count is written apart from the item list, so a case can make the two disagree. Without
// items the record has no tail at all.
TestRecord Group(uint64_t id, int count, int flags, const std::vector<uint64_t>& items, std::vector<TestLink> links = {}, int baseFlags = 1) {
    std::string tail = "u64";
    for (uint64_t item : items) tail += " " + std::to_string(item);
    return {id, "Group", baseFlags, "u16 " + std::to_string(count) + " " + std::to_string(flags), "pad 4\n  u64 0", std::move(links),
            items.empty() ? "" : tail};
}

// A simple object at the origin without a model, visible by its record.
TestRecord GroupProp(uint64_t id, int baseFlags) {
    return {id, "SimpleObjectOG", baseFlags,
            "u8 1 0 0 0 0 0\n  pad 2\n  u64 0\n  f32 0 0 0\n  f32 0 0 0\n  f32 1 1 1\n  pad 12\n  pad 64\n  u64 0\n  pad 84\n  pad 12\n"
            "  u64 0\n  f32 1.0\n  u32 0\n  u8 0 0 0 0",
            "pad 12", {}, ""};
}

class xGroupTest : public LogicTest {
protected:
    xGroup* G(uint64_t id = kGroup) { return Find<xGroup>(id); }
    int Count(uint64_t id) { return Find<xCounter>(id)->count; }
    // Sends an increment of 1 directly to the object with no sender, as a group does for its
    // items.
    static void Increment(xBase* to) {
        Zozu::EventActionOneInt p;
        p.param0 = 1;
        zEntEvent(to, kEventIncrement, &p);
    }
    bool LoadGroupOfThree(int flags, std::vector<TestLink> groupLinks = {}) {
        if (!LoadRecords({Group(kGroup, 3, flags, {kA, kB, kC}, std::move(groupLinks)), Counter(kA, 0), Counter(kB, 0), Counter(kC, 0)})) return false;
        // Runs after the whole scene is loaded, so that the items' ids can be found. On a failed
        // load it is not reached, since there is no group to set up.
        xGroupSetup(G());
        return true;
    }
};

TEST_F(xGroupTest, ARandomGroupPassesEachEventToTheItemOfTheDrawsLowSixteenBits) {
    // index = (3 * (r & 0xFFFF)) >> 16
    struct Case {
        uint32_t draw;
        uint64_t item;
    };
    // The values lie on both sides of each border: 3 * 0x5555 = 0xFFFF gives index 0 and 3 *
    // 0x5556 = 0x10002 gives 1; 3 * 0xAAAA = 0x1FFFE gives 1 and 3 * 0xAAAB = 0x20001 gives 2. The
    // last two show that the upper sixteen bits play no part.
    const Case cases[] = {{0, kA}, {0x5555, kA}, {0x5556, kB}, {0xAAAA, kB}, {0xAAAB, kC}, {0xFFFF, kC}, {0xFFFF0000, kA}, {0x12345556, kB}};
    ASSERT_TRUE(LoadGroupOfThree(Zozu::kGroupRandomItem));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.draw);
        // The counters keep their values from one draw to the next, so each case compares with the
        // counts before it.
        const int before[] = {Count(kA), Count(kB), Count(kC)};
        Feed({k.draw});
        Increment(G());
        for (uint64_t item : {kA, kB, kC}) EXPECT_EQ(Count(item) - before[item - kA], item == k.item ? 1 : 0) << item;
    }
}

TEST_F(xGroupTest, ARandomGroupDrawsAgainForEveryEvent) {
    ASSERT_TRUE(LoadGroupOfThree(Zozu::kGroupRandomItem));
    // Two draws for three events: the plain Disable must take none, or the later events would
    // reach other items than the ones checked.
    Feed({0, 0xFFFF});
    zEntEvent(G(), kEventDisable, nullptr); // the group itself: nothing passed on
    EXPECT_FALSE(G()->IsEnabled());
    zEntEvent(G(), kEventEnable, nullptr);   // draws 0: item A
    zEntEvent(G(), kEventDisableGroupContents, nullptr); // draws 0xFFFF: item C
    EXPECT_TRUE(Find<xCounter>(kA)->IsEnabled());
    EXPECT_TRUE(Find<xCounter>(kB)->IsEnabled());
    EXPECT_FALSE(Find<xCounter>(kC)->IsEnabled());
}

TEST_F(xGroupTest, AGroupsChildrenAreItsItems) {
    ASSERT_TRUE(LoadGroupOfThree(0));
    EXPECT_EQ(zBase_GetChildrenBaseCount(G()), 3);
    EXPECT_EQ(zBase_GetChildBase(G(), 0), Find(kA));
    EXPECT_EQ(zBase_GetChildBase(G(), 2), Find(kC));
    // An index equal to the count and a negative one both give null, so callers may run past the
    // end.
    EXPECT_EQ(zBase_GetChildBase(G(), 3), nullptr);
    EXPECT_EQ(zBase_GetChildBase(G(), -1), nullptr);
    EXPECT_EQ(zBase_GetChildrenBaseCount(Find(kA)), 0) << "a counter holds no children";
}

TEST_F(xGroupTest, EveryItemGetsTheEventInOrderWithoutASender) {
    ASSERT_TRUE(LoadGroupOfThree(0));
    // The amount is a 16-bit value followed by two bytes of padding. Read as one big-endian word,
    // 1 becomes 0x00010000.
    const std::string inc = Ev(kEventIncrement) + " param 0x00010000";
    const std::vector<std::string> lines = EventsOf([&] { Increment(G()); });
    std::vector<std::string> received;
    for (const std::string& line : lines) {
        // Leaves out whatever the counters send in response, so that only the increment's own way
        // through the group remains.
        if (line.find(inc) != std::string::npos) received.push_back(line);
    }
    // The group's own line comes first, then the items in the order of the record, all with sender
    // 0.
    EXPECT_EQ(received, (std::vector<std::string>{Line(0, kGroup, inc), Line(0, kA, inc), Line(0, kB, inc), Line(0, kC, inc)}));
}

TEST_F(xGroupTest, EnableAndDisableReachTheGroupOrItsContentsAsTheEventSays) {
    struct Case {
        const char* what;
        unsigned int event;
        bool groupEnabledBefore;
        bool groupEnabled;
        bool itemsEnabled;
    };
    const Case cases[] = {
        {"Disable Group Contents", kEventDisableGroupContents, true, true, false},
        {"Disable disables the group alone", kEventDisable, true, false, true},
        {"Enable enables the group and, its callback running, every item", kEventEnable, false, true, true},
        {"Enable Group Contents to a disabled group does nothing", kEventEnableGroupContents, false, false, true},
    };
    std::vector<TestRecord> records;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Each case gets its own group with its items on the next three ids, such as 0x100 with
        // 0x101 to 0x103, so the cases cannot affect each other.
        const uint64_t group = 0x100 + 0x10 * i;
        // For Enable the items start disabled, so finding them enabled shows that the event was
        // passed on. In the other cases they start enabled.
        const int itemFlags = cases[i].event == kEventEnable ? 0 : 1;
        records.push_back(Group(group, 3, 0, {group + 1, group + 2, group + 3}, {}, cases[i].groupEnabledBefore ? 1 : 0));
        for (uint64_t item = group + 1; item <= group + 3; ++item) records.push_back(Counter(item, 0, {}, itemFlags));
    }
    ASSERT_TRUE(LoadRecords(records));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE(k.what);
        const uint64_t group = 0x100 + 0x10 * i;
        xGroupSetup(G(group));
        zEntEvent(G(group), k.event, nullptr);
        EXPECT_EQ(G(group)->IsEnabled(), k.groupEnabled);
        for (uint64_t item = group + 1; item <= group + 3; ++item) EXPECT_EQ(Find<xCounter>(item)->IsEnabled(), k.itemsEnabled) << item;
    }
}

TEST_F(xGroupTest, FastVisibilityShowsAndHidesEnabledEntityItemsWithoutAnEventAndPassesOnToTheRest) {
    struct Case {
        unsigned int event;
        bool visibleBefore;
        bool enabledItemVisible;
    };
    // Each event starts from the opposite visibility, so an entity that ignores it can be told
    // from one that follows it.
    const Case cases[] = {{kEventFastInvisible, true, false}, {kEventFastVisible, false, true}};
    // A: an enabled entity, B: a disabled entity, C: a counter, no entity.
    ASSERT_TRUE(LoadRecords({Group(kGroup, 3, 0, {kA, kB, kC}), GroupProp(kA, 1), GroupProp(kB, 0), Counter(kC, 0)}));
    xGroupSetup(G());
    xEnt* enabled = Find<xEnt>(kA);
    xEnt* disabled = Find<xEnt>(kB);
    for (const Case& c : cases) {
        SCOPED_TRACE(Ev(c.event));
        // Done outside the recorded part, so that showing or hiding the entities here cannot add
        // lines to the log.
        for (xEnt* ent : {enabled, disabled}) c.visibleBefore ? xEntShow(ent) : xEntHide(ent);
        const std::vector<std::string> lines = EventsOf([&] { zEntEvent(G(), c.event, nullptr); });
        EXPECT_EQ(enabled->IsVisible(), c.enabledItemVisible);
        EXPECT_EQ(disabled->IsVisible(), c.visibleBefore) << "a disabled entity keeps its visibility";
        // Only the counter receives the event from the group. The enabled entity changes without a
        // line of its own, and the disabled one is passed over.
        EXPECT_EQ(lines, (std::vector<std::string>{Line(0, kGroup, Ev(c.event)), Line(0, kC, Ev(c.event))}));
    }
}

TEST_F(xGroupTest, ItemsNeverFireLinksThatCheckTheSender) {
    // The link on A accepts only kSender as the sender. The group passes events on with none, so A
    // counts the increment but its link to B stays silent.
    ASSERT_TRUE(LoadRecords({Group(kGroup, 1, 0, {kA}), Counter(kA, 0, {Link("CountIs", "Increment", kB, "s16 1\n  pad 2", "", kSender)}),
                             Counter(kB, 0), Counter(kSender, 0)}));
    xGroupSetup(G());
    Increment(G());
    EXPECT_EQ(Count(kA), 1);
    EXPECT_EQ(Count(kB), 0);
}

TEST_F(xGroupTest, ResetTakesTheRecordsFlagsAndReachesEveryItem) {
    ASSERT_TRUE(LoadGroupOfThree(0));
    for (uint64_t item : {kA, kB, kC}) Increment(Find<xCounter>(item));
    // The extra bit 0x100 is in neither the record nor the kept flags, so the reset must drop it.
    G()->baseFlags = static_cast<uint16_t>(kBaseEnabled | kBaseKeptOnReset | 0x100);
    zEntEvent(G(), kEventReset, nullptr);
    // Enabled comes from the record, the kept flag survives, and the reset puts the initialised
    // and group marks back.
    EXPECT_EQ(G()->baseFlags, kBaseEnabled | kBaseKeptOnReset | kBaseInitialised | kBaseIsGroup);
    for (uint64_t item : {kA, kB, kC}) EXPECT_EQ(Count(item), 0) << item;
}

TEST_F(xGroupTest, DebugResetResolvesTheItemsAgainAndPassesNothingOn) {
    ASSERT_TRUE(LoadRecords({Group(kGroup, 2, 0, {kA, kB}), Counter(kA, 0), Counter(kB, 0)}));
    xGroup* g = G();
    EXPECT_EQ(g->flg_group, 0);
    // xGroupSetup is deliberately not called in this case: asking for an item resolves the list
    // when that has not happened yet.
    EXPECT_EQ(xGroupGetItemPtr(g, 1), Find(kB)) << "the first use resolves the items";
    EXPECT_EQ(g->flg_group, kGroupResolved | kGroupFoundObject);
    Increment(Find<xCounter>(kA));
    // Out of range for two items, so the 0 found afterwards must come from the debug reset.
    g->last_index = 5;
    const std::vector<std::string> lines = EventsOf([&] { zEntEvent(g, kEventDebugReset, nullptr); });
    EXPECT_EQ(lines.size(), 1u) << "only the group itself";
    EXPECT_EQ(g->last_index, 0u);
    EXPECT_EQ(g->flg_group, kGroupResolved | kGroupFoundObject);
    // Still 1, because the reset stopped at the group. An ordinary Reset would have set the
    // counter back to 0.
    EXPECT_EQ(Count(kA), 1);
    EXPECT_EQ(xGroupGetCount(g), 2);
    EXPECT_EQ(xGroupGetCount(nullptr), 0);
}

TEST_F(xGroupTest, ItemsOfAssetDataOrNothingAreSkippedAndReported) {
    // Must be on before the scene loads, since resolving the items writes the message checked
    // below.
    Host::GetHarness().SetCapture(true);
    // 0x99 is a record that makes no object and 0x77 has no record at all. They stand between two
    // counters to show that the items after a gap are still reached.
    ASSERT_TRUE(LoadRecords({Group(kGroup, 4, 0, {kA, 0x99, 0x77, kB}), Counter(kA, 0), Counter(kB, 0), {0x99, "RawAsset", 0, "", "", {}, ""}}));
    xGroup* g = G();
    xGroupSetup(g);
    EXPECT_EQ(g->flg_group, kGroupResolved | kGroupFoundObject | kGroupFoundAssetOnly);
    EXPECT_EQ(xGroupGetItemPtr(g, 1), nullptr) << "asset data is no object";
    EXPECT_EQ(xGroupGetItemPtr(g, 2), nullptr) << "found nowhere";
    Increment(g);
    EXPECT_EQ(Count(kA), 1);
    EXPECT_EQ(Count(kB), 1);
    EXPECT_NE(std::string(Host::GetHarness().Captured()).find("item 1 (0x0000000000000099) is asset data"), std::string::npos);
    Host::GetHarness().SetCapture(false);
}

TEST_F(xGroupTest, AGroupWhoseItemsRunPastItsBlobIsRefused) {
    struct Case {
        int count;
        size_t ids;
        bool made;
    };
    // A group is made only if its blob holds as many ids as the count says: a count of 3 with two
    // ids is refused, and so is 1 with none. A count of 0 without ids is valid.
    const Case cases[] = {{2, 2, true}, {3, 2, false}, {0xFFFF, 1, false}, {0, 0, true}, {1, 0, false}};
    std::string description;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The same item may appear more than once, since only the size of the list matters here.
        std::vector<uint64_t> items(cases[i].ids, kA);
        description += Describe(Group(0x100 + i, cases[i].count, 0, items));
    }
    Host::GetHarness().SetCapture(true);
    // The load succeeds although three of the groups are refused; a bad record drops its own
    // object and leaves the rest of the scene.
    ASSERT_TRUE(LoadScene("domain logic\nparcel P\n" + description + Describe(Counter(kA, 0))));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Find(0x100 + i) != nullptr, cases[i].made) << cases[i].count;
    EXPECT_NE(std::string(Host::GetHarness().Captured()).find("the record and its items do not fit"), std::string::npos);
    Host::GetHarness().SetCapture(false);
    // 0x103 is the case with a count of 0, so even index 0 is out of range.
    EXPECT_EQ(xGroupGetItemPtr(G(0x103), 0), nullptr) << "no items, no table";
}

TEST_F(xGroupTest, SaveWritesOneBitAndLoadKeepsTheGroupMark) {
    ASSERT_TRUE(LoadRecords({Group(kGroup, 0, 0, {}), Group(0x11, 0, 0, {}, {}, 0)}));
    // The serial storage has to exist before the first xSerial is given a client.
    ASSERT_EQ(xSerialStartup(80, g_xser_sizeinfo), 1);
    xSerial out;
    out.setClient(xSerialMakeId("JU01"));
    xGroupSave(G(), &out);
    EXPECT_EQ(out.bittally, 1);
    // A second serial with the same client id reads from the start, and so finds the bit that the
    // first one wrote.
    xSerial in;
    in.setClient(xSerialMakeId("JU01"));
    xGroup* other = G(0x11);
    // Cleared so that both flags seen after the load come from it: enabled from the saved bit, and
    // the group mark, which is not saved and has to be set again.
    other->baseFlags = 0;
    xGroupLoad(other, &in);
    EXPECT_EQ(other->baseFlags, kBaseEnabled | kBaseIsGroup);
    xSerialShutdown();
}

} // namespace
