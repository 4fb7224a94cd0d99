#pragma once
// The material depot: every attached effect and material, and the draw order of all their passes.
// After an attach or detach it recomputes, once before the next frame is drawn, a sort key per shader
// reference (references that can share shader state sort together), per effect and technique the
// passes to draw for each level of detail, feature set and transparency, per material the bucket of
// each of its passes in the global draw order, and the buckets where stages and layers begin and end.

#include "Source/Engine/Graphics/Effect.h"
#include "Source/Engine/Graphics/Material.h"
#include "Source/Engine/Graphics/Space.h"
#include "Source/Engine/Util/PoolArray.h"

#include <cstdint>

namespace Graphics {

class Scene;
class Shader;
struct SceneRef;

/// An intrusive list of the objects whose `listNode` links it.
template <typename T>
struct DepotList {
    void Append(T* node) {
        node->listNode.prev = last;
        node->listNode.next = nullptr;
        node->listNode.linked = true;
        (last ? last->listNode.next : first) = node;
        last = node;
    }
    void Remove(T* node) {
        (node->listNode.prev ? node->listNode.prev->listNode.next : first) = node->listNode.next;
        (node->listNode.next ? node->listNode.next->listNode.prev : last) = node->listNode.prev;
        node->listNode = DepotLink<T>();
    }

    T* first = nullptr;
    T* last = nullptr;
};

/// One record of the draw-order sort: a pass of a material, or one of the seven checkpoints.
struct PreprocessEntry {
    Material* material;
    const Effect* effect;
    const Shader* shader;
    const RenderMode* renderMode;
    int8_t checkPoint; ///< -1 for a pass, else the checkpoint it marks
    uint8_t techIndex, lodIndex, featureSet, stageID, passIndex, shaderHandle, layer;
    int16_t sortorder;
    uint16_t passInfoIndex; ///< the pass's number in its material's pass table
    uint16_t bucketIndex;
};

class MaterialDepot {
public:
    static constexpr int kBufferWords = 65536;
    static constexpr uint32_t kBufferBytes = kBufferWords * 4u;
    /// Bucket checkpoints, in the order of `bucketCheckpoints`.
    enum CheckPoint {
        CP_DepthFirstStart,
        CP_DepthFirstEnd,
        CP_ColorStart,
        CP_SkydomeEnd,
        CP_DecalStart,
        CP_DecalEnd,
        CP_ColorEnd,
        CP_Count,
    };
    /// Bit of a scene reference's flags: the renderable's material skips the depth-first stage.
    static constexpr uint32_t kSceneRefSkipDepthFirst = 0x80000;
    /// An effect's pass list and its shader indices are counted in bytes.
    static constexpr int kMaxEffectPasses = 255;
    static constexpr int kMaxEffectShaderRefs = 256;

    /// Orders `count` records and gives each its bucketIndex, in place of the built-in order.
    using SortFunction = void (*)(PreprocessEntry* records, int count);

    /// The one depot, made when rendering starts; null before and after.
    static MaterialDepot* g_instance;
    /// Makes it in the Main heap; false with a report when there is no memory.
    static bool Create();
    static void Destroy();

    void AttachEffect(Effect* effect);
    void DetachEffect(Effect* effect);
    void AttachMaterial(Material* material);
    void DetachMaterial(Material* material);

    /// When something changed, recomputes the draw order and points every renderable of the scenes
    /// at its tables. Content beyond the buffer or the thread stack is refused with a report: every
    /// effect and material is then left without tables (drawn with nothing) until the next change.
    void Refresh(Util::PoolArray<Scene*>& scenes);
    /// Appends the markers of the decal layer's start and end and of the colour stage's end, each
    /// when its checkpoint has a bucket; an array without room refuses them with a report.
    void AddSpecialRefs(Util::PoolArray<Space::RenderEntry>& entries) const;
    /// Points a scene reference at its renderable's feature lookup and pass table, and copies its
    /// material's depth-first skip into its flags; none when they do not belong together (no
    /// material or effect, a material of another effect, a technique the effect does not have).
    static void PointSceneRef(SceneRef& ref);

    /// The built-in order of two records: negative when `a` goes first. The layers inside which
    /// every (stage, layer, sort order) is one bucket are those of `bucketOf`.
    static int DefaultOrder(const PreprocessEntry& a, const PreprocessEntry& b, const PreprocessEntry& bucketOf);

    SortFunction customSortFunction = nullptr;
    DepotList<Effect> effects;
    DepotList<Material> materials;
    bool dirty = true;
    uint16_t bucketCheckpoints[CP_Count] = {};
    uint32_t bufferUsage = 0;
    uint32_t threadStackUsage = 0;
    uint32_t maxBufferUsage = 0;
    uint32_t maxThreadStackUsage = 0;
    alignas(16) unsigned char buffer[kBufferBytes];

private:
    bool KeyShaderRefs();
    bool BuildLookups(int techniqueCount, int passBound);
    void Refuse(const char* what, uint64_t needed, uint64_t room);
};

} // namespace Graphics
