/*
 * Draws trail ribbons through inserted points whose colour and width follow their age. A ribbon
 * borrows an activity record at its first accepted insert; the record holds a millisecond clock
 * and a queue of joints, newest at index 0, whose blocks come from one allocator shared by the
 * ribbons. In a frame, update_all advances the clocks, expires old joints and builds smoothed
 * strips from oldest to newest. scene_enter has to succeed before joints can be inserted, and
 * scene_exit takes the records away from their owners.
 */
#include "Engine/Core/x/xFXRibbon.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zScene.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/System/Globals.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/ImmediateContext.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"
#include "Source/Engine/World/WorldPrivate.h"

#include <algorithm>
#include <cmath>
#include <new>

static_assert(sizeof(xFXRibbon::joint_data) == 28, "a joint is 28 bytes: 64 of them fill a block");
static_assert(sizeof(xFXRibbon::curve_node) == 12, "curve nodes keep the stored layout of ribbon assets");

tier_queue_allocator xFXRibbon::sJointAlloc;
// The first sActivitiesUsed slots hold records with an owner, the slots after them the free ones.
// A record's `position` points at its slot and must follow it when records swap places.
xFXRibbon::activity_data* xFXRibbon::sActivities[xFXRibbon::kMaxActivities];
uint32_t xFXRibbon::sActivitiesUsed = 0;

namespace {

constexpr uint32_t kRibbonBlockShift = 6; // 64 joints a block
constexpr uint32_t kRibbonMaxBlocksShift = 7; // 128 blocks
constexpr int kRibbonSamplesPerStretch = 4;
// Compared with a squared length, so it stands for a distance of about 0.003.
constexpr float kRibbonStillSquared = 0.00001f;

// The shared default curve: white and full width over the whole life.
constexpr xFXRibbon::curve_node kRibbonDefaultCurve[2] = {{0.0f, {255, 255, 255, 255}, 1.0f}, {1.0f, {255, 255, 255, 255}, 1.0f}};
// What a configuration without nodes draws with.
constexpr xFXRibbon::curve_node kRibbonPlainNode = {0.0f, {255, 255, 255, 255}, 1.0f};

/// A colour channel from a value that outside data may have pushed out of range.
uint8_t RibbonChannel(float value) {
    // Written as a negated test so that NaN also gives 0; converting NaN to an integer is
    // undefined.
    if (!(value > 0.0f)) return 0;
    return value >= 255.0f ? 255 : static_cast<uint8_t>(value);
}

float RibbonLerp(float a, float b, float u) { return a + u * (b - a); }

xVec3 RibbonLerp(const xVec3& a, const xVec3& b, float u) { return {RibbonLerp(a.x, b.x, u), RibbonLerp(a.y, b.y, u), RibbonLerp(a.z, b.z, u)}; }

// The added half rounds to nearest: 10 and 13 at u 0.5 give 11.5, then 12.
uint8_t RibbonLerpChannel(uint8_t a, uint8_t b, float u) { return RibbonChannel(static_cast<float>(a) + u * (static_cast<float>(b) - a) + 0.5f); }

/// The Catmull-Rom weights of the samples of a stretch, at u = 0, 1/4, 1/2, 3/4 and 1.
struct RibbonSampleWeights {
    float u;
    float w[4];
};

// The four weights sum to 1. At u 0 they are 0, 1, 0, 0 and at u 1 they are 0, 0, 1, 0, so the
// curve passes through the joints; at u 0.5 they are -0.0625, 0.5625, 0.5625, -0.0625.
constexpr RibbonSampleWeights RibbonWeightsAt(float u) {
    const float u2 = u * u, u3 = u2 * u;
    return {u, {-0.5f * u3 + u2 - 0.5f * u, 1.5f * u3 - 2.5f * u2 + 1.0f, -1.5f * u3 + 2.0f * u2 + 0.5f * u, 0.5f * u3 - 0.5f * u2}};
}

constexpr RibbonSampleWeights kRibbonSampleWeights[kRibbonSamplesPerStretch + 1] = {
    RibbonWeightsAt(0.0f), RibbonWeightsAt(0.25f), RibbonWeightsAt(0.5f), RibbonWeightsAt(0.75f), RibbonWeightsAt(1.0f)};

/// One joint as the strip needs it.
struct RibbonKnot {
    xVec3 pos;
    xVec3 dir;
    float a; ///< edge offset at V 0
    float b; ///< edge offset at V 1
    xColor color;
};

// Red goes in the top byte and alpha in the lowest: 255, 128, 0, 64 becomes 0xFF800040.
uint32_t RibbonPackColor(const xColor& c) {
    return (static_cast<uint32_t>(c.r) << 24) | (static_cast<uint32_t>(c.g) << 16) | (static_cast<uint32_t>(c.b) << 8) | c.a;
}

} // namespace

bool xFXRibbon::scene_enter() {
    sJointAlloc = tier_queue_allocator{};
    sActivitiesUsed = 0;
    // Null slots are what make take_activity refuse when the allocation below fails, so inserts
    // then do nothing.
    std::fill(std::begin(sActivities), std::end(sActivities), nullptr);
    auto* records = static_cast<tier_queue_allocator::block_data*>(
        xMemAlloc(Memory::GlobalHeapMain, kJointBlocks * sizeof(tier_queue_allocator::block_data), 0, eMemMgrTag_FXRibbon));
    auto* activities = static_cast<activity_data*>(xMemAlloc(Memory::GlobalHeapMain, kMaxActivities * sizeof(activity_data), 0, eMemMgrTag_FXRibbon));
    if (!records || !activities) {
        OSReport("xFXRibbon: no memory for the scene's ribbon joints; no ribbon is drawn in this scene\n");
        sJointAlloc = tier_queue_allocator{};
        return false;
    }
    sJointAlloc.init(records, sizeof(joint_data), kRibbonBlockShift, kRibbonMaxBlocksShift);
    // All blocks but the last get their storage now; the last gets it on first use.
    uint8_t taken[kJointBlocks - 1];
    // Taking a block once it has storage brings the next one to the head; afterwards they are all
    // handed back. The loop stops early if storage runs out, without failing the scene.
    uint32_t stored = 0;
    while (stored < kJointBlocks - 1 && sJointAlloc.ensure_storage(sJointAlloc.head)) taken[stored++] = sJointAlloc.take();
    for (uint32_t i = 0; i < stored; ++i) sJointAlloc.give_back(taken[i]);
    for (uint32_t i = 0; i < kMaxActivities; ++i) {
        activity_data* rec = new (&activities[i]) activity_data{};
        rec->position = &sActivities[i];
        rec->joints.init(&sJointAlloc);
        sActivities[i] = rec;
    }
    return true;
}

// Owners are detached first so that no ribbon keeps a pointer to a record of the old scene. The
// joints need no clearing one by one, since the whole allocator is reset.
void xFXRibbon::scene_exit() {
    for (uint32_t i = 0; i < sActivitiesUsed; ++i) {
        if (xFXRibbon* owner = sActivities[i]->owner) {
            owner->act = nullptr;
            owner->trace_joints();
        }
    }
    std::fill(std::begin(sActivities), std::end(sActivities), nullptr);
    sActivitiesUsed = 0;
    sJointAlloc = tier_queue_allocator{};
}

void xFXRibbon::update_all(float dt) {
    // A record released during the loop takes the last one into its visited slot: that one waits a frame.
    const uint32_t count = sActivitiesUsed;
    // The second bound is needed because an update can release a record: with three in use,
    // releasing the first leaves two, and index 2 must not be read.
    for (uint32_t i = 0; i < count && i < sActivitiesUsed; ++i) sActivities[i]->owner->update(dt);
}

// Forgets `act` without releasing it, so a ribbon that holds a record has to be cleared before it
// is created again.
void xFXRibbon::create(int ribbonNumber) {
    alphaModifier = 1.0f;
    texture_offset = 0.0f;
    texture_increment_scale = 1.0f;
    act = nullptr;
    cfg = nullptr;
    entity = nullptr;
    number = ribbonNumber;
    tracedJoints = 0;
}

void xFXRibbon::load_default_config(config_type& config) {
    config.scale = 1.0f;
    config.life_time = 1.0f;
    config.pivot = 0.5f;
    config.flags = 0;
    config.curve = kRibbonDefaultCurve;
    config.curve_size = 2;
}

void xFXRibbon::set_config(const config_type* config) {
    // Only the pointer is kept, so the configuration and its curve must outlive their use by the
    // ribbon.
    cfg = config;
    if (!config) return;
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* handle = manager && config->entity ? manager->FindHandle(config->entity) : nullptr;
    // Only an immediate model can draw a strip; an id naming anything else finds nothing.
    if (handle && handle->entity && handle->typeID == Util::RTTID_IndexOfName("ImmediateModel"))
        entity = static_cast<World::ImmediatePrototypeEntity*>(handle->entity);
    if (act) {
        // A life of 0 or less (bad data) makes joints die at once and keeps the curve at its start.
        const float life = config->life_time > 0.0f ? config->life_time : 0.0f;
        act->ilife = life > 0.0f ? 1.0f / life : 0.0f;
        // A life of 1.5 seconds gives 1500 milliseconds. The bound is the largest float below
        // 2^32, which keeps the conversion in range for huge lives.
        act->mlife = life * 1000.0f < 4294967040.0f ? static_cast<uint32_t>(life * 1000.0f) : 0xFFFFFF00u;
    }
}

bool xFXRibbon::take_activity() {
    if (act) return true;
    if (sActivitiesUsed >= kMaxActivities || !sActivities[sActivitiesUsed]) return false;
    activity_data* rec = sActivities[sActivitiesUsed++];
    rec->owner = this;
    rec->mtime = 0;
    rec->mFadeOut = false;
    act = rec;
    // The life values are stored in the record, not in the ribbon, so they have to be worked out
    // again for a newly taken one.
    set_config(cfg);
    if (!cfg) {
        act->ilife = 1.0f;
        act->mlife = 1000;
    }
    alphaModifier = 1.0f;
    return true;
}

// Swaps the record with the last one in use, so the used slots stay contiguous: releasing A from
// A, B, C leaves C, B in use and A free. Releasing the last record swaps it with itself. The
// joints must be cleared beforehand, as clear does, because this leaves the queue untouched.
void xFXRibbon::release_activity() {
    activity_data* rec = act;
    activity_data* last = sActivities[sActivitiesUsed - 1];
    activity_data** mine = rec->position;
    activity_data** theirs = last->position;
    *mine = last;
    *theirs = rec;
    last->position = mine;
    rec->position = theirs;
    --sActivitiesUsed;
    rec->owner = nullptr;
    act = nullptr;
}

// When the shared allocator has no block left, the ribbon gives up its own oldest joints until one
// comes back. If its queue runs empty first, the insert is dropped.
bool xFXRibbon::room_for_joint() {
    tier_queue& q = act->joints;
    if (!q.front_needs_block()) return true;
    while (q.alloc->empty() && q.size() > 0) q.pop_back();
    return !q.alloc->empty();
}

xFXRibbon::joint_data* xFXRibbon::push_joint() {
    // Joints are accepted only on even update frames, so a caller that inserts every frame gets a
    // joint every second frame.
    if (Globals::updateFrameNumber & 1) return nullptr;
    if (!take_activity() || !room_for_joint() || !act->joints.push_front()) return nullptr;
    return &joint(0);
}

void xFXRibbon::insert(const xVec3& pos, const xVec3& dir, int) {
    if (joint_data* j = push_joint()) *j = {act->mtime, pos, dir};
}

// The joint's direction depends on its neighbours, so it stays unstamped until refresh_joint fills
// it in at drawing time.
void xFXRibbon::insert(const xVec3& pos, int) {
    if (joint_data* j = push_joint()) *j = {kUnstamped, pos, {0.0f, 0.0f, 0.0f}};
}

void xFXRibbon::clear() {
    if (act) {
        act->joints.clear();
        release_activity();
    }
    trace_joints();
}

void xFXRibbon::StartFade() {
    if (act) act->mFadeOut = true;
}

// Unlike clear, this keeps the activity record and its running clock.
void xFXRibbon::Reset() {
    if (act) {
        act->mFadeOut = false;
        act->joints.clear();
    }
    alphaModifier = 1.0f;
    trace_joints();
}

void xFXRibbon::update(float dt) {
    if (!act) return;
    // Whole milliseconds only: a dt of 0.0167 adds 16. A negative or zero dt leaves the clock
    // alone.
    act->mtime += dt > 0.0f ? static_cast<uint32_t>(1000.0f * dt) : 0u;
    if (act->mFadeOut) {
        // The modifier starts at 1 and loses dt each update, so a fade lasts about one second
        // whatever the life time.
        alphaModifier -= dt;
        if (alphaModifier < 0.0f) {
            clear();
            return;
        }
    }
    expire();
    render();
    trace_joints();
}

// Keeps one expired joint as the tail while the next one is alive, so the last stretch doesn't
// vanish at once. With a life of 1000, a clock of 5000 and births 3800, 3900 and 4500, the first
// is dropped and the second is held at 4000, exactly the end of its life. An unstamped oldest
// joint stops the check, so it doesn't age until it has been drawn.
void xFXRibbon::expire() {
    tier_queue& q = act->joints;
    while (q.size() > 0) {
        joint_data& oldest = joint(q.size() - 1);
        if (oldest.birth == kUnstamped || act->mtime - oldest.birth < act->mlife) return;
        oldest.birth = act->mtime - act->mlife;
        if (q.size() == 1) {
            q.clear();
            return;
        }
        if (act->mtime - joint(q.size() - 2).birth < act->mlife) return;
        q.pop_back();
    }
}

void xFXRibbon::render() {
    if (zSceneIsBossLevel() || !act || !cfg) return;
    // Starts at the last segment because joints are evaluated from oldest to newest and eval_joint
    // only walks the index down.
    act->curve_index = cfg->curve_size - 2;
    const uint32_t n = act->joints.size();
    Graphics::Scene* scene = World::WorldPrivate::primaryScene;
    if (n < 2 || !entity || entity->geomCount < 1 || !scene) return;
    // These counts have to cover what build_strip writes: 3 joints make 9 samples, hence 18
    // vertices and 48 indices.
    const int vertices = static_cast<int>(StripVertices(n)), indices = static_cast<int>(StripIndices(n));
    World::ImmediateContext<Zozu::ImmediateVertex> ctx(entity, 0, vertices, indices / 3, indices, false, nullptr, nullptr, nullptr,
                                                       Graphics::PRIM_Triangles);
    if (ctx.state == World::ImmediateContextBase::STATE_ERROR || !ctx.verts || !ctx.indices) return;
    build_strip(ctx.verts, ctx.indices);
    ctx.AddToScene(scene, ctx.Commit());
}

void xFXRibbon::eval_joint(const joint_data& j, xColor& color, float& width) {
    // ilife is per second and the clock in milliseconds: with a life of 2 seconds, an age of 500
    // gives 0.5 * 0.001 * 500 = 0.25.
    const float t = std::min(act->ilife * 0.001f * static_cast<float>(act->mtime - j.birth), 1.0f);
    const float scale = cfg ? cfg->scale : 1.0f;
    const int32_t size = cfg && cfg->curve ? cfg->curve_size : 0;
    if (size <= 1) {
        const curve_node& only = size == 1 ? cfg->curve[0] : kRibbonPlainNode;
        color = only.color;
        width = only.scale * scale;
        return;
    }
    // The index carries over between joints. With node times 0, 0.5 and 1, an age of 0.8 stays in
    // segment 1 and a later 0.3 moves to segment 0, where u is 0.6.
    int32_t& index = act->curve_index;
    index = std::clamp(index, 0, size - 2);
    while (index > 0 && !(cfg->curve[index].time <= t && t <= cfg->curve[index + 1].time)) --index;
    const curve_node& node = cfg->curve[index];
    const curve_node& next = cfg->curve[index + 1];
    const float span = next.time - node.time;
    // Nodes at one time (or out of order) give the later node from its time on; an age outside the
    // segment the walk ends on holds the segment's end.
    const float u = span > 0.0f ? std::clamp((t - node.time) / span, 0.0f, 1.0f) : (t >= next.time ? 1.0f : 0.0f);
    color = {RibbonLerpChannel(node.color.r, next.color.r, u), RibbonLerpChannel(node.color.g, next.color.g, u),
             RibbonLerpChannel(node.color.b, next.color.b, u), RibbonLerpChannel(node.color.a, next.color.a, u)};
    width = RibbonLerp(node.scale, next.scale, u) * scale;
}

void xFXRibbon::refresh_joint(uint32_t i) {
    joint_data& j = joint(i);
    if (j.birth != kUnstamped) return;
    j.birth = act->mtime;
    const uint32_t n = act->joints.size();
    // The direction of travel runs from the older neighbour to the newer one; at either end of the
    // queue the joint's own position replaces the neighbour it lacks.
    const xVec3& newer = i == 0 ? j.pos : joint(i - 1).pos;
    const xVec3& older = i + 1 >= n ? j.pos : joint(i + 1).pos;
    const xVec3 d = xVec3Difference(newer, older);
    const float squared = xVec3Dot(d, d);
    if (std::fabs(squared) <= kRibbonStillSquared) {
        // Without measurable travel there is nothing to be perpendicular to, and dividing by the
        // length could divide by zero, so a fixed direction is used.
        j.dir = {1.0f, 0.0f, 0.0f};
        return;
    }
    j.dir = get_normal(xVec3Scaled(d, 1.0f / std::sqrt(squared)), 0.0f);
}

// Returns a unit vector perpendicular to `d`, turned about it by `angle`; `d` must have unit
// length. Crossing with the axis on which `d` is smallest keeps the product well away from zero.
// For d = (0, 0, 1) and angle 0 the axis is y, p is (1, 0, 0) and the result is (-1, 0, 0).
xVec3 xFXRibbon::get_normal(const xVec3& d, float angle) {
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    const xVec3 e = (ax < ay && ax < az) ? xVec3{1.0f, 0.0f, 0.0f} : (ay < az ? xVec3{0.0f, 1.0f, 0.0f} : xVec3{0.0f, 0.0f, 1.0f});
    xVec3 p, q;
    p.cross(e, d);
    q.cross(d, p);
    const float length = std::sqrt(xVec3Dot(p, p));
    const float c = std::cos(angle), s = std::sin(angle);
    return xVec3Scaled({c * p.x + s * q.x, c * p.y + s * q.y, c * p.z + s * q.z}, -1.0f / length);
}

// Needs at least two joints, which render checks.
void xFXRibbon::build_strip(Zozu::ImmediateVertex* verts, uint16_t* indices) {
    const uint32_t n = act->joints.size();
    const uint32_t samples = (n - 1) * kRibbonSamplesPerStretch + 1;
    const float pivot = cfg ? cfg->pivot : 0.5f;
    const int32_t flags = cfg ? cfg->flags : 0;
    const float seconds = static_cast<float>(act->mtime) / 1000.0f;
    // Without a configuration the flags are 0, so cfg is read only when it exists.
    const xVec2 scroll = (flags & kFlagScrollUV) ? xVec2{cfg->mUVanim.x * seconds, cfg->mUVanim.y * seconds} : xVec2{0.0f, 0.0f};
    const uint32_t evenStart = (act->joints.index_of(n) & 1) == 0 ? 0u : 1u;
    RibbonKnot window[4];
    uint32_t k = 0;
    // Emits the samples from k1 to k2, with k0 and k3 only bending the positions; direction, edge
    // offsets and colour are interpolated linearly. The sample at k2 itself is left to the next
    // stretch so that it isn't written twice.
    auto sampleStretch = [&](const RibbonKnot& k0, const RibbonKnot& k1, const RibbonKnot& k2, const RibbonKnot& k3, int count) {
        for (int step = 0; step < count; ++step) {
            const RibbonSampleWeights& sw = kRibbonSampleWeights[step];
            const float u = sw.u, w0 = sw.w[0], w1 = sw.w[1], w2 = sw.w[2], w3 = sw.w[3];
            const xVec3 p{w0 * k0.pos.x + w1 * k1.pos.x + w2 * k2.pos.x + w3 * k3.pos.x, w0 * k0.pos.y + w1 * k1.pos.y + w2 * k2.pos.y + w3 * k3.pos.y,
                          w0 * k0.pos.z + w1 * k1.pos.z + w2 * k2.pos.z + w3 * k3.pos.z};
            const xVec3 dir = RibbonLerp(k1.dir, k2.dir, u);
            const float a = RibbonLerp(k1.a, k2.a, u), b = RibbonLerp(k1.b, k2.b, u);
            xColor c{RibbonLerpChannel(k1.color.r, k2.color.r, u), RibbonLerpChannel(k1.color.g, k2.color.g, u),
                     RibbonLerpChannel(k1.color.b, k2.color.b, u), RibbonLerpChannel(k1.color.a, k2.color.a, u)};
            c.a = RibbonChannel(static_cast<float>(c.a) * alphaModifier);
            const uint32_t packed = RibbonPackColor(c);
            // Continuous U falls along the strip from 1 - texture_offset: two joints make 5
            // samples, so with the values set in create it runs from 1.0 to 0.2. Otherwise U
            // alternates between 0 and 1 from sample to sample.
            const float tu = (flags & kFlagContinuousU)
                                 ? (1.0f - texture_offset) - static_cast<float>(k) * texture_increment_scale / static_cast<float>(samples)
                                 : static_cast<float>((evenStart + k) & 1);
            const xVec3 edgeA = xVec3Sum(p, xVec3Scaled(dir, a)), edgeB = xVec3Sum(p, xVec3Scaled(dir, b));
            verts[2 * k].Assign(edgeA.x, edgeA.y, edgeA.z, packed, tu + scroll.x, 0.0f + scroll.y);
            verts[2 * k + 1].Assign(edgeB.x, edgeB.y, edgeB.z, packed, tu + scroll.x, 1.0f + scroll.y);
            ++k;
        }
    };
    // A stretch needs the joint after it, so it is emitted one joint late, and the window's four
    // slots are reused in turn. With 4 joints, j = 2 emits stretch 0 to 1 and j = 3 emits 1 to 2,
    // at 4 samples each.
    for (uint32_t j = 0; j < n; ++j) {
        const uint32_t q = n - 1 - j; // oldest first
        refresh_joint(q);
        const joint_data& jd = joint(q);
        xColor c;
        float w;
        eval_joint(jd, c, w);
        // The edges lie `w` apart whatever the pivot: a width of 2 gives offsets 1 and -1 at pivot
        // 0.5, and 2 and 0 at pivot 1.
        window[j & 3] = {jd.pos, jd.dir, pivot * w, (pivot - 1.0f) * w, c};
        if (j >= 2) sampleStretch(window[(j == 2 ? 0 : j - 3) & 3], window[(j - 2) & 3], window[(j - 1) & 3], window[j & 3], kRibbonSamplesPerStretch);
    }
    // The last stretch has no joint after it, so its end is repeated, and one extra sample closes
    // the strip: 4 + 4 + 5 = 13 for 4 joints.
    sampleStretch(window[(n == 2 ? 0 : n - 3) & 3], window[(n - 2) & 3], window[(n - 1) & 3], window[(n - 1) & 3], kRibbonSamplesPerStretch + 1);
    for (uint32_t s = 0; s + 1 < samples; ++s) {
        // Sixteen bits are enough even for 128 full blocks: 8192 joints make 32765 samples and
        // 65530 vertices.
        const auto v = static_cast<uint16_t>(2 * s);
        uint16_t* quad = indices + 6 * s;
        quad[0] = v;
        quad[1] = static_cast<uint16_t>(v + 1);
        quad[2] = static_cast<uint16_t>(v + 2);
        quad[3] = static_cast<uint16_t>(v + 1);
        quad[4] = static_cast<uint16_t>(v + 3);
        quad[5] = static_cast<uint16_t>(v + 2);
    }
}

void xFXRibbon::trace_joints() {
    const uint32_t count = joint_count();
    // Printing only on a change keeps a steady ribbon from filling the trace.
    if (count == tracedJoints) return;
    tracedJoints = count;
    Host::TracePrint(Host::Trace::Fx, "fx ribbon %d joints=%u", number, count);
}
