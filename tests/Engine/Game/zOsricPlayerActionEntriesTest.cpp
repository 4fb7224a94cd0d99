/*
 * The tests here pin down which special actions the old man may start from each of his states, in
 * what order they are tried, and which of his states lead into a cane swing. Expected entries are
 * built as text lines and compared whole with what each action requests, so a wrong id, source,
 * priority or position shows up as a difference. The later tests go through the finished table:
 * they add the transitions of some actions, then walk the list of a source state. Adding them must
 * come first, since those lists are what the tests read.
 */
#include "Engine/Game/zOsricPlayerActionAir.h"
#include "Engine/Game/zOsricPlayerActionIdle.h"
#include "Engine/Game/zOsricPlayerActionLocomotion.h"
#include "Engine/Game/zOsricPlayerActionMelee.h"
#include "zOsricPlayerActionTestSupport.h"

#include <gtest/gtest.h>

namespace {

// What he may start from a state: standard entries, the ragdoll fall at 1101, his own at 1000.
std::vector<std::string> Entries(const char* source, std::initializer_list<int> standard, bool ragdoll, std::initializer_list<int> own) {
    // Position counts, because the vectors are compared element by element. For "Fall*" the lines
    // run 29, 27, 30, 33, 35, with 27 carrying priority 1101 and the others 1000.
    std::vector<std::string> lines;
    auto add = [&](int id, int priority) {
        char line[96];
        std::snprintf(line, sizeof line, "%02x %s %d 0.15 0", id, source, priority);
        lines.emplace_back(line);
    };
    for (int id : standard) add(id, 1000);
    if (ragdoll) add(0x27, 1101);
    for (int id : own) add(id, 1000);
    return lines;
}

// Each list is initialised straight from braces at namespace scope, so its backing array lives as
// long as the list itself and may be passed around by value.
const std::initializer_list<int> kGroundStandard = {0x28, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E};
const std::initializer_list<int> kGroundOwn = {0x2F, 0x31, 0x32, 0x34, 0x35, 0x36, 0x37};
const std::initializer_list<int> kAirOwn = {0x30, 0x33, 0x35};

class zOsricPlayerActionEntriesTest : public OsricActionTest {
protected:
    void SetUp() override {
        OsricActionTest::SetUp();
        Table({&idle_, &walk_, &run_, &jump_, &aiJump_, &fall_, &land_, &melee_});
    }
    std::vector<std::string> EntriesOf(zPlayerAction& action) { return RequestsOf(action, 0x27); }

    zOsricPlayerIdle idle_;
    zOsricPlayerWalk walk_;
    zOsricPlayerRun run_;
    zOsricPlayerJump jump_;
    zOsricPlayerAIJump aiJump_;
    zOsricPlayerFall fall_;
    zOsricPlayerLand land_;
    zOsricPlayerMelee melee_;
};

TEST_F(zOsricPlayerActionEntriesTest, EachStateFamilyOffersItsSpecialActionsInColumnOrder) {
    struct Case {
        zPlayerAction* action;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {&idle_, Entries("Idle*", kGroundStandard, true, kGroundOwn)},
        {&walk_, Entries("Walk*", kGroundStandard, true, kGroundOwn)},
        {&run_, Entries("Run*", kGroundStandard, true, kGroundOwn)},
        {&jump_, Entries("Jump*", {0x29}, true, kAirOwn)},
        {&aiJump_, Entries("AIJump*", {0x29}, false, kAirOwn)},
        {&fall_, Entries("Fall*", {0x29}, true, kAirOwn)},
        {&land_, Entries("Land*", {}, true, kGroundOwn)},
    };
    for (const Case& c : cases) EXPECT_EQ(EntriesOf(*c.action), c.expected) << "action " << c.action->GetID();
}

TEST_F(zOsricPlayerActionEntriesTest, TheRagdollFallIsTriedBeforeEverySpecialActionOfItsState) {
    // A braced list needs one element type, hence the casts to the shared base.
    for (zPlayerAction* a : {static_cast<zPlayerAction*>(&walk_), static_cast<zPlayerAction*>(&fall_)}) a->AddActionTransitions(table_);
    for (const char* source : {"Walk01", "FallIdle01"}) {
        std::vector<std::string> specials;
        ASSERT_NE(State(source), nullptr) << source;
        // The walk keeps the order of the list, so the front of specials is the first special
        // action reached from that state.
        for (const xAnimTransitionList* l = State(source)->List; l; l = l->Next)
            if (std::string(l->T->Dest->Name).rfind("Entry", 0) == 0) specials.emplace_back(l->T->Dest->Name);
        // Calling front() on an empty vector is undefined, so an empty result has to end the test
        // here.
        ASSERT_FALSE(specials.empty()) << source;
        EXPECT_EQ(specials.front(), "Entry27") << source;
    }
}

TEST_F(zOsricPlayerActionEntriesTest, WalkingRunningAndLandingSwingTheCaneOnTheMove) {
    for (zPlayerAction* a : {static_cast<zPlayerAction*>(&walk_), static_cast<zPlayerAction*>(&run_), static_cast<zPlayerAction*>(&land_)})
        a->AddActionTransitions(table_);
    struct Case {
        const char* source;
        const char* dest;
        xAnimTransitionCB check;
    };
    const Case cases[] = {
        {"Walk01", "MeleeMoving", zPlayerMelee::anStartMeleeMovingCheck},
        {"Run01", "MeleeMoving", zPlayerMelee::anStartMeleeMovingCheck},
        {"LandIdle01", "Melee", zPlayerMelee::anStartMeleeCheck},
        {"LandMoving01", "MeleeMoving", zPlayerMelee::anStartMeleeCheck},
    };
    for (const Case& c : cases) {
        ASSERT_NE(State(c.source), nullptr) << c.source;
        bool found = false;
        // One transition must meet all three conditions at once; a right destination with another
        // check does not count. Both landing states expect anStartMeleeCheck, even where the
        // destination is "MeleeMoving".
        for (const xAnimTransitionList* l = State(c.source)->List; l; l = l->Next)
            found = found || (std::string(l->T->Dest->Name) == c.dest && l->T->EntryConditional == c.check && l->T->BlendRecip > 0.0f);
        EXPECT_TRUE(found) << c.source << " -> " << c.dest;
    }
}

} // namespace
