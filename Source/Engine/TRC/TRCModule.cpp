// Stand-in until the console rules are built: the module's handlers are empty, and a reset press
// restarts and a power press switches off at the top of the next frame, without the blanking, the
// game's consent or the rumble stop.
#include "Source/Engine/TRC/TRCModule.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/IO/PadModules.h"
#include "Source/Engine/Scaleform/ScaleformModule.h"

#include <atomic>

namespace TRC {

int doForcedDVDCheck = 0;

TRCModule::TRCModule() {
    events.stage[0] = System::kEventStartup;
    events.stage[2] = System::kEventUpdate;
}

const System::RelativePriority* TRCModule::GetPriority(int& count) const {
    static System::RelativePriority r[3];
    r[0] = {System::PRIORITY_AFTER, IO::padModule, System::kEventUpdate};
    r[1] = {System::PRIORITY_AFTER, IO::consolePadModule, System::kEventUpdate};
    r[2] = {System::PRIORITY_BEFORE, Scaleform::scaleformModule, System::kEventUpdate};
    return System::RelationTable(r, count);
}

namespace {
enum Request : int { kNone, kReset, kPower };
std::atomic<int> gRequest{kNone};
} // namespace

void ResetCallback() {
    int none = kNone;
    gRequest.compare_exchange_strong(none, kReset);
}

void PowerCallback() {
    int none = kNone;
    gRequest.compare_exchange_strong(none, kPower);
}

bool IsShutdownInProgress() { return gRequest.load() != kNone; }

void ProcessShutdown() {
    switch (gRequest.load()) {
    case kReset: OSRestart(0);
    case kPower: OSShutdownSystem();
    default: break;
    }
}

namespace {
TRCModule gTRCModule;
System::ModuleRegistrator gTRCRegistrator(&gTRCModule, "TRCModule");
} // namespace

TRCModule* trcModule = &gTRCModule;

} // namespace TRC
