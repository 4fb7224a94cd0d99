#pragma once
// A space: a scene seen through one target, with a filter of what it shows. A space turns the scene's
// references into render entries for a viewport; gathering them (culling, lighting, the material
// depot's order) comes with the spaces, so for now a space yields none.

#include "Source/Engine/Graphics/Node.h"
#include "Source/Engine/Util/PoolArray.h"

#include <cstdint>

namespace Graphics {

class Renderable;
class RenderTarget;
class Scene;
class Viewport;
struct RenderableSceneRef;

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

/// The world space of a scene, drawn with the material depot.
class MaterialDepotSpace : public Space {};

} // namespace Graphics
