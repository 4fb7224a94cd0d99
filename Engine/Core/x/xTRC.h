#pragma once
// The game's bookkeeping of the four controller ports for the controller-removal rules: which port is
// in which state, in which situation a port went missing, which port each player uses, and the
// missing-controller message for the UI.

/// Controller and disc states.
enum _tagTRCState : int {
    TRC_Unknown = 0, TRC_PadMissing = 1, TRC_PadInserted = 2, TRC_PadActive = 3, TRC_PadPreInserted = 4,
    TRC_PadInvalidNoAnalog = 5, TRC_PadInvalidType = 6, TRC_DiskNotIdentified = 7, TRC_DiskIdentified = 8,
    TRC_DiskTrayOpen = 9, TRC_DiskTrayClosed = 10, TRC_DiskNoDisk = 11, TRC_DiskInvalid = 12, TRC_DiskRetry = 13,
    TRC_DiskFatal = 14, TRC_Total = 15,
};
/// The situation in which a port went missing.
enum _tagTRCPadState : int {
    TRC_PadStateUnknown = 0, TRC_PadStatePresent = 1, TRC_PadStateMissingDuringGameplay = 2,
    TRC_PadStateMissingDuringCutscene = 3, TRC_PadStateMissingDuringMainMenu = 4, TRC_PadStateMissingDuringMovie = 5,
    TRC_PadStateMissingDuringLoadSave = 6,
};

/// One slot.
struct _tagTRCPadInfo {
    int id = -1; ///< the port, -1 for none
    _tagTRCState state = TRC_Unknown;
    _tagTRCPadState padstate = TRC_PadStateUnknown;
};

constexpr int kTRCPadSlots = 4;
/// Scene objects of this asset type hear the port events.
constexpr unsigned int kTRCEventObjectType = 198;

extern _tagTRCPadInfo gTrcPad[kTRCPadSlots];
extern int gTrcPortPlayerMap[kTRCPadSlots];
extern bool gTrcControlsDisabled;
extern const char* message_text;
extern char composed_message_text[256];
extern const char* k_CONTROLLER_MISSING_MESSAGE;
extern const char* k_CONTROLLER_INVALID_MESSAGE;

// By slot index.
void xTRCPadSetState(int slot, _tagTRCState state);
_tagTRCState xTRCPadGetStateIdx(int slot);
_tagTRCPadState xTRCPadGetPadStateIdx(int slot);
int xTRCPadGetPadPort(int slot);
/// Per-frame step of one slot.
void xTRCUpdate(int slot);
/// Sets the message for the slot's own state (the state argument is not used).
void xTRCPadDisplayMessage(int slot, _tagTRCState state);
void xTRCResetPadStateToInserted(int playerIndex);

// By port.
void xTRCPadRemove(int port);
void xTRCPadInsert(int port);
/// The controller known at `port` now plays at `newPort`.
void xTRCSwapPorts(int port, int newPort);
void xTRCPadSetStatePadPort(int port, _tagTRCState state);
void xTRCPadSetPadStatePort(int port, _tagTRCPadState padstate);
_tagTRCPadState xTRCPadGetPadStatePort(int port);
bool xTRCPadIsPort(int port, _tagTRCState state);
int xTRCPadGetPortPlayerMapOfPort(int port);
int xTRCPadGetPortWithPortPlayerMap(int playerIndex);
void xTRCPadSetPortPlayerMap(int port, int playerIndex);

// Whole table.
bool xTRCPadFindFirst(int& slot, _tagTRCState state);
bool xTRCPadFindFirstPadState(int& slot, _tagTRCPadState padstate);
int xTRCPadCountWereActiveTotal();
void xTRCPadReOrder();
void xTRCResetAllPadStateToInserted();
bool xTRCPadIsControlsDisabled();
void xTRCInitMessages();
void xTRCClearPadMsg();
/// Picks the message for a state; whether a message applies.
bool DisplayMessage(int port, _tagTRCState state);
