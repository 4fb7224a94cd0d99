#pragma once
// A render mode: the space layer and sort order a drawing goes to and the render-state changes it
// makes. The states stay bytes of 8 each (big-endian id, priority and value, as stored on disc)
// until the renderer's state machine reads them.

#include "Source/Engine/Graphics/Node.h"

namespace Graphics {

/// The layers of a space, in draw order.
enum SpaceLayer : int {
    SPACE_LAYER_INVALID = -1,
    SPACE_LAYER_SKYDOME = 0,
    SPACE_LAYER_BACKDROP = 1,
    SPACE_LAYER_OCCLUDE = 2,
    SPACE_LAYER_OPAQUE = 3,
    SPACE_LAYER_DECAL = 4,
    SPACE_LAYER_TRANSPARENT = 5,
    SPACE_LAYER_SCREEN_FX = 6,
    SPACE_LAYER_UI = 7,
};

class RenderMode : public Node {
public:
    RenderMode() { type = T_RenderMode; }

    int spaceLayer = SPACE_LAYER_INVALID; ///< SPACE_LAYER_INVALID: not set
    int sortOrder = 0;
    const unsigned char* renderStates = nullptr; ///< `renderStateCount` deltas of 8 bytes
    int renderStateCount = 0;
};

} // namespace Graphics
