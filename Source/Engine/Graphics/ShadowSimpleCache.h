#pragma once
// Blob shadows: a textured quad laid on the ground under an object that has no projected shadow,
// multiplied into the frame. Each such model instance keeps the ground triangle a vertical line cast
// found under it; while it moves the height is re-estimated on that triangle's plane, and only the two
// most deserving blobs of a frame cast again.

#include "Platform/Console/GX/GXTypes.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Math/CollKDTree.h"
#include "Source/Engine/Math/Matrix.h"
#include "Source/Engine/Math/Vector.h"
#include "Source/Shared/ByteOrder.h"

#include <cstdint>

namespace World {
class EntityHandleBase;
class ModelInstanceArticle;
} // namespace World

namespace Graphics {

class Scene;
class Viewport;

/// The ground triangle in the space of the renderable it belongs to, with its unit normal there.
struct ShadowSimplePoly {
    Math::Vector vert[3]; ///< vert[0].x = kNever: no triangle held
    Math::Vector norm;
};

struct ShadowSimpleCache {
    /// Bits of flags.
    static constexpr uint16_t kFlagCastNext = 0x1;    ///< a full line cast at the next update
    static constexpr uint16_t kFlagRotate = 0x2;      ///< the blob turns with the caster
    static constexpr uint16_t kFlagTolerance = 0x8;   ///< moves are judged by tol_movement
    /// shadowHeight before the first cast, and the empty vert[0].x.
    static constexpr float kNever = 1e38f;
    /// shadowHeight after a cast that found nothing.
    static constexpr float kNothingFound = -1e38f;
    /// frameListNext of a cache that is not on the frame list.
    static ShadowSimpleCache* OffFrameList() { return reinterpret_cast<ShadowSimpleCache*>(~uintptr_t{0}); }

    /// The line-cast leaf: the highest upward triangle under the cast start wins. Always true.
    bool LeafLine(const Math::CollKDTree::Triangle* first, Renderable3D* rend);

    float width, length;   ///< half extents along world x and z
    float offsetX, offsetZ; ///< of the blob centre from the caster's bound centre
    uint32_t shadowColor;  ///< 0xRRGGBBAA
    uint16_t flags;
    uint16_t castOnEnt;    ///< 1 when the ground may move (its renderable has its own transform)
    uint32_t collPriority; ///< claim on the frame's line casts
    float tol_movement;
    float radiusOptional;
    Renderable3DLink* castOnPtr; ///< the instance's link to the renderable the blob lies on
    ShadowSimplePoly poly;
    float shadowHeight;    ///< kNever, kNothingFound, or the ground height under the blob centre
    World::EntityHandleBase* textureHandle;
    float dydx, dydz;      ///< slope of the ground plane
    Math::Vector3 corner[4];
    float boundUpperY;     ///< where the last cast started
    Math::Vector boundCenter;
    Math::Vector boundHalf; ///< (0, cast depth / 2, 0)
    Math::Vector4 rayStart;
    /// Link of the frame list: all bits set when not on it, null for its last cache.
    ShadowSimpleCache* frameListNext;
    Renderable3D* firstRenderable; ///< the renderable that listed the cache this frame
};

/// One of the frame's line casts granted by priority.
struct ShadowSimpleCollisionQueue {
    ShadowSimpleCache* cache;
    uint32_t priority;
    Renderable3D* castRend;
};

struct ShadowSimpleParams {
    float textureLength, textureWidth, textureOffsetX, textureOffsetZ;
    uint32_t shadowColor;
};

/// The blob shadows of a frame: the frame list of caches to update, the two line casts granted and the
/// blobs to draw.
struct SimpleShadow {
    static constexpr int kMaxDrawn = 200;
    static constexpr int kCastsPerFrame = 2;

    /// Empties the draw queue at the start of the frame's gathering.
    void ResetDrawQueue() { nextDrawIdx = 0; }
    /// Empties both collision slots.
    void ClearCollisionQueue();
    /// Puts a caster's cache on the frame list unless it is on it already (the caster is recorded).
    void AddToFrameList(ShadowSimpleCache* cache, Renderable3D* caster);
    /// The end of the gathering: every listed cache is updated newest first and leaves the list, then
    /// each occupied collision slot casts, is queued if it can be drawn and is emptied.
    void UpdateFrame(Scene* scene, unsigned mask);
    /// Queues a blob for drawing; beyond kMaxDrawn it is dropped for this frame.
    void QueueDraw(ShadowSimpleCache* cache);

    void UpdateSimpleShadow(Renderable3D* caster, Scene* scene, unsigned mask);
    void SceneCollide(Renderable3D* caster, Scene* scene, unsigned mask);
    void NudgeIt(ShadowSimpleCache* c, Math::Vector centre);
    /// True when the blob can be drawn.
    bool CalcCorners(ShadowSimpleCache* c, const Math::Matrix43* casterWorld);
    void Draw(Viewport* viewport, GXTexObj* texture);

    ShadowSimpleCollisionQueue sCollQueue[kCastsPerFrame];
    ShadowSimpleCache* sDrawQueue[kMaxDrawn];
    int nextDrawIdx;
    ShadowSimpleCache* frameList; ///< newest first; null when empty

    /// The texture of the cache initialised last.
    static World::EntityHandleBase* defaultShadowTexture;
};

/// Sets up a model instance's cache: a full cast at the first update, the blob texture activated.
void SimpleShadow_CacheInit(ShadowSimpleCache* c, World::ModelInstanceArticle* instance, uint64_t textureId, ShadowSimpleParams* p);

/// Texture coordinates of the quad's corners, big-endian as the pipe reads vertex arrays.
extern const BE<float> gFloatTex[4][2];

} // namespace Graphics
