#pragma once
// The entity of the scene's light-kit set: which light kit lights NPCs, players, objects and the
// environment, switchable at run time and reset to the record's choice.

#include "Source/Engine/World/Entity.h"
#include "Source/Engine/World/ResourceRecords.h"

namespace World {

class EntityHandleBase;
class LightKitEntity;

class LightKitSceneEntity : public Entity {
public:
    /// Slots of `lightKits`; slot 0 stays empty.
    enum Slot : int { kNPC = 1, kPlayer = 2, kObject = 3, kEnvironment = 4, kSlotCount = 5 };

    /// The create callback. Refuses a record that does not fit its blob; a light kit id that
    /// cannot be had leaves its slot empty.
    static Entity* Create(EntityHandleBase* h, void* data);
    /// Gives back every light kit and frees the entity.
    void Deactivate() override;
    /// For each selected slot, NPC first: gives back its light kit and takes the one of `uid` (none
    /// for 0 or an id that cannot be had).
    void SetNewLightkit(uint64_t uid, bool npc, bool player, bool object, bool environment);
    /// Every slot gives back its light kit and takes the record's again.
    void Reset();

    LightKitEntity* lightKits[kSlotCount] = {};
    LightKitSceneAsset asset;

private:
    void Take(int slot, uint64_t uid);
};

} // namespace World
