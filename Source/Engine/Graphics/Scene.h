#pragma once
// A graphics scene: the renderables and views drawn together, created in a block its owner provides.

#include "Source/Engine/Graphics/Node.h"
#include "Source/Engine/Graphics/Space.h"
#include "Source/Engine/Util/PoolArray.h"

#include <cstdint>

namespace Graphics {

struct EffectLodFeatureLookup;
struct PassInfo;
class Renderable;
class Scene;
class Space;
class View;
class Viewport;

/// A renderable's place in a scene.
struct SceneRef {
    static constexpr int kSpaceFilterShift = 16;
    static constexpr uint32_t kSpaceFilterMask = 0x7u << kSpaceFilterShift;

    /// Puts a space filter into bits 16 to 18 of `flags`.
    void SetSpaceFilter(uint8_t filter) { flags = (flags & ~kSpaceFilterMask) | ((uint32_t{filter} << kSpaceFilterShift) & kSpaceFilterMask); }

    Renderable* renderable;
    Scene* scene;
    SceneRef* prev;
    SceneRef* next; ///< in the scene's list of renderables, or of free places
    uint32_t flags;
    /// The renderable's technique's feature lookup and its material's pass table (the material
    /// depot points them); null when it has none.
    const EffectLodFeatureLookup* lodFeat = nullptr;
    const PassInfo* passes = nullptr;
};

class Scene : public Node {
public:
    /// Views a scene holds.
    static constexpr int kMaxViews = 8;

    /// What one viewport of one space draws in a frame: its entries, or none.
    struct ViewBatch {
        Viewport* viewport;
        Space* space;
        Scene* scene;
        Space::RenderEntry* entryList;
        int entryCount;
    };

    /// Bytes a scene of these dimensions needs.
    static int GetCreateSize(int views, int renderables, int lights);
    /// Builds the scene in the block; false when the block is too small.
    bool Create(void* memory, int size, int views, int renderables, int lights);
    void Destroy();
    /// Puts the scene into the scene graph's update list and attaches it for rendering (which puts it
    /// into the render list).
    void AttachAll();
    void RenderAttach() override;
    void RenderDetach() override;

    /// Per frame, from the frame driver. The components of a scene, the dynamic bounds of skinned
    /// geometry and the light arrays come with the scenes; these are empty until then.
    void StepBegin() {}
    void Update() {}
    void StepEnd() {}
    void RenderFrameBegin() {}
    void RenderFrame() {}
    void RenderFrameEnd() {}
    void UpdateDynamicBounds() {}
    void UpdateLightArrays() {}
    /// The number of (space, rendering viewport) pairs of the views that take part; refreshes each
    /// such viewport against its space's target on the way.
    int GetMaxBatchSize();
    /// Appends a batch per such pair, views in ascending render order, each with its entries sorted by
    /// bucket key.
    void GetBatches(Util::PoolArray<ViewBatch>& batches, Util::PoolArray<Space::RenderEntry>& entries,
                    Util::PoolArray<Renderable*>& dynamicRenderables);
    /// Adds a view that draws the scene (ignored when the scene is full).
    void AddView(View* view);
    /// Adds a renderable with its space filter. A renderable already in a scene stays where it is;
    /// one that finds no place left is not added, with a report.
    void AddRenderable(Renderable* rend);
    /// Takes a renderable of this scene out of it; others are ignored.
    void RemoveRenderable(Renderable* rend);

    bool created = false;
    bool allAttached = false;
    View* views[kMaxViews] = {};
    int viewCount = 0;
    SceneRef* renderables = nullptr; ///< the newest first
    int renderableCount = 0;
    int dynamicCount = 0; ///< references whose geometry is built every frame

private:
    SceneRef* freeRefs_ = nullptr;
};

/// A scene with the block it was created in.
struct SceneData {
    Scene* scene = nullptr;
    void* sceneBuffer = nullptr;
    int sceneBufferSize = 0;
};

} // namespace Graphics
