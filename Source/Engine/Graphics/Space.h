#pragma once
// A space: a scene seen through one target, with a filter of what it shows. For each viewport of its
// view a space turns the scene's references into render entries: it culls, refreshes lighting once a
// frame, queues dynamic geometry for building and gives every pass a 64-bit bucket key that orders
// the frame.

#include "Source/Engine/Graphics/Node.h"
#include "Source/Engine/Util/PoolArray.h"

#include <cstdint>

namespace Graphics {

class Renderable;
struct RenderableSceneRef;
class RenderTarget;
class Scene;
class Viewport;

class Space : public Node {
public:
    /// One thing to draw in a batch, in ascending bucketKey order. A renderRefKey whose top six bits
    /// are all set is a special reference (rend null): a point in the bucket order where the frame
    /// switches blending or draws shadow receivers.
    struct RenderEntry {
        uint64_t bucketKey;
        Renderable* rend;
        uint32_t renderRefKey;
        float alphaFade;
        uint8_t vertLOD;
    };

    /// Bits of a scene reference's flags that the spaces keep: the light-count class (the
    /// renderable's point and spot light count halved), and the marks of a reference lit and of
    /// one queued for building this frame, which the frame's last batch clears.
    static constexpr int kLightClassShift = 22;
    static constexpr uint32_t kLightClassBits = 0x3u << kLightClassShift;
    static constexpr uint32_t kLightRefreshed = 0x04000000;
    static constexpr uint32_t kBuildQueued = 0x10000000;
    /// The clear mask of the frame's last batch.
    static constexpr uint32_t kLastBatchClearMask = ~(kLightRefreshed | kBuildQueued);

    /// Bits of a bucket key: the bucket on top, the depth key in the middle, the pass index below.
    static constexpr int kBucketShift = 48;
    static constexpr int kDepthKeyShift = 8;
    /// Orders sort values descending as unsigned keys ascend: the IEEE bits, all but the sign flipped
    /// for k >= 0.
    static uint32_t DepthKey(float k);
    /// bucket << 48 | u << 8 | passIndex.
    static uint64_t BucketKey(uint16_t bucket, uint32_t depthKey, uint8_t passIndex);

    /// Appends the entries of the references visible in the viewport, and the renderables whose
    /// geometry is built this frame.
    virtual void GetBatches(Viewport* viewport, Util::PoolArray<RenderEntry>& entries, Util::PoolArray<Renderable*>& dynamicRenderables,
                            RenderableSceneRef* refs, int refCount, uint16_t visibleMask, uint32_t clearMask);

    /// How a space adds to the frame's arrays: an entry or a renderable beyond the room the frame
    /// has is refused with a report, never written past the end.
    static bool AppendEntry(Util::PoolArray<RenderEntry>& entries, const RenderEntry& entry);
    static bool AppendDynamic(Util::PoolArray<Renderable*>& dynamicRenderables, Renderable* rend);

    Scene* scene = nullptr;
    RenderTarget* target = nullptr;
    int spaceFilter = 0;
};

/// The world space of a scene, drawn in the material depot's order: frustum and distance culling,
/// lighting, level-of-detail fading and the depot's passes per light count and transparency.
class MaterialDepotSpace : public Space {
public:
    MaterialDepotSpace() { type = T_MaterialDepotSpace; }
    void GetBatches(Viewport* viewport, Util::PoolArray<RenderEntry>& entries, Util::PoolArray<Renderable*>& dynamicRenderables,
                    RenderableSceneRef* refs, int refCount, uint16_t visibleMask, uint32_t clearMask) override;
};

} // namespace Graphics
