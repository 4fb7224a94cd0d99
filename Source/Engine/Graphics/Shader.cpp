#include "Source/Engine/Graphics/Shader.h"

namespace Graphics {

Shader::GeometryContext* Shader::CreateGeometryContext(const unsigned char*, void* mem, int size) const {
    // A shader that reads no streams has a context of no bytes, which holds not even that byte.
    if (size > 0) *static_cast<unsigned char*>(mem) = 0;
    return static_cast<GeometryContext*>(mem);
}

} // namespace Graphics
