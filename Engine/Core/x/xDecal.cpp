/*
 * Cuts textured patches out of level and player geometry, ages them and draws them. An emission
 * passes DecalAdmit, has its triangles clipped in the decal's own space, then takes a slot through
 * create_decal and a mesh from the free list; update ages the live decals, expires finished ones
 * and calls render_all. Live decals fill the front of one fixed array without gaps, so an expiry
 * moves the last one, and pointers into the array, the render list's included, hold only until
 * then. scene_enter has to run before anything is emitted, and scene_exit forgets the pools when
 * the scene ends.
 */
#include "Engine/Core/x/xDecal.h"

#include "Engine/Core/x/xDecalClip.h"
#include "Engine/Core/x/xDecalEnvGather.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xResponseCurve.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Schema/ImmediateVertex.h"
#include "Platform/Console/Memory/EngineAddress.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Graphics/Builder.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/World/ImmediateContext.h"
#include "Source/Engine/World/ImmediateGeometryEntity.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "Source/Engine/World/WorldPrivate.h"
#include "Source/Engine/World/xOGModel.h"
#include "Source/Shared/ByteOrder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace xDecal {
namespace {

// Slots 0 to decals_used_count - 1 are live. Group links and render_list point straight into this
// array, so code that moves a decal must repair the links and clear decals_sorted.
decal_instance* decals = nullptr;
decal_instance** render_list = nullptr;
immediate_mode_data* immediate_buffer = nullptr;
immediate_mode_data* immediate_free = nullptr;
int immediate_used = 0;
owner_group_type* owner_groups = nullptr;
owner_group_type* owner_used = nullptr;
owner_group_type* owner_free = nullptr;
int owner_used_count = 0;
int decals_used_count = 0;
bool decals_sorted = true;
int order_current_place = 0;

constexpr uint32_t kDecalWhite = 0xFFFFFFFFu;
constexpr float kDecalModelLift = 0.01f;
constexpr float kDecalLevelLift = 0.01f;
constexpr int kDecalGatherRoom = 120;

// The four pools count as one: if a single allocation failed, emitting, drawing and releasing all
// do nothing.
bool DecalPoolsReady() { return decals && render_list && immediate_buffer && owner_groups; }

// Running from the last slot down leaves slot 0 at the head of the free list, so groups are handed
// out in ascending order.
void DecalResetOwnerGroups() {
    owner_used = nullptr;
    owner_free = nullptr;
    owner_used_count = 0;
    for (int i = kMaxOwnerGroups; i-- > 0;) {
        owner_groups[i] = owner_group_type{};
        owner_groups[i].next_in_list = owner_free;
        owner_free = &owner_groups[i];
    }
}

owner_group_type* DecalFindGroup(uint32_t owner) {
    for (owner_group_type* g = owner_used; g; g = g->next_in_list)
        if (g->owner == owner) return g;
    return nullptr;
}

// Walking by the address of each link lets the first group be unlinked like the others. The group
// is wiped before it joins the free list, so next_in_list must be set after the wipe.
void DecalReleaseGroup(owner_group_type* group) {
    for (owner_group_type** link = &owner_used; *link; link = &(*link)->next_in_list) {
        if (*link != group) continue;
        *link = group->next_in_list;
        *group = owner_group_type{};
        group->next_in_list = owner_free;
        owner_free = group;
        --owner_used_count;
        return;
    }
}

// Unlinks the decal and gives its group back once that is empty, so a group pointer held across
// this call may name a freed group. A decal without a group is left as it is, which makes a second
// call harmless.
void remove_from_owner_group(decal_instance* d) {
    owner_group_type* g = d->owner_group;
    if (!g) return;
    if (d->group_prev) d->group_prev->group_next = d->group_next;
    else g->head = d->group_next;
    if (d->group_next) d->group_next->group_prev = d->group_prev;
    else g->tail = d->group_prev;
    d->owner_group = nullptr;
    d->group_prev = d->group_next = nullptr;
    if (--g->size <= 0) DecalReleaseGroup(g);
}

// A null group means that DecalFindGroup found none for this owner, so a fresh one is taken from
// the free list. New decals join at the tail, which keeps the head the oldest.
void add_to_owner_group(decal_instance* d, owner_group_type* group) {
    if (!group) {
        if (!owner_free) return; // the pool is exhausted: the decal stays ungrouped
        group = owner_free;
        owner_free = group->next_in_list;
        *group = owner_group_type{};
        group->owner = d->ec.owner;
        group->next_in_list = owner_used;
        owner_used = group;
        ++owner_used_count;
    }
    // The limit only grows while the group lives: members asking for 3 and then 5 leave it at 5.
    group->max_size = std::max(group->max_size, static_cast<int>(d->ec.max_owned));
    d->owner_group = group;
    d->group_prev = group->tail;
    d->group_next = nullptr;
    if (group->tail) group->tail->group_next = d;
    else group->head = d;
    group->tail = d;
    ++group->size;
    // With a limit of 3, the fourth decal pushes out the head. That decal is not deleted here; it
    // loses its group and the flags that stop its ageing, so update can run its life out, faster
    // if accel_aging is above 1. The size is at least 2 at this point, so the removal cannot
    // release the group in use.
    if (group->max_size > 0 && group->size > group->max_size) {
        decal_instance* oldest = group->head;
        remove_from_owner_group(oldest);
        oldest->ec.flags &= ~(DECAL_FLAG_NO_AGE | DECAL_FLAG_HOLD);
        if (oldest->ec.accel_aging > 1.0f) oldest->age_rate = oldest->ec.accel_aging;
    }
}

// Rounds to the nearest byte and clamps: 0.5 gives 128, and 1.2 gives 255.
uint8_t DecalColorByte(float v) {
    const float b = 255.0f * v + 0.5f;
    return static_cast<uint8_t>(b <= 0.0f ? 0.0f : (b >= 255.0f ? 255.0f : b));
}

// Recomputes frame, colour and scale from animation_age alone, so it can be called at any moment.
// The order matters: the curve is evaluated first and its values feed the colour and scale steps.
void refresh_decal(decal_instance* d) {
    emit_context& ec = d->ec;
    if (!(ec.flags & DECAL_FLAG_ANIMATED)) return;
    if (ec.animRows > 1 || ec.animCols > 1) {
        // A grid side of 0 counts as one frame along it.
        const uint32_t rows = ec.animRows ? ec.animRows : 1, cols = ec.animCols ? ec.animCols : 1;
        const uint32_t frames = rows * cols;
        int frame = d->lastFrame;
        // With a nonzero animTime the frame is picked only at animation age 0 and then kept;
        // otherwise it follows the clock.
        if (ec.animTime == 0.0f || d->animation_age == 0.0f) {
            const float steps = ec.fps * d->animation_age;
            // The remainder is taken before the cast so that a long-lived decal cannot exceed the
            // integer range. At 10 frames a second, age 0.75 and 4 frames, 7.5 steps leave 3.5, so
            // 3; from start frame 2 that gives frame 5 % 4 = 1.
            const int64_t advanced = std::isfinite(steps) && steps > 0.0f ? static_cast<int64_t>(std::fmod(steps, static_cast<float>(frames))) : 0;
            frame = static_cast<int>((static_cast<int64_t>(d->startFrame) + advanced) % frames);
            d->lastFrame = frame;
        }
        const uint32_t row = static_cast<uint32_t>(frame) / cols, col = static_cast<uint32_t>(frame) % cols;
        // The column's right edge is the origin because create_decal makes the u axis negative. In
        // a 2 by 2 grid, frame 1 is row 0, column 1, so the origin is (1, 0.5) and u runs from 1
        // down to 0.5.
        d->uvmat.pos = {static_cast<float>(col + 1) / static_cast<float>(cols), 1.0f - static_cast<float>(row + 1) / static_cast<float>(rows)};
    }
    if (ec.curve) {
        float values[6] = {};
        ec.curve->eval_linear(d->time_start + d->animation_age * d->time_scale, values);
        d->ani = {values[0], values[1], values[2], values[3], values[4], values[5]};
        // Hiding is decided anew on each refresh: the flag is cleared here and set again below if
        // the colour or the scale has vanished, so a decal can fade out and come back.
        ec.flags &= ~DECAL_FLAG_HIDDEN;
    }
    if (ec.flags & DECAL_FLAG_CURVE_COLOR) {
        const uint32_t r = DecalColorByte(d->ani.r), g = DecalColorByte(d->ani.g), b = DecalColorByte(d->ani.b), a = DecalColorByte(d->ani.a);
        // In blend mode 2 the decal is hidden only when all four bytes are 0. In the other modes a
        // zero alpha is enough, and the old red, green and blue are then kept.
        if (ec.blend_mode == 2) {
            d->color = (r << 24) | (g << 16) | (b << 8) | a;
            if (d->color == 0) ec.flags |= DECAL_FLAG_HIDDEN;
        } else {
            d->color = (d->color & 0xFFFFFF00u) | a;
            if (a == 0) ec.flags |= DECAL_FLAG_HIDDEN;
            else d->color = (r << 24) | (g << 16) | (b << 8) | a;
        }
    }
    if (ec.flags & DECAL_FLAG_CURVE_SCALE) {
        const float sx = d->ani.scale_x, sy = d->ani.scale_y;
        // Both scales are divided by below, so values near 0 hide the decal instead.
        if (std::fabs(sx) <= 0.00001f || std::fabs(sy) <= 0.00001f) {
            ec.flags |= DECAL_FLAG_HIDDEN;
        } else {
            // Scales the texture about its centre: a scale of 2 gives an axis of 0.5 and an origin
            // of 0.25, so the middle half of the texture, 0.25 to 0.75, covers the whole decal.
            d->uvmat.right = {1.0f / sx, 0.0f};
            d->uvmat.up = {0.0f, 1.0f / sy};
            d->uvmat.pos = {0.5f * (1.0f - 1.0f / sx), 0.5f * (1.0f - 1.0f / sy)};
        }
    }
}

// Takes the next free slot and fills it from the context, but attaches no mesh: the caller does
// that right after. Returns null when the array is full.
decal_instance* create_decal(const emit_context& ec, const xMat4x3* driver, owner_group_type* group) {
    if (decals_used_count >= kMaxDecals) return nullptr;
    const int slot = decals_used_count++;
    decal_instance* d = &decals[slot];
    *d = decal_instance{};
    decals_sorted = false;
    d->ec = ec;
    // The stamp stays below kMaxDecals by wrapping to 0; compare_decals uses it as the last
    // tie-break.
    if (++order_current_place >= kMaxDecals) order_current_place = 0;
    d->order = order_current_place;
    d->driver = driver;
    d->entity = ec.entity;
    d->color = kDecalWhite;
    d->age_rate = 1.0f;
    d->type = DECAL_TYPE_IMMEDIATE;
    if (ec.animRows > 1 || ec.animCols > 1) {
        d->ec.flags |= DECAL_FLAG_ANIMATED;
        // A grid side of 0 counts as one frame along it, as in the frame pick.
        const uint32_t frames = (ec.animRows ? ec.animRows : 1) * (ec.animCols ? ec.animCols : 1);
        d->startFrame = ec.randomStart ? static_cast<int>(xrand_GenRandInt32() % frames) : 0;
    }
    d->uvmat.pos = {0.0f, 0.0f};
    // One cell's width and height as texture axes: 4 columns give -0.25, which mirrors u within
    // the cell. A count of 0 leaves that axis plain and unmirrored.
    d->uvmat.right = ec.animCols == 0 ? xVec2{1.0f, 0.0f} : xVec2{-1.0f / static_cast<float>(ec.animCols), 0.0f};
    d->uvmat.up = ec.animRows == 0 ? xVec2{0.0f, 1.0f} : xVec2{0.0f, 1.0f / static_cast<float>(ec.animRows)};
    if (ec.owner != 0) add_to_owner_group(d, group);
    if (ec.curve) {
        d->ec.flags |= DECAL_FLAG_ANIMATED;
        const xResponseCurve& c = *ec.curve;
        // A node is stored as its time followed by its values. With 6 values the stride is 7, so
        // the last of 3 nodes has its time at index 14. A curve from 0 to 2 over a life of 4 gets
        // a time scale of 0.5.
        const unsigned stride = c._values + 1;
        const float first = c._nodes ? c.curve[0] : 0.0f;
        const float last = c._nodes ? c.curve[(c._nodes - 1) * stride] : 0.0f;
        d->time_start = first;
        // A life of 0 holds the curve at its first node rather than dividing by it.
        d->time_scale = ec.life > 0.0f ? (last - first) / ec.life : 0.0f;
    }
    // Sets the first frame, colour and scale now, so that the decal can be drawn before update has
    // aged it.
    refresh_decal(d);
    Host::TracePrint(Host::Trace::Fx, "fx decal add %d live=%d", slot, decals_used_count);
    return d;
}

// Both emitters test immediate_free before they call create_decal, so a decal never takes a slot
// and then finds no mesh.
immediate_mode_data* DecalTakeMesh() {
    immediate_mode_data* m = immediate_free;
    if (!m) return nullptr;
    immediate_free = m->next;
    m->next = nullptr;
    ++immediate_used;
    return m;
}

void DecalGiveMesh(decal_instance* d) {
    if (!d->data) return;
    d->data->next = immediate_free;
    immediate_free = d->data;
    d->data = nullptr;
    --immediate_used;
}

// The decal at `slot` goes; the last live decal takes its place, group links repointed.
void DecalExpire(int slot) {
    decal_instance* d = &decals[slot];
    // This comes before the move because the last decal may be a neighbour in the same group; its
    // links are then corrected in place and copied in their final form.
    remove_from_owner_group(d);
    DecalGiveMesh(d);
    const int last = --decals_used_count;
    if (slot != last) {
        decal_instance* moved = &decals[last];
        *d = *moved;
        // Neighbours and group ends still point at the old slot. With 5 live decals, expiring slot
        // 1 copies slot 4 into it, and whatever pointed at slot 4 must now point at slot 1.
        if (d->owner_group) {
            if (d->group_prev) d->group_prev->group_next = d;
            else d->owner_group->head = d;
            if (d->group_next) d->group_next->group_prev = d;
            else d->owner_group->tail = d;
        }
    }
    // Clears the stale copy, whose mesh pointer and links now belong to the moved decal.
    decals[last] = decal_instance{};
    decals_sorted = false;
    Host::TracePrint(Host::Trace::Fx, "fx decal expire %d live=%d", slot, decals_used_count);
}

// Whether the store takes an emission for this context; the owner's group (or none) in `group`.
bool DecalAdmit(const emit_context& ec, owner_group_type*& group) {
    group = nullptr;
    if (!DecalPoolsReady() || decals_used_count >= kMaxDecals) return false;
    if (ec.owner != 0) group = DecalFindGroup(ec.owner);
    // hard_max_owned refuses the newcomer, whereas max_owned lets it in and ages out the oldest.
    // With a hard limit of 5, an owner holding 5 decals gets no sixth until one leaves the group.
    return !(ec.hard_max_owned > 0 && group && group->size >= ec.hard_max_owned);
}

// Upper corner first, then lower. The box is centred on the decal's x and y axes but begins at its
// origin in z: size 2 by 4 and max_dist 1 span -1 to 1, -2 to 2 and 0 to 1.
xDecalClip::xBox DecalBox(const emit_context& ec) {
    return {{ec.size.x * 0.5f, ec.size.y * 0.5f, ec.max_dist}, {-ec.size.x * 0.5f, -ec.size.y * 0.5f, 0.0f}};
}

// Scratch from the thread's stack arena; null when it has no room left.
void* DecalScratch(size_t bytes) {
    const Memory::StaticStackAllocator* arena = Memory::GetThreadStackAllocator();
    const size_t rounded = Memory::ThreadStackRounded(bytes);
    // The room is measured with the rounded size, since that is what the allocation takes.
    if (!arena || static_cast<size_t>(arena->BufferEnd() - arena->Mark()) < rounded) return nullptr;
    return Memory::ThreadStackAlloc(rounded);
}

// The sort key of a driver: its engine address, so the order is the same on every run.
uint64_t DecalDriverKey(const xMat4x3* driver) {
    if (!driver) return 0;
    if (Console::RegionContains(driver, sizeof(xMat4x3))) return Console::EngineAddressOf(driver);
    // The added 2^32 keeps these keys above any 32-bit address. World decals, having no driver,
    // get 0 and come first within their type.
    return (uint64_t{1} << 32) + reinterpret_cast<uintptr_t>(driver);
}

bool compare_decals(const decal_instance* a, const decal_instance* b) {
    if (a->type != b->type) return a->type < b->type;
    const uint64_t da = DecalDriverKey(a->driver), db = DecalDriverKey(b->driver);
    if (da != db) return da < db;
    return a->order < b->order;
}

template <typename Vertex>
void DecalFillVertex(Vertex& out, const decal_instance& d, int i);

// This layout carries a normal and wants v flipped, hence the 1 minus; the other layout takes v as
// it is.
template <>
void DecalFillVertex(Zozu::DecalVertex& out, const decal_instance& d, int i) {
    const immediate_mode_data& m = *d.data;
    const xMat3x2& t = d.uvmat;
    const float u = m.uv[i].x, v = m.uv[i].y;
    out.x = m.vert[i].x;
    out.y = m.vert[i].y;
    out.z = m.vert[i].z;
    out.color = d.color;
    out.tu = t.pos.x + t.right.x * u + t.up.x * v;
    out.tv = 1.0f - (t.pos.y + t.right.y * u + t.up.y * v);
    out.nx = m.norm[i].x;
    out.ny = m.norm[i].y;
    out.nz = m.norm[i].z;
    out.tx = 0.0f;
    out.ty = 1.0f;
    out.tz = 0.0f;
}

template <>
void DecalFillVertex(Zozu::ImmediateVertex& out, const decal_instance& d, int i) {
    const immediate_mode_data& m = *d.data;
    const xMat3x2& t = d.uvmat;
    const float u = m.uv[i].x, v = m.uv[i].y;
    out.Assign(m.vert[i].x, m.vert[i].y, m.vert[i].z, d.color, t.pos.x + t.right.x * u + t.up.x * v, t.pos.y + t.right.y * u + t.up.y * v);
}

template <typename Vertex>
void DecalDraw(const decal_instance& d, Graphics::Scene* scene, bool lit) {
    const immediate_mode_data& m = *d.data;
    Graphics::Renderable3DTransform* xform = nullptr;
    // The transform is requested only for a decal with a driver; level decals already hold world
    // positions and are drawn without one.
    World::ImmediateContext<Vertex> ctx(d.entity, 0, m.vert_size, m.index_size / 3, m.index_size, false, nullptr, d.driver ? &xform : nullptr,
                                        nullptr, Graphics::PRIM_Triangles);
    if (ctx.state == World::ImmediateContextBase::STATE_ERROR || !ctx.verts || !ctx.indices) return;
    std::memcpy(ctx.indices, m.index, sizeof(uint16_t) * static_cast<size_t>(m.index_size));
    for (int i = 0; i < m.vert_size; ++i) DecalFillVertex(ctx.verts[i], d, i);
    Graphics::Renderable3D* rend = ctx.Commit();
    if (!rend) return;
    if (d.driver && xform) {
        *xform = Graphics::Renderable3DTransform::g_identity;
        const xMat4x3& w = *d.driver;
        for (int r = 0; r < 3; ++r) {
            const auto axis = [&](const xVec3& v) { return r == 0 ? v.x : (r == 1 ? v.y : v.z); };
            // The driver stores its axes as right, up, at and pos, while the renderer wants rows,
            // so the matrix is transposed: row 0 is right.x, up.x, at.x, pos.x.
            xform->worldMat.v[r] = Math::Vector4(axis(w.right), axis(w.up), axis(w.at), axis(w.pos));
        }
        rend->xform = xform;
    }
    // Adds one light bit and leaves the mask's other bits as they were.
    if (lit) rend->SetLightMask(static_cast<uint16_t>(rend->GetLightMask() | 0x8));
    ctx.AddToScene(scene, rend);
}

// Turns a direction by the three axes and leaves out the position, as a normal needs.
xVec3 DecalRotate(const xMat4x3& m, const xVec3& v) {
    return {v.x * m.right.x + v.y * m.up.x + v.z * m.at.x, v.x * m.right.y + v.y * m.up.y + v.z * m.at.y, v.x * m.right.z + v.y * m.up.z + v.z * m.at.z};
}

// The source mesh of a model: its first builder's collision triangles over its first vertex buffer.
struct DecalModelMesh {
    const Graphics::StaticBuilder* builder = nullptr;
    const unsigned char* positions = nullptr;
    int vertexCount = 0;
};

// Returns false unless the first builder is a static one with a vertex stream, vertices and
// collision triangles; the caller then makes no decal.
bool DecalModelMeshOf(const World::xOGModel* model, DecalModelMesh& mesh) {
    const World::ModelPrototypeEntity* proto = model ? model->mModelArt.protoEnt : nullptr;
    if (!proto || proto->modelProto.desc.geomCount <= 0 || !proto->modelProto.desc.builders) return false;
    const Graphics::Builder* first = proto->modelProto.desc.builders[0];
    if (!first || first->type != Graphics::T_StaticBuilder) return false;
    const auto* builder = static_cast<const Graphics::StaticBuilder*>(first);
    if (builder->streamCount <= 0 || !builder->streamData || !builder->streamData[0] || builder->colltree.triangleCount.Get() == 0) return false;
    mesh.builder = builder;
    mesh.positions = static_cast<const unsigned char*>(builder->streamData[0]);
    mesh.vertexCount = builder->vertexCount;
    return mesh.vertexCount > 0;
}

} // namespace

void scene_enter() {
    auto alloc = [](size_t bytes) { return xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned>(bytes), 0, eMemMgrTag_Decal); };
    decals = static_cast<decal_instance*>(alloc(sizeof(decal_instance) * kMaxDecals));
    render_list = static_cast<decal_instance**>(alloc(sizeof(decal_instance*) * kMaxDecals));
    immediate_buffer = static_cast<immediate_mode_data*>(alloc(sizeof(immediate_mode_data) * kMaxDecals));
    owner_groups = static_cast<owner_group_type*>(alloc(sizeof(owner_group_type) * kMaxOwnerGroups));
    if (!DecalPoolsReady()) OSReport("xDecal: no memory for the decal pools; the scene makes no decals\n");
    // The fresh pools hold no valid decals yet, and reset walks the live ones, so the count must
    // be 0 before that call.
    decals_used_count = 0;
    order_current_place = 0;
    reset();
}

void reset() {
    if (!DecalPoolsReady()) {
        decals_used_count = 0;
        return;
    }
    for (int i = 0; i < decals_used_count; ++i) {
        remove_from_owner_group(&decals[i]);
        DecalGiveMesh(&decals[i]);
    }
    immediate_free = nullptr;
    // Rebuilds the whole free list, whatever order the meshes came back in, with slot 0 first.
    for (int i = kMaxDecals; i-- > 0;) {
        immediate_buffer[i].next = immediate_free;
        immediate_free = &immediate_buffer[i];
    }
    immediate_used = 0;
    DecalResetOwnerGroups();
    for (int i = 0; i < decals_used_count; ++i) decals[i] = decal_instance{};
    decals_used_count = 0;
    decals_sorted = true;
}

void scene_exit() {
    if (DecalPoolsReady()) {
        for (int i = 0; i < decals_used_count; ++i) {
            remove_from_owner_group(&decals[i]);
            if (decals[i].type == DECAL_TYPE_IMMEDIATE) DecalGiveMesh(&decals[i]);
        }
    }
    // The pools go with the scene's memory: nothing may reach them afterwards.
    decals = nullptr;
    render_list = nullptr;
    immediate_buffer = nullptr;
    immediate_free = nullptr;
    owner_groups = owner_used = owner_free = nullptr;
    owner_used_count = 0;
    immediate_used = 0;
    decals_used_count = 0;
    decals_sorted = true;
}

// Advances two clocks: age decides when a decal ends, animation_age drives its look. They part
// where ageing is off, since animation_age still runs, and on looping, where only age is wound
// back.
void update(float dt) {
    for (int i = 0; i < decals_used_count;) {
        decal_instance* d = &decals[i];
        emit_context& ec = d->ec;
        const bool hold = (ec.flags & DECAL_FLAG_HOLD) != 0;
        d->animation_age += dt * d->age_rate;
        if (hold) d->animation_age = std::min(d->animation_age, ec.pause_time);
        if (ec.flags & DECAL_FLAG_NO_AGE) {
            refresh_decal(d);
            ++i;
            continue;
        }
        // A held decal waits at pause_time, its look frozen too. With a life of 5 and a pause at
        // 1, it stays until its group pushes it out and then ages the remaining 4 seconds at its
        // new rate.
        if (hold && d->age >= ec.pause_time) {
            ++i;
            continue;
        }
        d->age += dt * d->age_rate;
        if (hold) d->age = std::min(d->age, ec.pause_time);
        if (d->age > ec.life) {
            if (!(ec.flags & DECAL_FLAG_LOOP)) {
                DecalExpire(i); // the moved decal is processed next, in this same slot
                continue;
            }
            // The excess carries over: with a life of 2, an age of 2.1 becomes 0.1.
            d->age -= ec.life;
        }
        refresh_decal(d);
        ++i;
    }
    render_all();
}

void render_all() {
    Graphics::Scene* scene = World::WorldPrivate::primaryScene;
    if (!DecalPoolsReady()) return;
    // The list is rebuilt only after a decal was added or expired. Both also change which slots
    // are live, so drawing from the old list could reach a cleared or moved decal.
    if (!decals_sorted) {
        decals_sorted = true;
        for (int i = 0; i < decals_used_count; ++i) render_list[i] = &decals[i];
        std::sort(render_list, render_list + decals_used_count, compare_decals);
    }
    if (!scene) return;
    for (int i = 0; i < decals_used_count; ++i) {
        const decal_instance& d = *render_list[i];
        if (d.ec.flags & DECAL_FLAG_HIDDEN) continue;
        if (d.driver_ent && !d.driver_ent->IsVisible()) continue;
        if (!d.data || d.data->index_size <= 0 || !d.entity) continue;
        const World::ImmediateGeometryEntity* geom = d.entity->GetImmediateGeometry(0);
        if (!geom) continue;
        // The material entity's vertex layout decides which vertices are written, and a mismatch
        // would make the renderer misread them. Only the layout with normals is lit.
        if (geom->vertexDeclHash == Zozu::DecalVertex::kVertexDeclHash) DecalDraw<Zozu::DecalVertex>(d, scene, true);
        else DecalDraw<Zozu::ImmediateVertex>(d, scene, false);
    }
}

void emit(const emit_context& ec, const xMat4x3& mat, int targets) {
    if (targets & kTargetEnvironment) emit_env(ec, mat);
    if (!(targets & kTargetPlayers)) return;
    globals.players.ForEach([&](zPlayer* p) {
        World::xOGModel* model = p->ogModel;
        if (p->hidden || !model || !(model->Flags & 0x0001)) return;
        // The model's first matrix becomes the driver. The decal keeps the pointer, so
        // release_model has to run before that matrix goes away.
        emit(ec, mat, model, reinterpret_cast<const xMat4x3*>(model->Mat), false, p);
    });
}

// Clips the model's collision triangles as the driver poses them now, but stores the result in
// model space, so that the driver matrix carries the decal along at each draw.
void emit(const emit_context& ec, const xMat4x3& mat, const World::xOGModel* model, const xMat4x3* driver, bool, xEnt* ent) {
    owner_group_type* group = nullptr;
    if (!driver || !DecalAdmit(ec, group)) return;
    DecalModelMesh mesh;
    if (!DecalModelMeshOf(model, mesh) || mesh.vertexCount > kMaxModelVerts) return;
    const Math::CollKDTree& tree = mesh.builder->colltree;
    const int triangles = static_cast<int>(tree.triangleCount.Get());
    const int verts = mesh.vertexCount;
    // Clipping can add corners, so the output gets an eighth more plus a fixed reserve: 80
    // triangles and 80 vertices give room for 190 and 200.
    const int maxTris = triangles * 9 / 8 + 100, maxVerts = verts * 9 / 8 + 110;

    Memory::ThreadStackMarkSentry sentry;
    auto* source = static_cast<xVec3*>(DecalScratch(sizeof(xVec3) * static_cast<size_t>(verts)));
    auto* local = static_cast<xVec3*>(DecalScratch(sizeof(xVec3) * static_cast<size_t>(verts)));
    auto* codes = static_cast<uint8_t*>(DecalScratch(static_cast<size_t>(verts)));
    auto* usage = static_cast<uint16_t*>(DecalScratch(sizeof(uint16_t) * static_cast<size_t>(verts)));
    auto* tri = static_cast<uint16_t*>(DecalScratch(sizeof(uint16_t) * 3 * static_cast<size_t>(triangles)));
    auto* outTri = static_cast<uint16_t*>(DecalScratch(sizeof(uint16_t) * 3 * static_cast<size_t>(maxTris)));
    auto* outVert = static_cast<xDecalClip::combo_vertex*>(DecalScratch(sizeof(xDecalClip::combo_vertex) * static_cast<size_t>(maxVerts)));
    auto* outUV = static_cast<xVec2*>(DecalScratch(sizeof(xVec2) * static_cast<size_t>(maxVerts)));
    if (!source || !local || !codes || !usage || !tri || !outTri || !outVert || !outUV) return;

    // Model space to decal space in one matrix: the model's matrix, then the inverse placement.
    xMat4x3 inverse, toDecal;
    xMat4x3Invert(&inverse, &mat);
    xMat4x3Mul(&toDecal, driver, &inverse);
    const xDecalClip::xBox box = DecalBox(ec);
    for (int i = 0; i < verts; ++i) {
        const unsigned char* p = mesh.positions + 12 * static_cast<size_t>(i);
        // Positions are three big-endian floats, 12 bytes a vertex, and are converted here. The
        // source array is kept because the clipped vertices are rebuilt from it afterwards.
        source[i] = {Shared::LoadBE<float>(p), Shared::LoadBE<float>(p + 4), Shared::LoadBE<float>(p + 8)};
        xMat4x3ToWorld(&local[i], &toDecal, &source[i]);
        codes[i] = xDecalClip::outcode(local[i], box);
    }
    const Math::CollKDTree::Triangle* list = tree.triangleList.Get();
    int kept = 0;
    for (int t = 0; t < triangles; ++t) {
        const auto* v0 = reinterpret_cast<const unsigned char*>(list[t].v0.Get());
        const int64_t base = v0 - mesh.positions;
        // A triangle points at its first corner inside the vertex buffer and gives the other two
        // as offsets in 4-byte words above the low 12 bits. With the first at byte 24 and an
        // offset of 3, the second is at byte 36, which is vertex 3.
        const int64_t corners[3] = {base, base + 4 * int64_t{list[t].v1flags.Get() >> 12}, base + 4 * int64_t{list[t].v2flags.Get() >> 12}};
        bool inside = true;
        // Drops triangles with a corner outside this vertex buffer or off a vertex boundary, which
        // would index past the arrays below.
        for (int k = 0; k < 3; ++k) inside = inside && corners[k] >= 0 && corners[k] % 12 == 0 && corners[k] / 12 < verts;
        if (!inside) continue;
        for (int k = 0; k < 3; ++k) tri[3 * kept + k] = static_cast<uint16_t>(corners[k] / 12);
        ++kept;
    }
    xDecalClip::clip_decal_indexed_params p;
    p.tri = tri;
    p.tri_size = kept;
    p.vert = local;
    p.vert_size = verts;
    p.outcode = codes;
    p.box = box;
    p.size = ec.size;
    p.uv[0] = ec.uv[0];
    p.uv[1] = ec.uv[1];
    p.out_tri = outTri;
    p.max_tri_size = maxTris;
    p.out_vert = outVert;
    p.max_vert_size = maxVerts;
    p.out_uv = outUV;
    p.vert_usage_buffer = usage;
    xDecalClip::clip_decal_indexed(p);
    // Everything that can fail is tested before create_decal, so an empty or oversized result uses
    // up neither slot nor mesh.
    if (p.out_vert_size < 1 || p.out_vert_size > kMaxMeshVerts || p.out_tri_size < 1 || p.out_tri_size > kMaxMeshIndices / 3 || !immediate_free) return;
    decal_instance* d = create_decal(ec, driver, group);
    if (!d) return;
    d->driver_ent = ent;
    immediate_mode_data* m = DecalTakeMesh();
    d->data = m;
    m->vert_size = p.out_vert_size;
    m->index_size = 3 * p.out_tri_size;
    std::memcpy(m->uv, outUV, sizeof(xVec2) * static_cast<size_t>(m->vert_size));
    std::memcpy(m->index, outTri, sizeof(uint16_t) * static_cast<size_t>(m->index_size));
    xDecalClip::transform_combo_vertices(m->vert, outVert, m->vert_size, source);
    const xVec3 lift = xVec3Scaled(mat.at, -kDecalModelLift);
    for (int i = 0; i < m->vert_size; ++i) {
        m->vert[i] = xVec3Sum(m->vert[i], lift);
        m->norm[i] = {0.0f, 0.0f, 0.0f};
    }
}

// Gathers level triangles inside the box, clips them in decal space and stores them in world
// space, with no driver, since the level does not move them.
void emit_env(const emit_context& ec, const xMat4x3& mat) {
    owner_group_type* group = nullptr;
    if (!DecalAdmit(ec, group)) return;
    Memory::ThreadStackMarkSentry sentry;
    // Room for a full gather: 120 * 9 / 8 + 110 = 245 vertices. The limit passed to the clipper
    // follows the same formula with the actual count.
    constexpr int kOutRoom = kDecalGatherRoom * 9 / 8 + 110;
    auto* gathered = static_cast<xVec3*>(DecalScratch(sizeof(xVec3) * kDecalGatherRoom));
    auto* codes = static_cast<uint8_t*>(DecalScratch(kDecalGatherRoom));
    auto* outVert = static_cast<xVec3*>(DecalScratch(sizeof(xVec3) * kOutRoom));
    auto* outUV = static_cast<xVec2*>(DecalScratch(sizeof(xVec2) * kOutRoom));
    auto* outNorm = static_cast<xVec3*>(DecalScratch(sizeof(xVec3) * kOutRoom));
    if (!gathered || !codes || !outVert || !outUV || !outNorm) return;
    const xDecalClip::xBox box = DecalBox(ec);
    const int count = xDecalGatherEnv(mat, box, gathered, codes, kDecalGatherRoom);
    if (count <= 0) return;
    xDecalClip::clip_decal_params p;
    p.vert = gathered;
    p.vert_size = count;
    p.outcode = codes;
    p.box = box;
    p.size = ec.size;
    p.uv[0] = ec.uv[0];
    p.uv[1] = ec.uv[1];
    p.out_vert = outVert;
    p.out_uv = outUV;
    p.out_norm = outNorm;
    p.max_vert_size = count * 9 / 8 + 110;
    xDecalClip::clip_decal(p);
    if (p.out_vert_size < 1 || p.out_vert_size > kMaxMeshVerts || !immediate_free) return;
    decal_instance* d = create_decal(ec, nullptr, group);
    if (!d) return;
    immediate_mode_data* m = DecalTakeMesh();
    d->data = m;
    // The clipped triangles come without indices, so each vertex gets its own and both sizes are
    // equal.
    m->vert_size = m->index_size = p.out_vert_size;
    for (int i = 0; i < m->vert_size; ++i) {
        m->uv[i] = outUV[i];
        m->index[i] = static_cast<uint16_t>(i);
        m->norm[i] = DecalRotate(mat, outNorm[i]);
        xVec3 world;
        xMat4x3ToWorld(&world, &mat, &outVert[i]);
        // Lifts the patch slightly along its surface normal, off the surface it was cut from. The
        // normal must therefore be turned to world space first.
        m->vert[i] = xVec3Sum(world, xVec3Scaled(m->norm[i], kDecalLevelLift));
    }
}

void release_model(const World::xOGModel* model) {
    if (!model || !DecalPoolsReady()) return;
    const auto* driver = reinterpret_cast<const xMat4x3*>(model->Mat);
    for (int i = 0; i < decals_used_count;) {
        // An expiry brings the last decal into slot i, so i advances only when nothing was
        // removed; otherwise the moved decal would go unchecked.
        if (decals[i].driver == driver) DecalExpire(i);
        else ++i;
    }
}

int decals_used() { return decals_used_count; }
// The pointer is good only until the next expiry or reset, which may put another decal in the slot
// or clear it.
decal_instance* decal_at(int i) { return i >= 0 && i < decals_used_count ? &decals[i] : nullptr; }
int meshes_used() { return immediate_used; }
int groups_used() { return owner_used_count; }

} // namespace xDecal
