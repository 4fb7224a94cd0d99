#include "Engine/Game/zSwingVine.h"

#include <algorithm>

void zSwingVine::AddForce(float f) { currentForceMag = std::clamp(currentForceMag + f, 0.0f, kMaxForceMag); }

void zSwingVine::AttachPlayerToRope(int node) {
    if (node < 0 || node >= rope.m_NumVertices || !rope.m_Vertices) return;
    playerPosOnRope = std::max(rope.m_Vertices[node].m_InitialDeltaLength, kMinPosOnRope);
}

bool zSwingVine::GetNodePosition(int index, xVec3& out) const {
    if (index < 0 || index >= rope.m_NumVertices || !rope.m_Vertices) return false;
    out = rope.m_Vertices[index].m_Position;
    return true;
}
