/*
 * Reserves the console's memory as one host mapping and hands it out as a Region: a closed low
 * part, then MEM1, then MEM2 directly behind it. The first GetRegion call builds the layout; the
 * pointer it leaves in Detail::gRegion lets the header's address conversions skip that call from
 * then on. Sizes come from the environment, and a size or mapping that cannot be used ends the
 * process.
 */
#include "Platform/Console/Memory/EngineAddress.h"

#include "Platform/Console/OS/OS.h"

#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>

namespace Console {
namespace {

uint32_t ArenaSizeFromEnvironment(const char* name, uint32_t fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text, &end, 0);
    // At the upper limit for both arenas the region takes 0x10000 + 2 * 0x70000000 = 0xE0010000
    // bytes, which still fits the 32-bit size.
    if (*end != '\0' || v < 0x100000 || v > 0x70000000) {
        std::fprintf(stderr, "vyrn: %s must be a size in bytes from 1 MiB to 1.75 GiB, not '%s'\n", name, text);
        std::exit(2);
    }
    // Rounds down to 32 bytes, so 0x100001 becomes 0x100000.
    return static_cast<uint32_t>(v) & ~31u;
}

Region CreateRegion() {
    const uint32_t mem1 = ArenaSizeFromEnvironment("VYRN_MEM1_SIZE", kDefaultMem1Bytes);
    const uint32_t mem2 = ArenaSizeFromEnvironment("VYRN_MEM2_SIZE", kDefaultMem2Bytes);
    Region r{};
    r.size = kLowMemoryBytes + mem1 + mem2;
    void* p = mmap(nullptr, r.size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) {
        std::fprintf(stderr, "vyrn: cannot reserve %u bytes of console memory\n", r.size);
        std::exit(2);
    }
    mprotect(p, kLowMemoryBytes, PROT_NONE);
    r.base = static_cast<unsigned char*>(p);
    r.mem1Lo = kLowMemoryBytes;
    r.mem1Hi = r.mem1Lo + mem1;
    r.mem2Lo = r.mem1Hi;
    r.mem2Hi = r.mem2Lo + mem2;
    return r;
}

} // namespace

namespace Detail {
std::atomic<const Region*> gRegion{nullptr};

void AddressOutsideRegion(const void* p) { OSPanic(__FILE__, __LINE__, "host pointer %p is outside the console's memory\n", p); }

void AddressBeyondRegion(uint32_t address) { OSPanic(__FILE__, __LINE__, "engine address 0x%08X is outside the console's memory\n", address); }
} // namespace Detail

const Region& GetRegion() {
    static const Region region = CreateRegion();
    // The release store pairs with the acquire load in CurrentRegion: a thread that sees the
    // pointer also sees the filled layout.
    Detail::gRegion.store(&region, std::memory_order_release);
    return region;
}

bool RegionContains(const void* p, size_t bytes) {
    const Region& r = Detail::CurrentRegion();
    const auto a = reinterpret_cast<uintptr_t>(p);
    const auto lo = reinterpret_cast<uintptr_t>(r.base) + r.mem1Lo;
    const auto hi = reinterpret_cast<uintptr_t>(r.base) + r.size;
    // Comparing against hi - a avoids the overflow that a + bytes could have.
    return a >= lo && a <= hi && bytes <= hi - a;
}

} // namespace Console
