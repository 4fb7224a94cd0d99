/*
 * Answers time, bus clock and memory arena queries from the harness and the console memory region,
 * and computes checksums with zlib. Arena bounds are region offsets added to its base address.
 */
#include "Platform/Console/OS/OS.h"

#include "Platform/Console/Memory/EngineAddress.h"
#include "Platform/Host/Harness.h"

#include <zlib.h>

void OSInit() { (void)Console::GetRegion(); }

OSTime OSGetTime() { return Host::GetHarness().Now(); }

OSTick OSGetTick() { return static_cast<OSTick>(OSGetTime()); }

uint32_t OSGetBusClock() { return static_cast<uint32_t>(Host::Harness::kBusClockHz); }

void* OSGetMEM1ArenaLo() { return Console::GetRegion().base + Console::GetRegion().mem1Lo; }
void* OSGetMEM1ArenaHi() { return Console::GetRegion().base + Console::GetRegion().mem1Hi; }
void* OSGetMEM2ArenaLo() { return Console::GetRegion().base + Console::GetRegion().mem2Lo; }
void* OSGetMEM2ArenaHi() { return Console::GetRegion().base + Console::GetRegion().mem2Hi; }

uint32_t OSCalcCRC32(const void* data, uint32_t length) {
    // Each call starts afresh from 0, so checksums do not chain across blocks; a length of 0 gives
    // 0.
    return static_cast<uint32_t>(crc32(0L, static_cast<const Bytef*>(data), length));
}

void DCFlushRange(void*, uint32_t) {}
void DCInvalidateRange(void*, uint32_t) {}
