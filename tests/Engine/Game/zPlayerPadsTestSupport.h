#pragma once
// Players over the pad manager: four stand-in controllers in the human halves (each says which port
// it holds and whether its join button went down this frame), four AI pads in the AI halves, and the
// players of the container. The manager, the players and the game ports start fresh in every test.

#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zScene.h"
#include "Source/Engine/TRC/MsgBoxManager.h"
#include "TestSupport.h"

#include <string>

/// A person's controller as the pad manager sees it.
struct StandInController : zPlayerInputAI {
    zPlayerInputNS::OwnerType GetOwnerType() override { return zPlayerInputNS::OWNER_HUMAN; }
    int Pressed(Action which, bool, bool mapped) override { return mapped && which == zPlayerInputNS::GAMEACTION_JOIN_DROP && joinPressed; }
    bool IsPadDisabled() override { return !held; }
    uint32_t GetPlayerInputPort() override { return held ? port : zPlayerInputNS::kNoPort; }
    void DisablePadType(PadType type) override { gameTypeOff = gameTypeOff || type == zPlayerInputNS::PADTYPE_GAME; }
    void EnablePadType(PadType type) override { gameTypeOff = gameTypeOff && type != zPlayerInputNS::PADTYPE_GAME; }
    bool IsPadTypeDisabled(PadType type) override { return type == zPlayerInputNS::PADTYPE_GAME && gameTypeOff; }

    bool joinPressed = false;
    bool held = true;
    uint32_t port = zPlayerInputNS::kNoPort;
    bool gameTypeOff = false;
};

/// An AI pad that remembers whether its game type is off.
struct StandInAIPad : zPlayerInputAI {
    void DisablePadType(PadType type) override { gameTypeOff = gameTypeOff || type == zPlayerInputNS::PADTYPE_GAME; }
    void EnablePadType(PadType type) override { gameTypeOff = gameTypeOff && type != zPlayerInputNS::PADTYPE_GAME; }
    bool gameTypeOff = false;
};

/// Puts controller i (holding port i) and AI pad i into the pad manager's halves of slot i; the first
/// person plays on port 0, nobody on a second; the scene is "JU01".
template <typename Controller>
void WireStandInPads(Controller (&controllers)[zPlayerInputPadMgr::kPlayers], StandInAIPad (&ais)[zPlayerInputPadMgr::kPlayers], zScene& scene) {
    zPlayerInputPadMgr* m = zPlayerInputNS::GetPadManager();
    for (int i = 0; i < zPlayerInputPadMgr::kPlayers; ++i) {
        controllers[i].port = static_cast<uint32_t>(i);
        m->humanPads[i].pad = &controllers[i];
        m->aiPads[i].pad = &ais[i];
    }
    globals.playerPort = 0;
    globals.player2Port = -1;
    globals.sceneCur = &scene;
    scene.sceneID = zSceneIdOf("JU01");
}

/// On `Base`: a fixture whose cases need the entity manager takes WorldTest.
template <class Base = EngineTest>
class PlayerPadsTestOn : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        savedPorts[0] = globals.playerPort;
        savedPorts[1] = globals.player2Port;
        WireStandInPads(controllers, ais, scene);
    }
    void TearDown() override {
        TRC::MsgBoxManager::Instance().Remove(&Manager().joinDropMsgBox);
        *zPlayerInputNS::GetPadManager() = zPlayerInputPadMgr{};
        globals.players = zPlayerContainer{};
        globals.sceneCur = nullptr;
        // The persons' ports outlast the scene: only the dispatcher's disconnect forgets them.
        globals.playerPort = savedPorts[0];
        globals.player2Port = savedPorts[1];
        Base::TearDown();
    }
    /// Lists `player` at slot `index` as character `name`.
    void List(zPlayer& player, int index, ePlayerName name) {
        player.playerIndex = index;
        player.eName = name;
        player.baseFlags |= kBaseEnabled;
        player.eventFunc = zPlayerEventCB;
        globals.players.playerArray[index] = &player;
        if (globals.players.numPlayers <= index) globals.players.numPlayers = index + 1;
    }
    /// The old man and the boy connect their pads as at their Init: the old man plays, the boy is the AI's.
    void ConnectTwo() {
        List(people[0], 0, PLAYER_OSRIC);
        List(people[1], 1, PLAYER_JORY);
        people[0].GetPadConnected();
        people[1].GetPadConnected();
    }
    static void TraceInputAndHud() {
        Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Input) | static_cast<uint32_t>(Host::Trace::Hud));
    }
    static zPlayerInputPadMgr& Manager() { return *zPlayerInputNS::GetPadManager(); }

public:
    StandInController controllers[zPlayerInputPadMgr::kPlayers];
    StandInAIPad ais[zPlayerInputPadMgr::kPlayers];
    zPlayer people[zPlayerInputPadMgr::kPlayers];
    zScene scene;
    int savedPorts[2] = {-1, -1};
};
using PlayerPadsTest = PlayerPadsTestOn<>;
