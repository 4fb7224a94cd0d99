#include "Platform/Console/AX/AX.h"

#include <atomic>

namespace {
std::atomic<uint16_t> gMasterVolume{AX_MAX_VOLUME};
} // namespace

uint16_t AXGetMasterVolume() { return gMasterVolume.load(); }
void AXSetMasterVolume(uint16_t volume) { gMasterVolume.store(volume); }
