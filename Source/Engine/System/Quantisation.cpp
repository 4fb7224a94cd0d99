/*
 * Writes one type code per register, with equal halves so that loads and stores match.
 */
#include "Source/Engine/System/Quantisation.h"

#include "Platform/Console/CPU/CPU.h"

#include <cstdint>

namespace System {

void SetEngineQuantisation() {
    constexpr uint32_t kRegisters[] = {0x00040004, 0x00050005, 0x00060006, 0x00070007};
    for (int i = 0; i < 4; ++i) CPUSetGQR(2 + i, kRegisters[i]);
}

} // namespace System
