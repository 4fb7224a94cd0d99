#include "Source/Engine/Graphics/Effect.h"

#include <cstdint>

namespace Graphics {

void Effect::Create(const ShaderRef* refs, int refCount, const ParamTable (&tables)[PARAM_LevelCount], const Technique* techs, int techCount,
                    uint16_t effectFlags) {
    shaderRefs = refs;
    shaderRefCount = refCount;
    for (int i = 0; i < PARAM_LevelCount; ++i) params[i] = tables[i];
    techniques = techs;
    techniqueCount = techCount;
    flags = effectFlags;
    shaders = refCount > 0 ? refs[0].shader : nullptr;
}

int Effect::GetParamDataSize(int exposure) const { return (params[exposure].dataSize + 15) & ~15; }

uint16_t Effect::FindParam(int exposure, int index) const {
    if (exposure < 0 || exposure >= PARAM_LevelCount || index < 0 || index >= params[exposure].count) return kNoHandle;
    return params[exposure].formats[index].offset;
}

int Effect::GetGeometryContextListSize(int& align) const {
    int total = static_cast<int>(sizeof(Shader::GeometryContext*)) * shaderRefCount;
    align = 4;
    for (int i = 0; i < shaderRefCount; ++i) {
        int a = 4;
        const int size = shaderRefs[i].shader->GetGeometrySize(a);
        total = (total + a - 1) & ~(a - 1);
        total += size;
        if (a > align) align = a;
    }
    return total;
}

Shader::GeometryContext** Effect::CreateGeometryContextList(void* mem, int, const unsigned char* streamMap) const {
    auto* list = static_cast<Shader::GeometryContext**>(mem);
    uintptr_t cursor = reinterpret_cast<uintptr_t>(list + shaderRefCount);
    for (int i = 0; i < shaderRefCount; ++i) {
        const Shader& shader = *shaderRefs[i].shader;
        int a = 4;
        const int size = shader.GetGeometrySize(a);
        cursor = (cursor + a - 1) & ~static_cast<uintptr_t>(a - 1);
        list[i] = shader.CreateGeometryContext(streamMap, reinterpret_cast<void*>(cursor), size);
        cursor += static_cast<uintptr_t>(size);
        if (streamMap) streamMap += shader.vertexStreamCount;
    }
    return list;
}

} // namespace Graphics
