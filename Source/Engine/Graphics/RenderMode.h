#pragma once
// A render mode: the space layer and sort order a drawing goes to and the render-state changes it
// makes. The states stay bytes of 8 each until the renderer's state machine reads them.

#include "Source/Engine/Graphics/Node.h"

namespace Graphics {

class RenderMode : public Node {
public:
    RenderMode() { type = T_RenderMode; }

    int spaceLayer = 0;
    int sortOrder = 0;
    const unsigned char* renderStates = nullptr; ///< `renderStateCount` deltas of 8 bytes
    int renderStateCount = 0;
};

} // namespace Graphics
