// Headless: no sound leaves the program; starting the audio only records that the mixer runs.
#include "Platform/Console/AX/AX.h"

#include <atomic>

namespace {
std::atomic<uint16_t> gMasterVolume{AX_MAX_VOLUME};
std::atomic<bool> gMixerRuns{false};
} // namespace

void AIInit() {}
void AXInit() { gMixerRuns.store(true); }
bool AXIsInit() { return gMixerRuns.load(); }

uint16_t AXGetMasterVolume() { return gMasterVolume.load(); }
void AXSetMasterVolume(uint16_t volume) { gMasterVolume.store(volume); }
