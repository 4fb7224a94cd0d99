// The address sanitizer sees inside the arenas: every allocator that carves blocks out of a larger
// buffer leaves open only what it handed out, so a write past an object that stays inside its
// buffer is caught. These checks mean something only in the sanitizer build.

#include "Platform/Console/Memory/Poison.h"

#if defined(VYRN_ADDRESS_SANITIZER)

#include "Engine/Core/x/pool_list_base.h"
#include "Engine/Core/x/xMemPool.h"
#include "Engine/Game/zFactory.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Memory/StackAllocator.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/Util/PoolAllocator.h"
#include "TestSupport.h"

#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>

#include <functional>
#include <new>

namespace {

using namespace Memory;

bool Poisoned(const void* p) { return __asan_address_is_poisoned(p) != 0; }

// Each death test's child prints the sanitizer's report with its stack named, and the symbolizer it
// starts for that reads the whole program's line tables first: seconds for every child. Started here,
// in the parent, the symbolizer has read them once, and every forked child asks the same one.
void StartSymbolizer() {
    char name[256];
    __sanitizer_symbolize_pc(__builtin_return_address(0), "%f %L", name, sizeof name);
}

// Holds the allocators under test and whatever buffers they are laid over.
class ArenaPoisonTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CreateFrameAllocators();
    }
    void TearDown() override {
        FreeGlobalHeap(buffer_, GlobalHeapMain);
        DestroyFrameAllocators();
        EngineTest::TearDown();
    }

    // One allocator: takes a block of `kAsked` bytes, or gives it back.
    struct Kind {
        const char* name;
        std::function<unsigned char*(ArenaPoisonTest&)> take;
        std::function<void(ArenaPoisonTest&, unsigned char*)> give;
        bool tailPoisoned; ///< the bytes past the request and before the next block are poisoned
    };
    // A size that leaves slack in every allocator's block and is not a multiple of the sanitizer's
    // 8-byte granule, so the first byte past it shares a granule with the request.
    static constexpr unsigned kAsked = 20;
    static constexpr unsigned kBlock = 32;
    static constexpr unsigned long kBufferBytes = 0x10000;

    static std::vector<Kind> Kinds();

    // A buffer just taken from the arena heap, for the allocators laid over one; each kind gets its own.
    void FreshBuffer() {
        FreeGlobalHeap(buffer_, GlobalHeapMain);
        buffer_ = static_cast<unsigned char*>(AllocGlobalHeap(kBufferBytes, GlobalHeapMain, eMemMgrTag_Debug, false));
        ASSERT_NE(buffer_, nullptr);
    }

    unsigned char* buffer_ = nullptr;
    zFactory factory_;
    Util::PoolAllocator<unsigned char> pool_;
    xMemPool memPool_{};
    pool_list_base poolList_{};
    size_t stackMark_ = 0;
    StackAllocator* stack_ = nullptr;
    alignas(StackAllocator) unsigned char stackStorage_[sizeof(StackAllocator)];
};

std::vector<ArenaPoisonTest::Kind> ArenaPoisonTest::Kinds() {
    return {
        {"main heap pool block",
         [](ArenaPoisonTest&) { return static_cast<unsigned char*>(AllocGlobalHeap(kAsked, GlobalHeapMain, eMemMgrTag_Debug, false)); },
         [](ArenaPoisonTest&, unsigned char* p) { FreeGlobalHeap(p, GlobalHeapMain); }, true},
        {"arena heap block",
         [](ArenaPoisonTest&) { return static_cast<unsigned char*>(AllocGlobalHeap(4096, GlobalHeapMain, eMemMgrTag_Debug, false)); },
         [](ArenaPoisonTest&, unsigned char* p) { FreeGlobalHeap(p, GlobalHeapMain); }, false},
        {"update frame arena", [](ArenaPoisonTest&) { return static_cast<unsigned char*>(updateFrameAllocator.Alloc(kAsked)); },
         [](ArenaPoisonTest&, unsigned char*) { updateFrameAllocator.Reset(); }, true},
        {"thread stack arena", [](ArenaPoisonTest&) { return static_cast<unsigned char*>(ThreadStackAlloc(kAsked)); },
         [](ArenaPoisonTest&, unsigned char*) { ThreadStackFree(kAsked); }, true},
        {"stack allocator",
         [](ArenaPoisonTest& t) {
             t.stack_ = new (t.stackStorage_) StackAllocator(t.buffer_, kBufferBytes);
             t.stackMark_ = t.stack_->Mark();
             return static_cast<unsigned char*>(t.stack_->Alloc(kAsked, 16));
         },
         [](ArenaPoisonTest& t, unsigned char*) { t.stack_->Release(t.stackMark_); }, true},
        {"factory block",
         [](ArenaPoisonTest& t) {
             t.factory_.Initialize(t.buffer_, kBufferBytes, nullptr);
             return static_cast<unsigned char*>(t.factory_.AllocMem(kAsked, eFactoryMemType{}));
         },
         [](ArenaPoisonTest& t, unsigned char* p) { t.factory_.DeallocMem(p); }, true},
        {"pool allocator",
         [](ArenaPoisonTest& t) {
             t.pool_.SetPool(t.buffer_, kBlock, 4);
             return t.pool_.Alloc();
         },
         [](ArenaPoisonTest& t, unsigned char* p) { t.pool_.FreeBlock(p); }, false},
        {"memory pool",
         [](ArenaPoisonTest& t) {
             t.memPool_.Size = kBlock;
             xMemPoolAddElements(&t.memPool_, t.buffer_, 4);
             return static_cast<unsigned char*>(xMemPoolTake(&t.memPool_));
         },
         [](ArenaPoisonTest& t, unsigned char* p) { xMemPoolFree(&t.memPool_, p); }, false},
        {"pooled list",
         [](ArenaPoisonTest& t) {
             t.poolList_._max_size = 4;
             t.poolList_.buffer = t.buffer_;
             t.poolList_.reset(kBlock);
             return reinterpret_cast<unsigned char*>(t.poolList_.push_back());
         },
         [](ArenaPoisonTest& t, unsigned char* p) { t.poolList_.erase(reinterpret_cast<node_base*>(p)); }, false},
    };
}

TEST_F(ArenaPoisonTest, EachAllocatorOpensOnlyWhatItHandsOutAndClosesItWhenGivenBack) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        FreshBuffer();
        unsigned char* block = kind.take(*this);
        ASSERT_NE(block, nullptr);
        EXPECT_FALSE(Poisoned(block));
        EXPECT_FALSE(Poisoned(block + kAsked - 1));
        if (kind.tailPoisoned) {
            EXPECT_TRUE(Poisoned(block + kAsked));
        }
        kind.give(*this, block);
        EXPECT_TRUE(Poisoned(block));
    }
}

TEST_F(ArenaPoisonTest, AWritePastARequestInsideItsBlockIsCaught) {
    StartSymbolizer();
    for (const Kind& kind : Kinds()) {
        if (!kind.tailPoisoned) continue;
        SCOPED_TRACE(kind.name);
        FreshBuffer();
        unsigned char* block = kind.take(*this);
        ASSERT_NE(block, nullptr);
        EXPECT_DEATH(static_cast<volatile unsigned char*>(block)[kAsked] = 1, "use-after-poison");
        kind.give(*this, block);
    }
}

TEST_F(ArenaPoisonTest, AWriteIntoAFreeBlockIsCaught) {
    StartSymbolizer();
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        FreshBuffer();
        unsigned char* block = kind.take(*this);
        ASSERT_NE(block, nullptr);
        // Given back inside the dying process: the test framework's own allocations in between would
        // take the block again.
        EXPECT_DEATH(
            {
                kind.give(*this, block);
                static_cast<volatile unsigned char*>(block)[0] = 1;
            },
            "use-after-poison");
        kind.give(*this, block);
    }
}

} // namespace

#endif
