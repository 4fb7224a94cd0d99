/*
 * Exercises a pool whose list links sit inside the elements, at a byte offset stored in the pool.
 * Adding an array puts it in front of the free list; freeing pushes one element there and, if the
 * pool keeps a used list, unlinks it from that list. The tests build the used list by hand and
 * follow links through helpers that first lift the memory poisoning.
 */
#include "Engine/Core/x/xMemPool.h"
#include "Platform/Console/Memory/Poison.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// An element whose link word is not its first field.
struct Element {
    int value;
    int pad;
    void* link;
    int inits;
};

// The pool keeps its free elements poisoned; the tests look inside them on purpose.
Element& Opened(void* element) {
    Console::UnpoisonMemory(element, sizeof(Element));
    return *static_cast<Element*>(element);
}

void* LinkOf(void* element) { return Opened(element).link; }

// The elements live on the test's stack, which must be open again when the test returns.
template <size_t N>
struct OpenAtEnd {
    Element (&elements)[N];
    // The reference keeps the array type, so sizeof covers all N elements and not one pointer.
    ~OpenAtEnd() { Console::UnpoisonMemory(elements, sizeof elements); }
};

std::vector<void*> Walk(void* head) {
    std::vector<void*> out;
    // The cap of 64 ends the walk if a wrong link closes a cycle, so the comparison fails instead
    // of the test hanging.
    for (void* e = head; e && out.size() < 64; e = LinkOf(e)) out.push_back(e);
    return out;
}

void CountInit(xMemPool*, void* element) { ++static_cast<Element*>(element)->inits; }

xMemPool MakePool(uint16_t flags, xMemPoolInitCB init) {
    xMemPool pool;
    // Fields not set below must be zero: both lists start empty and Total starts at 0.
    std::memset(&pool, 0, sizeof pool);
    pool.NextOffset = offsetof(Element, link);
    pool.Size = sizeof(Element);
    pool.Flags = flags;
    pool.InitCB = init;
    return pool;
}

TEST(xMemPool, AddedElementsComeFirstInAddressOrder) {
    Element older[2] = {};
    Element newer[3] = {};
    OpenAtEnd<2> openOlder{older};
    OpenAtEnd<3> openNewer{newer};
    xMemPool pool = MakePool(0, CountInit);
    xMemPoolAddElements(&pool, older, 2);
    xMemPoolAddElements(&pool, newer, 3);
    EXPECT_EQ(Walk(pool.FreeList), (std::vector<void*>{&newer[0], &newer[1], &newer[2], &older[0], &older[1]}));
    EXPECT_EQ(pool.Total, 5u);
    for (Element& e : newer) EXPECT_EQ(Opened(&e).inits, 1);
    for (Element& e : older) EXPECT_EQ(Opened(&e).inits, 1);

    // A null array adds nothing even with a count of 4; the checks below cover this call too.
    xMemPoolAddElements(&pool, nullptr, 4);
    Element untouched[1] = {{7, 0, nullptr, 0}};
    OpenAtEnd<1> openUntouched{untouched};
    xMemPoolAddElements(&pool, untouched, 0);
    EXPECT_EQ(pool.FreeList, &newer[0]) << "a count of 0 adds nothing";
    EXPECT_EQ(untouched[0].link, nullptr);
    EXPECT_EQ(pool.Total, 5u);
}

TEST(xMemPool, FreeWithoutUsedListOnlyPushes) {
    Element e[2] = {};
    OpenAtEnd<2> open{e};
    xMemPool pool = MakePool(0, nullptr);
    pool.UsedList = &e[1];
    // e[0] is reachable from the used list, yet without kMemPoolKeepUsedList the free leaves that
    // list's head alone.
    e[1].link = &e[0];
    xMemPoolFree(&pool, &e[0]);
    EXPECT_EQ(pool.FreeList, &e[0]);
    EXPECT_EQ(pool.UsedList, &e[1]);
    xMemPoolFree(&pool, nullptr);
    EXPECT_EQ(pool.FreeList, &e[0]);
}

TEST(xMemPool, FreeUnlinksFromTheUsedList) {
    Element e[4] = {};
    OpenAtEnd<4> open{e};
    xMemPool pool = MakePool(kMemPoolKeepUsedList, nullptr);
    pool.UsedList = &e[0];
    e[0].link = &e[1];
    e[1].link = &e[2];
    e[2].link = nullptr;

    xMemPoolFree(&pool, &e[1]); // middle
    EXPECT_EQ(Walk(pool.UsedList), (std::vector<void*>{&e[0], &e[2]}));
    xMemPoolFree(&pool, &e[0]); // head
    EXPECT_EQ(Walk(pool.UsedList), (std::vector<void*>{&e[2]}));
    xMemPoolFree(&pool, &e[3]); // not in use: the used list stays
    EXPECT_EQ(Walk(pool.UsedList), (std::vector<void*>{&e[2]}));
    // The frees ran in the order 1, 0, 3, and each pushed at the head.
    EXPECT_EQ(Walk(pool.FreeList), (std::vector<void*>{&e[3], &e[0], &e[1]}));
}

} // namespace
