#include "Source/Engine/Graphics/GenericShader.h"

namespace Graphics {

void GenericShader::Create(unsigned long long shaderId, int features, const void* shaderOps, int shaderOpsSize, const void* materialOps,
                           int materialOpsSize, const void* geomOps, int geomOpsSize, const void* rendOps, int rendOpsSize, const uint16_t* offsets,
                           int count, void* paramBlock, unsigned int shaderFlags) {
    id = shaderId;
    featureFlags = features;
    stateOps[0] = {shaderOps, shaderOpsSize};
    stateOps[1] = {materialOps, materialOpsSize};
    stateOps[2] = {geomOps, geomOpsSize};
    stateOps[3] = {rendOps, rendOpsSize};
    paramOffsets = offsets;
    paramCount = count;
    params = paramBlock;
    flags = shaderFlags;
    // The shader table's first record: feature flags (a word), matrix source, channel count, stream
    // count, UV mapping (a byte each).
    if (shaderOps && shaderOpsSize >= 8) {
        vertexChannelCount = static_cast<const unsigned char*>(shaderOps)[5];
        vertexStreamCount = static_cast<const unsigned char*>(shaderOps)[6];
    }
}

} // namespace Graphics
