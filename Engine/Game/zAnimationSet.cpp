/*
 * Reads animation set records into the tables of whichever system owns the set's type.
 * AnimationSetRead asks the registered owner for tables, builds one file per entry, attaches it to
 * a state in each table and finally lends an animation to the states left without one. Owners must
 * be registered before a set is read, or its entries reach no table. Sounds created on the way go
 * into one shared ring together with their record, which lets AnimationSetUnload unregister them
 * before the owner removes its tables.
 */
#include "Engine/Game/zAnimationSet.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimEffects.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zAnimBlob.h"
#include "Engine/Game/zAnimSetTables.h"
#include "Engine/Game/zEntAnimEffects.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zHintSphere.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundAsset.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/System/Game.h"
#include "Source/Engine/World/BlobSpan.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {
constexpr uint32_t kSetTypeCount = 64;
constexpr uint32_t kSetUserFlagEntry = 0x04000000;
// Set on a state that plays another state's animation, and cleared again once the state has its
// own.
constexpr uint32_t kSetUserFlagBorrowed = 0x40000000;
// Enough for the largest fixed grid, 3 x 2 x 1 = 6 blobs; larger grids take a heap array.
constexpr int kSetMaxBlobs = 6;

const zAnimSetOwner* sSetOwners[kSetTypeCount];
const zAnimSetOwner* sSetNPCOwner;

struct SoundQueue {
    zAnimSoundPair pairs[kAnimSoundQueueSize];
    int first;
    int count;
};
SoundQueue sSAQueue;

// Position n counts from the oldest pair. With n equal to count it gives the next free slot, or
// the oldest pair when the ring is full.
zAnimSoundPair& QueuePair(int n) { return sSAQueue.pairs[(sSAQueue.first + n) % kAnimSoundQueueSize]; }

// A queued sound falls silent and stops following its owner; it stays registered.
void StopQueuedSound(zSoundAsset* sound) {
    if (sound == nullptr) return;
    if (sound->event != nullptr && !System::gSysForceExit) sound->event->stop(false);
    // Cleared even when the event is left alone, so the sound no longer refers to its owner's
    // position.
    sound->pos = nullptr;
}

// Type 1, types 8 to 22 and everything from 31 up share the one NPC owner; an entry in sSetOwners
// under such a type is not consulted.
bool RoutesToNPCs(uint32_t type) { return type == 1 || (type >= 8 && type <= 22) || type >= 31; }

template <typename T>
T ReadAt(const unsigned char* bytes, uint32_t offset) {
    // Converts a big-endian value in the record to the host's order. There is no bounds check, so
    // the caller must know that the offset lies inside the record.
    return reinterpret_cast<const BE<T>*>(bytes + offset)->Get();
}

bool NamesText(const unsigned char* entry, uint32_t offset) { return !reinterpret_cast<const Pointer32<char>*>(entry + offset)->IsNull(); }

/// The text an entry's pointer word names, or null: none named, or text that does not end inside
/// the set's record (the fix-up proved only that it starts there).
const char* TextAt(const unsigned char* entry, uint32_t offset, const World::EntityHandleBase* handle) {
    const char* text = reinterpret_cast<const Pointer32<char>*>(entry + offset)->Get();
    const World::BlobSpan blob = handle ? World::BlobSpan::Of(handle) : World::BlobSpan();
    return text && std::memchr(text, 0, static_cast<size_t>(blob.From(text))) ? text : nullptr;
}

/// The file sub-id: empty or blank-led text is none, "/@N" is N, anything else its hash.
uint32_t SubIdOf(const char* text) {
    if (text == nullptr || text[0] == '\0' || text[0] == ' ') return 0;
    // "/@12" gives 12. "/@" without digits gives 0, which callers treat as no sub-id.
    if (text[0] == '/' && text[1] == '@') return static_cast<uint32_t>(std::strtoul(text + 2, nullptr, 10));
    return xStrHash(text);
}

/// The entry's grid and blob ids; false for a kind that builds no file.
bool EntryGrid(const unsigned char* entry, int dims[3], const unsigned char** ids, int* count) {
    static const int kKindDims[4][3] = {{1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {3, 2, 1}};
    const uint8_t kind = entry[16];
    // Kinds 0 to 3 have a fixed grid and keep their ids inside the entry from byte 24. Kind 4
    // holds three size bytes there instead, and a pointer to its ids at byte 32.
    if (kind < 4) {
        for (int i = 0; i < 3; ++i) dims[i] = kKindDims[kind][i];
        *ids = entry + 24;
    } else if (kind == 4) {
        for (int i = 0; i < 3; ++i) dims[i] = entry[24 + i];
        *ids = reinterpret_cast<const Pointer32<unsigned char>*>(entry + 32)->Get();
        if (*ids == nullptr) return false;
    } else {
        return false;
    }
    *count = dims[0] * dims[1] * dims[2];
    // A zero in any dimension makes the product 0 and the entry builds no file. Three byte-sized
    // dimensions give at most 16,581,375, which fits an int.
    return *count > 0;
}

/// The entry's file, or null when a blob it needs is not loaded or its table of blob ids does not
/// lie inside the set's record (the fix-up proved only that the table starts there).
xAnimFile* BuildEntryFile(const unsigned char* entry, const char* name, const World::EntityHandleBase* handle) {
    int dims[3];
    const unsigned char* ids = nullptr;
    int count = 0;
    if (!EntryGrid(entry, dims, &ids, &count)) return nullptr;
    const World::BlobSpan blob = handle ? World::BlobSpan::Of(handle) : World::BlobSpan();
    // Must come before the ids are read, since their number can come from the record. A 3 x 2 x 1
    // grid needs 6 x 8 = 48 bytes inside the blob.
    if (!blob.Holds(ids, static_cast<uint64_t>(count), 8)) {
        OSReport("animation set state %s: its %d blob ids run past the set's record; skipped\n", name, count);
        return nullptr;
    }
    void* fixed[kSetMaxBlobs];
    void** blobs = fixed;
    if (count > kSetMaxBlobs) {
        blobs = static_cast<void**>(Memory::AllocGlobalHeap(sizeof(void*) * static_cast<unsigned long>(count), Memory::GlobalHeapMain,
                                                            eMemMgrTag_Anim, false));
        if (blobs == nullptr) {
            OSReport("animation set state %s: no room for its %d blob pointers\n", name, count);
            return nullptr;
        }
    }
    bool complete = true;
    for (int i = 0; i < count && complete; ++i) {
        const uint64_t id = ReadAt<uint64_t>(ids, static_cast<uint32_t>(8 * i));
        blobs[i] = id != 0 ? zAnimBlobFind(id) : nullptr;
        // One missing blob ends the loop and the entry gets no file, because a grid with a hole
        // cannot be built. The rest of the array then stays unset and is not read.
        complete = blobs[i] != nullptr;
    }
    xAnimFile* file = complete ? xAnimFileNewBilinear(blobs, name, xStrHash(name), 0, nullptr, dims[0], dims[1], dims[2], nullptr) : nullptr;
    // The pointer array is scratch space for the build: a heap one is freed here whether or not a
    // file was made.
    if (blobs != fixed) Memory::FreeGlobalHeap(blobs, Memory::GlobalHeapMain);
    return file;
}

// The state's own copies of the entry's effect records: every table playing the entry times and
// tracks its effects apart. A sound whose index path is bad (past the set's blob, or too long) is
// reported and stays silent (uninitialised) in its place in the list.
void AttachEffects(xAnimState* state, const Zozu::AnimationSet::Animation& entry, const void* record, const World::EntityHandleBase* handle) {
    const uint32_t vfxCount = entry.VisualEffects.count.Get();
    const auto* vfx = reinterpret_cast<const Zozu::AnimationSet::AnimVFX*>(entry.VisualEffects.data.Get());
    auto* effects = vfxCount != 0 && vfx != nullptr
                        ? static_cast<xAnimVFX_Effect*>(xMemAlloc(Memory::GlobalHeapMain, sizeof(xAnimVFX_Effect) * vfxCount, 0, eMemMgrTag_Anim))
                        : nullptr;
    // The count falls to 0 when the allocation failed, so it never promises effects that the null
    // list does not have.
    state->mNumVFXEffects = effects != nullptr ? vfxCount : 0;
    state->VFXEffects = effects;
    for (uint32_t k = 0; effects != nullptr && k < vfxCount; ++k) {
        // The allocation is raw memory, so each effect is constructed in place before its fields
        // are set.
        xAnimVFX_Effect* effect = new (&effects[k]) xAnimVFX_Effect();
        effect->startTime = vfx[k].StartTime.Get();
        effect->endTime = vfx[k].EndTime.Get();
        // Points into the set's record, which must stay loaded as long as the state may use the
        // effect.
        effect->spawnSource = &vfx[k];
    }

    const uint32_t soundCount = entry.SoundEvents.count.Get();
    const auto* events = reinterpret_cast<const Zozu::AnimationSet::SoundEvent*>(entry.SoundEvents.data.Get());
    auto* sounds = soundCount != 0 && events != nullptr
                       ? static_cast<xAnimSoundEffect*>(xMemAlloc(Memory::GlobalHeapMain, sizeof(xAnimSoundEffect) * soundCount, 0, eMemMgrTag_Anim))
                       : nullptr;
    state->SoundEffects = sounds;
    if ((vfxCount != 0 && effects == nullptr) || (soundCount != 0 && sounds == nullptr))
        OSReport("animation set state %s: no memory for its effects\n", state->Name != nullptr ? state->Name : "");
    for (uint32_t k = 0; sounds != nullptr && k < soundCount; ++k) {
        xAnimSoundEffect* effect = new (&sounds[k]) xAnimSoundEffect();
        // The effects lie in one array but are also linked in record order: with three of them, 0
        // leads to 1, 1 to 2 and 2 to null. The link and times are set before either skip below,
        // so a silent sound does not break the chain.
        effect->Next = k + 1 < soundCount ? &sounds[k + 1] : nullptr;
        effect->startTime = ReadAt<float>(events[k].at0, 0);
        effect->endTime = ReadAt<float>(events[k].at0, 4);
        if (globals.NoSoundFX) continue;
        const Zozu::SoundBankSource& source = events[k].sound;
        int32_t indices[1 + zSoundAsset::kMaxIndices];
        const unsigned char* path = source.indices.Get();
        if (path != nullptr && !zEntAnimEffectsIndexPath(handle, path, indices)) {
            OSReport("animation set state %s: the sound %s has a bad index path; it is not played\n", state->Name != nullptr ? state->Name : "",
                     source.sourceString.Get() != nullptr ? source.sourceString.Get() : "");
            continue;
        }
        effect->SoundAsset.Init(source.sourceString.Get(), path != nullptr ? indices : nullptr, source.streamed != 0);
        // The queue keeps a pointer into this array, not a copy, so the sound has to leave the
        // queue before the state's effects go away.
        AnimationSoundQueuePush(record, &effect->SoundAsset);
    }
}

void AttachEntry(xAnimTable* table, xAnimFile* file, const unsigned char* entry, const void* record, const World::EntityHandleBase* handle) {
    const char* name = TextAt(entry, 0, handle);
    const uint32_t id = xStrHash(name);
    const uint32_t subId = SubIdOf(TextAt(entry, 4, handle));
    // Tries a state that already exists under the name's hash first. A null result means that the
    // table has none that can take the file, and a state is then created.
    xAnimState* state = subId != 0 ? xAnimTableAddFileID(table, file, id, subId, 3) : xAnimTableAddFileID(table, file, id, 0, 0);
    if (state == nullptr) {
        // Only the value 1 in byte 8 makes the state loop, and only 1 in byte 9 marks it with the
        // entry flag.
        const uint32_t flags = entry[8] == 1 ? AnimState_EndLoop : 0;
        const uint32_t userFlags = entry[9] == 1 ? kSetUserFlagEntry : 0;
        if (xAnimTableNewState(table, name, flags, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, 0, 0) == nullptr) {
            return;
        }
        // A newly made state takes the file without a sub-id, even when the entry names one.
        state = xAnimTableAddFileID(table, file, id, 0, 0);
        if (state == nullptr) return;
    }
    // From here on the fields are written for existing and new states alike, so when several
    // entries share a name, the last one decides the effects, hint sphere and speed.
    AttachEffects(state, *reinterpret_cast<const Zozu::AnimationSet::Animation*>(entry), record, handle);
    const uint64_t hint = ReadAt<uint64_t>(entry, 88);
    // The id is turned into a pointer once, while the set is read; it is not looked up again when
    // the state plays.
    state->TriggerHintSphere = hint != 0 ? zHintSphere::Of(zSceneFindObject(hint)) : nullptr;
    state->isLoopingPool = false;
    state->Speed = ReadAt<float>(entry, 12);
}

/// Every state without an animation borrows the first state's that has one, marked as borrowed.
void LendFirstAnimation(xAnimTable* table) {
    // Must run after the last entry is attached, or a state could borrow although a later entry
    // brings its own animation. If no state has one, first stays null and the states are marked as
    // borrowed with no data.
    xAnimFile* first = nullptr;
    for (xAnimState* s = table->StateList; s != nullptr && first == nullptr; s = s->Next) first = s->Data;
    for (xAnimState* s = table->StateList; s != nullptr; s = s->Next) {
        if (s->Data == nullptr) {
            s->Data = first;
            s->UserFlags |= kSetUserFlagBorrowed;
        } else {
            s->UserFlags &= ~kSetUserFlagBorrowed;
        }
    }
}

} // namespace

void AnimationSetRegisterOwner(uint32_t type, const zAnimSetOwner* owner) {
    // Keeps the pointer itself, so the owner must outlive its registration. A type of 64 or more
    // is ignored.
    if (type < kSetTypeCount) sSetOwners[type] = owner;
}
void AnimationSetRegisterNPCOwner(const zAnimSetOwner* owner) { sSetNPCOwner = owner; }

const zAnimSetOwner* AnimationSetOwnerOf(uint32_t type) {
    if (RoutesToNPCs(type)) return sSetNPCOwner;
    return type < kSetTypeCount ? sSetOwners[type] : nullptr;
}

xAnimTable* AnimationSetTableNew(xAnimTable** list, const char* name, uint64_t setId) {
    auto* id = static_cast<uint64_t*>(Memory::AllocGlobalHeap(sizeof(uint64_t), Memory::GlobalHeapMain, eMemMgrTag_Anim, false));
    if (id == nullptr) return nullptr;
    *id = setId;
    xAnimTable* table = xAnimTableNew(name, 0, id, list);
    // The table would have owned the id copy; without one it is released here so that it does not
    // leak.
    if (table == nullptr) Memory::FreeGlobalHeap(id, Memory::GlobalHeapMain);
    return table;
}

xAnimTable** AnimationSetTableFind(xAnimTable** list, uint64_t setId) {
    // Walks the links rather than the tables, so the caller can unhook a table by writing to the
    // returned link, with no special case for the head of the list.
    for (xAnimTable** link = list; *link != nullptr; link = &(*link)->Next) {
        const auto* id = static_cast<const uint64_t*>((*link)->UserContext);
        if (id != nullptr && *id == setId) return link;
    }
    return nullptr;
}

void AnimationSetTableRemove(xAnimTable** list, uint64_t setId) {
    xAnimTable** link = AnimationSetTableFind(list, setId);
    if (link == nullptr) return;
    xAnimTable* table = *link;
    Memory::FreeGlobalHeap(table->UserContext, Memory::GlobalHeapMain);
    // Cleared so that nothing reads the freed id through a table that is still in use elsewhere.
    table->UserContext = nullptr;
    *link = table->Next;
    table->Next = nullptr;
}

void AnimationSoundQueuePush(const void* record, zSoundAsset* sound) {
    // The slot is chosen before the count changes. In a full ring it is the oldest one: with a
    // size of 4, first 1 and count 4, (1 + 4) % 4 is 1. Moving first on to 2 then makes the reused
    // slot the newest.
    zAnimSoundPair& slot = QueuePair(sSAQueue.count);
    if (sSAQueue.count < kAnimSoundQueueSize) {
        ++sSAQueue.count;
    } else {
        // The oldest pair drops out; stop its sound while something still knows of it.
        StopQueuedSound(slot.sound);
        sSAQueue.first = (sSAQueue.first + 1) % kAnimSoundQueueSize;
    }
    slot = {record, sound};
}

int AnimationSoundQueueCount() { return sSAQueue.count; }
// Does not check n, which must lie between 0 and the count minus 1 to name a queued pair.
zAnimSoundPair AnimationSoundQueueAt(int n) { return QueuePair(n); }
// Only forgets the pairs: no sound is stopped or unregistered.
void AnimationSoundQueueClear() { sSAQueue.first = sSAQueue.count = 0; }

bool AnimationSetRead(uint64_t setId, const void* record, World::EntityHandleBase* handle) {
    const auto* set = static_cast<const Zozu::AnimationSet*>(record);
    // An empty set may lack an entry list; a set that claims entries without one is refused before
    // its owner creates any table.
    if (set->Animations.count.Get() != 0 && set->Animations.data.Get() == nullptr) {
        OSReport("animation set 0x%016llX: entry list missing\n", static_cast<unsigned long long>(setId));
        return false;
    }
    const uint32_t count = set->Animations.count.Get();
    const unsigned char* entries = set->Animations.data.Get();
    // Starts as all null, because the loops below stop at the first null table as well as at the
    // count.
    xAnimTable* tables[kAnimSetMaxTables] = {};
    const uint32_t type = set->AnimSetType.Get();
    const zAnimSetOwner* owner = type == TYPE_UNKNOWN ? nullptr : AnimationSetOwnerOf(type);
    // Without an owner the count is 0: the entries are still read and their problems reported, but
    // nothing is attached.
    int tableCount = owner != nullptr && owner->create != nullptr ? owner->create(type, setId, handle, tables) : 0;
    if (tableCount > kAnimSetMaxTables) tableCount = kAnimSetMaxTables;
    for (uint32_t e = 0; e < count; ++e) {
        // Entries are 96 bytes apart, so entry 2 starts at byte 192.
        const unsigned char* entry = entries + 96 * e;
        const char* name = TextAt(entry, 0, handle);
        if (name == nullptr) {
            if (NamesText(entry, 0)) {
                OSReport("animation set 0x%016llX: entry %u's name does not end inside the set; skipped\n", static_cast<unsigned long long>(setId), e);
            }
            continue;
        }
        xAnimFile* file = BuildEntryFile(entry, name, handle);
        if (file == nullptr) continue;
        // All the tables share the one file, while each gets its own state and effect copies.
        for (int t = 0; t < tableCount && tables[t] != nullptr; ++t) AttachEntry(tables[t], file, entry, record, handle);
    }
    for (int t = 0; t < tableCount && tables[t] != nullptr; ++t) LendFirstAnimation(tables[t]);
    return true;
}

void AnimationSetUnload(uint64_t setId, const void* record) {
    // In this state the whole ring is dropped, pairs of other sets included, and no sound is
    // unregistered.
    if (System::gSoundReadyToExit) {
        AnimationSoundQueueClear();
    } else {
        for (int i = 0; i < sSAQueue.count;) {
            zAnimSoundPair& pair = QueuePair(i);
            if (pair.record != record) {
                ++i;
                continue;
            }
            zSoundAsset_Unregister(pair.sound);
            // The last pair fills the gap and i stays put, so the moved pair is tested too. With
            // records A, B, A and A unloading, slot 0 takes the last A, is tested again, takes B
            // and keeps it. The remaining pairs may change order.
            pair = QueuePair(sSAQueue.count - 1);
            --sSAQueue.count;
            if (sSAQueue.count == 0) sSAQueue.first = 0;
        }
    }
    const uint32_t type = static_cast<const Zozu::AnimationSet*>(record)->AnimSetType.Get();
    const zAnimSetOwner* owner = AnimationSetOwnerOf(type);
    // Comes after the sounds are unregistered, since the queued pointers lead into effects that
    // belong to the owner's table states.
    if (owner != nullptr && owner->remove != nullptr) owner->remove(type, setId);
}

void AnimationSoundsSceneExit() {
    if (System::gSoundReadyToExit) {
        AnimationSoundQueueClear();
        return;
    }
    // The pairs stay in the ring, so that a later unload of their set can still find and
    // unregister the sounds.
    for (int i = 0; i < sSAQueue.count; ++i) StopQueuedSound(QueuePair(i).sound);
}

void World::xOGAnimationSetEntity::Deactivate() {
    // Done ahead of the base class step, while the handle still leads to the record that the
    // unload needs for its type and its sounds.
    AnimationSetUnload(handle->blobUID, handle->Record().data);
    xOGEntity::Deactivate();
}

World::Entity* Zozu::AnimationSet::Create(World::EntityHandleBase* handle, AnimationSet* record) {
    if (!World::xOGEntityRecordFits(handle, record)) return nullptr;
    auto* entity = World::xOGEntityNew<World::xOGAnimationSetEntity>(handle);
    // Without an entity nothing would ever unload the set: leave it unread rather than feed
    // tables and sounds that no one removes.
    if (entity == nullptr) return nullptr;
    // The result is not used: an entity is returned even for a refused set, and its Deactivate
    // runs the unload all the same.
    AnimationSetRead(handle->blobUID, record, handle);
    return entity;
}
