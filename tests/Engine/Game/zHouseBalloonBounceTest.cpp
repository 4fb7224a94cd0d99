// The house's bounce balloon made from its record through the loading road: its animation table,
// who is offered a bounce and from where, its reset and its events.
#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zHouseBalloonBounce.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zVYRNContextAction.h"
#include "Engine/Game/zVYRNPlayerAction.h"
#include "Platform/Host/Harness.h"
#include "SceneObjectTestSupport.h"
#include "zCommonPlayerTestSupport.h"

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The tests write records as text, load them into a scene, and drive two balloons through set-up,
// presence checks, resets, events and a start. The rig's player p_ is the one entry in the global
// player list, and its hbb pointer shows which balloon has it. Tests that need balloons call Load
// first and stop if it returns null. The animation table test works without loading records.
constexpr uint64_t kBalloon = 0x9601, kOtherBalloon = 0x9602;

// A balloon of radius 3 at (0, 10, 0) with the icon of `iconType`.
TestRecord BalloonRecord(uint64_t id, int iconType = 3) {
    // The text gives typed fields in record order. A u8 followed by pad 3 fills four bytes, so the
    // f32 after it stays aligned. Dropping a pad or a value would shift the fields behind it,
    // among them the centre and radius in "0 10 0  3".
    std::ostringstream d;
    d << "f32 0 0 0\n  u8 1\n  pad 3\n  f32 4\n  u8 " << iconType << "\n  pad 3\n  f32 0 10 0  3\n  pad 8\n  pad 64\n  u64 0 0 0 0";
    return {id, "HouseBalloonBounce", 1, d.str(), "pad 8", {}, ""};
}

class zHouseBalloonBounceTest : public PlayerRigTest<zOsricPlayer, SceneObjectTest> {
protected:
    using Rig = PlayerRigTest<zOsricPlayer, SceneObjectTest>;
    // The rig has to be up before p_ is used. The same 0x45 goes to Init and to the filler, so the
    // ids 6 and 0x30 that Collect looks up both lie inside the action table.
    void SetUp() override {
        Rig::SetUp();
        zPlayerActionManager& m = p_.actionManager;
        m.Init(0x45);
        FillWithIdOnlyActions(m, &p_, 0x45, placeholders_);
        m.contextManager.SceneSetup();
        p_.eName = PLAYER_OSRIC;
        globals.players.playerArray[0] = &p_;
        globals.players.numPlayers = 1;
    }
    // hbb may still point at a balloon of the loaded scene, so it is cleared before the rig and
    // its scene go. The context manager leaves its scene first as well, the reverse of the order
    // in SetUp.
    void TearDown() override {
        p_.hbb = nullptr;
        p_.actionManager.contextManager.SceneExit();
        Rig::TearDown();
    }
    // Both balloons have the same centre and radius and differ in id and icon type, 3 against 0.
    // Returns null when the records do not load.
    zHouseBalloonBounce* Load() {
        if (!LoadRecords({BalloonRecord(kBalloon), BalloonRecord(kOtherBalloon, 0)})) return nullptr;
        Find<zHouseBalloonBounce>(kOtherBalloon)->Setup();
        auto* balloon = Find<zHouseBalloonBounce>(kBalloon);
        balloon->Setup();
        return balloon;
    }
    /// The player at `at` in action `action` while the balloon checks for presence; whether it got
    /// the bounce.
    bool Collect(zHouseBalloonBounce* balloon, const xVec3& at, uint32_t action = 6) {
        // The action is assigned straight from the table, so no transition runs. The presence
        // check has to sit between CollectionBegin and CollectionEnd. hbb is not cleared here, so
        // the tests run their refused cases before the accepted one.
        zPlayerActionManager& m = p_.actionManager;
        m.currentAction = m.actionList[action];
        frame_.mat.pos = at;
        m.contextManager.CollectionBegin();
        balloon->ContextCheckForPresence(&p_);
        m.contextManager.CollectionEnd(&p_);
        return p_.hbb == balloon;
    }

    std::vector<std::unique_ptr<IdOnlyAction>> placeholders_;
};

TEST_F(zHouseBalloonBounceTest, TheTableHasTheIdleAndBounceStatesAndItsThreeTransitions) {
    xAnimTable* table = zHouseBalloonBounce::CreateAnimTable(0x6601);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(zHouseBalloonBounce::CreateAnimTable(0x6601), table) << "one table per set";
    EXPECT_STREQ(table->Name, "HouseBounce");
    ASSERT_NE(table->StateList, nullptr);
    EXPECT_STREQ(table->StateList->Name, "HouseBounceIdle") << "the first state";
    EXPECT_EQ(table->StateList->Flags, 0x10u);
    int transitions = 0;
    for (xAnimTransition* t = table->TransitionList; t; t = t->Next) {
        ++transitions;
        EXPECT_FLOAT_EQ(t->BlendRecip, 1.0f / 0.15f);
        // A transition into idle has no condition and carries flag 0x10. The others have a
        // condition and lack that flag.
        const bool toIdle = std::strcmp(t->Dest->Name, "HouseBounceIdle") == 0;
        EXPECT_EQ(t->ExitConditional == nullptr, toIdle) << t->Dest->Name;
        EXPECT_EQ(t->Flags & 0x10u, toIdle ? 0x10u : 0u) << t->Dest->Name;
    }
    EXPECT_EQ(transitions, 3);
    zHouseBalloonBounce::RemoveAnimTable(0x6601);
    EXPECT_EQ(table->UserContext, nullptr);
}

TEST_F(zHouseBalloonBounceTest, OfferedOnlyFromAboveTheCentreInsideTheSphere) {
    zHouseBalloonBounce* balloon = Load();
    ASSERT_NE(balloon, nullptr);
    // With the centre at height 10 and radius 3, height 9 is inside but 1 below the centre, 13.5
    // is 3.5 away and so outside, and 12 is 2 above and inside.
    EXPECT_FALSE(Collect(balloon, {0.0f, 9.0f, 0.0f})) << "inside but below the centre";
    EXPECT_FALSE(Collect(balloon, {0.0f, 13.5f, 0.0f})) << "above but outside";
    EXPECT_FALSE(Collect(balloon, {0.0f, 12.0f, 0.0f}, 0x30)) << "an action that may not bounce";
    EXPECT_TRUE(Collect(balloon, {0.0f, 12.0f, 0.0f}));
    EXPECT_TRUE(balloon->playBounceAnim);
    EXPECT_EQ(zHouseBalloonBounce::anBounceCheck(nullptr, nullptr, balloon), 1u);
    EXPECT_EQ(zHouseBalloonBounce::anBounceCheck(nullptr, nullptr, balloon), 0u) << "one bounce animation per offer";
}

TEST_F(zHouseBalloonBounceTest, AResetClearsOnlyThePlayersOnThatBalloon) {
    zHouseBalloonBounce* balloon = Load();
    ASSERT_NE(balloon, nullptr);
    auto* other = Find<zHouseBalloonBounce>(kOtherBalloon);
    // hbb is set by hand, so the test depends on Reset alone and not on an offer being accepted.
    p_.hbb = balloon;
    other->Reset();
    EXPECT_EQ(p_.hbb, balloon);
    balloon->Reset();
    EXPECT_EQ(p_.hbb, nullptr);
}

TEST_F(zHouseBalloonBounceTest, TheUnusableResetStopsOffersUntilTheUsableOne) {
    zHouseBalloonBounce* balloon = Load();
    ASSERT_NE(balloon, nullptr);
    balloon->HandleEvent(nullptr, zHouseBalloonBounce::kEventResetUnusable, nullptr);
    // The place and action are the ones accepted in the test above, so the refusal comes from the
    // event.
    EXPECT_FALSE(Collect(balloon, {0.0f, 12.0f, 0.0f}));
    balloon->HandleEvent(nullptr, zHouseBalloonBounce::kEventResetUsable, nullptr);
    EXPECT_TRUE(Collect(balloon, {0.0f, 12.0f, 0.0f}));
}

TEST_F(zHouseBalloonBounceTest, PackagesByCharacterAndTheIconByType) {
    zHouseBalloonBounce* balloon = Load();
    ASSERT_NE(balloon, nullptr);
    // The addresses of three local ints serve as distinct package pointers. They are just
    // compared, so no real package has to be loaded.
    int dog = 0, boy = 0, man = 0;
    balloon->boskBounceAnim = reinterpret_cast<zAnimPackage*>(&dog);
    balloon->joryBounceAnim = reinterpret_cast<zAnimPackage*>(&boy);
    balloon->osricBounceAnim = reinterpret_cast<zAnimPackage*>(&man);
    EXPECT_EQ(balloon->GetAnimPackage(PLAYER_BOSK), reinterpret_cast<zAnimPackage*>(&dog));
    EXPECT_EQ(balloon->GetAnimPackage(PLAYER_OSRIC), reinterpret_cast<zAnimPackage*>(&man));
    EXPECT_EQ(balloon->GetAnimPackage(PLAYER_QUIB), nullptr);
    EXPECT_EQ(balloon->icon.imageNameHash, xStrHash("use_osric_or_jory_reference"));
    EXPECT_EQ(Find<zHouseBalloonBounce>(kOtherBalloon)->icon.imageNameHash, 0u) << "type 0 shows no icon";
}

TEST_F(zHouseBalloonBounceTest, StartFiresTheBounceEventOnItself) {
    zHouseBalloonBounce* balloon = Load();
    ASSERT_NE(balloon, nullptr);
    testing::internal::CaptureStdout();
    // Traces are switched on after the capture starts and off again before the text is read, so
    // the output holds the events of Start and later tests do not inherit the trace setting.
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Events));
    balloon->Start(&p_);
    Host::GetHarness().SetTraces(0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(zHouseBalloonBounce::kEventBounceStart, 0x5981381Fu);
    EXPECT_NE(out.find("event 0x0000000000000000 0x0000000000009601 "), std::string::npos) << out;
    EXPECT_NE(out.find(" forced"), std::string::npos) << out;
    EXPECT_EQ(balloon->player, &p_);
}

} // namespace
