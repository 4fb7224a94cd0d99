#pragma once
// A vertex declaration: the stride bytes of its vertex streams.

#include "Source/Engine/Graphics/Node.h"

#include <cstdint>

namespace Graphics {

class VertexDecl : public Node {
public:
    static constexpr int kMaxStreams = 8;

    VertexDecl() { type = T_VertexDecl; }

    uint8_t streams[kMaxStreams] = {};
    int streamCount = 0;
};

} // namespace Graphics
