/*
 * Answers each settings query from the harness's settings; the one state kept here is the count of
 * status polls.
 */
#include "Platform/Console/SC/SC.h"

#include "Platform/Host/Harness.h"

#include <atomic>

namespace {
std::atomic<int> gPolls{0};
const Host::ConsoleSettings& Settings() { return Host::GetHarness().Settings(); }
} // namespace

void SCInit() { gPolls = 0; }

// fetch_add gives the count before this poll, so busyPolls = 2 answers busy, busy, ready.
SCStatus SCCheckStatus() { return gPolls.fetch_add(1) < Settings().busyPolls ? SC_STATUS_BUSY : SC_STATUS_READY; }

uint8_t SCGetLanguage() { return Settings().language; }
uint8_t SCGetAspectRatio() { return Settings().wideScreen ? SC_ASPECT_RATIO_16x9 : SC_ASPECT_RATIO_4x3; }
uint8_t SCGetProgressiveMode() { return Settings().progressive ? 1 : 0; }
uint8_t SCGetSoundMode() { return Settings().soundMode; }
