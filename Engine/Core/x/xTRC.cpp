/*
 * Tracks controllers in four slots, each tying a port to a state and a pad state, beside a map
 * from player index to port. Insertion and removal change the slots, and some state changes also
 * update the map or broadcast an event to scene objects. A pad lost in play keeps its slot, and
 * when it returns xTRCUpdate takes it back to active in two steps, then restores UI input and
 * clears the message once the remaining conditions hold. Removal and reordering move slots about,
 * so a slot index is only good until the next such call, while the port identifies the pad.
 */
#include "Engine/Core/x/xTRC.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xScreenFade.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zMenu.h"
#include "Engine/Game/zUIMgr.h"
#include "Source/Engine/Graphics/MovieQueue.h"

#include <cstdio>
#include <cstring>

_tagTRCPadInfo gTrcPad[kTRCPadSlots];
// Indexed by player, holding that player's port; -1 marks a free place.
int gTrcPortPlayerMap[kTRCPadSlots] = {-1, -1, -1, -1};
bool gTrcControlsDisabled = false;
const char* message_text = nullptr;
char composed_message_text[256] = {};
const char* k_CONTROLLER_MISSING_MESSAGE = "CONTROLLER MISSING";
const char* k_CONTROLLER_INVALID_MESSAGE = "CONTROLLER INVALID";

namespace {

const char* const kActivated[kTRCPadSlots] = {"Pad1Activated", "Pad2Activated", "Pad3Activated", "Pad4Activated"};
const char* const kUnplugged[kTRCPadSlots] = {"Pad1Unplugged", "Pad2Unplugged", "Pad3Unplugged", "Pad4Unplugged"};

bool ValidSlot(int slot) { return slot >= 0 && slot < kTRCPadSlots; }

// Port -1 matches the first slot that has no port, so callers that mean a real port must rule out
// -1 first.
_tagTRCPadInfo* SlotOfPort(int port) {
    for (_tagTRCPadInfo& s : gTrcPad)
        if (s.id == port) return &s;
    return nullptr;
}

// The slot goes back to port -1 and TRC_Unknown, which is what xTRCPadInsert looks for in a free
// slot.
void Forget(_tagTRCPadInfo& s) { s = _tagTRCPadInfo{}; }

void Broadcast(const char* name) { zEntEventAllOfType(xStrHash(name), kTRCEventObjectType); }

// A port is entered once, at the lowest free player index: adding port 2 to {0, -1, -1, -1} gives
// {0, 2, -1, -1}. A full map is left unchanged.
void MapAdd(int port) {
    for (int p : gTrcPortPlayerMap)
        if (p == port) return;
    for (int& p : gTrcPortPlayerMap) {
        if (p == -1) {
            p = port;
            return;
        }
    }
}

// Leaves a hole instead of closing up, so the other players keep their indices.
void MapRemove(int port) {
    for (int& p : gTrcPortPlayerMap) {
        if (p == port) {
            p = -1;
            return;
        }
    }
}

// Bubble passes moving the slots with the property to the front; whether anything moved.
template <typename Property>
bool ToFront(Property has) {
    bool any = false;
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int i = 0; i + 1 < kTRCPadSlots; ++i) {
            // Only a slot without the property directly before one with it is swapped, so order
            // inside both groups is kept. With the property in slots 1 and 3, the passes go 0101,
            // 1010, 1100, and a last pass finds nothing to swap.
            if (!has(gTrcPad[i]) && has(gTrcPad[i + 1])) {
                const _tagTRCPadInfo t = gTrcPad[i];
                gTrcPad[i] = gTrcPad[i + 1];
                gTrcPad[i + 1] = t;
                swapped = any = true;
            }
        }
    }
    return any;
}

// The first slot from `slot` on (none when it is negative) with the property goes into slot; -1
// when there is none.
template <typename Property>
bool FindFirstFrom(int& slot, Property has) {
    for (int i = slot < 0 ? kTRCPadSlots : slot; i < kTRCPadSlots; ++i) {
        if (has(gTrcPad[i])) {
            slot = i;
            return true;
        }
    }
    slot = -1;
    return false;
}

bool AnySlot(_tagTRCState state) {
    // The search overwrites its start index, so it gets a local one.
    int slot = 0;
    return xTRCPadFindFirst(slot, state);
}

bool AnyPadState(_tagTRCPadState padstate) {
    int slot = 0;
    return xTRCPadFindFirstPadState(slot, padstate);
}

} // namespace

// Writes the state alone, with no event and no change to the player map, unlike
// xTRCPadSetStatePadPort.
void xTRCPadSetState(int slot, _tagTRCState state) {
    if (ValidSlot(slot)) gTrcPad[slot].state = state;
}
_tagTRCState xTRCPadGetStateIdx(int slot) { return ValidSlot(slot) ? gTrcPad[slot].state : TRC_Unknown; }
_tagTRCPadState xTRCPadGetPadStateIdx(int slot) { return ValidSlot(slot) ? gTrcPad[slot].padstate : TRC_PadStateUnknown; }
int xTRCPadGetPadPort(int slot) { return ValidSlot(slot) ? gTrcPad[slot].id : -1; }

// Each pass keeps the order left by the one before, so the later passes rank higher: pads missing
// during gameplay come before pre-inserted ones, and those before active ones. The TRC_PadMissing
// pass runs only if the gameplay pass moved nothing.
void xTRCPadReOrder() {
    ToFront([](const _tagTRCPadInfo& s) { return s.state == TRC_PadActive; });
    ToFront([](const _tagTRCPadInfo& s) { return s.state == TRC_PadPreInserted; });
    if (ToFront([](const _tagTRCPadInfo& s) { return s.padstate == TRC_PadStateMissingDuringGameplay; })) return;
    ToFront([](const _tagTRCPadInfo& s) { return s.state == TRC_PadMissing; });
}

void xTRCPadRemove(int port) {
    const _tagTRCPadInfo* held = SlotOfPort(port);
    if (!held) return;
    const int slot = static_cast<int>(held - gTrcPad);
    // The last slot whose human input serves this port decides whether a person holds it.
    bool human = false;
    const zPlayerInputPadMgr* manager = zPlayerInputNS::GetPadManager();
    for (const zPlayerInputPadMgr::PadData& half : manager->humanPads)
        if (half.pad && half.gamePort == static_cast<uint32_t>(port)) human = half.owner != nullptr;
    _tagTRCPadInfo& s = gTrcPad[slot];
    // The pad state counts too, so a pad pulled out again while still on its way back is treated
    // as missing once more.
    const bool inUse = s.state == TRC_PadActive || s.state == TRC_PadInserted || s.padstate == TRC_PadStateMissingDuringGameplay;
    if (human && inUse) {
        // The slot keeps its port, by which xTRCPadInsert recognises the returning pad. The player
        // map is not touched, so the player's index stays reserved.
        s.state = TRC_PadMissing;
        s.padstate = TRC_PadStateMissingDuringGameplay;
        Broadcast(kUnplugged[slot]);
        // The missing pad trades places with slot 0. Unless it was there already, s refers to the
        // other pad after this.
        const _tagTRCPadInfo t = gTrcPad[0];
        gTrcPad[0] = gTrcPad[slot];
        gTrcPad[slot] = t;
    } else {
        Forget(s);
    }
}

void xTRCPadInsert(int port) {
    const _tagTRCPadInfo* held = SlotOfPort(port);
    if (held && held->state == TRC_PadMissing) {
        // The pad state stays at missing during gameplay, which xTRCUpdate needs to finish the
        // return.
        xTRCPadSetStatePadPort(port, TRC_PadPreInserted);
        return;
    }
    for (_tagTRCPadInfo& s : gTrcPad) {
        if (s.state == TRC_Unknown) {
            // The state is written directly, so a new pad sends no activation event and does not
            // enter the player map here.
            s.state = TRC_PadActive;
            s.padstate = TRC_PadStatePresent;
            s.id = port;
            return;
        }
    }
    gTrcPad[0].id = port;
}

// Renames the port in the slots and the player map together, so that the two still agree. It works
// one way: a slot already at newPort is not given the old port.
void xTRCSwapPorts(int port, int newPort) {
    if (port == newPort) return;
    for (_tagTRCPadInfo& s : gTrcPad)
        if (s.id == port) s.id = newPort;
    for (int& p : gTrcPortPlayerMap)
        if (p == port) p = newPort;
}

void xTRCPadSetStatePadPort(int port, _tagTRCState state) {
    for (_tagTRCPadInfo& s : gTrcPad) {
        if (s.id != port) continue;
        const _tagTRCState old = s.state;
        s.state = state;
        // The range test protects the name table. The event goes out even if the slot was active
        // before.
        if (state == TRC_PadActive && port >= 0 && port < kTRCPadSlots) Broadcast(kActivated[port]);
        // Only moves between inserted and active change the map. Going missing or coming back as
        // pre-inserted leaves the player's index in place.
        if (old == TRC_PadInserted && state == TRC_PadActive) MapAdd(port);
        if (old == TRC_PadActive && state == TRC_PadInserted) MapRemove(port);
    }
}

void xTRCPadSetPadStatePort(int port, _tagTRCPadState padstate) {
    for (_tagTRCPadInfo& s : gTrcPad)
        if (s.id == port) s.padstate = padstate;
}

_tagTRCPadState xTRCPadGetPadStatePort(int port) {
    const _tagTRCPadInfo* s = SlotOfPort(port);
    return s ? s->padstate : TRC_PadStateUnknown;
}

bool xTRCPadIsPort(int port, _tagTRCState state) {
    const _tagTRCPadInfo* s = SlotOfPort(port);
    // A port without a slot counts as TRC_Unknown, so asking for that state gives true.
    return s ? s->state == state : state == TRC_Unknown;
}

// Port -1 yields the first free player index, or -1 if the map is full.
int xTRCPadGetPortPlayerMapOfPort(int port) {
    for (int i = 0; i < kTRCPadSlots; ++i)
        if (gTrcPortPlayerMap[i] == port) return i;
    return -1;
}

int xTRCPadGetPortWithPortPlayerMap(int playerIndex) { return ValidSlot(playerIndex) ? gTrcPortPlayerMap[playerIndex] : -1; }

void xTRCPadSetPortPlayerMap(int port, int playerIndex) {
    if (ValidSlot(playerIndex)) gTrcPortPlayerMap[playerIndex] = port;
}

bool xTRCPadFindFirst(int& slot, _tagTRCState state) {
    return FindFirstFrom(slot, [state](const _tagTRCPadInfo& s) { return s.state == state; });
}

bool xTRCPadFindFirstPadState(int& slot, _tagTRCPadState padstate) {
    return FindFirstFrom(slot, [padstate](const _tagTRCPadInfo& s) { return s.padstate == padstate; });
}

int xTRCPadCountWereActiveTotal() {
    int a = 0, m = 0, g = 0;
    for (const _tagTRCPadInfo& s : gTrcPad) {
        // A pad removed in play normally counts in both m and g, so the two are compared
        // separately and not summed: one active pad and one removed give a = 1, m = 1, g = 1 and
        // the result 2. Once it is pre-inserted, m drops to 0 but g still counts it.
        a += s.state == TRC_PadActive;
        m += s.state == TRC_PadMissing;
        g += s.padstate == TRC_PadStateMissingDuringGameplay;
    }
    if (a == 0 && m == 0 && g == 0) return 0;
    if (a == 2 || (a == 1 && (m == 1 || g == 1)) || m == 2 || g == 2) return 2;
    return 1;
}

void xTRCUpdate(int slot) {
    if (ValidSlot(slot)) {
        _tagTRCPadInfo& s = gTrcPad[slot];
        // A returning pad advances one state per call, from pre-inserted to inserted and then to
        // active. Its pad state tells it apart from a pad that is merely inserted. Reordering may
        // put another pad in this slot, so s is not read afterwards.
        if (s.state == TRC_PadPreInserted && s.padstate == TRC_PadStateMissingDuringGameplay) {
            s.state = TRC_PadInserted;
            xTRCPadReOrder();
        } else if (s.state == TRC_PadInserted && s.padstate == TRC_PadStateMissingDuringGameplay) {
            s.state = TRC_PadActive;
            s.padstate = TRC_PadStatePresent;
            xTRCPadReOrder();
            if (!AnySlot(TRC_PadMissing)) {
                // Every controller is back: the user interface takes input again.
                if (!globals.runningCinematic && ScreenFade::GlobalData::cnt_fadesInProgress < 1 && !Graphics::IsMovieFullScreen()) {
                    // Input is left as it is while a cinematic, a fade or a full-screen movie is
                    // running.
                    zUI::bAllowInput = true;
                    UIMgr::uiDisabledWhenPadMissing = 0;
                }
                UIMgr::alreadyPaused = false;
                // Another pad may be on its way back, no longer TRC_PadMissing but still marked
                // missing during gameplay; the message stays until that one is active too.
                if (!AnyPadState(TRC_PadStateMissingDuringGameplay)) xTRCClearPadMsg();
            }
        }
    }
    gTrcControlsDisabled = false;
}

// The main player's port is skipped. An active, present pad drops to inserted and leaves the map;
// otherwise the slot is forgotten if there is no main player or the pad is missing.
void xTRCResetPadStateToInserted(int playerIndex) {
    const int port = xTRCPadGetPortWithPortPlayerMap(playerIndex);
    if (port == -1 || port == globals.playerPort) return;
    _tagTRCPadInfo* s = SlotOfPort(port);
    if (!s) return;
    if (s->state == TRC_PadActive && s->padstate == TRC_PadStatePresent) {
        s->state = TRC_PadInserted;
        MapRemove(port);
    } else if (globals.playerPort == -1 || s->state == TRC_PadMissing) {
        Forget(*s);
        MapRemove(port);
    }
}

void xTRCResetAllPadStateToInserted() {
    // Removing a port from the map shifts no entries, so walking the indices upwards skips no
    // player.
    for (int i = 0; i < kTRCPadSlots; ++i) xTRCResetPadStateToInserted(i);
    const int main = globals.playerPort;
    if (main < 0) return;
    const _tagTRCPadInfo* s = SlotOfPort(main);
    const bool missing = s && s->padstate == TRC_PadStateMissingDuringGameplay;
    // If the main pad was only inserted, making it active also enters it in the player map and
    // sends its activation event.
    xTRCPadSetStatePadPort(main, missing ? TRC_PadMissing : TRC_PadActive);
    xTRCPadReOrder();
    xTRCClearPadMsg();
}

bool xTRCPadIsControlsDisabled() { return gTrcControlsDisabled; }

void xTRCInitMessages() {
    k_CONTROLLER_MISSING_MESSAGE = "CONTROLLER MISSING";
    k_CONTROLLER_INVALID_MESSAGE = "CONTROLLER INVALID";
}

void xTRCClearPadMsg() {
    message_text = nullptr;
    composed_message_text[0] = '\0';
}

// False means no message applies, and message_text then keeps its earlier value. The
// missing-controller text is refused in game mode 0 and while the front-end menu runs.
bool DisplayMessage(int port, _tagTRCState state) {
    switch (state) {
    case TRC_Unknown: message_text = nullptr; return true;
    case TRC_PadMissing:
    case TRC_PadInserted:
    case TRC_PadPreInserted: {
        if (zGameModeGet() == 0 || zFrontEndMenuRunning()) return false;
        const char* text = k_CONTROLLER_MISSING_MESSAGE;
        message_text = text;
        const size_t length = text ? std::strlen(text) : 0;
        const char* open = text ? std::strchr(text, '<') : nullptr;
        // One character replaces at least one, so the result is never longer than the source and
        // this length test is enough for the copies below. For port 1, "PAD <0> OUT" becomes "PAD
        // 2 OUT".
        if (open && length < sizeof composed_message_text) {
            // The placeholder is the three characters from the '<' (fewer when the text ends sooner).
            const size_t at = static_cast<size_t>(open - text);
            const size_t skip = length - at < 3 ? length - at : 3;
            const int number = port + 1;
            std::memcpy(composed_message_text, text, at);
            // Ports count from 0 but are shown from 1; a number that is not a single digit becomes
            // a question mark.
            composed_message_text[at] = number >= 0 && number <= 9 ? static_cast<char>('0' + number) : '?';
            std::strcpy(composed_message_text + at + 1, open + skip);
        }
        return true;
    }
    case TRC_PadInvalidType: message_text = k_CONTROLLER_INVALID_MESSAGE; return true;
    case TRC_DiskNotIdentified: message_text = "{i:k_disk_not_identified}"; return true;
    case TRC_DiskTrayOpen: message_text = "{i:k_disk_cover_open}"; return true;
    case TRC_DiskNoDisk: message_text = "{i:k_disk_no_disk}"; return true;
    case TRC_DiskInvalid: message_text = "{i:k_disk_wrong_disk}"; return true;
    case TRC_DiskRetry: message_text = "{i:k_disk_retry}"; return true;
    case TRC_DiskFatal: message_text = "{i:k_disk_fatal}"; return true;
    default: return false;
    }
}

void xTRCPadDisplayMessage(int slot, _tagTRCState) {
    if (globals.NoPadCheck || !ValidSlot(slot)) return;
    // A refused state clears the message. A state accepted without a text, as TRC_Unknown is, gets
    // the error text.
    if (!DisplayMessage(gTrcPad[slot].id, gTrcPad[slot].state)) message_text = nullptr;
    else if (!message_text) message_text = "<error text>";
}
