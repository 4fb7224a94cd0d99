// The pad manager's slots: making the inputs, the frame step with its port re-pairing, giving players
// their inputs, the character switcher's swaps, the scene reset and exit, and the lookups.
#include "Engine/Game/zPlayerInputPadMgr.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerHud.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zPlayerInputHuman.h"
#include "Engine/Game/zPlayerInputScenes.h"
#include "Source/Engine/IO/Pad/Pad.h"
#include "Source/Engine/IO/Pad/PadNative.h"
#include "Platform/Console/OS/OS.h"

#include <utility>

using namespace zPlayerInputNS;

namespace {

// Force codes of the character switcher's run at a scene reset.
constexpr int kSwitcherForceFirst = 8, kSwitcherForceSecond = 6;

// An id of 0 means that the name is unknown. The result may be null, which SendIfPresent accepts.
xBase* FindByReference(const char* name) {
    const uint64_t id = xUIDMgrFindUID(xStrHash(name));
    return id ? zSceneFindObject(id) : nullptr;
}

// A player's input changed hands: it reads the new one from now on.
void GiveInput(zPlayer* player, zPlayerInput* input) {
    if (!player) return;
    player->playerInput = input;
    player->pad = input;
}

} // namespace

// Each half starts out serving the port with its own slot number. The inputs themselves stay null
// until StartUp.
zPlayerInputPadMgr::zPlayerInputPadMgr() {
    for (int i = 0; i < kPlayers; ++i) {
        humanPads[i].gamePort = humanPads[i].originalPort = static_cast<uint32_t>(i);
        aiPads[i].gamePort = aiPads[i].originalPort = static_cast<uint32_t>(i);
    }
}

void zPlayerInputPadMgr::StartUp() {
    // Made once for the whole run; a second start-up finds them in place.
    static zPlayerInputHuman humans[kPlayers];
    // The slots only point into these static arrays, so moving an input between slots never frees
    // or copies it.
    static zPlayerInputAI ais[kPlayers];
    zPlayerInputPadMgr* m = GetPadManager();
    // Slot 0's human input stands for all eight, since the loop below fills them together.
    if (m->humanPads[0].pad) return;
    for (int i = 0; i < kPlayers; ++i) {
        m->humanPads[i].pad = &humans[i];
        m->aiPads[i].pad = &ais[i];
    }
}

// The human inputs step with the ports they have so far, and only then does RepairPorts look at
// which port each one reports. A controller that moved is therefore paired with its new port from
// the next step on.
void zPlayerInputPadMgr::zPlayerInputUpdate() {
    zPlayerInputPadMgr* m = GetPadManager();
    for (int i = 0; i < kPlayers; ++i) {
        if (m->humanPads[i].pad) m->humanPads[i].pad->Update(m->humanPads[i].gamePort);
        if (m->aiPads[i].pad) m->aiPads[i].pad->Update(static_cast<unsigned int>(i));
    }
    m->RepairPorts();
    m->ChooseDebugPad();
}

// Swaps ports instead of overwriting them, so no two human halves end up with the same one. If
// slot 0 serves port 0 but its input reports port 1, slot 0 takes 1 and the half that had 1 takes
// 0. A reported port that no half serves changes nothing.
void zPlayerInputPadMgr::RepairPorts() {
    for (int i = 0; i < kPlayers; ++i) {
        zPlayerInput* input = humanPads[i].pad;
        if (!input) continue;
        const uint32_t held = input->GetPlayerInputPort();
        if (held == kNoPort || held == humanPads[i].gamePort) continue;
        for (PadData& other : humanPads) {
            if (other.gamePort != held) continue;
            std::swap(other.gamePort, humanPads[i].gamePort);
            break;
        }
    }
}

// Only entry 0 is filled, with the first human input of the debug type. It is cleared first so
// that a pad which has changed type does not linger.
void zPlayerInputPadMgr::ChooseDebugPad() {
    curDebugPad[0] = nullptr;
    for (const PadData& half : humanPads) {
        if (half.pad && half.pad->GetPadType() == PADTYPE_DEBUG) {
            curDebugPad[0] = half.pad;
            return;
        }
    }
}

// Looks the objects up anew for each scene, because the pointers from the previous scene do not
// carry over.
void zPlayerInputPadMgr::zPlayerInputSceneSetup() {
    zPlayerInputPadMgr* m = GetPadManager();
    m->joinTextBoxScript = FindByReference("JoinDrop_P2JoinScriptOtherPlatformRef");
    m->joinTextBox = FindByReference("JoinDrop_P2_Join_TextBox_ref");
    m->noAchTextBox = FindByReference("JoinDrop_P2NoAchievementTextBoxRef");
    // Switched off first, so a scene without pointer aiming does not inherit the sensor from the
    // one before.
    IO::PadNative::DPDForceOff();
    // The biplane scenes aim with the pointer.
    if (zSceneInAnyBiplaneScene()) IO::PadNative::DPDOn();
}

void zPlayerInputPadMgr::zPlayerInputReset() {
    zPlayerInputPadMgr* m = GetPadManager();
    m->joinDropWait = 0;
    for (int i = 0; i < kPlayers; ++i) {
        // A ClaimAIPad that was never restored leaves both halves owned. The human half wins, so
        // the person has control again after the reset.
        if (m->humanPads[i].owner && m->aiPads[i].owner) m->aiPads[i].owner = nullptr;
        if (m->humanPads[i].pad) {
            m->humanPads[i].pad->Reset();
            m->humanPads[i].pad->EnablePadType(PADTYPE_GAME);
        }
        if (m->aiPads[i].pad) m->aiPads[i].pad->Reset();
    }
    m->ChooseDebugPad();
    // The airship scene skips the forced runs of the character switcher.
    if (PadSceneIsAirship()) return;
    zPlayerSwitcher::Update(0.0f, kSwitcherForceFirst);
    zPlayerSwitcher::Update(0.0f, kSwitcherForceSecond);
}

// The owners are cleared before reSort runs, so the sort moves only controllers and ports and
// switches no player between human and AI.
void zPlayerInputPadMgr::zPlayerInputSceneExit() {
    zPlayerInputPadMgr* m = GetPadManager();
    m->joinDropWait = 0;
    for (PadData* half : {&m->humanPads[0], &m->humanPads[1], &m->humanPads[2], &m->humanPads[3], &m->aiPads[0], &m->aiPads[1],
                          &m->aiPads[2], &m->aiPads[3]}) {
        if (half->pad) half->pad->Reset();
        half->owner = nullptr;
    }
    m->ChooseDebugPad();
    m->reSort();
    IO::PadNative::DPDForceOff();
}

// ---- Exchanges --------------------------------------------------------------------------------------

void zPlayerInputPadMgr::SwapHumanInputs(int a, int b) { std::swap(humanPads[a].pad, humanPads[b].pad); }

// Moves the input together with both of its ports, while the owners stay in their slots.
// SwapHumanInputs moves the input alone, so its callers must see to the ports.
void zPlayerInputPadMgr::ExchangeHumanHalves(int a, int b) {
    std::swap(humanPads[a].pad, humanPads[b].pad);
    std::swap(humanPads[a].gamePort, humanPads[b].gamePort);
    std::swap(humanPads[a].originalPort, humanPads[b].originalPort);
}

// ---- Assignment -------------------------------------------------------------------------------------

zPlayerInput* zPlayerInputPadMgr::SetNewPlayer(zPlayer* player, bool isAI) {
    if (!player) return nullptr;
    // A slot counts as free only when both halves are unowned, since a player in either half
    // occupies it.
    int slot = 0;
    while (slot < kPlayers && (humanPads[slot].owner || aiPads[slot].owner)) ++slot;
    if (slot == kPlayers) return nullptr;
    if (isAI) {
        aiPads[slot].owner = player;
        // An AI half serves no game port.
        aiPads[slot].gamePort = kNoPort;
        return aiPads[slot].pad;
    }
    humanPads[slot].owner = player;
    // The owner has to be set before this call, because GetPlayerIndex finds the player by
    // searching the halves.
    zPlayerHudSetPlayer(GetPlayerIndex(player), player->eName);
    // The port steps may put another controller into this slot, so the input to return is read
    // after them.
    if (slot == 0) HandleDominantPlayerPort();
    else if (slot == 1 && globals.player2Port != -1) HandleSecondaryPlayerPort();
    return humanPads[slot].pad;
}

// Gives slot 0 the primary controller. With playerPort 2, slots 0 and 2 exchange controllers and
// game ports; with 0 the right one is already in place, and a negative value names no port.
void zPlayerInputPadMgr::HandleDominantPlayerPort() {
    for (PadData& half : humanPads)
        if (half.pad) half.pad->EnablePadType(PADTYPE_GAME);
    if (zSceneInMainMenu() || zSceneIsMultiplayerLevel() || globals.playerPort <= 0) return;
    const int k = globals.playerPort;
    if (k >= kPlayers) {
        OSReport("zPlayerInputPadMgr: the primary port %d is no game port; the first player keeps slot 0's controller\n", k);
        return;
    }
    TakePortFrom(0, k);
}

// Does the same for slot 1 and the second person's recorded port. Port 1 needs no exchange, and -1
// means that nobody has joined.
void zPlayerInputPadMgr::HandleSecondaryPlayerPort() {
    if (zSceneInMainMenu() || zSceneIsMultiplayerLevel() || globals.player2Port < 0 || globals.player2Port == 1) return;
    const int k = globals.player2Port;
    if (k >= kPlayers) {
        OSReport("zPlayerInputPadMgr: the second player's port %d is no game port; slot 1 keeps its controller\n", k);
        return;
    }
    TakePortFrom(1, k);
}

// The inputs are swapped first, so both GiveInput calls hand out the new ones. An unowned slot is
// fine, as GiveInput ignores a null player.
void zPlayerInputPadMgr::TakePortFrom(int slot, int k) {
    SwapHumanInputs(slot, k);
    GiveInput(humanPads[slot].owner, humanPads[slot].pad);
    GiveInput(humanPads[k].owner, humanPads[k].pad);
    std::swap(humanPads[slot].gamePort, humanPads[k].gamePort);
}

// The player keeps its human half while it also owns the AI half, so RestoreHumanPad can find the
// way back. The method only returns the AI input and leaves playerInput for the caller to set.
zPlayerInput* zPlayerInputPadMgr::ClaimAIPad(zPlayer* player) {
    if (!player || !player->playerInput || player->playerInput->GetOwnerType() == OWNER_AI) return nullptr;
    for (int i = 0; i < kPlayers; ++i) {
        if (humanPads[i].owner != player || aiPads[i].owner) continue;
        aiPads[i].owner = player;
        return aiPads[i].pad;
    }
    return nullptr;
}

// Requires the player to own both halves of one slot, so an ordinary companion, which owns just an
// AI half, gets null.
zPlayerInput* zPlayerInputPadMgr::RestoreHumanPad(zPlayer* player) {
    if (!player || !player->playerInput || player->playerInput->GetOwnerType() != OWNER_AI) return nullptr;
    for (int i = 0; i < kPlayers; ++i) {
        if (humanPads[i].owner != player || aiPads[i].owner != player) continue;
        aiPads[i].owner = nullptr;
        return humanPads[i].pad;
    }
    return nullptr;
}

// Exchanges who drives two characters. The new inputs are written only when both players own a
// half; on the earlier returns, including those with true, newA and newB stay untouched.
bool zPlayerInputPadMgr::SwapPlayers(zPlayer* a, zPlayer* b, zPlayerInput** newA, zPlayerInput** newB, bool noResort) {
    if (!a || !b || a == b) return true;
    PadData* halfA = nullptr;
    PadData* halfB = nullptr;
    int ia = -1, ib = -1;
    for (int i = 0; i < kPlayers; ++i) {
        // The human half is looked at first, so a player who owns both halves of a slot counts as
        // human.
        for (PadData* half : {&humanPads[i], &aiPads[i]}) {
            if (!halfA && half->owner == a) halfA = half, ia = i;
            if (!halfB && half->owner == b) halfB = half, ib = i;
        }
    }
    // Only one of the two has a slot, so the other simply takes its half over.
    if (halfA && !halfB) {
        halfA->owner = b;
        return true;
    }
    if (halfB && !halfA) {
        halfB->owner = a;
        return true;
    }
    if (!halfA || halfA == halfB) return false;
    const bool aHuman = halfA == &humanPads[ia];
    const bool bHuman = halfB == &humanPads[ib];
    // If a is human in slot 0 and b is AI in slot 2, a moves to slot 0's AI half and b to slot 2's
    // human half. The exchange then carries the controller and its ports from slot 0 to slot 2, so
    // the person now plays b.
    if (aHuman != bHuman) {
        // The human's controller goes with the person to the other character.
        humanPads[ia].owner = aHuman ? nullptr : a;
        aiPads[ia].owner = aHuman ? a : nullptr;
        humanPads[ib].owner = bHuman ? nullptr : b;
        aiPads[ib].owner = bHuman ? b : nullptr;
        ExchangeHumanHalves(ia, ib);
        if (!noResort) reSortAI();
        *newA = aHuman ? aiPads[ia].pad : humanPads[ia].pad;
        *newB = bHuman ? aiPads[ib].pad : humanPads[ib].pad;
    } else if (aHuman) {
        // Both are people: the characters keep their slots and the controllers change places.
        ExchangeHumanHalves(ia, ib);
        *newA = humanPads[ia].pad;
        *newB = humanPads[ib].pad;
    } else {
        // Two AI players exchange only their virtual pads; no ports are involved.
        std::swap(aiPads[ia].pad, aiPads[ib].pad);
        *newA = aiPads[ia].pad;
        *newB = aiPads[ib].pad;
    }
    return true;
}

// Sends unused controllers back to the slots they started in, but only as a pair. If free slots 1
// and 3 hold each other's input, they exchange; a slot with an owner is left alone so that nobody
// loses their controller.
void zPlayerInputPadMgr::reSortAI() {
    for (int i = 0; i < kPlayers; ++i) {
        const uint32_t j = humanPads[i].originalPort;
        if (humanPads[i].owner || j == static_cast<uint32_t>(i) || j >= kPlayers) continue;
        if (!humanPads[j].owner && humanPads[j].originalPort == static_cast<uint32_t>(i)) ExchangeHumanHalves(i, static_cast<int>(j));
    }
}

// Sorts controllers by game port, then moves people into the lowest slots, then gives every player
// the input its slot now holds. The later steps rely on slot i belonging to playerArray[i].
void zPlayerInputPadMgr::reSort() {
    if (zSceneIsMultiplayerLevel() || HumanOwnedSlots() > 2) return;
    constexpr int kPairs[][2] = {{0, 1}, {1, 2}, {2, 3}, {0, 3}};
    for (int p = 0; p < 4; ++p) {
        const int lo = kPairs[p][0], hi = kPairs[p][1];
        if (humanPads[lo].gamePort <= humanPads[hi].gamePort) continue;
        ExchangeHumanHalves(lo, hi);
        // The person's controller has just moved to the lower slot, so the character there becomes
        // human-driven and the one in the higher slot goes to the AI.
        if (resortPlayersToo && !humanPads[lo].owner && humanPads[hi].owner) {
            humanPads[lo].owner = aiPads[lo].owner;
            aiPads[lo].owner = nullptr;
            std::swap(humanPads[hi].owner, aiPads[hi].owner);
        }
        // Starts over at the first pair after each exchange. Ports 2, 0, 1, 3 become 0, 2, 1, 3
        // and then 0, 1, 2, 3, and the loop ends once a full pass exchanges nothing. Equal ports
        // count as sorted, which keeps it from looping forever.
        p = -1;
    }
    // Moves people down one slot at a time, controller included. With a person in slot 2 and AI
    // characters in slots 0 and 1, the first pass brings the person to slot 1 and the second to
    // slot 0.
    for (bool changed = resortPlayersToo; changed;) {
        changed = false;
        for (int j = 0; j < kPlayers - 1; ++j) {
            if (humanPads[j].owner || !humanPads[j + 1].owner) continue;
            aiPads[j + 1].owner = humanPads[j + 1].owner;
            humanPads[j + 1].owner = nullptr;
            humanPads[j].owner = aiPads[j].owner;
            aiPads[j].owner = nullptr;
            ExchangeHumanHalves(j, j + 1);
            changed = true;
        }
    }
    // A false setting holds for one completed sort only.
    resortPlayersToo = true;
    for (int i = 0; i < kPlayers; ++i) {
        zPlayer* player = globals.players.playerArray[i];
        if (!player || (!humanPads[i].owner && !aiPads[i].owner)) continue;
        // Read before the input changes hands, so the switch calls below run only for players
        // whose driver really changed.
        const bool wasAI = player->IsAI();
        if (humanPads[i].owner) {
            GiveInput(player, humanPads[i].pad);
            if (wasAI) player->SwitchedToHuman(true);
        } else {
            GiveInput(player, aiPads[i].pad);
            if (!wasAI) player->SwitchedToAI(true);
        }
    }
}

// ---- Lookups ----------------------------------------------------------------------------------------

int zPlayerInputPadMgr::HumanOwnedSlots() {
    // Slots beyond the current number of players are not counted.
    int count = 0;
    for (int i = 0; i < globals.players.numPlayers && i < kPlayers; ++i) count += humanPads[i].owner != nullptr;
    return count;
}

// The null test matters because free halves have a null owner, and a null player would otherwise
// match the first of them.
int zPlayerInputPadMgr::SlotOfHumanOwner(const zPlayer* player) const {
    for (int i = 0; i < kPlayers; ++i)
        if (player && humanPads[i].owner == player) return i;
    return -1;
}

zPlayerInput* zPlayerInputPadMgr::GetPadAtGamePort(uint32_t port) {
    for (const PadData& half : humanPads)
        if (half.gamePort == port) return half.pad;
    return nullptr;
}

// A null input matches nothing, even before StartUp, when the slots' own inputs are null.
zPlayer* zPlayerInputPadMgr::GetPadOwner(const zPlayerInput* input) {
    for (int i = 0; i < kPlayers; ++i) {
        if (input && humanPads[i].pad == input) return humanPads[i].owner;
        if (input && aiPads[i].pad == input) return aiPads[i].owner;
    }
    return nullptr;
}

int zPlayerInput::GetViewportIndex() const {
    const zPlayer* owner = GetPadManager()->GetPadOwner(this);
    return owner ? owner->viewportIndex : 0;
}

bool zPlayerInputPadMgr::IsPrimaryPort(uint32_t gamePort) {
    // The sign test comes before the cast, since -1 would turn into the largest uint32_t and be
    // compared as if it were a port.
    return globals.playerPort >= 0 && static_cast<uint32_t>(globals.playerPort) == gamePort;
}

// Biplane scenes use the player's own index. Elsewhere the port of the slot's human half decides,
// even for an AI player: a companion in slot 1 gets index 1 while that half does not serve the
// primary port.
int zPlayerInputPadMgr::GetPlayerIndex(const zPlayer* player) {
    if (!player) return -1;
    if (zSceneIsBiplaneScene(PadSceneId())) return player->playerIndex;
    for (int i = 0; i < kPlayers; ++i) {
        if (humanPads[i].owner != player && aiPads[i].owner != player) continue;
        return IsPrimaryPort(humanPads[i].gamePort) ? 0 : 1;
    }
    return -1;
}

int zPlayerInputPadMgr::GetNumActualHumanPlayers() {
    int count = 0;
    for (int i = 0; i < globals.players.numPlayers && i < kPlayers; ++i) {
        const zPlayer* player = globals.players.playerArray[i];
        // A slot counts only if its human owner is the player with the same index and that player
        // is not hidden.
        if (player && !player->hidden && humanPads[i].owner == player) ++count;
    }
    return count;
}

bool zPlayerInputPadMgr::AcquirePad(IO::Pad* pad) {
    if (!pad) return false;
    // The whole list is searched before an entry is filled. Otherwise a pad held in entry 2 could
    // be stored again in entry 0 after that one was released.
    for (IO::Pad* held : acquiredPads)
        if (held == pad) return false;
    for (IO::Pad*& held : acquiredPads) {
        if (!held) {
            held = pad;
            pad->isActive = true;
            return true;
        }
    }
    return false;
}

bool zPlayerInputPadMgr::ReleasePad(IO::Pad* pad) {
    for (IO::Pad*& held : acquiredPads) {
        // Without the test on pad, a null argument would match an empty entry and report a
        // release.
        if (pad && held == pad) {
            held = nullptr;
            return true;
        }
    }
    return false;
}

namespace zPlayerInputNS {

// The manager is made at the first call and lives until the program ends; its slots have no inputs
// until StartUp has run.
zPlayerInputPadMgr* GetPadManager() {
    static zPlayerInputPadMgr manager;
    return &manager;
}

uint32_t GetGamePort(zPlayerInput* input) {
    if (!input || input->GetOwnerType() == OWNER_AI) return kNoPort;
    for (const zPlayerInputPadMgr::PadData& half : GetPadManager()->humanPads)
        if (half.pad == input) return half.gamePort;
    return kNoPort;
}

zPlayerInput* GetPadAtGamePort(uint32_t port) { return GetPadManager()->GetPadAtGamePort(port); }

zPlayerInput* GetDebugPad() {
    for (zPlayerInput* pad : GetPadManager()->curDebugPad)
        if (pad) return pad;
    return nullptr;
}

// The wait is cleared whatever the answer is. Only inputs with an owner are asked, so an unused
// controller cannot restart the scene.
bool UserSceneReset() {
    zPlayerInputPadMgr* m = GetPadManager();
    m->joinDropWait = 0;
    for (const zPlayerInputPadMgr::PadData& half : m->humanPads)
        if (half.owner && half.pad && half.pad->UserSceneReset()) return true;
    return false;
}

} // namespace zPlayerInputNS
