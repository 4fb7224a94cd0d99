#pragma once
// Geometry of lines that lives while it is attached: it brings its own index list, which becomes its
// first level of detail when it is attached, and one attached from the update thread ends with its
// detachment (its memory is its creator's).

#include "Source/Engine/Graphics/Geometry.h"

namespace Graphics {

constexpr NodeTypeEnum T_LineTransientGeometry = static_cast<NodeTypeEnum>(17);

class LineTransientGeometry : public Geometry {
public:
    LineTransientGeometry() { type = T_LineTransientGeometry; }
    /// Installs the own index list as the first level of detail.
    void RenderAttach() override;
    /// Destroys the geometry in place when it was attached from the update thread.
    void RenderDetach() override;

    IndexBuffer indexBuffer;
};

} // namespace Graphics
