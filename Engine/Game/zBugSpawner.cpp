/*
 * Releases bugs from the swarms named in a record when a player's spawn event arrives, then rests
 * before it can release again. A hit releases nothing by itself: it is passed back to the hitter
 * with the spawner's id, and the answer comes in as one of two events that tell Release who asked.
 * Setup needs the record stored by Init, and turns the swarm ids into a pointer table that Release
 * reads by the same index as the entries. The rest time is shared: Release starts it, Update
 * counts it down and Reset clears it.
 */
#include "Engine/Game/zBugSpawner.h"

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zNPCGenericSwarm.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/EventAny.h"
#include "Engine/Schema/HazardRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Util/RTTIDTypes.h"

#include <algorithm>

namespace {

// The players' answers go by the ids the event table gives them, which are not their names' hashes.
unsigned int BugSpawnByOsric() {
    // The event table is asked once, at the first call, and the id is kept for later events.
    static const unsigned int id = xWMLTypesEventID("Bug Spawn by Osric");
    return id;
}
unsigned int BugSpawnByJory() {
    static const unsigned int id = xWMLTypesEventID("Bug Spawn by Jory");
    return id;
}

} // namespace

World::Entity* Zozu::zBugSpawnerAsset::Create(World::EntityHandleBase* handle, zBugSpawnerAsset* asset) {
    return World::xOGEntityCreate<zBugSpawner>(handle, asset, World::xOGEntityRecordFits(handle, asset), "the bug spawner record is short");
}

// The entry table goes with the scene's memory level.
zBugSpawner::~zBugSpawner() { spawnerModel.Destroy(); }

void zBugSpawner::Init(Zozu::zBugSpawnerAsset* record) {
    xBaseInit(this, &record->base);
    asset = record;
    eventFunc = &zBugSpawner::EventWrapper;
    linkArray = &record->EventLinksNew;
}

uint32_t zBugSpawner::EntryCount() const { return asset ? asset->bugs.count.Get() : 0; }

const Zozu::zBugSpawnerEntry* zBugSpawner::Entry(uint32_t i) const {
    // Without a record the count is 0, so this test also keeps the next line from reading a null
    // asset.
    if (i >= EntryCount()) return nullptr;
    return reinterpret_cast<const Zozu::zBugSpawnerEntry*>(asset->bugs.data.Get()) + i;
}

void zBugSpawner::Setup() {
    if (!asset) return;
    spawnerModel.Setup(&asset->renderedPhysicsModel, kOwnerBugSpawner, reinterpret_cast<uintptr_t>(static_cast<xBase*>(this)), true,
                       World::ModelInstanceArticle::eCastShadow);
    spawnerModel.SetMotionFixed();
    const uint32_t entries = EntryCount();
    // A repeated Setup keeps the table and only looks the swarms up again. If the allocation
    // fails, npcBugs stays null and the spawner still works as a solid object.
    if (entries && !npcBugs) {
        npcBugs = static_cast<zNPCGenericSwarm**>(xMemAlloc(Memory::GlobalHeapMain, entries * sizeof(zNPCGenericSwarm*), 0, eMemMgrTag_EntityMisc));
        if (!npcBugs)
            OSReport("bug spawner 0x%016llX: no memory for its %u entries; it releases nothing\n", static_cast<unsigned long long>(id), entries);
    }
    for (uint32_t i = 0; npcBugs && i < entries; ++i) {
        const uint64_t swarm = Entry(i)->swarm.Get();
        npcBugs[i] = swarm ? zNPCGenericSwarmOf(zSceneFindObject(swarm)) : nullptr;
    }
    Reset();
}

void zBugSpawner::Reset() {
    if (asset) xBaseReset(this, &asset->base);
    spawnDelayLeft = 0.0f;
}

void zBugSpawner::Update(float dt) {
    spawnerModel.PositionUpdate();
    spawnDelayLeft = std::max(0.0f, spawnDelayLeft - dt);
}

void zBugSpawner::EventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    static_cast<zBugSpawner*>(to)->HandleEvent(from, event, params);
}

void zBugSpawner::HandleEvent(xBase* from, unsigned int event, Zozu::EventAny*) {
    if (event == kEventHit) {
        // The hitter is told which spawner it hit, by id: a player answers with its own spawn event.
        Zozu::EventActionEnt spawner{};
        spawner.id = id;
        if (from) zEntEventInternal(this, 0, from, kEventSpawnerHit, &spawner, FE_NO);
    } else if (event == BugSpawnByOsric()) {
        Release(kReleasedByOsric);
    } else if (event == BugSpawnByJory()) {
        Release(kReleasedByJory);
    } else if (event == kEventReset || event == kEventDebugReset) {
        Reset();
    }
}

void zBugSpawner::Release(uint8_t kind) {
    // Tested once before the loop, so several entries can go off in the same release although the
    // first one already starts the rest.
    if (spawnDelayLeft > 0.0f) return;
    for (uint32_t i = 0; i < EntryCount(); ++i) {
        const Zozu::zBugSpawnerEntry* entry = Entry(i);
        // An entry whose swarm the level lacks releases nothing and starts no rest.
        zNPCGenericSwarm* swarm = npcBugs ? npcBugs[i] : nullptr;
        if (!swarm || (entry->releasedBy != kind && entry->releasedBy != kReleasedByEither)) continue;
        // Scales a 32-bit random number by 1 / 2^32: 2^30 gives 0.25, which still passes a
        // probability of 0.25, as only a greater value is turned away. Each matching entry draws
        // its own number.
        const float r = static_cast<float>(static_cast<double>(xrand_GenRandInt32()) * (1.0 / 4294967296.0));
        if (r > entry->probability.Get()) continue;
        zEntEvent(nullptr, 0, swarm, kEventSpawn, nullptr, FE_NO);
        spawnDelayLeft = kRestSeconds;
    }
}

zBugSpawner* zBugSpawnerOf(xBase* object) {
    constexpr uint32_t kTypeBugSpawner = Util::RTTID_IndexOfName("BugSpawner");
    // The type id is compared before the cast, so null or an object of another type gives null.
    return object && object->typeID == kTypeBugSpawner ? static_cast<zBugSpawner*>(object) : nullptr;
}
