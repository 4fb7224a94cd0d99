#pragma once
// Game-level players over the pad manager for the character switcher and the character choice: four
// stand-in controllers (each can press the switch-character button) in the human halves, four AI
// pads in the AI halves, characters listed by slot, a sound object for the switch sound, and the
// enemy registry, switcher and choice state put back after each test.

#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerAction.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zPlayerSwitcher.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundFX.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zVYRNPlayerAction.h"
#include "Engine/Game/zVyrnCombat.h"
#include "Engine/Game/zVyrnWiimoteSoundHelper.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/TRC/MsgBoxManager.h"
#include "TestSupport.h"
#include "zPlayerPadsTestSupport.h"

#include <string>
#include <utility>
#include <vector>

/// A person's controller whose switch-character button can be pressed.
struct SwitchingController : StandInController {
    int Pressed(Action which, bool any, bool mapped) override {
        if (mapped && which == zPlayerInputNS::GAMEACTION_SWITCH_CHARACTER) return switchPressed;
        return StandInController::Pressed(which, any, mapped);
    }
    zPlayerInputNS::PadType GetPadType() override { return padType; }
    bool switchPressed = false;
    zPlayerInputNS::PadType padType = zPlayerInputNS::PADTYPE_GAME;
};

/// A game-level character that remembers its overhead markers; the old man may have a guide dog.
class SwitchCharacter : public zVYRNPlayer {
public:
    float GetCapsuleHeight() override { return 1.8f; }
    zPlayer* GuideDog() const override { return guideDog; }
    void SetOverheadImageTexture(uint32_t texture, float seconds) override { markers.emplace_back(texture, seconds); }

    zPlayer* guideDog = nullptr;
    std::vector<std::pair<uint32_t, float>> markers;
};

/// The fainted action, as far as the switcher sees it.
class FaintedStandInAction : public zPlayerAction {
public:
    void AddTransitionsFrom(xAnimTable*, const char*, xAnimTransitionCB, xAnimTransitionCB, uint16_t, float, uint32_t, uint32_t,
                            SpecialActions) override {}
    uint32_t GetID() override { return zVYRNActionID::Fainted; }
    void AddStates(xAnimTable*) override {}
    void AddActionTransitions(xAnimTable*) override {}
};

class SwitcherTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        savedPorts[0] = globals.playerPort;
        savedPorts[1] = globals.player2Port;
        WireStandInPads(controllers, ais, scene);
        sound.eventFunc = [](xBase*, xBase* to, unsigned int event, Zozu::EventAny*) {
            static_cast<SwitchSoundObject*>(to)->events.push_back(event);
        };
        sound.baseFlags |= kBaseEnabled;
        zPlayerSwitcher::characterSwitchSnd = &sound;
        zVyrnWiimoteSoundHelper::GetInstance()->Reset();
    }
    void TearDown() override {
        TRC::MsgBoxManager::Instance().Remove(&zVYRNPlayer::combatMsgBox);
        TRC::MsgBoxManager::Instance().Remove(&zVYRNPlayer::slideMsgBox);
        *zPlayerInputNS::GetPadManager() = zPlayerInputPadMgr{};
        for (SwitchCharacter& c : characters) c.vyrnCombat.Reset();
        zVyrnCombat::ClearShared();
        zPlayerSwitcher::characterSwitchSnd = nullptr;
        zPlayerSwitcher::ClearUpdated();
        zVYRNPlayer::combatPlayerLock = NotInCombat;
        zVYRNPlayer::slidePlayerLock = zVYRNPlayer::NotSliding;
        zVYRNPlayer::messageBoxCreationOK = false;
        zVYRNPlayer::combatQuestionCountdown = 0;
        zVYRNPlayer::isJorySwitchable = zVYRNPlayer::isBoskSwitchable = false;
        zVyrnWiimoteSoundHelper::GetInstance()->Reset();
        globals.players = zPlayerContainer{};
        globals.sceneCur = nullptr;
        // The persons' ports outlast the scene: only the dispatcher's disconnect forgets them.
        globals.playerPort = savedPorts[0];
        globals.player2Port = savedPorts[1];
        EngineTest::TearDown();
    }
    /// Lists the characters in slot order; the first `people` connect as persons, the rest as AI.
    void Cast(std::initializer_list<ePlayerName> names, int people = 1) {
        int slot = 0;
        for (ePlayerName name : names) {
            SwitchCharacter& c = characters[slot];
            c.playerIndex = slot;
            c.eName = name;
            c.baseFlags |= kBaseEnabled;
            c.eventFunc = zPlayerEventCB;
            c.vyrnCombat.ownerPlayer = &c;
            globals.players.playerArray[slot] = &c;
            globals.players.numPlayers = ++slot;
        }
        if (people > 1) globals.player2Port = 1;
        for (int i = 0; i < slot; ++i) characters[i].GetPadConnected();
    }
    static void Trace(std::initializer_list<Host::Trace> traces) {
        uint32_t mask = 0;
        for (Host::Trace t : traces) mask |= static_cast<uint32_t>(t);
        Host::GetHarness().SetTraces(mask);
    }
    /// For each listed slot, 1 while a person steers its character, else 0.
    std::vector<int> Steered() const {
        std::vector<int> out;
        for (int i = 0; i < globals.players.numPlayers; ++i) out.push_back(characters[i].IsAI() ? 0 : 1);
        return out;
    }

    /// A placed sound that notes the events sent to it (its own sound never plays).
    struct SwitchSoundObject : zSoundFX {
        std::vector<unsigned int> events;
    };

public:
    SwitchingController controllers[zPlayerInputPadMgr::kPlayers];
    StandInAIPad ais[zPlayerInputPadMgr::kPlayers];
    SwitchCharacter characters[zPlayerInputPadMgr::kPlayers];
    SwitchSoundObject sound;
    zScene scene;
    int savedPorts[2] = {-1, -1};
};
