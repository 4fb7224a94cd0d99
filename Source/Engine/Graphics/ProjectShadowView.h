#pragma once
// The projected-shadow view: dynamic objects are drawn from straight above into a small shared texture,
// tiled 2 x 2 over three colour channels (a bucket each: a tile of a channel for one caster group),
// and later projected straight down onto the geometry under them. The view owns the texture, the
// caster viewports whose visibility decides what casts, the twelve receiver caches and the blobs.

#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/Sampler.h"
#include "Source/Engine/Graphics/ShadowCache.h"
#include "Source/Engine/Graphics/ShadowSimpleCache.h"
#include "Source/Engine/Graphics/Space.h"
#include "Source/Engine/Graphics/TextureRenderTarget.h"
#include "Source/Engine/Graphics/View.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "Source/Engine/Math/Matrix.h"
#include "Source/Engine/Math/Vector.h"

#include <cstdint>

namespace Graphics {

class ProjectShadowView;

/// The view's only space: it picks the casters, places them in buckets and hands out their entries.
class ProjectShadowSpace : public Space {
public:
    ProjectShadowSpace() { type = T_ProjectShadowSpace; }
    /// viewport and visibleMask are not consulted: the parent view's caster viewports decide.
    void GetBatches(Viewport* viewport, Util::PoolArray<RenderEntry>& entries, Util::PoolArray<Renderable*>& dynamicRenderables,
                    RenderableSceneRef* refs, int count, uint16_t visibleMask, uint32_t keepMask) override;

    ProjectShadowView* parent = nullptr;
};

class ProjectShadowView : public View {
public:
    using ShadowCache = Graphics::ShadowCache;
    using ShadowPoly = Graphics::ShadowPoly;

    static constexpr int kMaxCasterViewports = 4;
    /// Receiver caches: at most this many buckets get one in a frame.
    static constexpr int kCacheCount = 12;
    static constexpr uint32_t kNoCache = 0xFFFFFFFF;

    /// One tile of one colour channel of the shadow texture, with the caster group placed in it this
    /// frame. Per-group values come from the group's last caster.
    struct Bucket {
        uint32_t fbMask;            ///< 1 << channel: bit 0 red, 1 green, 2 blue
        uint32_t cacheIndex;        ///< into caches this frame, or kNoCache
        uint32_t tempCasterIndex;   ///< the group's first entry in the frame's sorted casters
        uint32_t tempRendIndex;     ///< scene-reference index of the group's first caster
        uint32_t tempCasterCount;
        Math::Vector4 component;    ///< 1 in the bucket's channel, 0 elsewhere
        Math::Vector4 receiveRangeBase; ///< (u0, v0, u1, v1) receivers sample
        Math::Vector4 receiveRange;     ///< the base shrunk around its centre by the cache's blurScale
        Math::Matrix43 receiveMatrix;   ///< world position to (u, v, depth) for receivers
        Math::Vector4 receiveColor;     ///< the shadow colour less (1, 1, 1, 0)
        int32_t scissorRect[4];         ///< x, y, width, height; width -1: no scissor
        Math::Vector4 castRange;        ///< (x0, y0, x1, y1) of the tile in the view's view space
        Math::Matrix43 castMatrix;      ///< world position to the tile and depth for the casters
        BroadBound casterBound;
        float shadowCastDepth, shadowCastStartDepth;
        uint32_t casterFlags;           ///< the caster's projectShadowFlags
        uint32_t minPixels, maxPixels;  ///< allowed footprint width in texels
    };

    ProjectShadowView();
    ProjectShadowView(const ProjectShadowView&) = delete;
    ProjectShadowView& operator=(const ProjectShadowView&) = delete;
    /// A view that goes away is no longer current.
    ~ProjectShadowView() override;
    /// Fills n x n consecutive buckets, row-major, for one colour channel of a texture of size pixels.
    static void TileBuckets(Bucket* buckets, int n, int size, int channel);
    /// Makes the view current and usable; the caller's buckets must outlive it. Destroy ends both.
    void Create(Scene* scene, int size, Bucket* buckets, unsigned count);
    void Destroy();
    /// Adds a caster viewport unless it is one already; a fifth is refused with a report.
    void AddCasterViewport(Viewport* viewport);

    void RenderAttach() override;
    void RenderDetach() override;
    /// Casters are added into the texture with the depth test and depth writes off.
    void Start(Scene& scene, RenderTarget* target) override;
    void Finish() override;

    /// Refills the first count caches of the list.
    void FillCache(CacheSort* list, unsigned count);
    /// Draws the blob shadows and every bucket's shadow onto its receivers in one viewport of the main
    /// view.
    void DrawReceivers(Viewport* viewport);

    Bucket* bucketList = nullptr;
    uint32_t bucketCount = 0;
    Scene* parentScene = nullptr;
    TextureRenderTargetWii myRenderTarget;
    TextureRenderTargetWii myBlurRenderTarget; ///< never drawn into
    ProjectShadowSpace mySpace;
    Viewport myViewport;
    SimpleShadow mySimpleShadows{};
    uint32_t casterViewportCount = 0;
    Viewport* casterViewportList[kMaxCasterViewports] = {};
    int32_t renderTargetSize = 0;
    Sampler shadowSampler{};
    ShadowCache caches[kCacheCount]{};
    /// Forgets what the last gathering chose to draw, before a frame in which the view may not gather.
    void ForgetFrame();

    /// Casters given an entry by the last gathering.
    int castersDrawn = 0;

    /// The view created last; null before.
    static ProjectShadowView* g_current;
    /// The tiles per side of the last TileBuckets; 0 before.
    static int tileCount;
};

/// Receiver caches refilled per frame beyond the urgent ones.
extern int g_shadowCachesPerFrame;
/// The shadow level: 0 everything, 1 the shadow texture without drawing shadows, above that nothing.
extern int gperf_shadows;

} // namespace Graphics
