// A second person joins by pressing the join button on a free controller, which takes over an
// AI-driven character, and leaves through a yes/no box that only their own controller answers.
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerHud.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zPlayerInputScenes.h"
#include "Engine/Schema/WmlTypeID.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/TRC/MsgBoxManager.h"
#include "Source/Engine/TRC/TRCModule.h"

using namespace zPlayerInputNS;

namespace {

constexpr float kOverheadMarkerSeconds = 5.0f;

// Records the second person's port, or -1 for none. zPlayerInputSceneExit frees the slots but
// leaves this value alone, so SetNewPlayer can still use it when players connect again.
void SetPlayer2Port(int port) {
    globals.player2Port = port;
    Host::TracePrint(Host::Trace::Input, "input player2Port=%d", port);
}

// Null while there is no TRC module, so each caller tests the result before using it.
TRC::TRCPadManager* ConsoleRules() { return TRC::trcModule ? &TRC::trcModule->trcPadManager : nullptr; }

// Sends the event by its name, whose blanks do not count in its id.
void SendIfPresent(xBase* to, const char* event) {
    if (to) zEntEvent(nullptr, 0, to, Zozu::WmlTypeID(event), nullptr, FE_NO);
}

} // namespace

// Tries every free controller until one can take over a character. A forced join skips the button
// and the CanJoinDrop test, but still needs a controller that is unowned and not disabled.
zPlayerInput* zPlayerInputPadMgr::CheckForJoin(zPlayer* player, bool forceJoin) {
    if (!player) return nullptr;
    if (player->eName == PLAYER_OSRIC && player->GuideDog()) return nullptr;
    const bool multiplayer = zSceneIsMultiplayerLevel();
    if (!multiplayer) {
        const zPlayer* first = globals.players.playerArray[0];
        // Outside multiplayer, nobody joins while the first player is human-driven and has its
        // controls off.
        if (first && first->controlOff != 0 && !first->IsAI()) return nullptr;
        // Both halves of slot 0 are owned while ClaimAIPad has handed its player to an AI command,
        // and a join has to wait until that ends.
        if (humanPads[0].owner && aiPads[0].owner) return nullptr;
    }
    if (!forceJoin && (!player->CanJoinDrop() || (!multiplayer && HumanOwnedSlots() > 1))) return nullptr;
    for (int i = 0; i < kPlayers; ++i) {
        zPlayerInput* input = humanPads[i].pad;
        if (!input) continue;
        if (!forceJoin && !input->Pressed(GAMEACTION_JOIN_DROP, false, true)) continue;
        if (humanPads[i].owner || input->IsPadDisabled()) continue;
        // In multiplayer a controller can only take the character whose AI half sits in the same
        // slot.
        if (multiplayer && aiPads[i].owner != player) continue;
        if (zPlayerInput* joined = JoinSlot(player, i, multiplayer)) return joined;
    }
    return nullptr;
}

// Moves a character from the AI half of its slot to the human half and brings the pressed
// controller there. With the character in slot 1 and the press in slot 3, t becomes 1, slots 3 and
// 1 exchange controllers and ports, and slot 1's human half gets the owner.
zPlayerInput* zPlayerInputPadMgr::JoinSlot(zPlayer* player, int pressed, bool multiplayer) {
    int t = multiplayer ? pressed : -1;
    for (int s = 0; s < kPlayers && t < 0; ++s)
        if (aiPads[s].owner == player) t = s;
    if (t < 0) return nullptr;
    // While Jory is not switch-locked, a join aimed at slot 1 goes to slot 2 instead.
    if (PadSceneIsAirship() && t == 1) {
        for (int s = 0; s < globals.players.numPlayers && s < kPlayers; ++s) {
            zPlayer* boy = globals.players.playerArray[s];
            if (boy && boy->eName == PLAYER_JORY && !boy->IsSwitchLock()) t = 2;
        }
    }
    if (t != pressed) ExchangeHumanHalves(pressed, t);
    // In the airship the joiner may take the boy rather than the player who checked.
    zPlayer* joiner = aiPads[t].owner;
    humanPads[t].owner = joiner;
    aiPads[t].owner = nullptr;
    // Set before SwitchedToHuman, so that the player already reads the human input when that call
    // runs.
    joiner->playerInput = humanPads[t].pad;
    joiner->SwitchedToHuman(true);
    // The number kept is the slot where the input started, and HandleSecondaryPlayerPort later
    // uses it as a slot index.
    if (!multiplayer) SetPlayer2Port(static_cast<int>(humanPads[t].originalPort));
    const bool primary = IsPrimaryPort(humanPads[t].gamePort);
    joiner->SetOverheadImageTexture(xStrHash(primary ? "Player1_Overhead_Texture_reference" : "Player2_Overhead_Texture_reference"),
                                    kOverheadMarkerSeconds);
    const int port = static_cast<int>(humanPads[t].gamePort);
    if (TRC::TRCPadManager* rules = ConsoleRules(); rules && humanPads[t].gamePort < kPlayers) {
        rules->EnforcePadActivity(port);
        rules->EnableAccessoryActivity(port, TRC::TRCPadManager::Accessory_Nunchuk);
    }
    Host::TracePrint(Host::Trace::Input, "input %d join port=%d", t, port);
    zPlayerHudSetPlayer(GetPlayerIndex(joiner), joiner->eName);
    zPlayerHudJoinDrop(1);
    if (!multiplayer) SendIfPresent(joinTextBoxScript, "Run");
    joinDropWait = kJoinDropWait;
    return humanPads[t].pad;
}

// A confirmed drop spans several calls: a press opens the box and returns null, later calls poll
// the answer, and only Yes returns the AI input. A forced drop needs no box and finishes in one
// call.
zPlayerInput* zPlayerInputPadMgr::CheckForDrop(zPlayer* player, bool forceDrop) {
    if (!player) return nullptr;
    // With one person left there is nobody to carry on, so an unforced drop needs at least two
    // human-owned slots.
    if (!forceDrop && (!player->CanJoinDrop() || HumanOwnedSlots() <= 1)) return nullptr;
    const bool boxOpen = joinDropBoxInUse >= 0 && joinDropBoxInUse < kPlayers && humanPads[joinDropBoxInUse].owner == player;
    if (forceDrop) {
        const int slot = SlotOfHumanOwner(player);
        return slot < 0 ? nullptr : CompleteDrop(player, slot);
    }
    if (boxOpen) {
        const int slot = joinDropBoxInUse;
        if (joinDropMsgBox.responseType == TRC::TRCMsgBox::Response_Yes) {
            Host::TracePrint(Host::Trace::Input, "input %d dropbox yes", slot);
            return CompleteDrop(player, slot);
        }
        // No frees the box index so that a later press can open the box again. Without an answer
        // the index stays and the next call polls once more.
        if (joinDropMsgBox.responseType == TRC::TRCMsgBox::Response_No) {
            Host::TracePrint(Host::Trace::Input, "input %d dropbox no", slot);
            joinDropBoxInUse = -1;
        }
        return nullptr;
    }
    if (zSceneIsMultiplayerLevel() || !player->playerInput || !player->playerInput->Pressed(GAMEACTION_JOIN_DROP, false, true)) return nullptr;
    const int slot = SlotOfHumanOwner(player);
    if (slot < 0) return nullptr;
    // The first player never leaves.
    if (IsPrimaryPort(humanPads[slot].gamePort)) return nullptr;
    OpenDropBox(slot);
    return nullptr;
}

void zPlayerInputPadMgr::OpenDropBox(int slot) {
    const uint32_t port = humanPads[slot].gamePort;
    if (port >= kPlayers) {
        OSReport("zPlayerInputPadMgr: slot %d serves no game port; its drop box is not shown\n", slot);
        return;
    }
    TRC::TRCMsgBox& box = joinDropMsgBox;
    box.message = "=GLOBAL_DROP_CONFIRMATION";
    box.yesText = "=MNUS_NAVHELP_YES";
    box.noText = "=MNUS_NAVHELP_NO";
    box.image = TRC::TRCMsgBox::Image_Join;
    box.promptType = TRC::TRCMsgBox::Button_Yes_No;
    box.msgType = TRC::TRCMsgBox::MsgType_LowPriority;
    // The input type is a mask with one bit per game port: port 2 gives 1 << 2 = 4, so only that
    // controller can answer. The range check above keeps the shift within the four ports.
    box.inputType = static_cast<TRC::TRCMsgBox::InputType>(1 << port);
    box.defaultNo = true;
    // The same box object is used each time, so an old Yes left here would complete the drop at
    // the next check.
    box.responseType = TRC::TRCMsgBox::Response_None;
    TRC::MsgBoxManager::Instance().Add(&box);
    joinDropBoxInUse = slot;
    Host::TracePrint(Host::Trace::Input, "input %d dropbox open", slot);
}

// Undoes JoinSlot for both forced and confirmed drops. Clearing the box index first also covers a
// forced drop that comes while the box is open.
zPlayerInput* zPlayerInputPadMgr::CompleteDrop(zPlayer* player, int k) {
    joinDropBoxInUse = -1;
    zPlayerHudJoinDrop(0);
    if (TRC::TRCPadManager* rules = ConsoleRules(); rules && humanPads[k].gamePort < kPlayers)
        rules->DisablePadActivity(static_cast<int>(humanPads[k].gamePort));
    aiPads[k].owner = player;
    humanPads[k].owner = nullptr;
    player->playerInput = aiPads[k].pad;
    player->SwitchedToAI(true);
    Host::TracePrint(Host::Trace::Input, "input %d drop", k);
    SetPlayer2Port(-1);
    SendIfPresent(joinTextBoxScript, "ScriptReset");
    SendIfPresent(joinTextBox, "Textbox Off");
    SendIfPresent(noAchTextBox, "Textbox Off");
    zPlayerHudSetPlayer(1, -1);
    // Finds the lowest slot without a human owner; slot k was just freed, so the search ends there
    // at the latest. If people held slots 0 and 2 and slot 2 drops, free is 1 and slots 1 and 2
    // exchange inputs. Their game ports stay put until RepairPorts pairs them again.
    int free = 0;
    while (free < kPlayers && humanPads[free].owner) ++free;
    if (free < kPlayers && free != k) SwapHumanInputs(free, k);
    joinDropWait = kJoinDropWait;
    return aiPads[k].pad;
}

// Only changes the owner, the input and the pad rules. Unlike CompleteDrop it leaves the HUD, the
// second player's port and the join/drop wait as they are.
zPlayerInput* zPlayerInputPadMgr::MultiplayerDrop(zPlayer* player) {
    const int slot = SlotOfHumanOwner(player);
    if (slot < 0) return nullptr;
    if (TRC::TRCPadManager* rules = ConsoleRules(); rules && humanPads[slot].gamePort < kPlayers)
        rules->DisablePadActivity(static_cast<int>(humanPads[slot].gamePort));
    humanPads[slot].owner = nullptr;
    aiPads[slot].owner = player;
    player->playerInput = aiPads[slot].pad;
    player->SwitchedToAI(true);
    return aiPads[slot].pad;
}

void zPlayerInputPadMgr::PlayerJoinDropCheck(zPlayer* player) {
    if (!player || zSceneIsMultiplayerLevel()) return;
    // One counter serves all players, and each call takes one off. Starting from 4, four calls
    // return early and the fifth checks again, which keeps one button press from joining and
    // dropping at once.
    if (joinDropWait > 0) {
        --joinDropWait;
        return;
    }
    // The player's index doubles as its slot number, so an empty human half there means that the
    // character is AI-driven and can only be joined.
    const int slot = player->playerIndex;
    if (slot < 0 || slot >= kPlayers) return;
    // The player's aim target takes a changed input once players have one; until then the player's
    // own input has already changed hands.
    if (!humanPads[slot].owner) CheckForJoin(player, false);
    else CheckForDrop(player, false);
}
