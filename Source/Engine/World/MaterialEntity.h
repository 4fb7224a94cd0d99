#pragma once
// The entity of a material record: the renderer's material over its effect (and render mode, when
// it names one) and a material-level parameter block filled from the record, holding the effect,
// the render mode and the textures its samplers use.

#include "Source/Engine/Graphics/Material.h"
#include "Source/Engine/World/ShaderEntity.h"

namespace World {

class EffectEntity;
class RenderModeEntity;

class MaterialEntity : public Entity {
public:
    /// The create callback. Refuses a record whose parameters or values run past the blob or do
    /// not fit the effect's material parameters, and effect, render mode or texture ids that cannot
    /// be had.
    static Entity* Create(EntityHandleBase* h, void* data);
    /// Detaches the material, gives back its textures, effect and render mode, frees the entity.
    void Deactivate() override;

    int memSize = 0;
    EffectEntity* effectEnt = nullptr;
    RenderModeEntity* renderModeEnt = nullptr; ///< null when the material names none
    ShaderEntity::ParamCargo paramCargo;
    Graphics::Material material;
};

} // namespace World
