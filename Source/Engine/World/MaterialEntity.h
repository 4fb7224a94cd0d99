#pragma once
// The entity of a material asset: the material the renderer builds from it. Waits for the renderer's
// builder, whose create callback makes it.

#include "Source/Engine/Graphics/Material.h"
#include "Source/Engine/World/Entity.h"

namespace World {

class MaterialEntity : public Entity {
public:
    Graphics::Material material;
};

} // namespace World
