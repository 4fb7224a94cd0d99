// The depot's marker entries: at their checkpoints' buckets the frame switches to transparent
// blending, draws the projected-shadow receivers after the decals and restores default blending.
#include "Source/Engine/Graphics/MaterialDepot.h"

#include "Source/Engine/Graphics/SceneGraph.h"

namespace Graphics {

MaterialDepot* MaterialDepot::g_instance = nullptr;

void MaterialDepot::AddSpecialRefs(Util::PoolArray<Space::RenderEntry>& entries) const {
    struct Marker {
        uint32_t key;
        int checkpoint;
    };
    static constexpr Marker kMarkers[] = {{SceneGraph::kSpecialAlphaBlendTransparent, 4},
                                          {SceneGraph::kSpecialShadowReceivers, 5},
                                          {SceneGraph::kSpecialAlphaBlendDefault, 6}};
    for (const Marker& m : kMarkers) {
        const uint16_t bucket = bucketCheckpoints[m.checkpoint];
        if (bucket != 0) Space::AppendEntry(entries, {uint64_t{bucket} << Space::kBucketShift, nullptr, m.key, 0.0f, 0});
    }
}

} // namespace Graphics
