#pragma once
// Fixture of the physics layer's tests: the layer runs over an expanded heap of its own, with the
// console's debug output captured; at the end every block must be back.

#include "Platform/Console/Memory/ExpHeap.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsMemory.h"
#include "Platform/Physics/PhysicsReferenced.h"

#include <gtest/gtest.h>

#include <string>

/// Drops the creator's reference at the end of the scope.
template <typename T>
class Held {
public:
    explicit Held(T* object) : object_(object) {}
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        if (object_ != nullptr) {
            object_->removeReference();
        }
    }
    T* operator->() const { return object_; }
    T* get() const { return object_; }
    operator T*() const { return object_; }

private:
    T* object_;
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Host::GetHarness().Reset();
        Host::GetHarness().SetCapture(true);
        heap_ = MEMCreateExpHeapEx(arena_, sizeof(arena_), 0);
        startFree_ = MEMGetTotalFreeSizeForExpHeap(heap_);
        ASSERT_TRUE(PhysicsKit::PhysicsInit(PhysicsKit::PhysicsHeapHooks{&Allocate, &Release}));
    }
    void TearDown() override {
        EXPECT_EQ(PhysicsKit::PhysicsReferenced::LiveObjects(), 0u);
        EXPECT_EQ(PhysicsKit::PhysicsLiveBlocks(), 0u);
        PhysicsKit::PhysicsQuit();
        EXPECT_EQ(MEMGetTotalFreeSizeForExpHeap(heap_), startFree_);
        MEMDestroyExpHeap(heap_);
    }

    static std::string Captured() { return Host::GetHarness().Captured(); }
    static uint32_t HeapFree() { return MEMGetTotalFreeSizeForExpHeap(heap_); }

    static void* Allocate(size_t size, size_t alignment) {
        ++allocations_;
        return MEMAllocFromExpHeapEx(heap_, static_cast<uint32_t>(size), static_cast<int>(alignment));
    }
    static void Release(void* block) { MEMFreeToExpHeap(heap_, block); }

    static inline MEMHeapHandle heap_ = nullptr;
    static inline uint32_t startFree_ = 0;
    static inline uint32_t allocations_ = 0;
    alignas(64) static inline unsigned char arena_[24 << 20];
};
