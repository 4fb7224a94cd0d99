#pragma once
// The old man, uninitialised but for his table, standing in "Idle01" of a plain idle that offers his
// own special actions, frame by frame through the animation's choice: his gadget actions under test
// at their ids and id-only actions at the others. His pad presses the buttons the test names; the
// party's items and the scene's players are put back after each test.

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zOsricPlayerActionEntries.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zVYRNContextAction.h"
#include "zCommonPlayerTestSupport.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

/// The pad presses exactly the actions held.
class OsricGadgetPad : public TestHumanPad {
public:
    int Pressed(zPlayerInputNS::Action which, bool, bool) override { return std::find(held.begin(), held.end(), which) != held.end(); }
    unsigned int GetShakeCount(Zozu::ePad) override { return shakes; }
    uint32_t GetPlayerInputPort() override { return 0; }
    std::vector<zPlayerInputNS::Action> held;
    unsigned int shakes = 0;
};

/// Stands in "Idle01" and offers the old man's own ground entries from it.
class OsricGadgetIdle : public zVYRNPlayerAction {
public:
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) override {
        AddActionTransition(table, fromState, "Idle01", nullptr, check, callback, priority, blendTime, flags, userFlags);
    }
    uint32_t GetID() override { return zCommonActionID::Idle; }
    void AddStates(xAnimTable* table) override {
        NewState(table, "Idle01", AnimState_EndLoop, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    }
    void AddActionTransitions(xAnimTable* table) override {
        zOsricPlayerActionsSpecialEntries(manager, table, "Idle*", zOsricEntrySource::Ground);
    }
    void Reset() override {
        xAnimPlay* play = player->ogModel ? player->ogModel->Anim : nullptr;
        if (play && play->Table) xAnimPlaySetState(&play->Single[0], xAnimTableGetState(play->Table, "Idle01"), 0.0f);
        manager->SetCurrentAction(this);
    }
};

class OsricGadgetTest : public PlayerRigTest<zOsricPlayer> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        savedInventory_ = {zPlayer::inventory.numTank, zPlayer::inventory.numBattery, zPlayer::inventory.numSquishBug};
        xAnimTempTransitionInit(16);
        xAnimTempStateInit(16);
        xAnimPoolInit(&pool_, 1, 1, 1, 0);
        p_.pad = p_.playerInput = &pad_;
        *xModelMat(&model_) = Identity();
        globals.players.playerArray[0] = &p_;
        globals.players.numPlayers = 1;
    }
    void TearDown() override {
        p_.actionManager.Exit();
        zPlayer::inventory.numTank = savedInventory_.tanks;
        zPlayer::inventory.numBattery = savedInventory_.batteries;
        zPlayer::inventory.numSquishBug = savedInventory_.squashes;
        PlayerRigTest::TearDown();
        // The temporary animation pools lie in memory the case gives back: none is left to lend.
        xAnimTempTransitionInit(0);
        xAnimTempStateInit(0);
    }
    /// His table: the idle, the actions under test at their ids, id-only actions at the others; the
    /// animation built over it and the idle playing.
    void Table(std::initializer_list<zPlayerAction*> actions) {
        zPlayerActionManager& m = p_.actionManager;
        m.Init(zOsricActionID::Count);
        m.Add(&p_, &idle_);
        for (zPlayerAction* a : actions) m.Add(&p_, a);
        FillWithIdOnlyActions(m, &p_, zOsricActionID::Count, placeholders_);
        BuildActionAnimation(m, 32, file_, pool_, model_, table_, anim_);
        m.Setup();
        m.Reset();
    }
    /// One frame: every action's time step, the context choice (the activity `offered_` wins when
    /// set), then the animation's choice and time step, with the buttons held that frame.
    void Frame(std::initializer_list<zPlayerInputNS::Action> held = {}, float dt = 1.0f / 60.0f) {
        zPlayerActionManager& m = p_.actionManager;
        pad_.held = held;
        for (uint32_t id = 0; id < m.listSize; ++id) m.actionList[id]->Timestep(dt);
        m.contextManager.CollectionBegin();
        if (offered_ != 0) {
            pad_.held.push_back(zPlayerInputNS::GAMEACTION_ACTIVITY);
            if (zVyrnContextAction* candidate = m.contextManager.GetFreeActivity(&p_, offered_)) {
                candidate->volumeType = eContextVolume_None;
                candidate->uniqueActionId = offered_;
            }
        }
        m.contextManager.CollectionEnd(&p_);
        xAnimPlayChooseTransition(anim_);
        xAnimPlayUpdate(anim_, dt);
        pad_.held.clear();
    }
    const char* Playing() const { return anim_->Single[0].State ? anim_->Single[0].State->Name : ""; }
    uint32_t Current() const { return p_.actionManager.GetCurrentActionID(); }
    /// Back in the idle, as the end of a short animation would leave him.
    void BackToIdle() { idle_.Reset(); }

    struct SavedInventory {
        int8_t tanks, batteries;
        int16_t squashes;
    };
    OsricGadgetPad pad_;
    uint8_t offered_ = 0; ///< the context activity offered every frame; 0 for none
    OsricGadgetIdle idle_;
    std::vector<std::unique_ptr<IdOnlyAction>> placeholders_;
    xAnimTable* table_ = nullptr;
    xAnimFile file_{};
    xMemPool pool_{};
    xAnimPlay* anim_ = nullptr;
    SavedInventory savedInventory_{};
};
