#pragma once
// A vertex declaration: the stride bytes of its vertex streams.

#include "Source/Engine/Graphics/Node.h"

#include <cstdint>

namespace Graphics {

class VertexDecl : public Node {
public:
    static constexpr int kMaxStreams = 8;

    struct Stream {
        uint8_t stride; ///< bytes per vertex
    };

    VertexDecl() { type = T_VertexDecl; }

    Stream streams[kMaxStreams] = {};
    int streamCount = 0;
};

} // namespace Graphics
