// Waits for the renderer: a renderable keeps its geometry, parameters and the per-instance state the
// engine gives it; the extra per-renderable data of the renderer's draw paths is not kept.
#include "Source/Engine/Graphics/Renderable3D.h"

#include "Source/Engine/Graphics/Scene.h"

namespace Graphics {

void Renderable3D::Create(Geometry* geometry, Effect::ParamData* params, unsigned char*) {
    geom = geometry;
    paramData = params;
    sceneRef = nullptr;
    viewAttrib = {};
}

void Renderable3D::SetViewAttrib(ViewAttrib attrib) {
    viewAttrib = attrib;
    if (sceneRef) sceneRef->SetSpaceFilter(viewAttrib.spaceFilter);
}

void Renderable3D::SetViewAttribSpaceFilter(uint8_t value, uint8_t mask) {
    SetViewAttrib(ViewAttrib{static_cast<uint8_t>((viewAttrib.spaceFilter & ~mask) | value)});
}

} // namespace Graphics
