#pragma once
// A space: a scene seen through one target, with a filter of what it shows.

#include "Source/Engine/Graphics/Node.h"

namespace Graphics {

class RenderTarget;
class Scene;

class Space : public Node {
public:
    Scene* scene = nullptr;
    RenderTarget* target = nullptr;
    int spaceFilter = 0;
};

/// The world space of a scene, drawn with the material depot.
class MaterialDepotSpace : public Space {};

} // namespace Graphics
