#pragma once
// An NPC pool: generic NPCs placed in the level in advance, inactive, that a spawner draws from or
// that a level event stages one at a time. The pool keeps which slot a spawner has reserved.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Schema/Navigation.h"

#include <cstdint>

class zNPCEntity;
class zNPCGeneric;
struct xMat4x3;
namespace World {
class xOGModel;
}

/// A pool of pre-placed generic NPCs.
class zNPCGenericPool : public World::xOGEntity {
public:
    /// The pool's activate request.
    static constexpr uint32_t kEventActivateNPC = 0x8E972D31;
    static constexpr uint32_t kEventDebugReset = 0x389E01C0;

    /// Frees the two slot lists.
    ~zNPCGenericPool() override;

    /// The create callback: refuses a record that is short, of another type, or whose id list runs
    /// past its blob.
    static World::Entity* Create(World::EntityHandleBase* handle, void* record);

    /// Base object from the record header, the event function, enabled, and the two slot lists.
    void Init(const Zozu::zNPCGenericPoolAsset* record);
    /// Back to the record's base flags; every reservation and spawner id cleared.
    void Setup();
    /// Activates the first listed NPC that is not present and places it at the staging point; one
    /// per call, nothing when every NPC is present.
    void ActivateNPC();

    /// Reserves the first slot whose NPC is in the scene, not present and not reserved, for the
    /// spawner `spawnerId`; null when none is free.
    zNPCGeneric* ReserveNext(uint64_t spawnerId);
    /// Clears the reservation of the first slot whose id resolves to `npc`.
    void Release(const zNPCGeneric* npc);

    uint32_t Count() const { return count; }
    /// The NPC of slot `index` when its id names a generic NPC in the scene; else null.
    zNPCGeneric* NPCAt(uint32_t index) const;

    bool* ReservedList = nullptr;
    uint64_t* SpawnerList = nullptr;
    const Zozu::zNPCGenericPoolAsset* asset = nullptr;

private:
    uint32_t count = 0; ///< listed NPCs; 0 when the lists could not be made
};

/// The pool's event function: the two resets and the activate request; everything else is ignored.
void zNPCGenericPool_HandleEvent(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params);

/// Puts an NPC body at rest at `mat`: frame, previous frame and model matrix take it, and its
/// character proxy and phantom move to its position. Nothing without a body.
void zNPCGenericPool_PlaceNPC(zNPCEntity* entity, const xMat4x3& mat);
/// The model's matrix takes `mat`; nothing without a model.
void zNPCGenericPool_SetModelMat(World::xOGModel* model, const xMat4x3& mat);
