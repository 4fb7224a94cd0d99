/*
 * Turns the DVD library's status codes into a few states and, for an error, blocks the caller
 * while a separate thread draws the message. ShowDiscError and WaitForGoodDVDState both go through
 * ShowScreen, which gives up the render lock, enters the disc-error section and runs the thread to
 * its end; DVDStateCheckDelayedError only classifies and sets a counter. The screen's thread polls
 * the status itself and leaves once it is ready. It saves and mutes the master volume but does not
 * restore it: that takes a call to RestorePreviousMasterVolume.
 */
#include "Source/Engine/TRC/WiiDVDError.h"

#include "Platform/Console/AX/AX.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Console/SC/SC.h"
#include "Source/Engine/Graphics/RenderThread.h"
#include "Source/Engine/Graphics/RomFont.h"
#include "Source/Engine/IO/Pad/ConsolePadDevice.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/System/Globals.h"
#include "Source/Engine/TRC/TRCModule.h"

#include <cstdio>

namespace TRC {

System::Thread s_wiiDVDErrorThread;
WiiDVDErrorRunnable s_wiiDVDErrorRunner;
std::atomic<uint16_t> masterVolume{0};

namespace {

constexpr int kTextBytes = 2048;
constexpr int32_t kErrorThreadArena = 0x20000;
constexpr uint8_t kLastLanguage = 9;
constexpr uint8_t kEnglish = 1;

bool IsError(WiiDVDError state) { return state != WiiDVD_Ready && state != WiiDVD_Busy; }

WiiDVDError Classify(int32_t status) {
    switch (status) {
    case DVD_STATE_BUSY:
    case DVD_STATE_MOTOR_STOPPED:
    case DVD_STATE_PAUSING: return WiiDVD_Busy;
    case DVD_STATE_NO_DISK: return WiiDVD_NoDisk;
    case DVD_STATE_WRONG_DISK: return WiiDVD_WrongDisk;
    case DVD_STATE_RETRY: return WiiDVD_RetryError;
    default: return WiiDVD_Ready;
    }
}

// The state of the file (or drive), waiting while it is busy when asked to.
WiiDVDError ClassifyWaiting(DVDFileInfo* file, bool waitBusy) {
    // Yielding between polls lets other threads run; a shut-down ends the wait, and the state
    // returned may then still be busy.
    WiiDVDError state = GetDVDErrorState(file);
    while (waitBusy && state == WiiDVD_Busy && !IsShutdownInProgress()) {
        OSYieldThread();
        state = GetDVDErrorState(file);
    }
    return state;
}

WiiDVDError ShowScreenLocked(DVDFileInfo* file, bool waitBusy);

WiiDVDError ShowScreen(DVDFileInfo* file, bool waitBusy) {
    // This first look is taken without the section, so a drive without an error costs the caller
    // no locking.
    WiiDVDError state = ClassifyWaiting(file, waitBusy);
    if (!IsError(state) || IsShutdownInProgress()) return WiiDVD_Ready;
    // One lock order everywhere: the disc-error section before the render lock (the screen's thread
    // takes the render lock while this thread waits in the section), so a caller in the middle of a
    // frame lets go of the render lock first, as the HOME button menu does.
    const int renderLevels = Graphics::RenderLoopReleaseAll();
    const WiiDVDError shown = ShowScreenLocked(file, waitBusy);
    Graphics::RenderLoopRetake(renderLevels);
    return shown;
}

WiiDVDError ShowScreenLocked(DVDFileInfo* file, bool waitBusy) {
    WiiDVDError state;
    // The section is held until the screen's thread has stopped, so the shared thread and runner
    // objects serve one error at a time. A second caller waits here, classifies again and usually
    // finds nothing left to show.
    System::ScopedCriticalSection section(wiiDVDErrorCriticalSection);
    // The HOME button menu may have held the section meanwhile.
    state = ClassifyWaiting(file, waitBusy);
    if (IsError(state) && !IsShutdownInProgress()) {
        s_wiiDVDErrorRunner.fileInfo = file;
        s_wiiDVDErrorRunner.dvdStatus = state;
        if (s_wiiDVDErrorThread.Create("WiiDVDError", 0, kErrorThreadArena, 0, 0, System::TP_HIGHEST)) {
            if (s_wiiDVDErrorThread.Start(&s_wiiDVDErrorRunner)) s_wiiDVDErrorThread.WaitForStop();
            s_wiiDVDErrorThread.Destroy();
        }
    }
    // This is the state found before the screen started, not the one it ended with: a missing disc
    // that was then inserted still returns WiiDVD_NoDisk.
    return state;
}

const char* GameTitle() { return Globals::gameName; }

} // namespace

WiiDVDError GetDVDErrorState(DVDFileInfo* file) {
    // A missing file is treated like a waiting command block, so both fall through to the drive's
    // own status.
    int32_t status = file ? DVDGetCommandBlockStatus(&file->cb) : DVD_STATE_WAITING;
    if (status == DVD_STATE_WAITING) status = DVDGetDriveStatus();
    return Classify(status);
}

WiiDVDError ShowDiscError(DiscAccessType, const char*) { return ShowScreen(nullptr, false); }

// Without a file the busy wait is skipped, whatever noWait says.
WiiDVDError WaitForGoodDVDState(DVDFileInfo* file, bool noWait) { return ShowScreen(file, file && !noWait); }

WiiDVDError DVDStateCheckDelayedError(DVDFileInfo* file, bool noWait) {
    const WiiDVDError state = ClassifyWaiting(file, !noWait);
    // The counter is written on each call, so a good state also cancels a check that an earlier
    // error had requested.
    doForcedDVDCheck = IsError(state) ? 3 : 0;
    return IsError(state) && !IsShutdownInProgress() ? state : WiiDVD_Ready;
}

void GetErrorMessage(WiiDVDError error, uint8_t language, char* buf, int size) {
    if (!buf || size <= 0) return;
    if (language > kLastLanguage) language = kEnglish;
    const char* format;
    switch (error) {
    case WiiDVD_NoDisk: format = WiiDVDNoDiskMessages[language]; break;
    case WiiDVD_WrongDisk: format = WiiDVDWrongDiskMessages[language]; break;
    case WiiDVD_RetryError: format = WiiDVDRetryErrorMessages[language]; break;
    case WiiDVD_Busy: buf[0] = '\0'; return;
    default:
        std::snprintf(buf, static_cast<size_t>(size), "%s", "BAD_MESSAGE Unknown error.  You should never see this.  BAD_MESSAGE");
        return;
    }
    // The title is passed for each of the three errors. A format without %s ignores it, as C
    // allows for surplus arguments.
    std::snprintf(buf, static_cast<size_t>(size), format, GameTitle());
}

bool RestorePreviousMasterVolume() {
    // Reading and clearing in one step means that, of two callers, just one restores the volume;
    // the other sees 0 and returns false.
    const uint16_t saved = masterVolume.exchange(0);
    if (saved == 0) return false;
    AXSetMasterVolume(saved);
    return true;
}

void WiiDVDErrorRunnable::Run() {
    while (SCCheckStatus() == SC_STATUS_BUSY) OSYieldThread();
    const uint8_t language = SCGetLanguage();
    IO::ConsolePadDevice::StopAllRumble();
    RomFont::BeginErrorMessage();
    Memory::ThreadStackMarkSentry scratch;
    char* text = static_cast<char*>(Memory::ThreadStackAlloc(kTextBytes));
    text[0] = '\0';
    do {
        // Tested on each pass: if another thread restores the volume while the screen is up, the
        // next pass saves it and mutes again.
        if (masterVolume.load() == 0) {
            masterVolume.store(AXGetMasterVolume());
            AXSetMasterVolume(0);
        }
        // A busy drive keeps the last text.
        if (dvdStatus != WiiDVD_Busy) GetErrorMessage(dvdStatus, language, text, kTextBytes);
        RomFont::UpdateErrorMessage(text);
        // Only ready ends the loop. A disc being spun up reports busy, so no disc, busy, ready
        // keeps the screen up until the last step.
        dvdStatus = GetDVDErrorState(fileInfo);
    } while (dvdStatus != WiiDVD_Ready && !IsShutdownInProgress());
    RomFont::EndErrorMessage();
}

namespace {

// Disc access learns of errors and shut-downs through these rules from the start of the program.
constexpr IO::DiscErrorRules kRules{
    [](DVDFileInfo* file) { return IsError(GetDVDErrorState(file)); },
    [](DVDFileInfo* file, bool noWait) { WaitForGoodDVDState(file, noWait); },
    [](DVDFileInfo* file, bool noWait) { DVDStateCheckDelayedError(file, noWait); },
    [](DiscAccessType access, const char* name) { ShowDiscError(access, name); },
    &IsShutdownInProgress,
};
// The initialiser of this constant performs the registration during static initialisation. kRules
// has static storage, so the registered pointer stays valid.
const bool gRulesRegistered = [] {
    IO::RegisterDiscErrorRules(&kRules);
    return true;
}();

} // namespace

} // namespace TRC
