// Stand-in until the console rules are built: a reset press restarts and a power press switches
// off at the top of the next frame, without the blanking, the game's consent or the rumble stop.
#include "Source/Engine/TRC/TRCModule.h"

#include "Platform/Console/OS/OS.h"

#include <atomic>

namespace TRC {

int doForcedDVDCheck = 0;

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

} // namespace TRC
