#pragma once
// A renderable placed in the world, and the transform such a renderable may be given.

#include "Source/Engine/Graphics/Renderable.h"
#include "Source/Engine/Math/Matrix.h"
#include "Source/Engine/Math/Vector.h"

namespace Graphics {

/// A world placement: the matrix and the reciprocal scale of its axes.
struct Renderable3DTransform {
    Math::Matrix43 matrix;
    Math::Vector recipScale;
};

class Renderable3D : public Renderable {
public:
    Renderable3D() { type = T_Renderable3D; }
    /// Initialises the renderable, placed by the caller, on a geometry and its own parameter block,
    /// outside any scene.
    void Create(Geometry* geometry, Effect::ParamData* params, unsigned char* extra);
};

} // namespace Graphics
