#pragma once
// A group of NPCs: a record that lists NPCs of the scene, which the NPC manager sets up and updates
// with the NPCs it holds.

#include "Engine/Core/x/xOGEntity.h"

#include <cstdint>

class zNPCBase;
struct zNPCGroupType;
namespace Zozu {
struct NPCGroupAsset;
}

/// Base type of the NPC groups.
constexpr uint32_t kNPCGroupTypeIndex = 50;
/// Base flags every loaded group carries.
constexpr uint16_t kNPCGroupBaseFlags = 5;

/// The base of the NPC group kinds.
class zNPCGroupBase : public World::xOGEntity {
public:
    /// Takes the type and record (`size` bytes to the blob's end), its event callback and base state.
    virtual void Load(const zNPCGroupType* groupType, Zozu::NPCGroupAsset* groupAsset, unsigned int size);
    virtual int SystemEvent(xBase*, xBase*, unsigned int, Zozu::EventAny*) { return 0; }
    virtual void Reset() {}
    virtual void Initialize() {}
    virtual void Uninitialize() {}
    /// Collects the listed NPCs that the scene holds, in record order; ids of 0 or of nothing are skipped.
    virtual void Setup();
    virtual void Update(float) {}

    static void EventWrapper(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params);

    const zNPCGroupType* type = nullptr;
    Zozu::NPCGroupAsset* asset = nullptr;
    zNPCBase** npcs = nullptr; ///< null for an empty group
    uint32_t npcsNum = 0;
    uint32_t assetBytes = 0; ///< bytes from the record to its blob's end
};

/// A plain group for a group type: it holds its NPCs and does nothing of its own.
zNPCGroupBase* zNPCGroupBase_AllocatePlain(World::EntityHandleBase* handle);
/// The create callback of the group records: the group of the record's type, loaded from it.
World::Entity* zNPCGroupBase_Create(World::EntityHandleBase* handle, void* blobData);
