// The model-view matrix of a renderable: the camera's inverse after its object matrix.
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/Viewport.h"

namespace Graphics {

void Renderable3D::ComputeViewMatrix(Math::Matrix43& out, const Viewport& viewport) const {
    Math::Matrix43 object;
    ComputeObjectMatrix(object, viewport);
    Math::Mul(out, viewport.invCameraMat, object);
}

} // namespace Graphics
