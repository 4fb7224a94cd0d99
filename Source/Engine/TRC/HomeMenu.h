#pragma once
// The HOME button menu over the game: pressing HOME on any controller (or a movie forcing it) opens
// the console's menu, which runs frames of its own while the game is frozen and ends by returning to
// the game, resetting, or returning to the system menu. Its data files are read from the disc into
// memory borrowed from the renderer's build buffer, its work memory from the update frame arena;
// while it is open it holds the disc-error critical section, so a disc-error screen waits for it.

#include "Platform/Console/GX/GXTypes.h"
#include "Platform/Console/HomeMenu/HomeMenu.h"
#include "Platform/Console/Pad/Pad.h"

#include <cstdint>

namespace HomeMenu {

/// The disc directory of the menu's data.
extern const char kDataDirectory[];
/// Bytes borrowed from the build buffer for the data files, and from the update frame arena for
/// the library's work memory and sound buffer.
constexpr int kDataRegionBytes = 0x100000;
constexpr int kBufferRegionBytes = 0x98B00;
constexpr int kLibraryMemBytes = 0x80000;
constexpr int kSoundBufferBytes = 100096;

/// A bump region of borrowed memory.
struct BumpRegion {
    unsigned char* current;
    unsigned char* start;
    unsigned char* end;
};

extern bool isHomeMenuActive; ///< HOME was pressed (or forced), or the open menu has not ended
extern bool homeBtnSwitch;    ///< the menu is open
extern void (*hbmDisabledCB)();
extern HBMDataInfo hbmInfo;
extern HBMControllerData conData;
extern int32_t probeResults[PAD_CHANNELS];
extern uint32_t deviceTypes[PAD_CHANNELS];
extern KPADStatus sKpads[PAD_CHANNELS][PAD_MAX_SAMPLES];
extern KPADStatus sKpadLast[PAD_CHANNELS]; ///< each channel's last sample
extern void* sound_data;
extern void* sound_buf;
extern BumpRegion homeMenuDataAllocator;
extern BumpRegion homeMenuBufferAllocator;
extern GXCullMode oldCullMode;            ///< the game's, given back when the menu closes
extern const GXRenderModeObj* renderMode; ///< the display's, which the menu's frames fill

/// The menu's sound callback: logs the event and returns 0.
int SoundCallback(int event, int num);
/// Reads a disc file whole into the data region (its start and length rounded to 32 bytes) and
/// stores its length in `size` when given. Null while a shut-down is pending, when the file cannot
/// be opened or read, or when it does not fit what is left of the region (reported).
void* ReadDvdFile(const char* path, unsigned long* size);
/// Fills the menu's data: the five files for the console language and the settings. False (with a
/// report) when a file is missing or does not fit.
bool InitHomeButtonInfo(HBMDataInfo* info);
/// Borrows the memory, reads the data and creates the menu. False when it cannot open (a file is
/// missing or too large, no memory to borrow, a shut-down pending): the menu is then closed again,
/// the sections are as they were and isHomeMenuActive is clear.
bool CreateHomeMenu();
/// While the menu is open: reads the remotes for it. Else: looks for a press of HOME.
void PollPad();
/// Once per frame: opens the menu when asked and allowed, and runs it until it ends.
void UpdateHomeMenu();
/// Acts on the menu's choice and gives the borrowed memory and the sections back.
void ExitHomeMenu();

} // namespace HomeMenu
