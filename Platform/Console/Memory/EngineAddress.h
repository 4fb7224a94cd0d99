#pragma once
// The console's memory as one reserved host region. An engine address is a 32-bit offset into the
// region; the first kLowMemoryBytes are never mapped (the console's low memory), so address 0 is
// null and a stray null access faults.

#include <cstddef>
#include <cstdint>

namespace Console {

/// Bytes at the start of the region that hold no arena.
constexpr uint32_t kLowMemoryBytes = 0x10000;
/// Default arena sizes; the environment variables VYRN_MEM1_SIZE and VYRN_MEM2_SIZE (bytes,
/// decimal or 0x hex) change them before the region is first used.
constexpr uint32_t kDefaultMem1Bytes = 24u * 1024 * 1024;
constexpr uint32_t kDefaultMem2Bytes = 64u * 1024 * 1024;

/// The region's layout, created on first use.
struct Region {
    unsigned char* base;  ///< host address of engine address 0
    uint32_t size;        ///< bytes of engine address space
    uint32_t mem1Lo, mem1Hi; ///< MEM1 arena as engine addresses [lo, hi)
    uint32_t mem2Lo, mem2Hi; ///< MEM2 arena as engine addresses [lo, hi)
};

/// The region (reserved on the first call, from any static initialiser or thread).
const Region& GetRegion();

/// True when [p, p + bytes) lies inside the region's arenas.
bool RegionContains(const void* p, size_t bytes = 1);

/// Engine address of a host pointer; null gives 0. A pointer outside the region is a fatal error.
uint32_t EngineAddressOf(const void* p);

/// Host pointer of an engine address; 0 gives null. An address beyond the region is a fatal error.
void* HostPointerOf(uint32_t address);

} // namespace Console
