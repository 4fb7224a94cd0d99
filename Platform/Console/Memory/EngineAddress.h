#pragma once
// The console's memory as one reserved host region. An engine address is a 32-bit offset into the
// region; the first kLowMemoryBytes are never mapped (the console's low memory), so address 0 is
// null and a stray null access faults.

#include <atomic>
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

namespace Detail {
/// The region once it exists: every pointer word of every loaded record and allocation entry is
/// converted through it, so the conversions below skip the call and the once-only guard.
extern std::atomic<const Region*> gRegion;
inline const Region& CurrentRegion() {
    const Region* r = gRegion.load(std::memory_order_acquire);
    return r ? *r : GetRegion();
}
[[noreturn]] void AddressOutsideRegion(const void* p);
[[noreturn]] void AddressBeyondRegion(uint32_t address);
} // namespace Detail

/// Engine address of a host pointer; null gives 0. A pointer outside the region is a fatal error.
inline uint32_t EngineAddressOf(const void* p) {
    if (!p) return 0;
    const Region& r = Detail::CurrentRegion();
    const auto a = reinterpret_cast<uintptr_t>(p);
    const auto base = reinterpret_cast<uintptr_t>(r.base);
    if (a < base || a - base > r.size) Detail::AddressOutsideRegion(p);
    return static_cast<uint32_t>(a - base);
}

/// Host pointer of an engine address; 0 gives null. An address beyond the region is a fatal error.
inline void* HostPointerOf(uint32_t address) {
    if (address == 0) return nullptr;
    const Region& r = Detail::CurrentRegion();
    if (address > r.size) Detail::AddressBeyondRegion(address);
    return r.base + address;
}

} // namespace Console
