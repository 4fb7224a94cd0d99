#pragma once
// A graphics scene: the renderables, views, point and spot lights and light-kit slots drawn together,
// in fixed pools carved from a block its owner provides.

#include "Source/Engine/Graphics/LightKit.h"
#include "Source/Engine/Graphics/LightPointSpot.h"
#include "Source/Engine/Graphics/Node.h"
#include "Source/Engine/Graphics/Space.h"
#include "Source/Engine/Math/Vector.h"
#include "Source/Engine/Util/PoolArray.h"

#include <cstdint>
#include <iterator>

namespace World {
class LightKitSceneEntity;
}

namespace Graphics {

struct EffectLodFeatureLookup;
struct PassInfo;
class Renderable;
class View;
class Viewport;
struct ViewAttrib;

/// What the spaces cull and sort a renderable by, copied out of it so that they walk one
/// contiguous array; rebuilt whenever the renderable changes.
struct RenderableSceneRef {
    static constexpr uint32_t kVisibleMaskBits = 0x0000FFFF;
    static constexpr int kSpaceFilterShift = 16;
    static constexpr uint32_t kSpaceFilterMask = 0x7u << kSpaceFilterShift;
    static constexpr uint32_t kSkipDepthFirst = 0x00080000;
    static constexpr uint32_t kDepthSorts = 0x00300000;
    static constexpr uint32_t kInitialised = 0x01000000;
    static constexpr uint32_t kLit = 0x02000000;
    static constexpr uint32_t kDynamic = 0x08000000;
    static constexpr uint32_t kAlphaFaded = 0x20000000;
    static constexpr uint32_t kIdentity = 0x40000000;

    /// Rebuilds the reference from its renderable.
    void UpdateAll(uint16_t visibleMask, const ViewAttrib& attrib, float alpha);
    /// Puts a space filter into bits 16 to 18. Only three bits fit: the bits above them carry the
    /// depth-first, depth-sort and light-count flags.
    void SetSpaceFilter(uint8_t filter) { flags = (flags & ~kSpaceFilterMask) | ((uint32_t{filter} << kSpaceFilterShift) & kSpaceFilterMask); }

    uint32_t flags;
    Renderable* rend;
    const EffectLodFeatureLookup* lodFeat; ///< the lookup of the renderable's technique
    const PassInfo* passes;                ///< the material's first pass
    Math::Vector4 boundSphere;             ///< world centre xyz, radius w
    /// alphaFade = x * d^2 + y at squared camera distance d^2; coarser vertices beyond z; culled
    /// beyond w.
    Math::Vector4 lodData;
};

class Scene : public Node {
public:
    /// Light-kit slots: 0 is the default, 1 to 4 follow a renderable's light mask.
    static constexpr int kKitSlots = 5;
    static constexpr int kDebugDrawEntries = 2000;
    static constexpr int kMaxPointSpotLights = 64;

    /// What one viewport of one space draws in a frame: its entries, or none.
    struct ViewBatch {
        Viewport* viewport;
        Space* space;
        Scene* scene;
        Space::RenderEntry* entryList;
        int entryCount;
    };

    Scene() { type = T_Scene; }

    /// Bytes of the pools of a scene of these capacities.
    static int GetCreateSize(int views, int refs, int lights);
    /// Carves the pools from the block; false, with a report, when the block is too small.
    bool Create(void* mem, int size, int views, int refs, int lights);
    /// Takes the scene out of rendering and its renderables and lights out of it.
    void Destroy();
    /// Puts the scene into the scene graph's update list and attaches it for rendering (which puts
    /// it into the render list).
    void AttachAll();
    void RenderAttach() override;
    void RenderDetach() override;

    /// Per frame, from the scene graph. No kind of scene component exists, so the step and render
    /// events have nothing to pass on.
    void StepBegin() {}
    void Update() {}
    void StepEnd() {}
    void RenderFrameBegin() {}
    void RenderFrame() {}
    void RenderFrameEnd() {}
    /// Refreshes the bound sphere and box of each shown dynamic reference drawn with skinned
    /// geometry from its skeleton's pose; a skin without bound spheres keeps its asset's bounds.
    void UpdateDynamicBounds();
    /// Copies each light's colour, position with inverse radius and spot direction (x, y, z
    /// negated) into pointSpotData.
    void UpdateLightArrays();
    /// The number of (space, rendering viewport) pairs of the views that take part; refreshes each
    /// such viewport against its space's target on the way.
    int GetMaxBatchSize();
    /// Appends a batch per such pair, views in ascending render order, each with its entries sorted by
    /// bucket key; nothing unless the scene refreshes (autoRefresh or needRefresh).
    void GetBatches(Util::PoolArray<ViewBatch>& batches, Util::PoolArray<Space::RenderEntry>& entries,
                    Util::PoolArray<Renderable*>& dynamicRenderables);

    /// Adds a view; one beyond the pool is refused with a report.
    void AddView(View* view);
    /// Enters a renderable, dynamic references kept at the front; one beyond the pool is refused
    /// with a report and stays out of the scene.
    void AddRenderable(Renderable* r);
    /// Takes a renderable of this scene out of it.
    void RemoveRenderable(Renderable* r);
    /// Whether the kit is one of the scene's own slots, lent to renderables that enter without a kit.
    bool LendsKit(const LightKitData* kit) const { return kit >= std::begin(kitArray) && kit < std::end(kitArray); }
    /// Adds a light; one beyond the pool, or beyond the 64 the light arrays hold, is refused with a
    /// report.
    void AddLightPointSpot(LightPointSpot* light);
    /// Takes a light of this scene out of it; the last light moves into its place.
    void RemoveLightPointSpot(LightPointSpot* light);
    /// Copies the light kits of the entity's filled slots into the scene's slots; nests.
    void ApplyLightKitScene(const World::LightKitSceneEntity* e);
    /// Ends one application; the last restores the initial kit in every slot.
    void UnapplyLightKitScene();

    bool created = false;
    bool allAttached = false;
    /// The scene gathers batches only while one of them is set; Create sets both.
    bool autoRefresh = false;
    bool needRefresh = false;
    Util::PoolArray<View*> views;
    Util::PoolArray<RenderableSceneRef> renderables; ///< the dynamic ones first
    int dynamicCount = 0;
    Util::PoolArray<LightPointSpot*> lightsPointSpot;
    Space* hackWorldSpace = nullptr;
    Util::PoolArray<uint32_t> renderThreadDebugDraw;
    int lightKitSceneApplied = 0;
    LightKitData initialKit;
    LightKitData kitArray[kKitSlots];
    LightPointSpot::Data pointSpotData[kMaxPointSpotLights];

private:
    void MoveRef(int from, int to);
};

/// A scene with the block it was created in.
struct SceneData {
    Scene* scene = nullptr;
    void* sceneBuffer = nullptr;
    int sceneBufferSize = 0;
};

} // namespace Graphics
