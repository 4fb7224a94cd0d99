/*
 * Adds line-specific steps around the base attach and detach; after RenderDetach the object may
 * already be destroyed.
 */
#include "Source/Engine/Graphics/LineTransientGeometry.h"

namespace Graphics {

void LineTransientGeometry::RenderAttach() {
    Geometry::RenderAttach();
    indexLods[0].indexBuffer = indexBuffer;
}

void LineTransientGeometry::RenderDetach() {
    Geometry::RenderDetach();
    if (updateThread) this->~LineTransientGeometry();
}

} // namespace Graphics
