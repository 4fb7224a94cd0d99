// The projected-shadow view's life cycle, the tiling of its texture into buckets and the bracket of its
// caster pass: casters are added into the texture with blending one + one and no depth, so every
// channel of every tile accumulates the silhouettes of its own group only.
#include "Source/Engine/Graphics/ProjectShadowView.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/RenderState.h"

#include <cmath>

namespace Graphics {

// The view that last ran Create. Destroy and the destructor clear it only while it still points at
// them, so an old view going away does not unregister a newer one.
ProjectShadowView* ProjectShadowView::g_current = nullptr;
int ProjectShadowView::tileCount = 0;
int g_shadowCachesPerFrame = 3;
int gperf_shadows = 0;

namespace {

// Four textures, one per quadrant, when the texture is tiled 2 x 2; one texture otherwise.
constexpr int kFourTextureFormat = 0xC0008;
constexpr int kOneTextureFormat = 0x80008;
// The caster pass's states win over anything the casters' shaders ask for.
constexpr uint16_t kCastStatePriority = 0xFFFF;

// Create runs this each time, so no setting of an earlier use survives. Corners 0 to 1 cover the
// whole target, and the identity camera with a 1 x 1 orthographic projection adds no placement of
// its own.
void ResetShadowViewport(Viewport& vp) {
    vp.SetVisibleMask(1);
    vp.SetAspectMode(Viewport::ASPECT_WIDTH);
    vp.SetLodEnabled(true);
    vp.SetRendering(true);
    vp.absoluteCorner[0][0] = vp.absoluteCorner[0][1] = vp.absoluteCorner[1][0] = vp.absoluteCorner[1][1] = 0.0f;
    vp.SetRelativeCorner(0.0f, 0.0f, 1.0f, 1.0f);
    vp.SetDepthRange(0.0f, 1.0f);
    vp.SetOrthoProjection(1.0f, 1.0f, 0.0f, 1.0f);
    vp.pixel_aspect = 1.0f;
    vp.SetCameraMatrix(Math::_matIdentity);
    vp.SetHackTransparentDepthWrite(false);
    vp.SetMoBlurSettings({false, 0.5f, 1.0f, Math::Vector2(0.0f, 0.0f), 1.0f});
}

} // namespace

ProjectShadowView::ProjectShadowView() {
    type = T_ProjectShadowView;
    myViewport.viewportIndex = Viewport::VIEWPORT_PROJECTSHADOW;
}

ProjectShadowView::~ProjectShadowView() {
    if (g_current == this) g_current = nullptr;
}

// Fills n * n buckets row by row, all on one texture channel, so the array must hold that many.
// Bad arguments leave the buckets and tileCount as they were.
void ProjectShadowView::TileBuckets(Bucket* buckets, int n, int size, int channel) {
    if (!buckets || n <= 0 || size <= 0) return;
    // Held as a double so that the tile edges divide with their fraction; integer division would
    // cut it off before ceil and floor could round. With size 256 and n = 3, column 0 spans texels
    // 0 to 85 and column 1 spans 86 to 170. Stored as 0.5 - edge / size, column 1 runs from about
    // 0.164 to -0.164.
    const double s = size;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            Bucket& b = buckets[i * n + j];
            // The range check keeps the shift defined. Channel 2 gives mask 4 and component (0, 0,
            // 1, 0); a channel outside 0 to 3 gives a zero component.
            b.fbMask = channel >= 0 && channel < 32 ? 1u << channel : 0u;
            b.component = Math::Vector4(channel == 0 ? 1.0f : 0.0f, channel == 1 ? 1.0f : 0.0f, channel == 2 ? 1.0f : 0.0f,
                                        channel == 3 ? 1.0f : 0.0f);
            b.receiveRangeBase = b.receiveRange = Math::Vector4(0.0f, 0.0f, 1.0f, 1.0f);
            // Tile edges are rounded inward, so no texel belongs to two tiles.
            b.castRange = Math::Vector4(static_cast<float>(0.5 - std::ceil(j * s / n) / s), static_cast<float>(0.5 - std::ceil(i * s / n) / s),
                                        static_cast<float>(0.5 - std::floor((j + 1) * s / n) / s),
                                        static_cast<float>(0.5 - std::floor((i + 1) * s / n) / s));
        }
    }
    // Shared by all views and read by RenderAttach to choose the texture layout, so tiling has to
    // come before attaching.
    tileCount = n;
}

// Keeps the bucket pointer without copying, so the array must outlive its use here. Caster
// viewports have to be added afterwards, because their count is reset; the texture itself waits
// for RenderAttach.
void ProjectShadowView::Create(Scene* scene, int size, Bucket* buckets, unsigned count) {
    g_current = this;
    renderTargetSize = size;
    bucketList = buckets;
    bucketCount = count;
    parentScene = scene;
    hackRenderOrder = 0;
    casterViewportCount = 0;
    spaceCount = 0;
    viewportCount = 0;
    mySpace.scene = scene;
    mySpace.parent = this;
    mySpace.spaceFilter = 2;
    mySpace.target = &myRenderTarget;
    ResetShadowViewport(myViewport);
    AddSpace(&mySpace);
    AddViewport(&myViewport);
    for (ShadowSimpleCollisionQueue& slot : mySimpleShadows.sCollQueue) slot = {};
    for (ShadowCache& c : caches) {
        c.inUse = 0;
        // Selection compares this pointer with a caster's own to see whether the caster still
        // holds the cache; null matches no candidate.
        c.projectShadowCachePtr = nullptr;
        c.entCount = 0;
        for (Renderable3DLink& link : c.receiverLink) link.rend = nullptr;
    }
}

void ProjectShadowView::Destroy() {
    if (g_current == this) g_current = nullptr;
    myViewport.parent = nullptr;
    for (int i = 0; i < viewportCount; ++i) {
        if (viewports[i] != &myViewport) continue;
        // The last entry fills the gap, so list order is not kept. With a single entry it is
        // copied onto itself and then cleared.
        viewports[i] = viewports[--viewportCount];
        viewports[viewportCount] = nullptr;
        break;
    }
    for (int i = 0; i < spaceCount; ++i) {
        if (spaces[i] != &mySpace) continue;
        spaces[i] = spaces[--spaceCount];
        spaces[spaceCount] = nullptr;
        break;
    }
    myRenderTarget.Destroy();
}

// Ignores null and repeated viewports. The limit matters to the selection, which copies the
// rendering ones into an array of kMaxCasterViewports.
void ProjectShadowView::AddCasterViewport(Viewport* viewport) {
    if (!viewport) return;
    for (uint32_t i = 0; i < casterViewportCount; ++i)
        if (casterViewportList[i] == viewport) return;
    if (casterViewportCount == kMaxCasterViewports) {
        OSReport("ProjectShadowView: no room for another caster viewport (%d)\n", kMaxCasterViewports);
        return;
    }
    casterViewportList[casterViewportCount++] = viewport;
}

void ProjectShadowView::ForgetFrame() {
    castersDrawn = 0;
    mySimpleShadows.ResetDrawQueue();
}

void ProjectShadowView::RenderAttach() {
    Node::RenderAttach();
    if (tileCount == 2) {
        myRenderTarget.Create(renderTargetSize, renderTargetSize, kFourTextureFormat, 4);
    } else {
        myRenderTarget.Create(renderTargetSize, renderTargetSize, kOneTextureFormat, 1);
    }
    // The texture is attached ahead of the space that targets it, and ready is set only once all
    // three are attached.
    for (Node* n : {static_cast<Node*>(&myRenderTarget), static_cast<Node*>(&mySpace), static_cast<Node*>(&myViewport)}) {
        n->attached = true;
        n->RenderAttach();
    }
    ready = true;
}

// Undoes RenderAttach in reverse, clearing ready first and each node's flags before its
// RenderDetach, as Node expects.
void ProjectShadowView::RenderDetach() {
    ready = false;
    ForgetFrame();
    for (Node* n : {static_cast<Node*>(&myViewport), static_cast<Node*>(&mySpace), static_cast<Node*>(&myRenderTarget)}) {
        n->attached = false;
        n->detachPending = false;
        n->RenderDetach();
    }
    Node::RenderDetach();
}

// Each Start needs a matching Finish, which closes the render mode opened here. A null target is
// allowed; both then skip it.
void ProjectShadowView::Start(Scene&, RenderTarget* drawTarget) {
    target = drawTarget;
    if (target) target->Start();
    RenderState::InvalidateCache(false);
    SamplerState::InvalidateCache();
    RenderState::BeginRenderMode();
    RenderState::Set(RS_ZWRITE, kCastStatePriority, 0);
    RenderState::Set(RS_ZENABLE, kCastStatePriority, 0);
    RenderState::Set(RS_ALPHABLEND, kCastStatePriority, 1);
    RenderState::Set(RS_SRCBLEND, kCastStatePriority, 1);
    RenderState::Set(RS_DSTBLEND, kCastStatePriority, 1);
    RenderState::Flush();
}

void ProjectShadowView::Finish() {
    RenderState::EndRenderMode();
    if (target) target->Finish();
    Display::activeViewport = nullptr;
    // Dropped so that the view holds no target between passes.
    target = nullptr;
}

} // namespace Graphics
