#pragma once
// The console's HOME button menu library as the engine uses it: the menu takes the data files it is
// given, is passed the remotes' records each frame and ends with the choice of the person in front
// of the console. It draws a simple overlay and plays no sound. The remotes choose as the person
// would: left and right on the +Control Pad move the cursor across "Wii Menu", "Reset" and "Close",
// A chooses the button under it, B or HOME closes the menu (presses only count once the buttons held
// when it opened are let go). The controller script's `homemenu` lines (Platform/Host/InputScript.cpp)
// choose too: a choice is taken by the menu open when its line plays, or else by the next menu to
// open. Headless, a menu that waits for a choice when the script has nothing left to play returns to
// the game, with a report, rather than wait for ever; in the window it waits for the person. Our own
// types and values.

#include "Platform/Console/Pad/Pad.h"

#include <cstdint>

/// The buttons a menu ends with.
enum : int {
    HBM_SELECT_NONE = -1,       ///< the menu is still open
    HBM_SELECT_RETURN = 0,      ///< back to the game
    HBM_SELECT_SYSTEM_MENU = 1, ///< to the console's system menu
    HBM_SELECT_RESET = 2,       ///< restart the program
};

/// The menu's sound events, with the event and a number; returns 0.
using HBMSoundCallback = int (*)(int event, int num);

/// The menu's data and settings.
struct HBMDataInfo {
    void* layoutBuf;  ///< the layout archive of the console language
    void* spkSeBuf;   ///< the remote speaker's sounds
    void* msgBuf;     ///< the menu's texts
    void* configBuf;  ///< the menu's configuration text
    void* mem;        ///< work memory of memSize bytes
    HBMSoundCallback sound_callback;
    int backFlag;
    int region;       ///< the console language of the layout
    int cursor;
    int messageFlag;
    uint32_t configBufSize;
    uint32_t memSize;
    float frameDelta;
    PadVec2 adjust;   ///< horizontal and vertical scale of the layout
    void* pAllocator;
};

/// One remote as the menu reads it: its newest sample (null when it cannot be used), pointer
/// position and device type.
struct HBMKPadData {
    KPADStatus* kpad;
    PadVec2 pos;
    uint32_t use_devtype;
};
struct HBMControllerData {
    HBMKPadData wiiCon[PAD_CHANNELS];
};

/// Takes the menu's data; the buffers must stay until HBMDelete.
void HBMCreate(const HBMDataInfo* info);
void HBMInit();
void HBMSetAdjustFlag(int flag);
/// Takes the menu's sound data and a sound buffer of `size` bytes.
void HBMCreateSound(void* soundData, void* buffer, uint32_t size);
void HBMUpdateSound();
void HBMDraw();
/// One frame of the menu: HBM_SELECT_NONE while it stays open, else the button it ended with.
int HBMCalc(const HBMControllerData* controllers);
/// Fades the menu out: it ends at its next frame.
void HBMStartBlackOut();
/// The button the menu ended with (HBM_SELECT_NONE while open).
int HBMGetSelectBtnNum();
/// Whether the person changed which remote is which player in the menu (never, here).
int HBMIsReassignedControllers();
void HBMDelete();
void HBMDeleteSound();

/// The button the cursor is on while a menu is open (an HBM_SELECT_ value from RETURN to RESET), else
/// HBM_SELECT_NONE.
int HBMCursor();

/// The controller script's choice (an HBM_SELECT_ value from RETURN to RESET); played by the
/// controller library.
void HBMScriptChoose(int button);

// ---- Test queries --------------------------------------------------------------------------------
/// Whether a menu is created and not deleted.
bool HBMTestIsOpen();
/// Whether the menu that ended last (or the open one) was blacked out.
bool HBMTestBlackedOut();
/// Frames the menu that ended last (or the open one) has run.
int HBMTestFrames();
