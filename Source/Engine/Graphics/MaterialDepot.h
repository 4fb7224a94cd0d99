#pragma once
// The material depot as the spaces see it: the buckets where the frame's stages and layers begin and
// end, and the marker entries placed at three of them.

#include "Source/Engine/Graphics/Space.h"
#include "Source/Engine/Util/PoolArray.h"

#include <cstdint>

namespace Graphics {

class MaterialDepot {
public:
    static constexpr int kCheckpointCount = 7;

    /// Appends the marker entries of the decal layer's start and end and of the colour stage's end,
    /// each only when its checkpoint has a bucket.
    void AddSpecialRefs(Util::PoolArray<Space::RenderEntry>& entries) const;

    uint16_t bucketCheckpoints[kCheckpointCount] = {};

    /// The depot of the render side; null outside RenderStartup..RenderShutdown.
    static MaterialDepot* g_instance;
};

} // namespace Graphics
