// A scene's pools and how renderables and lights enter and leave them. The scene block is carved
// once; every pool is fixed, and whatever would not fit is refused with a report.
#include "Source/Engine/Graphics/Scene.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/Material.h"
#include "Source/Engine/Graphics/MaterialDepot.h"
#include "Source/Engine/Graphics/ProjectShadowView.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/RenderTarget.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/Graphics/SkinGeometry.h"
#include "Source/Engine/Graphics/View.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "Source/Engine/World/LightKitEntity.h"
#include "Source/Engine/World/LightKitSceneEntity.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/World/ModelInstanceArticle.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

namespace Graphics {

namespace {

constexpr int kPoolAlign = 16;

// Rounds a pool's bytes up to the next multiple of 16: five 4-byte elements take 20 bytes and
// reserve 32, and a count of zero reserves nothing. GetCreateSize and Carve both go through here,
// so the size checked is the size carved.
int PoolBytes(int count, int elementSize) { return (count * elementSize + kPoolAlign - 1) / kPoolAlign * kPoolAlign; }

// Lays the pool over the bytes at `at` and moves `at` past them. No constructor runs, so the
// elements hold whatever the block held until they are written.
template <typename T>
void Carve(Util::PoolArray<T>& pool, unsigned char*& at, int capacity) {
    pool.pool = reinterpret_cast<T*>(at);
    pool.size = 0;
    pool.poolSize = capacity;
    at += PoolBytes(capacity, static_cast<int>(sizeof(T)));
}

template <typename T>
void Empty(Util::PoolArray<T>& pool) {
    pool = {};
}

// Compares exactly, without a tolerance: a matrix that is off by a rounding error counts as not
// identity and merely misses the flag.
bool IsIdentity(const Math::Matrix43& m) {
    for (int row = 0; row < 3; ++row) {
        const Math::Vector4& have = m.v[row];
        const Math::Vector4& want = Math::_matIdentity.v[row];
        if (have.data.x != want.data.x || have.data.y != want.data.y || have.data.z != want.data.z || have.data.w != want.data.w) return false;
    }
    return true;
}

// The kit slot of a renderable: 0, or for a material lit by the slots the lowest of the first four
// light-mask bits (1 to 4).
int KitSlot(const Renderable3D& r) {
    const Material* material = r.geom->material;
    if (!material || !(material->materialFlags & Material::kFlagLit)) return 0;
    // A mask of 0x6 has bit 1 as its lowest and gives slot 2; a mask of 0x10 has none of the four
    // bits and falls back to slot 0.
    for (int bit = 0; bit < 4; ++bit) {
        if (r.lightState.lightMask & (1u << bit)) return bit + 1;
    }
    return 0;
}

} // namespace

// Rebuilds the record from its renderable, so `rend` and its geometry must be set before the call.
void RenderableSceneRef::UpdateAll(uint16_t visibleMask, const ViewAttrib& attrib, float alpha) {
    const Geometry& g = *rend->geom;
    // A plain assignment: it drops every earlier flag, so it has to come before the steps that add
    // flags.
    flags = visibleMask;
    SetSpaceFilter(attrib.spaceFilter);
    MaterialDepot::PointSceneRef(*this);
    if (g.material && g.material->skipDepthFirst) flags |= kSkipDepthFirst;
    if (rend->type == T_Renderable3D) {
        const auto& r3 = static_cast<const Renderable3D&>(*rend);
        flags |= kLit | kDepthSorts;
        boundSphere = r3.WorldBoundSphere();
        lodData = r3.lodData;
        if (IsIdentity(r3.xform->worldMat)) flags |= kIdentity;
    } else {
        // Without a 3D transform there is no distance to judge by: the sphere sits at the origin
        // with radius kFar, and the fade works out as 0 * d2 + 1 = 1 at any distance, with both
        // LOD limits at kFar.
        boundSphere = {0.0f, 0.0f, 0.0f, Renderable3D::kFar};
        lodData = {0.0f, 1.0f, Renderable3D::kFar, Renderable3D::kFar};
    }
    if (g.IsDynamic()) flags |= kDynamic;
    flags |= kInitialised;
    if (alpha != 1.0f) flags |= kAlphaFaded;
    else flags &= ~kAlphaFaded;
}

// Adds up the pools one by one, each rounded on its own as Carve does; a pool added to Create must
// be added here too. The debug-draw entries are included even when all three counts are zero.
int Scene::GetCreateSize(int views, int refs, int lights) {
    return PoolBytes(views, static_cast<int>(sizeof(View*))) + PoolBytes(refs, static_cast<int>(sizeof(RenderableSceneRef))) +
           PoolBytes(lights, static_cast<int>(sizeof(LightPointSpot*))) + PoolBytes(kDebugDrawEntries, static_cast<int>(sizeof(uint32_t)));
}

bool Scene::Create(void* mem, int size, int viewCount, int refCount, int lightCount) {
    // Everything is reset before the block is checked, so a refused block leaves a scene with
    // empty pools rather than pointers into an earlier block.
    autoRefresh = needRefresh = true;
    created = false;
    Empty(views);
    Empty(renderables);
    Empty(lightsPointSpot);
    Empty(renderThreadDebugDraw);
    dynamicCount = 0;
    if (viewCount < 0 || refCount < 0 || lightCount < 0 || !mem || size < GetCreateSize(viewCount, refCount, lightCount)) {
        OSReport("Scene: a block of %d bytes cannot hold %d views, %d renderables and %d lights\n", size, viewCount, refCount, lightCount);
        return false;
    }
    // Each pool starts a multiple of 16 bytes into the block, so the alignment of `mem` carries
    // over to all of them, up to 16.
    assert(reinterpret_cast<uintptr_t>(mem) % alignof(RenderableSceneRef*) == 0);
    auto* at = static_cast<unsigned char*>(mem);
    Carve(views, at, viewCount);
    Carve(renderables, at, refCount);
    // Carving leaves the memory as it was, so unused records get a null renderable here.
    for (int i = 0; i < refCount; ++i) renderables.pool[i].rend = nullptr;
    Carve(lightsPointSpot, at, lightCount);
    Carve(renderThreadDebugDraw, at, kDebugDrawEntries);

    // Kept beside the slots as the lighting that UnapplyLightKitScene copies back.
    initialKit = LightKitData{};
    initialKit.specColor = {0.45f, 0.45f, 0.45f, 1.0f};
    initialKit.specDir = {0.440225f, 0.17609f, -0.880451f, 1.0f};
    initialKit.lookup = LightKitData::g_defaultTex;
    // The slots are numbered with the kits: renderables find their kit's texels by that number.
    LightKitManager* kits = LightKitManager::g_instance;
    for (LightKitData& slot : kitArray) {
        if (kits) kits->RemoveLightKit(&slot); // a scene made again without being destroyed
        // The whole slot is overwritten between removal and registration: done after AddLightKit,
        // it would wipe whatever the registration had written into the slot.
        slot = LightKitData{};
        slot.CopyLighting(initialKit);
        if (kits) kits->AddLightKit(&slot);
    }
    lightKitSceneApplied = 0;
    created = true;
    return true;
}

void Scene::Destroy() {
    // Leaves the scene graph's render list while the pools are still intact.
    if (renderAttached) RenderDetach();
    // The back pointers are cleared before the pools are emptied, since the loops need the pools'
    // sizes and entries.
    for (int i = 0; i < renderables.size; ++i) {
        Renderable* r = renderables[i].rend;
        r->scene = nullptr;
        r->sceneRef = nullptr;
    }
    for (int i = 0; i < lightsPointSpot.size; ++i) lightsPointSpot[i]->scene = nullptr;
    if (LightKitManager::g_instance) {
        for (LightKitData& slot : kitArray) LightKitManager::g_instance->RemoveLightKit(&slot);
    }
    Empty(views);
    Empty(renderables);
    Empty(lightsPointSpot);
    Empty(renderThreadDebugDraw);
    dynamicCount = 0;
    created = false;
    allAttached = false;
}

void Scene::AttachAll() {
    allAttached = true;
    SceneGraph::AddUpdateScene(this);
    updateThread = true;
    attached = true;
    RenderAttach();
}

void Scene::RenderAttach() {
    Node::RenderAttach();
    SceneGraph::AddRenderScene(this);
}

void Scene::RenderDetach() {
    Node::RenderDetach();
    SceneGraph::RemoveRenderScene(this);
}

namespace {

// The projected-shadow view gathers at shadow levels 0 and 1 only.
bool TakesPart(const View& view) {
    if (view.type == T_ProjectShadowView && gperf_shadows != 0 && gperf_shadows != 1) return false;
    return view.ready && view.spaceCount > 0 && view.viewportCount > 0;
}

} // namespace

// Counts one batch for each pairing of a space with a rendering viewport in a view that takes
// part: two spaces and three viewports, one of them not rendering, give 4. It also refreshes the
// targets and viewports on the way. GetBatches walks the views by the same tests, so a condition
// changed in one must be changed in the other.
int Scene::GetMaxBatchSize() {
    int count = 0;
    for (int v = 0; v < views.size; ++v) {
        View& view = *views[v];
        if (!TakesPart(view)) continue;
        for (int s = 0; s < view.spaceCount; ++s) {
            RenderTarget* target = view.spaces[s]->target;
            if (target) target->Refresh();
            for (int p = 0; p < view.viewportCount; ++p) {
                if (!view.viewports[p]->rendering) continue;
                // Runs once per space, with that space's target, which may be null.
                view.viewports[p]->Refresh(target);
                ++count;
            }
        }
    }
    return count;
}

void Scene::GetBatches(Util::PoolArray<ViewBatch>& batches, Util::PoolArray<Space::RenderEntry>& entries,
                       Util::PoolArray<Renderable*>& dynamicRenderables) {
    // Either flag is enough to gather; with both off the caller's pools are left untouched.
    if (!needRefresh && !autoRefresh) return;
    // Sorting a copy of the pointers leaves the scene's own list in the order the views were
    // added.
    Util::StackPoolArray<View*> sorted(views.size);
    std::copy(views.pool, views.pool + views.size, sorted.pool);
    // A scene has a handful of views: sorting them in place takes no memory beyond the arena's.
    for (int i = 1; i < views.size; ++i) {
        View* view = sorted[i];
        int at = i;
        // The strict comparison keeps views of equal order as they were added: orders 2, 1, 1
        // become 1, 1, 2 with the two equal views still in sequence.
        for (; at > 0 && sorted[at - 1]->hackRenderOrder > view->hackRenderOrder; --at) sorted[at] = sorted[at - 1];
        sorted[at] = view;
    }
    for (int v = 0; v < views.size; ++v) {
        View& view = *sorted[v];
        if (!TakesPart(view)) continue;
        for (int s = 0; s < view.spaceCount; ++s) {
            Space* space = view.spaces[s];
            for (int p = 0; p < view.viewportCount; ++p) {
                Viewport* viewport = view.viewports[p];
                if (!viewport->rendering) continue;
                if (batches.size == batches.poolSize) {
                    OSReport("Scene: more batches than counted (%d); the rest of the frame's batches are left out\n", batches.poolSize);
                    return;
                }
                // The batch that fills the pool gets the mask with bits 26 and 28 off: with a
                // capacity of 4, the one added when the size is 3. This relies on the capacity
                // being the exact count, as a larger pool would never reach that case.
                const uint32_t clearMask = batches.size + 1 == batches.poolSize ? 0xEBFFFFFFu : 0xFFFFFFFFu;
                viewport->UpdateLightArrays(this);
                // All batches share one entry pool, each owning the stretch from `first` to the
                // size after its gathering. Sorting is confined to that stretch, and entries with
                // equal keys may end in any order.
                const int first = entries.size;
                space->GetBatches(viewport, entries, dynamicRenderables, renderables.pool, renderables.size, viewport->visibleMask, clearMask);
                Space::RenderEntry* begin = entries.pool + first;
                const int added = entries.size - first;
                std::sort(begin, begin + added, [](const Space::RenderEntry& a, const Space::RenderEntry& b) { return a.bucketKey < b.bucketKey; });
                // A batch without entries is still added, with a null start, so the number of
                // batches keeps in step with the count. The others point into the entry pool,
                // which must stay in place as long as they are used.
                batches.PushBack({viewport, space, this, added > 0 ? begin : nullptr, added});
            }
        }
    }
}

void Scene::AddView(View* view) {
    if (views.size >= views.poolSize) {
        OSReport("Scene: no room for another view (%d); it is not added\n", views.poolSize);
        return;
    }
    views.PushBack(view);
}

// Overwrites the record at `to`, whose renderable must already have been moved or be the one
// leaving, and repoints the moved renderable. The record at `from` stays behind as a stale copy
// for the caller to reuse or cut off.
void Scene::MoveRef(int from, int to) {
    renderables[to] = renderables[from];
    renderables[to].rend->sceneRef = &renderables[to];
}

// Keeps the pool in two runs: dynamic renderables from 0 to dynamicCount - 1, the others behind
// them. UpdateDynamicBounds and RemoveRenderable depend on this split. The renderable must have
// its geometry.
void Scene::AddRenderable(Renderable* r) {
    // A renderable is in one scene at a time; a second reference would outlive the first removal.
    if (r->scene) return;
    if (renderables.size >= renderables.poolSize) {
        OSReport("Scene: no room for another renderable (%d); it is not added\n", renderables.poolSize);
        return;
    }
    const bool dynamic = r->geom->IsDynamic();
    RenderableSceneRef* ref = nullptr;
    // The first static record moves to the end to free its place: with 2 dynamic of 5, record 2
    // goes to 5 and the new one takes 2. When there are no static records, appending already lands
    // in the right place.
    if (dynamic && dynamicCount < renderables.size) {
        renderables.Append();
        MoveRef(dynamicCount, renderables.size - 1);
        ref = &renderables[dynamicCount];
        // The slot still holds the moved record's values; UpdateAll below replaces its flags,
        // sphere and LOD data.
        ref->rend = r;
    } else {
        renderables.PushBack({0, r, nullptr, nullptr, {0.0f, 0.0f, 0.0f, Renderable3D::kFar}, {0.0f, 0.0f, 0.0f, 0.0f}});
        ref = &renderables.Back();
    }
    r->sceneRef = ref;
    if (dynamic) ++dynamicCount;
    r->scene = this;
    ref->UpdateAll(r->viewportVisibleMask, r->viewAttrib, r->GetColorMulAlpha());
    if (r->type != T_Renderable3D) return;
    auto& r3 = static_cast<Renderable3D&>(*r);
    // A kit the renderable already has is kept; otherwise it is pointed at one of this scene's
    // slots.
    if (!r3.lightState.kit) r3.lightState.kit = &kitArray[KitSlot(r3)];
    // Counts the instance's renderables in the scene; RemoveRenderable takes the count down again.
    if (r3.parentInstance) ++r3.parentInstance->sceneRefCount;
}

void Scene::RemoveRenderable(Renderable* r) {
    if (r->scene != this) return;
    // The index comes from the back pointer, which is why each move of a record must go through
    // MoveRef.
    int at = static_cast<int>(r->sceneRef - renderables.pool);
    assert(at >= 0 && at < renderables.size && renderables[at].rend == r);
    const bool dynamic = at < dynamicCount;
    const int last = renderables.size - 1;
    // The hole is filled from the end of its own run, then the hole that leaves from the end of
    // the pool. Removing record 0 with 3 dynamic of 6 moves 2 to 0 and 5 to 2, leaving 2 dynamic
    // of 5. Order within a run is not kept.
    if (at != last) {
        if (dynamic) {
            const int lastDynamic = dynamicCount - 1;
            if (at != lastDynamic) MoveRef(lastDynamic, at);
            at = lastDynamic;
        }
        if (at != last) MoveRef(last, at);
    }
    if (dynamic) --dynamicCount;
    --renderables.size;
    r->scene = nullptr;
    r->sceneRef = nullptr;
    if (r->type != T_Renderable3D) return;
    auto& r3 = static_cast<Renderable3D&>(*r);
    // Clearing the kit lets the next AddRenderable choose a slot again; kits that LendsKit does
    // not claim stay with the renderable.
    if (LendsKit(r3.lightState.kit)) r3.lightState.kit = nullptr;
    r3.ClearLinks();
    r3.projectShadowCache = 0;
    if (!r3.parentInstance) return;
    // An instance gone from the scene takes its blob off the renderable it lay on, whose list
    // would otherwise keep a link into the instance's memory.
    World::ModelInstanceArticle& instance = *r3.parentInstance;
    // With three renderables of one instance in the scene, the first two removals leave the blob
    // alone and the third clears it.
    if (--instance.sceneRefCount <= 0 && instance.simpleShadowCastOn.rend) instance.simpleShadowCastOn.Clear();
}

void Scene::AddLightPointSpot(LightPointSpot* light) {
    // The second limit keeps every light's index below kMaxPointSpotLights, since
    // UpdateLightArrays writes pointSpotData at the same index.
    const int room = std::min(lightsPointSpot.poolSize, kMaxPointSpotLights);
    if (lightsPointSpot.size >= room) {
        OSReport("Scene: no room for another point or spot light (%d); it is not added\n", room);
        return;
    }
    light->scene = this;
    lightsPointSpot.PushBack(light);
}

void Scene::RemoveLightPointSpot(LightPointSpot* light) {
    for (int i = 0; i < lightsPointSpot.size; ++i) {
        if (lightsPointSpot[i] != light) continue;
        light->scene = nullptr;
        // The last light takes the freed place, so its index changes and pointSpotData matches
        // again only after the next UpdateLightArrays. A light that is not in the pool changes
        // nothing.
        lightsPointSpot[i] = lightsPointSpot.Back();
        --lightsPointSpot.size;
        return;
    }
}

void Scene::ApplyLightKitScene(const World::LightKitSceneEntity* e) {
    ++lightKitSceneApplied;
    for (int slot = 0; slot < kKitSlots; ++slot) {
        // A slot for which the entity has no kit keeps its present lighting, so entities applied
        // one after another overlay each other.
        if (e->lightKits[slot]) kitArray[slot].CopyLighting(e->lightKits[slot]->lightKit.data);
    }
}

void Scene::UnapplyLightKitScene() {
    // The initial lighting returns when the last applied entity goes; with two applied, the first
    // call changes no slot. The test is for exactly zero, so calls must pair with
    // ApplyLightKitScene.
    if (--lightKitSceneApplied != 0) return;
    for (LightKitData& slot : kitArray) slot.CopyLighting(initialKit);
}

void Scene::UpdateLightArrays() {
    for (int i = 0; i < lightsPointSpot.size; ++i) {
        const LightPointSpot::Data& d = lightsPointSpot[i]->data;
        pointSpotData[i] = d;
        // The direction is reversed in the copy and w is kept: (0, -1, 0, w) becomes (0, 1, 0, w).
        // The light's own data stays as it was, so repeated calls do not flip it back and forth.
        pointSpotData[i].spotDirection = {-d.spotDirection.data.x, -d.spotDirection.data.y, -d.spotDirection.data.z, d.spotDirection.data.w};
    }
}

void Scene::UpdateDynamicBounds() {
    constexpr int kScratchSpheres = 512;
    Memory::ThreadStackMarkSentry sentry;
    const Memory::StaticStackAllocator* arena = Memory::GetThreadStackAllocator();
    const size_t bytes = Memory::ThreadStackRounded(sizeof(Math::Vector4) * kScratchSpheres);
    // Room is tested before allocating, so a short arena skips the whole pass and the spheres stay
    // as they were.
    if (!arena || static_cast<size_t>(arena->BufferEnd() - arena->Mark()) < bytes) {
        OSReport("Graphics: no scratch room for skinned bounds; they keep last frame's\n");
        return;
    }
    // One scratch array serves all the skins in turn, so nothing in it may be kept from one
    // renderable to the next.
    auto* scratch = static_cast<Math::Vector4*>(Memory::ThreadStackAlloc(bytes));
    for (int i = 0; i < dynamicCount; ++i) {
        RenderableSceneRef& ref = renderables[i];
        // The low two bits belong to the visible mask: a renderable with mask 0x4 is skipped and
        // keeps its old sphere, while 0x1, 0x2 or 0x3 pass.
        if (!(ref.flags & 3) || !ref.rend || ref.rend->type != T_Renderable3D || !ref.rend->geom || ref.rend->geom->type != T_SkinGeometry) continue;
        auto& r3 = static_cast<Renderable3D&>(*ref.rend);
        const auto& skin = static_cast<const SkinGeometry&>(*r3.geom);
        if (!skin.HasBoundSpheres()) continue;
        // Works on the scene's record itself, the sphere the spaces read; a later UpdateAll sets
        // that sphere anew from WorldBoundSphere.
        skin.ComputeBounds(ref.boundSphere, r3.worldBound, r3.xform->worldMat, scratch, kScratchSpheres);
    }
}

} // namespace Graphics
