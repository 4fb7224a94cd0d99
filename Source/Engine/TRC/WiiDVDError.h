#pragma once
// Disc errors under the console's rules: the drive state is classified, and while it is an error a
// thread of the highest priority ("WiiDVDError") shows the localised message with rumble stopped
// and the sound muted, until the drive is ready again or a shut-down is requested. The thread that
// asked blocks meanwhile.

#include "Platform/Console/DVD/DVD.h"
#include "Source/Engine/IO/DiscErrorRules.h"
#include "Source/Engine/System/CriticalSection.h"
#include "Source/Engine/System/Thread.h"

#include <atomic>
#include <cstdint>

namespace TRC {

/// The drive as the rules see it; an error is any state but ready and busy.
enum WiiDVDError : int {
    WiiDVD_Ready = 0,
    WiiDVD_NoDisk = 1,
    WiiDVD_WrongDisk = 2,
    WiiDVD_RetryError = 3,
    WiiDVD_Busy = 4,
};

using IO::DiscAccess_Close;
using IO::DiscAccess_Open;
using IO::DiscAccess_Read;
using IO::DiscAccessType;

/// The error screen's thread body: the file whose command block is watched (null for the drive).
class WiiDVDErrorRunnable : public System::Thread::Runnable {
public:
    void Run() override;

    DVDFileInfo* fileInfo = nullptr;
    WiiDVDError dvdStatus = WiiDVD_Ready;
};

extern System::Thread s_wiiDVDErrorThread;
extern WiiDVDErrorRunnable s_wiiDVDErrorRunner;
/// The master volume saved when the screen muted the sound; 0 while none is saved.
extern std::atomic<uint16_t> masterVolume;

/// The message formats by console language (0 Japanese .. 9 Korean), ISO 8859-1 or Shift-JIS.
extern const char* const WiiDVDNoDiskMessages[10];
extern const char* const WiiDVDWrongDiskMessages[10];
extern const char* const WiiDVDRetryErrorMessages[10];

/// The file's command-block state, or the drive's when there is no file or the block is waiting.
WiiDVDError GetDVDErrorState(DVDFileInfo* file);
/// Shows the error screen while the drive as a whole is in error; returns the state it showed.
WiiDVDError ShowDiscError(DiscAccessType access, const char* name);
/// The same for one file's command block, first waiting out a busy drive unless `noWait`; returns
/// the state with which the screen was started, 0 when none was needed.
WiiDVDError WaitForGoodDVDState(DVDFileInfo* file, bool noWait);
/// Classifies (waiting out busy unless `noWait`) and shows nothing: the frame loop's forced test
/// read comes three frames later when an error was found. Returns the error (0 during a shut-down).
WiiDVDError DVDStateCheckDelayedError(DVDFileInfo* file, bool noWait);
/// Formats the message of an error for a console language (above 9 counts as English).
void GetErrorMessage(WiiDVDError error, uint8_t language, char* buf, int size);
/// Restores the master volume that the error screen saved; false when none was saved.
bool RestorePreviousMasterVolume();

} // namespace TRC
