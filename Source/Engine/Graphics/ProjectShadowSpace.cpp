// Which renderables cast a projected shadow this frame, the bucket each caster group is drawn into, the
// receiver cache it uses and the matrices that place it; groups left without a bucket fall back to
// blob shadows.
#include "Source/Engine/Graphics/ProjectShadowView.h"

namespace Graphics {

void ProjectShadowSpace::GetBatches(Viewport*, Util::PoolArray<RenderEntry>&, Util::PoolArray<Renderable*>&, RenderableSceneRef*, int,
                                    uint16_t, uint32_t) {
    if (parent) parent->castersDrawn = 0;
}

} // namespace Graphics
