#pragma once
// A skeleton: the evaluators, joint groups and skin clusters of a skeleton record, which the
// animated-model renderer poses. Until then it only keeps the tables.

#include "Source/Engine/Graphics/Node.h"
#include "Source/Shared/ByteOrder.h"

#include <cstdint>

namespace Graphics {

class Skeleton : public Node {
public:
    /// How many transforms an evaluator drives and which channels it reads.
    struct EvaluatorInfo {
        uint8_t transformCount;
        uint8_t tranChannel;
        uint8_t quatChannel;
        uint8_t scaleChannel;
    };
    struct GroupNode {
        BE<uint16_t> evalIndex;
        BE<int16_t> parent;
    };
    /// Per evaluator: whether it applies the user's scale.
    struct EvaluatorCallback {
        bool userScale;
    };
    static_assert(sizeof(EvaluatorInfo) == 4 && sizeof(GroupNode) == 4 && sizeof(EvaluatorCallback) == 1);

    Skeleton() { type = T_Skeleton; }

    /// Takes the tables; `skinClusters` are the record's skin clusters of 32 bytes each.
    void Create(const EvaluatorInfo* evaluators, int evaluatorCount, const EvaluatorCallback* callbacks, const GroupNode* groups, int groupCount,
                const void* skinClusters, int skinClusterCount, int skinJoints, const signed char* transformToGroup, int morphWeights);

    const EvaluatorInfo* evalInfo = nullptr;
    int evalCount = 0;
    const EvaluatorCallback* evalCallbacks = nullptr;
    const GroupNode* groupNodes = nullptr;
    int groupCount = 0;
    const void* skins = nullptr;
    int skinCount = 0;
    int skinJointTotal = 0;
    const signed char* transformToGroupMap = nullptr;
    int morphWeightTotal = 0;
};

} // namespace Graphics
