#pragma once
// The old man at the origin facing +z with his whole table, in a running physics world, and the two
// partners he swings on: the boy, hanging in a stand-in of his dangle from a stand-in of his point,
// and the bird, hanging in its own dangle from a point that gives fixed start poses. Their points
// record the events they hear, and the transition tests are asked as the animation player asks them.

#include "Engine/Core/x/xAnim.h"
#include "Engine/Game/zJoryDanglePoint.h"
#include "Engine/Game/zJoryPlayerDangle.h"
#include "Engine/Game/zQuibDanglePoint.h"
#include "Engine/Game/zQuibPlayer.h"
#include "Engine/Game/zQuibPlayerDangle.h"
#include "Engine/Game/zStandInPlayer.h"
#include "Engine/Schema/EntityRecords.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/System/Time.h"
#include "tests/Engine/Game/zCommonPlayerTestSupport.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

/// The events the partners' points heard, as "0xXXXXXXXX".
inline std::vector<std::string>& SwingHeard() {
    static std::vector<std::string> heard;
    return heard;
}

inline void SwingRecordEvent(xBase*, xBase*, unsigned int event, Zozu::EventAny*) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", event);
    SwingHeard().emplace_back(text);
}

/// The boy's dangle: hangs, and takes a swing while `open`.
class SwingBoyDangle : public zJoryPlayerDangle {
public:
    void AddTransitionsFrom(xAnimTable*, const char*, xAnimTransitionCB, xAnimTransitionCB, uint16_t, float, uint32_t, uint32_t,
                            SpecialActions) override {}
    uint32_t GetID() override { return 0x2F; }
    bool CanStartCombo(uint32_t) const override { return open; }
    void AddStates(xAnimTable*) override {}
    void AddActionTransitions(xAnimTable*) override {}
    bool open = true;
};

/// A boy's point whose start direction for the boy is fixed.
class SwingBoyPoint : public zJoryDanglePoint {
public:
    void GetStartDirection(zPlayer*, xVec3& out) override { out = direction; }
    xVec3 direction{1.0f, 0.0f, 0.0f};
};

/// A bird's point with fixed start poses: `position` and `direction` for everybody.
class SwingBirdPoint : public zQuibDanglePoint {
public:
    void GetStartPosition(zPlayer*, xVec3& out) override { out = position; }
    void GetStartDirection(zPlayer*, xVec3& out) override { out = direction; }
    xVec3 position{0.0f, 10.0f, 0.0f};
    xVec3 direction{0.0f, 0.0f, 1.0f};
};

/// A partner player with a model of its own whose first layer plays a state of chosen user flags.
template <typename Partner>
struct SwingPartnerRig {
    explicit SwingPartnerRig(ePlayerName name) {
        player.eName = name;
        state.Name = "partner";
        state.UserFlags = 0;
        single.State = &state;
        play.NumSingle = 1;
        play.Single = &single;
        model.Anim = &play;
        frame.mat.right = {1.0f, 0.0f, 0.0f};
        frame.mat.up = {0.0f, 1.0f, 0.0f};
        frame.mat.at = {0.0f, 0.0f, 1.0f};
        player.ogModel = &model;
        player.frame = &frame;
    }
    ~SwingPartnerRig() {
        player.ogModel = nullptr;
        player.frame = nullptr;
    }
    /// The table of `count` actions with `hanging` at its id, current.
    void Hang(zPlayerAction* hanging, uint32_t count) {
        player.actionManager.Init(count);
        player.actionManager.Add(&player, hanging);
        FillWithIdOnlyActions(player.actionManager, &player, count, fill);
        player.actionManager.Reset();
        player.actionManager.currentAction = hanging;
    }
    void Place(const xVec3& at) {
        model.Mat[3] = Math::Vector4(at.x, at.y, at.z, 1.0f);
        frame.mat.pos = at;
    }

    Partner player;
    World::xOGModel model;
    xEntFrame frame{};
    xAnimState state{};
    xAnimSingle single{};
    xAnimPlay play{};
    std::vector<std::unique_ptr<IdOnlyAction>> fill;
};

template <typename Player>
class HumanSwingTest : public PlayerRigTest<Player> {
protected:
    using Rig = PlayerRigTest<Player>;
    void SetUp() override {
        Rig::SetUp();
        Physics::HavokStartup();
        System::TimeModule().Startup(0);
        savedDt_ = globals.update_dt;
        SwingHeard().clear();
        this->p_.Init(&record_);
        this->p_.ogModel = &this->model_;
        this->p_.frame = &this->frame_;
        this->p_.pad = this->p_.playerInput = &this->human_;
        table_ = xAnimTableNew("Player", 72, nullptr, nullptr);
        this->p_.InitActions();
        this->p_.actionManager.Reset();
        this->p_.actionManager.AddStates(table_);
        this->p_.actionManager.AddTransitions(table_);
        for (xBase* point : {static_cast<xBase*>(&boyPoint_), static_cast<xBase*>(&birdPoint_)}) {
            point->baseFlags |= kBaseEnabled;
            point->eventFunc = SwingRecordEvent;
        }
        boy_.Hang(&boyDangle_, 0x30);
        boy_.player.interactionManager.currentInteraction = &boyPoint_;
        boyDangle_.theInteraction = &boyPoint_;
        bird_.Hang(&birdDangle_, 0x2B);
        bird_.state.UserFlags = 0x8000; // hanging idle: a swing may start
        bird_.player.dangleLink = &birdPoint_;
        birdDangle_.theInteraction = &birdPoint_;
        bird_.player.interactionManager.currentInteraction = &birdPoint_;
        globals.players = {{&this->p_, &boy_.player, &bird_.player}, 3};
    }
    void TearDown() override {
        globals.update_dt = savedDt_;
        this->p_.Exit();
        Physics::HavokShutdown();
        Rig::TearDown();
    }
    /// A transition into the state `to` of the table, as the tests of its destination read it.
    xAnimTransition* Into(const char* to) {
        into_ = xAnimTransition{};
        into_.Dest = xAnimTableGetState(table_, to);
        EXPECT_NE(into_.Dest, nullptr) << to;
        return &into_;
    }
    /// The player's first layer plays the action's state of these user flags, `time` into it.
    void Playing(zPlayerAction* action, uint32_t userFlags, float time = 0.0f) {
        this->state_.CallbackData = action;
        this->state_.UserFlags = userFlags;
        this->single_.Time = time;
        this->p_.actionManager.currentAction = action;
    }
    /// This frame the person presses jump, or not.
    void Jump(bool pressed) {
        this->human_.ClearButtons();
        this->human_.ClearButtons();
        if (pressed) this->human_.SetButtons(zPlayerInputNS::GAMEACTION_JUMP, true);
    }
    uint32_t Layer() const { return this->p_.pPhantomObject ? this->p_.pPhantomObject->filterInfo() : 0xFFFFFFFF; }
    xVec3 ModelPos() const { return {this->model_.Mat[3].data.x, this->model_.Mat[3].data.y, this->model_.Mat[3].data.z}; }

    Zozu::xEntPlayerAsset record_{};
    xAnimTable* table_ = nullptr;
    xAnimTransition into_{};
    SwingPartnerRig<zStandInPlayer> boy_{PLAYER_JORY};
    SwingBoyDangle boyDangle_;
    SwingBoyPoint boyPoint_;
    SwingPartnerRig<zQuibPlayer> bird_{PLAYER_QUIB};
    zQuibPlayerDangle birdDangle_;
    SwingBirdPoint birdPoint_;
    float savedDt_ = 0.0f;
};
