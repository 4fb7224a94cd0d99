#pragma once
// The entity of a light kit record: the renderer's light kit, with the lookup texture it holds for
// its life when the record names one.

#include "Source/Engine/Graphics/LightKit.h"
#include "Source/Engine/World/Entity.h"

namespace World {

class EntityHandleBase;
class TextureResourceEntity;

class LightKitEntity : public Entity {
public:
    /// The create callback. Refuses a record that does not fit its blob and a lookup texture id
    /// that cannot be had.
    static Entity* Create(EntityHandleBase* h, void* data);
    /// Gives back the lookup texture, detaches the light kit and frees the entity.
    void Deactivate() override;

    Graphics::LightKit lightKit;
    TextureResourceEntity* lookupTexEnt = nullptr;
};

} // namespace World
