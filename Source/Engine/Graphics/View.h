#pragma once
// Views: what draws spaces into viewports, in their render order.

#include "Source/Engine/Graphics/Node.h"

namespace Graphics {

class Space;
class Scene;

class View : public Node {
public:
    /// Spaces a view holds.
    static constexpr int kMaxSpaces = 4;

    /// Adds a space to draw (ignored when the view is full).
    void AddSpace(Space* space);

    int hackRenderOrder = 0;
    Space* spaces[kMaxSpaces] = {};
    int spaceCount = 0;
    bool ready = false;
};

/// The main view of the screen.
class ScreenView : public View {
public:
    void Create();
    bool created = false;
};

/// A set of shadow buckets of the projected-shadow view.
struct ShadowBucketSet {
    int tiles = 0;
    int size = 0;
    int index = 0;
};

/// The projected-shadow view: draws shadow casters into tiled buckets.
class ProjectShadowView : public View {
public:
    /// Lays a bucket set out in tiles of a size.
    static void TileBuckets(ShadowBucketSet* set, int tiles, int size, int index);
    void Create(Scene* scene, int size, ShadowBucketSet* buckets, int casters);
    void Destroy();

    Scene* scene = nullptr;
    ShadowBucketSet* buckets = nullptr;
};

} // namespace Graphics
