// Waits for the renderer: a renderable keeps its geometry and parameters; the extra per-renderable
// data of the renderer's draw paths is not kept.
#include "Source/Engine/Graphics/Renderable3D.h"

namespace Graphics {

void Renderable3D::Create(Geometry* geometry, Effect::ParamData* params, unsigned char*) {
    geom = geometry;
    paramData = params;
    sceneRef = nullptr;
    viewAttrib = {};
}

} // namespace Graphics
