// Tables, states, files and the temporary pools. Every record comes zero-filled from the scene's
// memory level; names handed in are kept as pointers.
#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xAnimTableScratch.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xString.h"
#include "Platform/Console/OS/OS.h"

#include <cstdlib>
#include <cstring>

xMemPool sxAnimTempTranPool;
xMemPool sxAnimTempStatePool;

namespace {

// Counts the trailing decimal number up by one in place, wrapping without inserting digits.
void IncrementTrailingNumber(char* name) {
    // Works from the last character back: a 9 turns to 0 and carries left, and a smaller digit
    // takes the carry and ends the walk. walk09 becomes walk10, while walk99 becomes walk00
    // because the carry stops at the letter. The length stays the same, which
    // xAnimTableNewStateMany counts on when it sizes its copies.
    for (size_t i = std::strlen(name); i > 0; --i) {
        char& c = name[i - 1];
        if (c < '0' || c > '9') return;
        if (c != '9') {
            ++c;
            return;
        }
        c = '0';
    }
}

// The pool is reset first, so a count of zero or a failed allocation leaves one without a buffer.
void TempPoolInit(xMemPool* pool, unsigned int elementSize, int count, const char* what) {
    *pool = xMemPool{};
    pool->Size = static_cast<uint16_t>(elementSize);
    if (count <= 0) return;
    void* block = xMemAlloc(Memory::GlobalHeapMain, elementSize * static_cast<unsigned int>(count), 0, eMemMgrTag_Anim);
    if (!block) {
        OSReport("xAnim: no memory for %d temporary %s\n", count, what);
        return;
    }
    pool->Buffer = block;
    xMemPoolAddElements(pool, block, static_cast<unsigned int>(count));
}

// The head of the free list; the pools never grow, so an empty one refuses.
void* TempPoolTake(xMemPool* pool, const char* what) {
    void* element = xMemPoolTake(pool);
    if (!element) OSReport("xAnim: the pool of temporary %s is exhausted (%u made at scene start)\n", what, pool->Total);
    return element;
}

} // namespace

void* xAnimTableAlloc(unsigned int size) {
    void* block = xMemAlloc(Memory::GlobalHeapMain, size, 0, eMemMgrTag_Anim);
    if (!block) OSReport("xAnim: no memory for a table record of %u bytes\n", size);
    return block;
}

// Works on pairs of numbers ended by kAnimBonePairsEnd in the first slot of a pair. A pair arrives
// at first / 1024 + 1024 / second, and the latest arrival sets the length whose reciprocal is
// returned. The pairs (512, 2048) and (1024, 1024) arrive at 1.0 and 2.0, so the result is 0.5. An
// empty list gives 0, which SingleUpdate takes as a blend that is over at once.
float xAnimBonePairsRecip(const uint16_t* pairs) {
    float slowest = 0.0f;
    for (; pairs[0] != kAnimBonePairsEnd; pairs += 2) {
        float arrival = static_cast<float>(pairs[0]) / 1024.0f;
        // A second number of zero would divide by zero, so such a pair counts with its first
        // number alone.
        if (pairs[1] != 0) arrival += 1024.0f / static_cast<float>(pairs[1]);
        if (arrival > slowest) slowest = arrival;
    }
    return slowest > 0.0f ? 1.0f / slowest : 0.0f;
}

xAnimTable* xAnimTableNew(const char* name, uint32_t userFlags, void* userContext, xAnimTable** list) {
    auto* table = static_cast<xAnimTable*>(xAnimTableAlloc(sizeof(xAnimTable)));
    if (!table) return nullptr;
    table->Name = name;
    table->UserFlags = userFlags;
    table->UserContext = userContext;
    // With a list the new table goes to its front; with null it is chained nowhere and only the
    // returned pointer leads to it.
    if (list) {
        table->Next = *list;
        *list = table;
    }
    return table;
}

xAnimState* xAnimTableNewState(xAnimTable* table, const char* name, uint32_t flags, uint32_t userFlags, float speed,
                               float* boneBlend, float* timeSnap, float fadeRecip, uint16_t* fadeOffset, void* callbackData,
                               xAnimStateCB beforeEnterCB, xAnimStateCB beforeEndCB, xAnimStateUpdateCB stateCallback,
                               xAnimBeforeMatricesCB beforeAnimMatrices, uint64_t uid, uint32_t userData) {
    auto* state = static_cast<xAnimState*>(xAnimTableAlloc(sizeof(xAnimState)));
    if (!state) return nullptr;
    // The first state stays at the head: it is where layer 0 starts.
    if (!table->StateList) {
        table->StateList = state;
    } else {
        // Later states go directly behind the head, so adding A, B and C leaves the order A, C, B.
        state->Next = table->StateList->Next;
        table->StateList->Next = state;
    }
    state->Name = name;
    state->ID = xStrHash(name);
    state->UID = uid;
    state->Flags = flags;
    state->UserFlags = userFlags;
    state->Speed = speed;
    state->BoneBlend = boneBlend;
    state->TimeSnap = timeSnap;
    state->FadeOffset = fadeOffset;
    // Bone pairs, when given, set the fade length themselves and the fadeRecip argument is
    // ignored.
    state->FadeRecip = fadeOffset ? xAnimBonePairsRecip(fadeOffset) : fadeRecip;
    state->CallbackData = callbackData;
    state->UserData = userData;
    state->BeforeEnterCB = beforeEnterCB;
    state->BeforeEndCB = beforeEndCB;
    state->StateCallback = stateCallback;
    state->BeforeAnimMatrices = beforeAnimMatrices;
    return state;
}

// Makes a run of states that differ in name and ID only: run01 with a count of 3 gives run01,
// run02 and run03. The first state keeps the caller's name pointer, the others get copies of their
// own. When memory runs out, the states made so far stay in the table and the last of them is
// returned, or null if there is none.
xAnimState* xAnimTableNewStateMany(xAnimTable* table, const char* name, int count, uint32_t flags, uint32_t userFlags, float speed,
                                   float* boneBlend, float* timeSnap, float fadeRecip, uint16_t* fadeOffset, void* callbackData,
                                   xAnimStateCB beforeEnterCB, xAnimStateCB beforeEndCB, xAnimStateUpdateCB stateCallback,
                                   xAnimBeforeMatricesCB beforeAnimMatrices, uint32_t userData) {
    xAnimState* last = nullptr;
    const char* previous = name;
    // Room for the name and its terminator, rounded up to a multiple of 4: 6 characters need 7
    // bytes and get 8.
    const size_t bytes = (std::strlen(name) + 1 + 3) & ~size_t(3);
    for (int i = 0; i < count; ++i) {
        const char* stateName = name;
        if (i > 0) {
            auto* copy = static_cast<char*>(xAnimTableAlloc(static_cast<unsigned int>(bytes)));
            if (!copy) return last;
            // The copy starts from the previous name, not the first, so that the number keeps
            // rising.
            std::strcpy(copy, previous);
            IncrementTrailingNumber(copy);
            stateName = copy;
        }
        xAnimState* state = xAnimTableNewState(table, stateName, flags, userFlags, speed, boneBlend, timeSnap, fadeRecip, fadeOffset,
                                               callbackData, beforeEnterCB, beforeEndCB, stateCallback, beforeAnimMatrices, 0, userData);
        if (!state) return last;
        last = state;
        previous = stateName;
    }
    return last;
}

// Of several states with the same ID the head wins, then the one added last, as that is the list
// order.
xAnimState* xAnimTableGetStateID(xAnimTable* table, uint32_t id) {
    if (!table) return nullptr;
    for (xAnimState* state = table->StateList; state; state = state->Next)
        if (state->ID == id) return state;
    return nullptr;
}

xAnimState* xAnimTableGetState(xAnimTable* table, const char* name) { return xAnimTableGetStateID(table, xStrHash(name)); }

// A name without a state is passed over and the rest of the list still gets the file. The zero
// multi-file ID means the file becomes the state's only data and joins no set of alternatives.
void xAnimTableAddFile(xAnimTable* table, xAnimFile* file, const char* names) {
    xAnimTokenScratch scratch(names);
    for (const char* token = scratch.Next(); token; token = scratch.Next()) xAnimTableAddFileID(table, file, xStrHash(token), 0, 0);
}

// The states must exist before their files are added; an unknown ID returns null and changes
// nothing.
xAnimState* xAnimTableAddFileID(xAnimTable* table, xAnimFile* file, uint32_t stateID, uint32_t multiFileID, uint32_t multiCount) {
    xAnimState* state = xAnimTableGetStateID(table, stateID);
    if (!state) return nullptr;
    if (multiFileID != 0) {
        if (!state->MultiFile) state->MultiFile = static_cast<xAnimMultiFile*>(xAnimTableAlloc(sizeof(xAnimMultiFile)));
        xAnimMultiFile* multi = state->MultiFile;
        // The set is bounded by both its array and the caller's multiCount. With a multiCount of
        // 3, a fourth file is not stored here but still becomes the state's current data below.
        if (multi && multi->Count < kAnimMultiFileMax && multi->Count < multiCount) multi->Files[multi->Count++] = {multiFileID, file};
    }
    state->Data = file;
    if (file) {
        // The index in the state's flags picks the bit, so index 5 sets bit value 32. Bits are
        // added and not taken away here, and states with the same index share one.
        const uint32_t bit = 1u << (state->Flags & AnimState_IndexMask);
        if (file->FileFlags & AnimFile_Morph) table->MorphIndex |= bit;
        else table->AnimIndex |= bit;
    }
    return state;
}

// Picks one of the state's alternative files at random on entry; with 3 files, a random value of 7
// picks entry 1. A state without alternatives keeps the data it has.
void xAnimDefaultBeforeEnter(xAnimPlay*, xAnimState* state, void*) {
    const xAnimMultiFile* multi = state->MultiFile;
    if (!multi || multi->Count == 0) return;
    state->Data = multi->Files[static_cast<uint32_t>(std::rand()) % multi->Count].File;
}

void xAnimTempTransitionInit(int count) { TempPoolInit(&sxAnimTempTranPool, sizeof(xAnimTransition), count, "transitions"); }

void xAnimTempStateInit(int count) { TempPoolInit(&sxAnimTempStatePool, sizeof(xAnimState), count, "states"); }

xAnimTransition* xAnimTempTransitionAlloc(const xAnimTransition* templ) {
    auto* transition = static_cast<xAnimTransition*>(TempPoolTake(&sxAnimTempTranPool, "transitions"));
    if (!transition) return nullptr;
    *transition = templ ? *templ : xAnimTransition{};
    // The template may sit in a table's list, and the copy must not lead into that list.
    transition->Next = nullptr;
    transition->Flags |= AnimTran_Temp;
    return transition;
}

// The copy is shallow: name, data, alternatives and transition lists are the same objects as those
// of the source state, which must not be null.
xAnimState* xAnimTempStateAlloc(const xAnimState* state) {
    auto* copy = static_cast<xAnimState*>(TempPoolTake(&sxAnimTempStatePool, "states"));
    if (!copy) return nullptr;
    *copy = *state;
    copy->Next = nullptr;
    copy->Flags |= AnimState_Temp;
    return copy;
}
