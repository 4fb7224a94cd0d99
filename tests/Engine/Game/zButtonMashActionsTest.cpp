// The humans' button-mash moves at their devices, played through their animation states: the old
// man's pry and the boy's rope cut open with five presses of the activity button or a shake of the
// remote, fail with four, a one-shot pry point needs none, and the cut plays its three sawing loops.
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zJoryPlayerRopeCut.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zOsricPlayerPry.h"
#include "Engine/Game/zPry.h"
#include "Engine/Game/zRopeCut.h"
#include "Engine/Game/zVyrnWiimoteSoundHelper.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "Platform/Host/Harness.h"
#include "SceneObjectTestSupport.h"
#include "zCommonPlayerTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kMashScript = 0x9200;
constexpr float kMashFrame = 0.1f;

/// The first remote's pad, held by a person, whose shake the test sets.
class MashPad : public TestHumanPad {
public:
    unsigned int GetShakeCount(Zozu::ePad) override { return shakeCount; }
    float GetShakeSpeed(Zozu::ePad, Zozu::ePadShake axis) override { return axis == Zozu::ePadShake_ForwardBack ? shakeSpeed : 0.0f; }
    uint32_t GetPlayerInputPort() override { return 0; }
    unsigned int shakeCount = 0;
    float shakeSpeed = 0.0f;
};

/// A character whose own frame update is not under test.
template <typename Character>
class MashCharacter : public Character {
public:
    void DefaultUpdate(float) override {}
};

/// Stands in "Idle01", from which the action under test is entered by its standard entry.
class MashIdle : public zVYRNPlayerAction {
public:
    explicit MashIdle(uint32_t into) : into_(into) {}
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) override {
        AddActionTransition(table, fromState, "Idle01", nullptr, check, callback, priority, blendTime, flags, userFlags);
    }
    uint32_t GetID() override { return zCommonActionID::Idle; }
    void AddStates(xAnimTable* table) override {
        NewState(table, "Idle01", AnimState_EndLoop, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    }
    void AddActionTransitions(xAnimTable* table) override { manager->AddStandardTransitionsTo(into_, table, "Idle01"); }

private:
    uint32_t into_;
};

/// The character in "Idle01" at an active device of the action's type, with a table of the action
/// under test, the idle and placeholders (every state a one-second file); the device's script is a
/// counter of the scene.
template <typename Character, typename Action, ePlayerName kName>
class MashTest : public PlayerRigTest<MashCharacter<Character>, SceneObjectTest> {
protected:
    using Rig = PlayerRigTest<MashCharacter<Character>, SceneObjectTest>;
    void SetUp() override {
        Rig::SetUp();
        ASSERT_TRUE(this->LoadRecords({{kMashScript, "Counter", 1, "s16 0\n  pad 2", "pad 4", {}, ""}}));
        this->p_.pad = this->p_.playerInput = &pad_;
        this->p_.eName = kName;
        globals.players = {{&this->p_}, 1};
        zVyrnWiimoteSoundHelper::GetInstance()->Reset();
        xAnimTempTransitionInit(16);
        xAnimTempStateInit(16);
        xAnimPoolInit(&pool_, 1, 1, 1, 0);
        zPlayerActionManager& m = this->p_.actionManager;
        m.Init(0x45);
        m.Add(&this->p_, &action_);
        m.Add(&this->p_, &idle_);
        FillWithIdOnlyActions(m, &this->p_, 0x45, placeholders_);
        BuildActionAnimation(m, 72, file_, pool_, this->model_, table_, anim_);
        m.Setup();
        m.Reset();
        xAnimPlaySetState(&anim_->Single[0], xAnimTableGetState(table_, "Idle01"), 0.0f);
        m.SetCurrentAction(&idle_);
    }
    void TearDown() override {
        this->p_.actionManager.Exit();
        zVyrnWiimoteSoundHelper::GetInstance()->Reset();
        Rig::TearDown();
        // The temporary animation pools lie in memory the case gives back: none is left to lend.
        xAnimTempTransitionInit(0);
        xAnimTempStateInit(0);
    }
    /// The device in use, as the manager leaves it once the character stands at it.
    void Use(zInteractionVYRN* device) {
        zInteractionManager& manager = this->p_.interactionManager;
        manager.player = &this->p_;
        manager.currentInteraction = device;
        manager.state = eInteractionStateActive;
        device->Starting();
        device->Start(&this->p_);
    }
    /// One frame: the press (a fresh one, the button up the frame before) or none, the action's
    /// update, then the animation chooses and advances.
    void Frame(bool press) {
        pad_.ClearButtons();
        if (press) pad_.SetButtons(zPlayerInputNS::GAMEACTION_ACTIVITY, true);
        this->p_.actionManager.Update(kMashFrame);
        xAnimPlayChooseTransition(anim_);
        xAnimPlayUpdate(anim_, kMashFrame);
        const char* now = anim_->Single[0].State ? anim_->Single[0].State->Name : "";
        if (played_.empty() || played_.back() != now) played_.push_back(now);
    }
    /// Frames until the idle is back (at most `most`), pressing on every other frame while presses
    /// are left; the states played, in order, as "A B C".
    std::string PlayPressing(int presses, int most) {
        for (int i = 0; i < most; ++i) {
            const bool press = (i % 2 == 1) && presses > 0;
            presses -= press;
            Frame(press);
            if (played_.size() > 1 && played_.back() == "Idle01") break;
        }
        std::string joined;
        for (const std::string& s : played_) joined += (joined.empty() ? "" : " ") + s;
        return joined;
    }

    Action action_;
    MashIdle idle_{Action::kActionID};
    MashPad pad_;
    std::vector<std::unique_ptr<IdOnlyAction>> placeholders_;
    std::vector<std::string> played_;
    xAnimTable* table_ = nullptr;
    xAnimFile file_{};
    xMemPool pool_{};
    xAnimPlay* anim_ = nullptr;
};

class PryMashTest : public MashTest<zOsricPlayer, zOsricPlayerPry, PLAYER_OSRIC> {
protected:
    void SetUp() override {
        MashTest::SetUp();
        record_.Script = kMashScript;
        pry_.asset = &record_;
        pry_.baseFlags |= kBaseEnabled;
        pry_.eventFunc = zInteractionEventCB;
        pry_.Alive = true;
        pry_.id = 0x9201;
        p_.pryPoint = &pry_;
        Use(&pry_);
    }
    Zozu::zPryAsset record_{};
    zPry pry_;
};

class RopeCutMashTest : public MashTest<zJoryPlayer, zJoryPlayerRopeCut, PLAYER_JORY> {
protected:
    void SetUp() override {
        MashTest::SetUp();
        record_.Script = kMashScript;
        cut_.asset = &record_;
        cut_.baseFlags |= kBaseEnabled;
        cut_.eventFunc = zInteractionEventCB;
        cut_.id = 0x9202;
        p_.ropeCutPoint = &cut_;
        Use(&cut_);
    }
    Zozu::zRopeCutAsset record_{};
    zRopeCut cut_;
};

/// The events trace of what the call delivers.
template <typename F>
std::string MashEventsOf(F&& call) {
    testing::internal::CaptureStdout();
    std::fputs("events\n", stdout);
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Events));
    call();
    Host::GetHarness().SetTraces(0);
    return testing::internal::GetCapturedStdout();
}

TEST_F(PryMashTest, FivePressesOrAShakeCountAboveFiveOpenThePointFourFailAndAOneShotPointNeedsNone) {
    struct Case {
        int presses;
        unsigned shakeCount;
        bool oneShot;
        bool opens;
    };
    // The presses all fall in "PryIn01", the first second.
    const Case cases[] = {{5, 0, false, true}, {4, 0, false, false}, {0, 6, false, true}, {0, 5, false, false}, {0, 0, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.presses << " presses, shake count " << c.shakeCount << (c.oneShot ? ", one-shot" : ""));
        record_.OneShot = c.oneShot;
        pad_.shakeCount = c.shakeCount;
        pry_.Alive = true;
        p_.pryPoint = &pry_;
        Use(&pry_);
        played_.clear();
        zVyrnWiimoteSoundHelper::GetInstance()->Reset();
        std::string states;
        const std::string said = MashEventsOf([&] { states = PlayPressing(c.presses, 40); });
        EXPECT_EQ(states, c.opens ? "PryIn01 Pry01 PryOut01 Idle01" : "PryIn01 Pry01 PryFail01 Idle01");
        EXPECT_EQ(pry_.Alive, !c.opens);
        EXPECT_EQ(said.find("0x0000000000009201 0x0000000000009200 Run forced") != std::string::npos, c.opens) << said;
        EXPECT_EQ(zVyrnWiimoteSoundHelper::GetInstance()->Latest(0), c.opens ? ePry : eNoWiimoteSound);
        // Back in the idle, the point is forgotten and stopped, and the old man may try again.
        EXPECT_EQ(p_.actionManager.GetCurrentActionID(), 0u);
        EXPECT_EQ(p_.pryPoint, nullptr);
        EXPECT_EQ(p_.interactionManager.currentInteraction, nullptr);
        EXPECT_FALSE(pry_.starting);
        EXPECT_EQ(action_.numPressed, c.shakeCount > 5 ? 5 : c.presses);
    }
}

TEST_F(PryMashTest, AHitWhilePryingStopsThePointAndForgetsItAllTheSame) {
    Frame(false);
    ASSERT_EQ(p_.actionManager.currentAction, &action_);
    p_.actionManager.SetCurrentAction(&idle_); // as a hit's entry would
    EXPECT_EQ(p_.pryPoint, nullptr);
    EXPECT_EQ(p_.interactionManager.currentInteraction, nullptr);
    EXPECT_TRUE(pry_.Alive);
    EXPECT_TRUE(pry_.iconEnabled);
}

TEST_F(RopeCutMashTest, FivePressesOrOneHardShakeByTheThirdLoopsEndCutTheRopeAndFourFail) {
    struct Case {
        int presses;
        float shakeSpeed;
        bool cuts;
    };
    // The presses all fall in the first second, "RopeCutIn01"; the shake is there throughout.
    const Case cases[] = {{5, 0.0f, true}, {4, 0.0f, false}, {0, 5.01f, true}, {0, 5.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.presses << " presses, shake " << c.shakeSpeed);
        pad_.shakeSpeed = c.shakeSpeed;
        cut_.alive = true;
        cut_.icon.Reset();
        p_.ropeCutPoint = &cut_;
        Use(&cut_);
        played_.clear();
        zVyrnWiimoteSoundHelper::GetInstance()->Reset();
        std::string states;
        const std::string said = MashEventsOf([&] { states = PlayPressing(c.presses, 80); });
        // The loop back into itself shows as one stretch of "RopeCut01": three loops, three seconds.
        EXPECT_EQ(states, c.cuts ? "RopeCutIn01 RopeCut01 RopeCutOut01 Idle01" : "RopeCutIn01 RopeCut01 RopeCutFail01 Idle01");
        EXPECT_EQ(action_.cutLoops, 3);
        EXPECT_EQ(zVyrnWiimoteSoundHelper::GetInstance()->Latest(0), eRopeCut);
        EXPECT_EQ(cut_.alive, !c.cuts);
        EXPECT_EQ(cut_.icon.state, c.cuts ? eFadeState_Dead : eFadeState_Off);
        EXPECT_EQ(said.find("0x0000000000009200 Run\n") != std::string::npos, c.cuts) << "not forced: " << said;
        EXPECT_EQ(said.find("0x0000000000009202 0x8726D545\n") != std::string::npos, c.cuts) << said;
        EXPECT_EQ(p_.ropeCutPoint, nullptr);
        EXPECT_EQ(p_.interactionManager.currentInteraction, nullptr);
    }
}

TEST_F(RopeCutMashTest, TheThreeLoopsLastThreeSecondsWhateverThePressesAndThePromptStopsAtFive) {
    int loopFrames = 0;
    float promptTime = -1.0f;
    for (int i = 0; i < 60; ++i) {
        Frame(i % 2 == 1 && i < 10);
        if (i == 10) promptTime = action_.masher.currentTime;
        loopFrames += played_.back() == "RopeCut01";
        if (played_.back() == "Idle01" && i > 0) break;
    }
    EXPECT_NEAR(loopFrames, 30, 1);
    EXPECT_EQ(action_.numPressed, 5);
    EXPECT_EQ(action_.masher.currentTime, promptTime) << "no prompt once five presses are in";
}

} // namespace
