#pragma once
// The fixture of the record fix tests: the type registry built, and blobs placed in console memory
// with guard bytes behind them, so that a test sees any byte written past a blob's end.

#include "Platform/Console/Memory/EngineAddress.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Util/TypeCallbacksSupport.h"
#include "Source/Engine/Util/RTTID.h"
#include "TestSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

class FixupTestBase : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Memory::InitializePhysicalMemory();
        Util::RTTID_TableInit();
        savedCallbacks_.Save();
    }
    void TearDown() override {
        savedCallbacks_.Restore();
        for (void* p : blocks_) Memory::FreeGlobalHeap(p, Memory::GlobalHeapMain);
        EngineTest::TearDown();
    }

    /// A copy of `size` bytes in console memory at an address `shift` past a multiple of 8, followed
    /// by guard bytes.
    unsigned char* Place(const void* bytes, size_t size, uint32_t shift = 0) {
        auto* block = static_cast<unsigned char*>(Memory::AllocGlobalHeap(size + 8 + kGuard, Memory::GlobalHeapMain, eMemMgrTag_Debug, false));
        blocks_.push_back(block);
        unsigned char* p = block + ((shift - Console::EngineAddressOf(block)) & 7);
        std::memcpy(p, bytes, size);
        std::memset(p + size, 0xA5, kGuard);
        return p;
    }
    unsigned char* Place(const std::vector<unsigned char>& bytes, size_t size, uint32_t shift = 0) { return Place(bytes.data(), size, shift); }
    /// Whether the guard bytes behind a placed blob of `size` bytes are untouched.
    static bool GuardIntact(const unsigned char* p, size_t size) {
        return std::all_of(p + size, p + size + kGuard, [](unsigned char b) { return b == 0xA5; });
    }

    static constexpr size_t kGuard = 64;
    std::vector<void*> blocks_;
    SavedTypeCallbacks savedCallbacks_;
};
