#include "Source/Engine/Graphics/Shader.h"

namespace Graphics {

Shader::GeometryContext* Shader::CreateGeometryContext(const unsigned char*, void* mem, int) const {
    *static_cast<unsigned char*>(mem) = 0;
    return static_cast<GeometryContext*>(mem);
}

} // namespace Graphics
