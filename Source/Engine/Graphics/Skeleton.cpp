#include "Source/Engine/Graphics/Skeleton.h"

namespace Graphics {

void Skeleton::Create(const EvaluatorInfo* evaluators, int evaluatorCount, const EvaluatorCallback* callbacks, const GroupNode* groups,
                      int groupTotal, const void* skinClusters, int skinClusterCount, int skinJoints, const signed char* transformToGroup,
                      int morphWeights) {
    evalInfo = evaluators;
    evalCount = evaluatorCount;
    evalCallbacks = callbacks;
    groupNodes = groups;
    groupCount = groupTotal;
    skins = skinClusters;
    skinCount = skinClusterCount;
    skinJointTotal = skinJoints;
    transformToGroupMap = transformToGroup;
    morphWeightTotal = morphWeights;
}

} // namespace Graphics
