/*
 * Turns a loaded NPC record into a live NPC. The create callback finds the registered type, checks
 * the record's length, allocates the NPC and rewrites the entity header inside the record before
 * Load receives it. The order then matters: the body is made after Load, Initialize runs with the
 * body already in place, and the body gets its owner just before it is attached.
 */
#include "Engine/Game/zNPCDefinitions.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zNPCAnimViewer.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCRegistry.h"
#include "Engine/Schema/EntityRecords.h"
#include "Engine/Schema/NPCAsset.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"

#include <new>

namespace {

constexpr unsigned int kAnimViewerRecordType = 219;

const Zozu::CharacterAssets* FindNPCCharacter(uint64_t id) {
    const World::EntityManager* manager = World::GetEntityManager();
    if (!id || !manager) return nullptr;
    return static_cast<const Zozu::CharacterAssets*>(manager->FindRecord(id, Util::RTTID_IndexOfName("CharacterAssets"), sizeof(Zozu::CharacterAssets)));
}

/// The character the NPC wears: the viewer's for the animation viewer, else the record's, else its
/// template's first id; null when none is named or loaded.
const Zozu::CharacterAssets* NPCCharacterOf(const Zozu::NPCAsset& asset, unsigned int typeIndex) {
    if (typeIndex == kAnimViewerRecordType) {
        // When the viewer's chosen model is not found, the search goes on with the record's own
        // character.
        if (const Zozu::CharacterAssets* viewed = FindNPCCharacter(zNPCAnimViewer::ModelAssetID(0))) return viewed;
    }
    uint64_t id = asset.ChrAssetID.Get();
    // The template is consulted only when the record's character id is 0; an id that is set but
    // not loaded still ends in null.
    if (!id && asset.NPCTemplate.Get() != 0) {
        const World::EntityManager* manager = World::GetEntityManager();
        const void* record = manager ? manager->FindRecord(asset.NPCTemplate, Util::RTTID_IndexOfName("NPCTemplate"), sizeof(Zozu::NPCTemplate)) : nullptr;
        // The id fills the first eight bytes of the template in big-endian order, so it is decoded
        // by bytes instead of read through a pointer.
        if (record) id = Shared::LoadBE<uint64_t>(static_cast<const unsigned char*>(record));
    }
    return FindNPCCharacter(id);
}

/// A body for the NPC from scene memory, bound to the NPC's handle; null when memory runs out.
zNPCEntity* MakeNPCEntity(World::EntityHandleBase* handle) {
    // The allocator returns raw memory, so the constructor is run by placement new, and the
    // alignment has to be asked for explicitly.
    void* block = xMemAlloc(Memory::GlobalHeapMain, sizeof(zNPCEntity), alignof(zNPCEntity), eMemMgrTag_EntityMisc);
    if (!block) return nullptr;
    auto* entity = new (block) zNPCEntity();
    entity->handle = handle;
    return entity;
}

} // namespace

// For example 0x12345678 becomes 0x0000001200345678: the top byte 0x12 moves to the upper word and
// the low 24 bits stay. An id below 0x01000000 comes out unchanged.
uint64_t zNPCDefinitions_EntityID(uint64_t recordID) {
    if (recordID >> 32) return recordID;
    const uint64_t lower = recordID & 0xFFFFFFFFu;
    return (lower >> 24) << 32 | (lower & 0x00FFFFFFu);
}

unsigned int zNPCDefinitions_RecordBytes(unsigned int typeIndex) {
    switch (typeIndex) {
    case 219: // animation viewer
    case 221: // VYRN generic
    case 222: // NPC generic
        return 384;
    case 224: // generic spawner
        return 400;
    case 225: // generic swarm
    case 226: // VYRN biplane
        return 416;
    default:
        return 0;
    }
}

World::Entity* zNPCDefinitions_Create(World::EntityHandleBase* handle, void* blobData) {
    auto* asset = static_cast<Zozu::NPCAsset*>(blobData);
    const unsigned int typeIndex = handle->typeID;
    const zNPCType* npcType = zNPCRegistry::TypeOfAsset(typeIndex);
    // Only the default type lacks an allocate function: nothing can be made for such a record.
    if (!npcType || !npcType->allocateNPCFunction)
        return static_cast<World::Entity*>(World::RefuseCreate(handle, "no NPC type is registered for record type %u", typeIndex));
    const unsigned int recordBytes = zNPCDefinitions_RecordBytes(typeIndex);
    // This test has to precede the header writes below, which would otherwise reach through a null
    // pointer or past the end of a short record.
    if (!asset || handle->Record().bytes < recordBytes)
        return static_cast<World::Entity*>(World::RefuseCreate(handle, "the record is shorter than the %u bytes of its NPC type", recordBytes));
    zNPCBase* npc = npcType->allocateNPCFunction(handle);
    if (!npc) return nullptr;
    handle->updateFlags = World::kUpdateRender;

    Zozu::xBaseAsset& header = asset->EntAsset.base;
    header.id = zNPCDefinitions_EntityID(asset->base.id.Get());
    header.baseType = kNPCTypeIndex;
    header.linkCount = asset->base.linkCount.Get();
    const Zozu::CharacterAssets* character = NPCCharacterOf(*asset, typeIndex);
    // A prototype id of 0 stands for no character found. It is set before Load because Load is
    // given this same record.
    asset->EntAsset.modelInstance.modelPrototypeID = character ? character->ModelInstance.modelPrototypeID.Get() : 0;

    npc->Load(npcType, asset, recordBytes);
    if (npcType->hasEntity) {
        npc->npcEntity = MakeNPCEntity(handle);
        // A missing body is logged but not fatal: the NPC is still initialized and returned, and
        // the null test below skips the attachment.
        if (!npc->npcEntity) OSReport("NPC 0x%016llX: no memory for its body\n", static_cast<unsigned long long>(asset->base.id.Get()));
    }
    npc->Initialize(&npc->npcStatus);
    if (zNPCEntity* entity = npc->npcEntity) {
        entity->owner = npc;
        entity->Attached(&npc->npcStatus);
    }
    npc->npcUpdateLOD.Setup(npc);
    return npc;
}
