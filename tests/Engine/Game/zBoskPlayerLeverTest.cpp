// The dog's lever: the lever told at the pull that the dog is ready and, exactly once per action,
// that the pull is done, when he lets go or when a hit cuts short a pull that had begun; nothing
// before the pull and nothing without a lever.
#include "Engine/Game/zBoskPlayerLever.h"

#include "Engine/Game/zBoskLever.h"
#include "zBoskPlayerTestSupport.h"

#include <algorithm>

namespace {

constexpr uint32_t kLeverPulled = 0x0FD29D39;
// User flags of the three states: reaching in, the pull ("BoskLever01"), letting go.
constexpr uint32_t kLeverInFlags = 0, kLeverPullFlags = 0x4000, kLeverOutFlags = 0x8000;

class zBoskPlayerLeverTest : public BoskActionTest {
protected:
    void SetUp() override {
        BoskActionTest::SetUp();
        lever_.baseFlags |= kBaseEnabled;
        Overhear(lever_);
        leverAction_ = OwnAction<zBoskPlayerLever>(0x2A);
    }
    // The lever links the dog and is the active device; the action begins.
    void StartPull() {
        p_.leverLink = &lever_;
        p_.interactionManager.currentInteraction = &lever_;
        p_.interactionManager.state = eInteractionStateActive;
        Playing(leverAction_, kLeverInFlags);
        leverAction_->Begin();
    }
    void Frame(uint32_t userFlags) {
        state_.UserFlags = userFlags;
        leverAction_->Move(nullptr, 1.0f / 60.0f, &frame_);
    }
    size_t Pulled() { return static_cast<size_t>(std::count(heard_.begin(), heard_.end(), BoskHeardEvent{&p_, kLeverPulled})); }

    zBoskLever lever_;
    zBoskPlayerLever* leverAction_ = nullptr;
};

TEST_F(zBoskPlayerLeverTest, HeEntersAtAnActiveDogLever) {
    p_.interactionManager.currentInteraction = &lever_;
    p_.interactionManager.state = eInteractionStateActive;
    EXPECT_TRUE(Ask(zVYRNPlayerInterAction::anStartInteractionCheck, leverAction_));
    p_.interactionManager.state = eInteractionStateMoveTo;
    EXPECT_FALSE(Ask(zVYRNPlayerInterAction::anStartInteractionCheck, leverAction_));
}

TEST_F(zBoskPlayerLeverTest, TheLeverHearsThePullOnceAsItBeginsAndOnceAsItIsDoneOrCutShort) {
    struct Case {
        const char* name;
        std::vector<uint32_t> frames; // the states he plays, a frame each, before the action ends
        bool ready;
        size_t pulled;
    };
    const Case cases[] = {
        {"in, pull, out", {kLeverInFlags, kLeverInFlags, kLeverPullFlags, kLeverPullFlags, kLeverOutFlags, kLeverOutFlags}, true, 1},
        {"hit during the pull", {kLeverInFlags, kLeverPullFlags, kLeverPullFlags}, true, 1},
        {"hit while reaching in", {kLeverInFlags, kLeverInFlags}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard_.clear();
        lever_.boskReady = false;
        lever_.icon.Reset();
        StartPull();
        for (uint32_t flags : c.frames) Frame(flags);
        leverAction_->End();
        EXPECT_EQ(lever_.boskReady, c.ready);
        EXPECT_EQ(Pulled(), c.pulled);
        EXPECT_EQ(heard_.size(), c.pulled);
        EXPECT_EQ(lever_.icon.state, c.pulled ? eFadeState_Dead : eFadeState_Off);
        EXPECT_EQ(p_.leverLink, nullptr);
        EXPECT_EQ(p_.interactionManager.currentInteraction, nullptr);
    }
}

TEST_F(zBoskPlayerLeverTest, ThePullReportedAsHeLetsGoIsNotReportedAgainAtTheEnd) {
    StartPull();
    Frame(kLeverPullFlags);
    Frame(kLeverOutFlags);
    EXPECT_EQ(Pulled(), 1u);
    leverAction_->End();
    EXPECT_EQ(Pulled(), 1u);
}

TEST_F(zBoskPlayerLeverTest, WithoutALeverOrWithItsLinkClearedMidPullNothingIsToldAndHeStandsFreeAtTheEnd) {
    StartPull();
    p_.leverLink = nullptr; // never linked
    for (uint32_t flags : {kLeverInFlags, kLeverPullFlags, kLeverOutFlags}) Frame(flags);
    p_.zPlayerFlags &= ~kPlayerFlagFloorReady;
    p_.fallingTime = 1.0f;
    leverAction_->End();
    EXPECT_TRUE(heard_.empty());
    EXPECT_FALSE(lever_.boskReady);
    EXPECT_TRUE(p_.zPlayerFlags & kPlayerFlagFloorReady);
    EXPECT_EQ(p_.fallingTime, 0.0f);
    // Cleared after the pull began: the lever was told it began, and hears nothing more.
    StartPull();
    Frame(kLeverPullFlags);
    p_.leverLink = nullptr;
    Frame(kLeverOutFlags);
    leverAction_->End();
    EXPECT_TRUE(lever_.boskReady);
    EXPECT_TRUE(heard_.empty());
}

TEST_F(zBoskPlayerLeverTest, HeStandsStillThroughThePull) {
    frame_.vel = {2.0f, -1.0f, 3.0f};
    StartPull();
    EXPECT_EQ(frame_.vel.x, 0.0f);
    EXPECT_EQ(frame_.vel.z, 0.0f);
    frame_.dpos = {0.0f, 0.0f, 0.0f};
    Frame(kLeverPullFlags);
    EXPECT_EQ(frame_.dpos.x, 0.0f);
    EXPECT_EQ(frame_.dpos.z, 0.0f);
}

} // namespace
