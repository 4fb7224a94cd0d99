#include "Source/Engine/Graphics/Effect.h"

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

} // namespace Graphics
