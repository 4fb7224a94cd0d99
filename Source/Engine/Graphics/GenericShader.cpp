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
}

} // namespace Graphics
