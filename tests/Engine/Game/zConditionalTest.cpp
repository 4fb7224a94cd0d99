/*
 * Checks conditionals by loading small scenes written as text records, sending them events and
 * comparing what they announce, or by calling zConditional_GetCount directly. In the table-driven
 * cases each row becomes one conditional, with ids counting up from kFirst, and a second loop over
 * the same rows in the same order walks the same ids to match answer to row. The variables read
 * global state such as scene id, language, settings, tags, party and inventory, which the cases
 * set after the load and before the reading. TearDown and CondParty's destructor clear what would
 * outlive a case. The last test walks zVarEntryTable itself and needs no scene.
 */
#include "Engine/Game/zConditional.h"

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Core/x/xTimer.h"
#include "Engine/Game/zCombat.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zSceneLife.h"
#include "Engine/Game/zVarEntry.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"
#include "tests/Engine/Game/zCommonPlayerTestSupport.h"

#include <algorithm>

namespace {

// Row ids count up from here. The objects that rows name lie below, from 0x80 to 0x93, so added
// rows cannot collide with them.
constexpr uint64_t kFirst = 0x100;
constexpr uint64_t kEnabledObject = 0x90;
constexpr uint64_t kDisabledObject = 0x91;
// A conditional with widget 0 names no object. Variables about global state need none, and the
// player variables then read the first player of the party.
constexpr uint64_t kNone = 0;
constexpr uint64_t kCountThree = 0x80;
constexpr uint64_t kCountMinusOne = 0x81;
constexpr uint64_t kTimer175 = 0x82;
constexpr uint64_t kTimerStopped = 0x83;
constexpr uint64_t kTimer40 = 0x84;

// One row makes one conditional: `expression` is the variable's number in the table, `operand` the
// comparison and `value` the right-hand side. {3, COND_EQUAL, 10} asks whether variable 3 equals
// 10.
struct CondRow {
    const char* what;
    uint32_t expression;
    uint32_t operand;
    uint32_t value;
    // Id of the object the variable reads from. An object of the wrong kind, or one not in the
    // scene, still gives an answer: the variable reads 0.
    uint64_t widget;
    bool expectTrue;
};

class ConditionalTest : public LogicTest {
protected:
    // The record's text puts widget first, then value, expression, operand and 4 bytes of padding,
    // 24 bytes in all. The parameters come in another order than the fields, so a change here must
    // keep the two apart. `flags` 1 makes the object enabled, 0 disabled.
    static TestRecord Conditional(uint64_t id, uint32_t expression, uint32_t operand, uint32_t value, uint64_t widget, int flags = 1,
                                  std::vector<TestLink> links = {}) {
        return {id, "Conditional", flags,
                "u64 " + std::to_string(widget) + "\n  u32 " + std::to_string(value) + " " + std::to_string(expression) + " " +
                    std::to_string(operand) + "\n  pad 4",
                "", std::move(links), ""};
    }

    /// Two plain objects a variable can name: an enabled and a disabled conditional.
    static std::vector<TestRecord> NamedObjects() {
        return {Conditional(kEnabledObject, 0, 0, 0, kNone, 1), Conditional(kDisabledObject, 0, 0, 0, kNone, 0)};
    }

    /// Evaluates a conditional; "True", "False" or what else it announced to itself.
    std::string Outcome(uint64_t id) {
        // The trace also holds the incoming event, sent from id 0, and events to other objects.
        // Keeping just the lines whose sender and receiver are both `id` drops those. The rest is
        // joined without a separator, so a conditional that announces "True" and then disables
        // itself yields "TrueDisable param ...".
        const std::vector<std::string> lines = EventsOf([&] { zEntEvent(id, kCondEventEvaluate, nullptr); });
        std::string said;
        for (const std::string& l : lines)
            if (l.rfind(Line(id, id, ""), 0) == 0) said += l.substr(Line(id, id, "").size());
        return said;
    }

    /// Counters with their initial counts, and timers with their start times and no randomness.
    static std::vector<TestRecord> CounterAndTimers() {
        // The 40 second timer is there for its 40000 milliseconds, which do not fit a signed
        // 16-bit count. The one of 5 seconds gets no "Run" from the test that loads it, so its
        // start time must not show up in a reading.
        return {Counter(kCountThree, 3), Counter(kCountMinusOne, -1), Timer(kTimer175, "1.75", "0"), Timer(kTimerStopped, "5", "0"), Timer(kTimer40, "40", "0")};
    }

    // The players' tags outlive a scene (the next scene's load sets them): a case starts with none.
    void SetUp() override {
        // The base set-up runs first and the base tear-down last, so the globals are changed while
        // the scene support is in place.
        LogicTest::SetUp();
        saved_ = g_localEnum;
        std::fill(std::begin(globals.playerTag), std::end(globals.playerTag), 0u);
    }
    void TearDown() override {
        std::fill(std::begin(globals.playerTag), std::end(globals.playerTag), 0u);
        g_localEnum = saved_;
        // Settings and the HUD switch go to their defaults, not to what they held before the test.
        // The language is the one value that is saved and restored.
        globals.settings = zGlobalSettings{};
        globals.enableHUD = false;
        LogicTest::TearDown();
    }

    unsigned short saved_ = 0;
};

TEST_F(ConditionalTest, EvaluateComparesTheVariableAsUnsignedAndAnnouncesTheOutcomeToItself) {
    // Two kinds of missing data are kept apart. A variable that is not in the table gives "False"
    // even when compared for equality with 0, while a known variable whose object cannot supply
    // the value reads 0, so the same comparison gives "True".
    const CondRow rows[] = {
        {"scene letter J of JU01 is 10", 3, COND_EQUAL, 10, kNone, true},
        {"room of JU01 is 1001", 4, COND_EQUAL, 1001, kNone, true},
        {"room of JU01 is not above 1001", 4, COND_GREATER, 1001, kNone, false},
        {"room of JU01 is at most 1001", 4, COND_LESS_OR_EQUAL, 1001, kNone, true},
        {"room of JU01 is below 1002", 4, COND_LESS, 1002, kNone, true},
        {"room of JU01 is at least 1001", 4, COND_GREATER_OR_EQUAL, 1001, kNone, true},
        {"room of JU01 is not 1000", 4, COND_NOT_EQUAL, 1000, kNone, true},
        {"no player tag (0xFFFFFFFF) is above 5: unsigned", 14, COND_GREATER, 5, kNone, true},
        {"no player tag is not below 0", 14, COND_LESS, 0, kNone, false},
        {"operator 7 is always false", 17, 7, 1, kNone, false},
        {"operator 6 is always false", 17, 6, 1, kNone, false},
        {"variable 20 is not in the table", 20, COND_EQUAL, 0, kNone, false},
        {"variable 0 is the table's end, not a row", 0, COND_EQUAL, 0, kNone, false},
        {"variable 71 is past the table", 71, COND_EQUAL, 0, kNone, false},
        {"an enabled object is enabled", 6, COND_EQUAL, 1, kEnabledObject, true},
        {"a disabled object is not", 6, COND_EQUAL, 0, kDisabledObject, true},
        {"an object not in the scene is not enabled", 6, COND_EQUAL, 0, 0x7777, true},
        {"English (UK) passes the English test", 42, COND_EQUAL, 1, kNone, true},
        {"English videos are shown", 16, COND_EQUAL, 1, kNone, true},
        {"English (UK) is not German", 46, COND_EQUAL, 0, kNone, true},
        {"subtitles on by bit 0", 2, COND_EQUAL, 1, kNone, true},
        {"vibration off: bit 0 of 2 is clear", 1, COND_EQUAL, 0, kNone, true},
        {"JU01 is not the menu", 10, COND_EQUAL, 0, kNone, true},
        {"hints follow the HUD setting", 19, COND_EQUAL, 1, kNone, true},
        {"demo type 0", 11, COND_EQUAL, 0, kNone, true},
        {"counter value of a conditional reads 0", 5, COND_EQUAL, 0, kEnabledObject, true},
        {"timer seconds of a conditional read 0", 8, COND_EQUAL, 0, kEnabledObject, true},
        {"timer milliseconds of a conditional read 0", 9, COND_EQUAL, 0, kEnabledObject, true},
        {"reference test of a conditional reads 0", 12, COND_EQUAL, 0, kEnabledObject, true},
        {"minigame cheat of a conditional reads 0", 37, COND_EQUAL, 0, kEnabledObject, true},
        {"falling, naming a non-player, reads 0", 26, COND_EQUAL, 0, kEnabledObject, true},
        {"falling, with no player in the party, reads 0", 26, COND_EQUAL, 0, kNone, true},
    };
    std::vector<TestRecord> records = NamedObjects();
    uint64_t id = kFirst;
    for (const CondRow& r : rows) records.push_back(Conditional(id++, r.expression, r.operand, r.value, r.widget));
    ASSERT_TRUE(LoadRecords(records));
    globals.sceneCur->sceneID = zSceneIdOf("JU01");
    // 0x809 is English (UK). Its primary language, the low ten bits, is 0x009, the same as for
    // 0x409, so the English test passes; German would be 0x007.
    g_localEnum = 0x809;
    // Values other than 0 and 1 show that bit 0 alone counts: 3 has it set and reads 1, 2 has it
    // clear and reads 0 although it is not zero.
    globals.settings.option_subtitles = 3;
    globals.settings.option_vibration[0] = 2;
    globals.enableHUD = true;

    id = kFirst;
    for (const CondRow& r : rows) EXPECT_EQ(Outcome(id++), r.expectTrue ? "True" : "False") << r.what;
}


TEST_F(ConditionalTest, CountersAndTimersReadTheirCountAndTheTimeLeftOfARunningTimer) {
    // The signed count is widened to 32 bits before the unsigned comparison, so -1 becomes
    // 0xFFFFFFFF and passes "at least 3". Variable 37 does not follow that reading: it gives 0 for
    // the same counter. Seconds are cut off, not rounded: 1.75 reads 1.
    const CondRow rows[] = {
        {"count 3 is at least 3", 5, COND_GREATER_OR_EQUAL, 3, kCountThree, true},
        {"count -1 is at least 3: it compares as 0xFFFFFFFF", 5, COND_GREATER_OR_EQUAL, 3, kCountMinusOne, true},
        {"count -1 reads 0xFFFFFFFF", 5, COND_EQUAL, 0xFFFFFFFF, kCountMinusOne, true},
        {"count 3 unlocks the minigames", 37, COND_EQUAL, 1, kCountThree, true},
        {"count -1 does not", 37, COND_EQUAL, 0, kCountMinusOne, true},
        {"1.75 seconds left read 1", 8, COND_EQUAL, 1, kTimer175, true},
        {"1.75 seconds left read 1750 ms", 9, COND_EQUAL, 1750, kTimer175, true},
        {"a stopped timer reads 0 seconds", 8, COND_EQUAL, 0, kTimerStopped, true},
        {"a stopped timer reads 0 ms", 9, COND_EQUAL, 0, kTimerStopped, true},
        {"a timer read as a counter reads 0", 5, COND_EQUAL, 0, kTimer175, true},
        {"a counter read as a timer reads 0", 8, COND_EQUAL, 0, kCountThree, true},
        {"a counter read as a reference reads 0", 12, COND_EQUAL, 0, kCountThree, true},
    };
    std::vector<TestRecord> records = CounterAndTimers();
    uint64_t id = kFirst;
    for (const CondRow& r : rows) records.push_back(Conditional(id++, r.expression, r.operand, r.value, r.widget));
    // One more conditional behind the rows. After the loop over the rows `id` stands on it again,
    // which the last expectation relies on.
    records.push_back(Conditional(id, 9, COND_EQUAL, 0, kTimer40));
    ASSERT_TRUE(LoadRecords(records));
    // kTimerStopped is left out on purpose of its rows: a timer that never got "Run" reads 0,
    // whatever its start time.
    for (uint64_t timer : {kTimer175, kTimer40}) zEntEvent(timer, kEventRun, nullptr);
    ASSERT_EQ(Find<xTimer>(kTimer175)->secondsLeft, 1.75f);

    id = kFirst;
    for (const CondRow& r : rows) EXPECT_EQ(Outcome(id++), r.expectTrue ? "True" : "False") << r.what;
    // 40000 ms: its low 16 bits read as a signed count are -25536 (0x9C40).
    EXPECT_EQ(EventsOf([&] { zEntEvent(id, kCondEventEvaluateCounterValue, nullptr); }).at(1), Line(id, id, "CountIs param 0x9C400000"));
}

TEST_F(ConditionalTest, FixedVariablesAlwaysReadTheSame) {
    // Variables that read 1 are compared with 1 and those that read 0 with 0, so every conditional
    // of this test has to answer "True".
    const uint32_t alwaysTrue[] = {17, 18};
    const uint32_t alwaysFalse[] = {32, 33, 34, 35, 36, 38, 39, 40, 41, 60, 61, 62, 67, 69};
    std::vector<TestRecord> records;
    uint64_t id = kFirst;
    for (uint32_t v : alwaysTrue) records.push_back(Conditional(id++, v, COND_EQUAL, 1, kNone));
    for (uint32_t v : alwaysFalse) records.push_back(Conditional(id++, v, COND_EQUAL, 0, kNone));
    ASSERT_TRUE(LoadRecords(records));
    // `id` is one past the last conditional here and bounds the loop. The message prints ids in
    // decimal: 258 is the third variable listed, 32.
    for (uint64_t each = kFirst; each < id; ++each) EXPECT_EQ(Outcome(each), "True") << "variable of conditional " << each;
}

TEST_F(ConditionalTest, LanguageVariablesTestTheFullIdOrItsPrimaryLanguage) {
    // Each row sets a full language id, sublanguage included. 0x0C09 and 0x0409 share the low ten
    // bits 0x009 and both pass variable 42, 0x0407 has 0x007 and does not, and an id of 0 is not
    // taken for English.
    struct Row {
        uint16_t language;
        uint32_t variable;
        bool passes;
    } rows[] = {
        {0x0009, 42, true},  {0x0409, 42, true},  {0x0C09, 42, true},  {0x0407, 42, false}, {0x0411, 43, true},
        {0x0412, 44, true},  {0x0413, 45, true},  {0x0407, 46, true},  {0x0804, 47, true},  {0x0406, 48, true},
        {0x040B, 49, true},  {0x040C, 50, true},  {0x0408, 51, true},  {0x0410, 52, true},  {0x0414, 53, true},
        {0x0415, 54, true},  {0x0416, 55, true},  {0x0419, 56, true},  {0x040A, 57, true},  {0x041D, 58, true},
        {0x0422, 59, true},  {0x0422, 56, false}, {0x0000, 42, false},
    };
    std::vector<TestRecord> records;
    uint64_t id = kFirst;
    for (const Row& r : rows) records.push_back(Conditional(id++, r.variable, COND_EQUAL, 1, kNone));
    ASSERT_TRUE(LoadRecords(records));
    id = kFirst;
    for (const Row& r : rows) {
        // One load serves all rows, because the language is read at each evaluation and not kept
        // from the load.
        g_localEnum = r.language;
        EXPECT_EQ(Outcome(id++), r.passes ? "True" : "False") << "language " << r.language << " variable " << r.variable;
    }
}

TEST_F(ConditionalTest, EvaluateCounterValueAnnouncesTheLowSixteenBitsAsASignedCount) {
    // "Count Is" links test the value: only the link whose record holds the count fires.
    ASSERT_TRUE(LoadRecords({Conditional(kEnabledObject, 0, 0, 0, kNone),
                             Conditional(kFirst, 4, COND_EQUAL, 0, kNone, 1,
                                         {Link("CountIs", "Enable", kEnabledObject, "", "s16 1000\n  pad 2", 0, true),
                                          Link("CountIs", "Disable", kEnabledObject, "", "s16 1001\n  pad 2", 0, true)}),
                             Conditional(kFirst + 1, 14, COND_EQUAL, 0, kNone), Conditional(kFirst + 2, 20, COND_EQUAL, 0, kNone)}));
    globals.sceneCur->sceneID = zSceneIdOf("JU01");

    EXPECT_EQ(EventsOf([] { zEntEvent(kFirst, kCondEventEvaluateCounterValue, nullptr); }),
              (std::vector<std::string>{Line(0, kFirst, "EvaluateCounterValue"), Line(kFirst, kFirst, "CountIs param 0x03E90000"),
                                        Line(kFirst, kEnabledObject, "Disable param 0x00000000 link 1 ignored")}));
    // The trace marks the "Disable" as ignored, yet the object ends up disabled. The mark
    // therefore does not tell whether the enabled state changed.
    EXPECT_FALSE(Find(kEnabledObject)->IsEnabled());
    // No player tag: 0xFFFFFFFF, whose low half reads as -1; no variable: 0.
    const auto countOf = [this](uint64_t id) {
        return EventsOf([&] { zEntEvent(id, kCondEventEvaluateCounterValue, nullptr); }).at(1);
    };
    EXPECT_EQ(countOf(kFirst + 1), Line(kFirst + 1, kFirst + 1, "CountIs param 0xFFFF0000"));
    EXPECT_EQ(countOf(kFirst + 2), Line(kFirst + 2, kFirst + 2, "CountIs param 0x00000000"));
}

TEST_F(ConditionalTest, ADisabledConditionalAnswersNothingAndAResetTakesTheRecordsFlagsAgain) {
    ASSERT_TRUE(LoadRecords({Conditional(kFirst, 17, COND_EQUAL, 1, kNone, 1, {Link("True", "Disable", kFirst)})}));
    // Its own "True" link disables it: afterwards it ignores "Evaluate".
    EXPECT_EQ(Outcome(kFirst), "TrueDisable param 0x00000000 link 0 ignored");
    // A single line comes back, the incoming event itself: with the conditional disabled there is
    // neither a "True" nor a "False".
    EXPECT_EQ(EventsOf([] { zEntEvent(kFirst, kCondEventEvaluate, nullptr); }), (std::vector<std::string>{Line(0, kFirst, "Evaluate ignored")}));
    // "Reset" does not reach a disabled conditional; DebugReset does, and the record says enabled.
    zEntEvent(kFirst, kCondEventReset, nullptr);
    EXPECT_FALSE(Find(kFirst)->IsEnabled());
    zEntEvent(kFirst, kEventDebugReset, nullptr);
    EXPECT_TRUE(Find(kFirst)->IsEnabled());
    // The same answer as the first time: the reset brought back the enabled state, and the link
    // still fires and disables the conditional once more.
    EXPECT_EQ(Outcome(kFirst), "TrueDisable param 0x00000000 link 0 ignored");
}

TEST_F(ConditionalTest, GetCountReadsTheVariableAfreshAndZeroWithoutOne) {
    // Variable 22 lies in a gap of the table, so the second conditional loads with a null
    // `varEntry` and its count is 0. The letter count runs from 1 for A to 26 for Z, and a small
    // "a" counts as A.
    ASSERT_TRUE(LoadRecords({Conditional(kFirst, 3, COND_EQUAL, 0, kNone), Conditional(kFirst + 1, 22, COND_EQUAL, 0, kNone)}));
    auto* letter = Find<zConditional>(kFirst);
    globals.sceneCur->sceneID = zSceneIdOf("ab01");
    EXPECT_EQ(zConditional_GetCount(letter), 1u);
    globals.sceneCur->sceneID = zSceneIdOf("ZZ01");
    EXPECT_EQ(zConditional_GetCount(letter), 26u);
    EXPECT_EQ(zConditional_GetCount(Find<zConditional>(kFirst + 1)), 0u);
    EXPECT_EQ(Find<zConditional>(kFirst + 1)->varEntry, nullptr);
}

/// The party the player variables read: two players, the first listed alone unless a case adds the
/// second; an action, health and an AI pad a case may give them.
struct CondParty {
    // Starts from an empty party and inventory, then lists the first player. `zPlayer::inventory`
    // is static, one for all players, so it has to be cleared here as well.
    CondParty() {
        globals.players = zPlayerContainer{};
        globals.players.playerArray[0] = &players[0];
        globals.players.numPlayers = 1;
        zPlayer::inventory = zPlayerInventory{};
        std::fill(std::begin(globals.playerTag), std::end(globals.playerTag), 0u);
    }
    // The global party holds pointers into this object and must be emptied before the members go.
    ~CondParty() {
        globals.players = zPlayerContainer{};
        zPlayer::inventory = zPlayerInventory{};
        std::fill(std::begin(globals.playerTag), std::end(globals.playerTag), 0u);
    }
    void Acting(uint32_t id) {
        action.id = id;
        players[0].actionManager.currentAction = &action;
    }
    void Health(float hp) {
        combat.currentHitPoints = hp;
        players[0].combat = &combat;
    }
    // The type of the input tells a companion from a person: with `aiPad` attached the pair does
    // not count as co-op.
    void SecondPlayer(bool ai) {
        globals.players.playerArray[1] = &players[1];
        globals.players.numPlayers = 2;
        if (ai) players[1].playerInput = &aiPad;
    }

    IdOnlyAction action;
    zCombat combat;
    zPlayerInputAI aiPad;
    zPlayer players[2];
};

constexpr uint64_t kVisibleProp = 0x92;
constexpr uint64_t kHiddenProp = 0x93;

// A simple object at the origin without a model; `entityFlags` 1 makes it visible.
TestRecord CondProp(uint64_t id, int entityFlags) {
    // The first byte of the fields is the one that varies; the rest is a fixed layout the loader
    // reads in order, padding included.
    return {id, "SimpleObjectOG", 1,
            "u8 " + std::to_string(entityFlags) +
                " 0 0 0 0 0\n  pad 2\n  u64 0\n  f32 0 0 0\n  f32 0 0 0\n  f32 1 1 1\n  pad 12\n  pad 64\n  u64 0\n  pad 84\n  pad 12\n"
                "  u64 0\n  f32 1.0\n  u32 0\n  u8 0 0 0 0",
            "pad 12", {}, ""};
}

TEST_F(ConditionalTest, PlayerPartyAndEntityVariablesReadTheirState) {
    // The test reads the variable with GetCount, so `expected` is its plain value and the
    // comparison written into the records does not matter.
    struct Row {
        const char* what;
        uint32_t variable;
        uint64_t widget;
        void (*arrange)(CondParty&);
        uint32_t expected;
    };
    const auto none = [](CondParty&) {};
    // Rows sit on both sides of the limits: 2 hit points are low and 2.5 are not, action 14 is
    // falling and 15 is not, action 3 is running and 4 is not, 5 items are full and 4 are not.
    const Row rows[] = {
        {"a visible entity", 7, kVisibleProp, none, 1},
        {"a hidden entity", 7, kHiddenProp, none, 0},
        {"an object that is no entity", 7, kEnabledObject, none, 0},
        {"first player tag PLYQ", 14, kNone, [](CondParty&) { globals.playerTag[0] = gPlayerTags[0]; }, 0},
        {"first player tag PLYJ", 14, kNone, [](CondParty&) { globals.playerTag[0] = zSceneIdOf("PLYJ"); }, 1},
        {"first player tag PLYB", 14, kNone, [](CondParty&) { globals.playerTag[0] = zSceneIdOf("PLYB"); }, 5},
        {"a second player's tag does not count", 14, kNone, [](CondParty&) { globals.playerTag[1] = zSceneIdOf("PLYK"); }, 0xFFFFFFFF},
        {"2 hit points are low", 25, kNone, [](CondParty& p) { p.Health(2.0f); }, 1},
        {"1.5 hit points are low", 25, kNone, [](CondParty& p) { p.Health(1.5f); }, 1},
        {"2.5 hit points are not", 25, kNone, [](CondParty& p) { p.Health(2.5f); }, 0},
        {"action 6 is falling", 26, kNone, [](CondParty& p) { p.Acting(6); }, 1},
        {"action 14 is falling", 26, kNone, [](CondParty& p) { p.Acting(14); }, 1},
        {"action 15 is not falling", 26, kNone, [](CondParty& p) { p.Acting(15); }, 0},
        {"action 15 is dashing", 27, kNone, [](CondParty& p) { p.Acting(15); }, 1},
        {"action 0 is idling", 29, kNone, [](CondParty& p) { p.Acting(0); }, 1},
        {"no action is not idling", 29, kNone, none, 0},
        {"action 1 is running", 30, kNone, [](CondParty& p) { p.Acting(1); }, 1},
        {"action 3 is running", 30, kNone, [](CondParty& p) { p.Acting(3); }, 1},
        {"action 4 is not running", 30, kNone, [](CondParty& p) { p.Acting(4); }, 0},
        {"action 4 is slipping", 31, kNone, [](CondParty& p) { p.Acting(4); }, 1},
        {"idling, naming an object that is no player", 29, kEnabledObject, [](CondParty& p) { p.Acting(0); }, 0},
        {"one player is no co-op", 64, kNone, none, 0},
        {"two players, neither the AI", 64, kNone, [](CondParty& p) { p.SecondPlayer(false); }, 1},
        {"two players, the second the AI", 64, kNone, [](CondParty& p) { p.SecondPlayer(true); }, 0},
        {"5 tanks are full", 65, kNone, [](CondParty&) { zPlayer::inventory.numTank = 5; }, 1},
        {"4 tanks are not", 65, kNone, [](CondParty&) { zPlayer::inventory.numTank = 4; }, 0},
        {"5 batteries are full", 66, kNone, [](CondParty&) { zPlayer::inventory.numBattery = 5; }, 1},
        {"5 canteens are full", 68, kNone, [](CondParty&) { zPlayer::inventory.numCanteen = 5; }, 1},
        {"4 canteens are not", 68, kNone, [](CondParty&) { zPlayer::inventory.numCanteen = 4; }, 0},
        {"5 sheets of music are full", 70, kNone, [](CondParty&) { zPlayer::inventory.numSheetMusic = 5; }, 1},
        {"tanks do not fill the batteries", 66, kNone, [](CondParty&) { zPlayer::inventory.numTank = 5; }, 0},
    };
    std::vector<TestRecord> records = NamedObjects();
    records.push_back(CondProp(kVisibleProp, 1));
    records.push_back(CondProp(kHiddenProp, 0));
    uint64_t id = kFirst;
    for (const Row& r : rows) records.push_back(Conditional(id++, r.variable, COND_EQUAL, 0, r.widget));
    ASSERT_TRUE(LoadRecords(records));
    id = kFirst;
    for (const Row& r : rows) {
        // A fresh party for each row: it is destroyed at the end of the pass, so health, action or
        // items of one row cannot reach the next.
        CondParty party;
        r.arrange(party);
        EXPECT_EQ(zConditional_GetCount(Find<zConditional>(id++)), r.expected) << r.what;
    }
}

TEST(zVarEntryTableTest, HoldsVariablesOneToSeventyExceptTwentyToTwentyFourAndTwentyEightThenEnds) {
    uint32_t expected = 1;
    int rows = 0;
    // The table ends at a row with entry 0, so no length is needed. `expected` jumps from 20 to 25
    // and from 28 to 29, which leaves 70 - 5 - 1 = 64 rows and 71 after the last.
    for (const zVarEntry* row = zVarEntryTable; row->entry != 0; ++row, ++rows, ++expected) {
        if (expected == 20) expected = 25;
        if (expected == 28) expected = 29;
        EXPECT_EQ(row->entry, expected);
        EXPECT_NE(row->varCB, nullptr);
        // The lookup must return this very row, which also rules out an earlier row with the same
        // number.
        EXPECT_EQ(zVarEntryFind(expected), row);
    }
    EXPECT_EQ(rows, 64);
    EXPECT_EQ(expected, 71u);
    for (uint32_t unused : {0u, 20u, 24u, 28u, 71u}) EXPECT_EQ(zVarEntryFind(unused), nullptr) << unused;
}

} // namespace
