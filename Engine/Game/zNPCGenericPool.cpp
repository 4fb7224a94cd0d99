/*
 * Keeps a list of NPC ids and hands the NPCs out one at a time, either to a spawner that reserves
 * them or to a level event that stages them. An NPC is looked up in the scene by its id on each
 * request, so the pool holds no pointers to NPCs. Two parallel lists, indexed like the ids, hold
 * the reservation and the spawner that made it. Init must run before the other methods, and a
 * count of 0 turns the loops into no-ops.
 */
#include "Engine/Game/zNPCGenericPool.h"

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCGeneric.h"
#include "Engine/Game/zScene.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/xOGModel.h"

#include <cstring>

namespace {

/// Where the pool stages the NPC it activates.
constexpr xVec3 kPoolStagingPoint{15.0f, 0.0f, -15.0f};

// The record's size is checked first; the id count and offset may be read only once the record is
// known to be long enough to hold them.
bool PoolRecordHolds(const World::EntityHandleBase* handle, const Zozu::zNPCGenericPoolAsset* asset) {
    return World::xOGEntityRecordFits(handle, asset) &&
           World::BlobSpan::Of(handle).Holds(asset->npcs.data.Get(), asset->npcs.count.Get(), sizeof(uint64_t));
}

// The ids stay in the record in big-endian order, so each read goes through Get.
const BE<uint64_t>* PoolIds(const Zozu::zNPCGenericPoolAsset* asset) {
    return reinterpret_cast<const BE<uint64_t>*>(asset->npcs.data.Get());
}

} // namespace

// The fourth component is 0 for the three axes and 1 for the position, as a homogeneous matrix
// needs.
void zNPCGenericPool_SetModelMat(World::xOGModel* model, const xMat4x3& mat) {
    if (!model) return;
    model->Mat[0] = Math::Vector4(mat.right.x, mat.right.y, mat.right.z, 0.0f);
    model->Mat[1] = Math::Vector4(mat.up.x, mat.up.y, mat.up.z, 0.0f);
    model->Mat[2] = Math::Vector4(mat.at.x, mat.at.y, mat.at.z, 0.0f);
    model->Mat[3] = Math::Vector4(mat.pos.x, mat.pos.y, mat.pos.z, 1.0f);
}

void zNPCGenericPool_PlaceNPC(zNPCEntity* entity, const xMat4x3& mat) {
    if (!entity) return;
    entity->Teleport(mat);
    zNPCGenericPool_SetModelMat(entity->ogModel, mat);
    // Physics takes the position alone; the rotation in `mat` reaches just the frame and the
    // model.
    const PhysicsKit::Vec3 p{mat.pos.x, mat.pos.y, mat.pos.z};
    if (entity->pCharacterProxy) entity->pCharacterProxy->setPosition(p);
    if (entity->pPhantomObject) entity->pPhantomObject->setPosition(p);
}

World::Entity* zNPCGenericPool::Create(World::EntityHandleBase* handle, void* record) {
    auto* asset = static_cast<const Zozu::zNPCGenericPoolAsset*>(record);
    return World::xOGEntityCreate<zNPCGenericPool>(handle, asset, PoolRecordHolds(handle, asset),
                                                  "the NPC pool record is short or its NPC ids run past its blob");
}

zNPCGenericPool::~zNPCGenericPool() {
    // Either list may be null, after an empty record or a failed allocation.
    if (ReservedList) Memory::FreeGlobalHeap(ReservedList, Memory::GlobalHeapMain);
    if (SpawnerList) Memory::FreeGlobalHeap(SpawnerList, Memory::GlobalHeapMain);
}

void zNPCGenericPool::Init(const Zozu::zNPCGenericPoolAsset* record) {
    asset = record;
    xBaseInit(this, &record->base);
    eventFunc = &zNPCGenericPool_HandleEvent;
    baseFlags |= kBaseEnabled;
    const uint32_t listed = record->npcs.count.Get();
    if (listed == 0) return;
    ReservedList = static_cast<bool*>(Memory::AllocGlobalHeap(listed, Memory::GlobalHeapMain, eMemMgrTag_EntityMisc, false));
    SpawnerList = static_cast<uint64_t*>(
        Memory::AllocGlobalHeap(listed * sizeof(uint64_t), Memory::GlobalHeapMain, alignof(uint64_t), eMemMgrTag_EntityMisc, false));
    if (!ReservedList || !SpawnerList) {
        OSReport("NPC pool 0x%016llX: no room for its %u slots; it offers no NPC\n", static_cast<unsigned long long>(id), listed);
        return;
    }
    // Raised only when both lists exist, so an index below count is valid in both. If just one was
    // allocated, the destructor still frees it.
    count = listed;
    std::memset(ReservedList, 0, count);
    std::memset(SpawnerList, 0, count * sizeof(uint64_t));
}

void zNPCGenericPool::Setup() {
    xBaseReset(this, &asset->base);
    // With no slots the lists may be null and must not be cleared.
    if (count == 0) return;
    std::memset(ReservedList, 0, count);
    std::memset(SpawnerList, 0, count * sizeof(uint64_t));
}

zNPCGeneric* zNPCGenericPool::NPCAt(uint32_t index) const {
    if (index >= count) return nullptr;
    const uint64_t npcId = PoolIds(asset)[index].Get();
    // An id of 0 marks an empty slot and is not looked up.
    return npcId ? zNPCGenericOf(zSceneFindObject(npcId)) : nullptr;
}

void zNPCGenericPool::ActivateNPC() {
    for (uint32_t i = 0; i < count; ++i) {
        zNPCGeneric* npc = NPCAt(i);
        if (!npc || npc->present) continue;
        // Both flags go up before BaseActivate and come down again if it fails. The call then ends
        // without trying another NPC, and the next request starts with this one again.
        npc->present = npc->alive = true;
        if (!npc->activated && !npc->BaseActivate()) {
            npc->BaseDeactivate();
            // Left present, the NPC could never be offered again.
            npc->present = npc->alive = false;
            return;
        }
        xMat4x3 staged{};
        staged.right = {1.0f, 0.0f, 0.0f};
        staged.up = {0.0f, 1.0f, 0.0f};
        staged.at = {0.0f, 0.0f, 1.0f};
        staged.pos = kPoolStagingPoint;
        zNPCGenericPool_PlaceNPC(npc->npcEntity, staged);
        if (Host::TraceOn(Host::Trace::Npc))
            Host::TracePrint(Host::Trace::Npc, "npc 0x%016llX staged 0x%016llX", static_cast<unsigned long long>(id),
                             static_cast<unsigned long long>(npc->id));
        return;
    }
}

// Does not make the NPC present, so the reservation is what keeps a second call from returning it.
// If slot 0 is present and slot 1 reserved, slot 2 is handed out.
zNPCGeneric* zNPCGenericPool::ReserveNext(uint64_t spawnerId) {
    for (uint32_t i = 0; i < count; ++i) {
        zNPCGeneric* npc = NPCAt(i);
        if (!npc || npc->present || ReservedList[i]) continue;
        ReservedList[i] = true;
        SpawnerList[i] = spawnerId;
        return npc;
    }
    return nullptr;
}

void zNPCGenericPool::Release(const zNPCGeneric* npc) {
    for (uint32_t i = 0; i < count; ++i) {
        if (NPCAt(i) != npc) continue;
        // The spawner id stays in its list; the next reservation of the slot overwrites it.
        ReservedList[i] = false;
        return;
    }
}

// Init installs this function on pools, which is what makes the cast valid.
void zNPCGenericPool_HandleEvent(xBase*, xBase* to, unsigned int toEvent, Zozu::EventAny*) {
    auto* pool = static_cast<zNPCGenericPool*>(to);
    if (toEvent == kEventReset || toEvent == zNPCGenericPool::kEventDebugReset) pool->Setup();
    else if (toEvent == zNPCGenericPool::kEventActivateNPC) pool->ActivateNPC();
}
