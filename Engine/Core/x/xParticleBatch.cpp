/*
 * Runs a fixed pool of particle blocks from emission to drawing. Scene entry allocates the memory
 * and chains the blocks into a free list; a system then registers, asks for an allowance and
 * writes its records where xParticleBatchEmit points. The pre-render pass walks the buckets, lets
 * each system's callback age its blocks into temporary scratch, draws the result and recycles
 * emptied blocks. During a scene a block belongs either to the free list or to one system's list,
 * and units_used must match the sum of used over that system's blocks.
 */
#include "Engine/Core/x/xParticleBatch.h"

#include "Engine/Core/x/ParticleGeometry.h"
#include "Engine/Core/x/ParticleSorter.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Game/zVyrnImmDraw.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Math/Bounds.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/World/WorldPrivate.h"

#include <cstring>

namespace xParticleBatchNS {

// Null outside a scene or after a failed allocation; the free list is then empty and emissions
// return 0.
unsigned char* block_buffer = nullptr;
// Entry k keeps the memory at k * 896 for the whole scene, so block 2 starts at byte 1792. Moving
// a block between lists relinks its entry and leaves the memory where it is.
block_info block_info_buffer[kParticleBatchBlocks];
block_info* head_free_block = nullptr;
int free_block_count = 0;
internal_system systems[kParticleBatchMaxSystems];
int systems_size = 0;
system_bucket buckets[kParticleBatchMaxSystems];
int buckets_size = 0;

} // namespace xParticleBatchNS

using namespace xParticleBatchNS;

namespace {

// Below this fill (in blocks) a system may always emit what it wants.
constexpr float kBatchEasyFill = 0.75f;
// Below this share of free blocks requests are scaled down.
constexpr float kBatchFreeShareFloor = 0.2f;
// Clears bit 0 of a viewport's mask, so quads built for one view are committed under its remaining
// bits only.
constexpr unsigned short kBatchMaskWithoutDefault = 0xFFFE;
constexpr float kBatchBoundStart = 1e9f;

// A scene reports an exhausted scratch arena once, not every frame.
bool gBatchScratchReported = false;

bool BatchValidIndex(int index) { return index >= 0 && index < systems_size; }

// Binary search of the buckets (sorted by ascending rskey); the bucket with the key or null.
system_bucket* BatchFindBucket(int rskey) {
    int lo = 0;
    int hi = buckets_size - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (buckets[mid].rskey == rskey) return &buckets[mid];
        if (buckets[mid].rskey < rskey) lo = mid + 1;
        else hi = mid - 1;
    }
    return nullptr;
}

// Keeps the bucket array in ascending rskey after an append (insertion: at most one entry moves).
void BatchSortBuckets() {
    for (int i = 1; i < buckets_size; ++i) {
        const system_bucket b = buckets[i];
        int j = i - 1;
        while (j >= 0 && buckets[j].rskey > b.rskey) {
            buckets[j + 1] = buckets[j];
            --j;
        }
        buckets[j + 1] = b;
    }
}

// A system's key is its registration index, so that buckets, and with them drawing, follow the
// order in which the systems registered, and a replaced system keeps its place.
void BatchJoinBucket(internal_system& s, int index) {
    system_bucket* bucket = BatchFindBucket(index);
    const bool added = bucket == nullptr;
    if (added) {
        // Keys are distinct registration indices below kParticleBatchMaxSystems, so the array
        // cannot overflow.
        bucket = &buckets[buckets_size++];
        *bucket = {index, 0, index, nullptr};
    }
    s.next = bucket->systems;
    bucket->systems = &s;
    // Sorting comes last because it copies buckets between slots, after which the pointer may
    // refer to a different bucket.
    if (added) BatchSortBuckets();
}

void BatchLeaveBucket(internal_system& s) {
    for (int b = 0; b < buckets_size; ++b) {
        // Walking the address of each link lets the first system and a later one be unlinked in
        // the same way.
        for (internal_system** link = &buckets[b].systems; *link; link = &(*link)->next) {
            if (*link != &s) continue;
            *link = s.next;
            s.next = nullptr;
            if (!buckets[b].systems) {
                // Closing the gap by shifting keeps the keys ascending, which the binary search in
                // BatchFindBucket relies on.
                for (int k = b + 1; k < buckets_size; ++k) buckets[k - 1] = buckets[k];
                --buckets_size;
            }
            return;
        }
    }
}

// Overwrites next, so the caller must first have unlinked the block or saved its successor. The
// block freed last is reused first.
void BatchFreeBlock(block_info* block) {
    block->used = 0;
    block->next = head_free_block;
    head_free_block = block;
    ++free_block_count;
}

// Hands every block of the system back and empties its block fields.
void BatchDropBlocks(internal_system& s) {
    for (block_info* b = s.block_list; b;) {
        block_info* next = b->next;
        BatchFreeBlock(b);
        b = next;
    }
    s.block_list = nullptr;
    s.blocks_used = 0;
    s.units_used = 0;
    s.best_block = nullptr;
}

// A stride of at least 1 keeps the units_per_block division valid, and one of at most 896
// guarantees room for a record. A negative scratch size or another pool type is refused with the
// same message.
bool BatchStrideValid(const xParticleBatchSystem& system) {
    if (system.stride >= 1 && system.stride <= kParticleBlockBytes && system.tempstride >= 0 && system.pool_type == PGT_STANDARD) return true;
    OSReport("xParticleBatch: refused a system of stride %d and scratch %d per particle (stride 1 to %d)\n", system.stride,
             system.tempstride, kParticleBlockBytes);
    return false;
}

// Merges the two emptiest blocks when their records fit into one block; at most once.
void BatchMergeBlocks(internal_system& s) {
    // Needs at least two blocks in the list. With fills 5, 3 and 2 the scan starts with 3 as least
    // and 5 as second, then the 2 takes over as least and pushes 3 to second; the 2 records join
    // the 3 if a block holds 5.
    block_info* first = s.block_list;
    block_info* least = first->used < first->next->used ? first : first->next;
    block_info* second = least == first ? first->next : first;
    for (block_info* b = first->next->next; b; b = b->next) {
        if (b->used < least->used) {
            second = least;
            least = b;
        } else if (b->used < second->used) {
            second = b;
        }
    }
    if (least->used + second->used > s.units_per_block) return;
    // The records are appended behind those already there, so the target stays packed. They only
    // change blocks, hence units_used is not touched.
    std::memcpy(second->mem + second->used * s.stride, least->mem, static_cast<size_t>(least->used * s.stride));
    second->used += least->used;
    // The source block must leave this list before BatchFreeBlock reuses its next pointer.
    for (block_info** link = &s.block_list; *link; link = &(*link)->next) {
        if (*link != least) continue;
        *link = least->next;
        break;
    }
    BatchFreeBlock(least);
    --s.blocks_used;
}

// Returns the emptied blocks and merges once.
void BatchRefreshBlocks(internal_system& s) {
    // The remembered block may be freed or change its fill below, so the next emission has to
    // choose afresh.
    s.best_block = nullptr;
    for (block_info** link = &s.block_list; *link;) {
        block_info* b = *link;
        if (b->used > 0) {
            link = &b->next;
            continue;
        }
        *link = b->next;
        BatchFreeBlock(b);
        --s.blocks_used;
    }
    if (s.blocks_used > 1) BatchMergeBlocks(s);
}

/// The active viewports: their 3-D cameras and visibility masks.
struct BatchViews {
    int count = 0;
    unsigned short index[kViewportCount] = {};
    const Math::Matrix43* camera[kViewportCount] = {};
    unsigned short mask[kViewportCount] = {};
};

// Active views are packed at the front, while index keeps the original viewport number for the
// sorter. The camera pointers refer into the viewports themselves, so the result is meant for one
// pass.
BatchViews BatchActiveViews() {
    BatchViews v;
    for (int i = 0; i < kViewportCount; ++i) {
        const Graphics::Viewport* vp = zViewportGetIsActive(i) ? zViewportGet3DViewport(i) : nullptr;
        if (!vp) continue;
        v.index[v.count] = static_cast<unsigned short>(i);
        v.camera[v.count] = &vp->cameraMat;
        v.mask[v.count] = static_cast<unsigned short>(vp->GetVisibleMask() & kBatchMaskWithoutDefault);
        ++v.count;
    }
    return v;
}

// Draws `count` particles of the system's scratch into one quad list per view.
void BatchDrawSystem(internal_system& s, unsigned char* scratch, int count, const xVec3& lo, const xVec3& hi, const BatchViews& views) {
    const Graphics::BroadBound box{Math::Vector(lo.x, lo.y, lo.z), Math::Vector(hi.x, hi.y, hi.z)};
    Math::Vector4 sphere;
    Math::ConvertAABBToSphere(sphere, box.lower, box.upper);
    // Geometry is built anew for each view because the setup callback receives that view's camera.
    // A view whose geometry is not valid is skipped and the others still draw.
    for (int v = 0; v < views.count; ++v) {
        ParticleGeometry geom(count, s.entity);
        if (!geom.Valid()) continue;
        geom.immCtxt.SetBroadBound(box, sphere);
        ParticleSorter sorter;
        if (s.sorted) {
            sorter.Create(count, views.index[v]);
            geom.sorter = &sorter;
        }
        if (s.setupgeo) s.setupgeo(scratch, count, geom, s.context, views.camera[v]);
        CommitParticleGeometry(geom, World::WorldPrivate::primaryScene, views.mask[v], s.overrideTexture);
    }
}

// Ages, packs and draws one system; `drawn` counts the quads drawn so far this frame.
void BatchPreRenderSystem(internal_system& s, const BatchViews& views, float dt, int& drawn) {
    if (s.units_used <= 0) return;
    if (!s.update || !s.entity) {
        // The blocks stay on the system's list, merely emptied, and can take later emissions.
        for (block_info* b = s.block_list; b; b = b->next) b->used = 0;
        s.units_used = 0;
        return;
    }
    Memory::ThreadStackMarkSentry sentry;
    const Memory::StaticStackAllocator* arena = Memory::GetThreadStackAllocator();
    // Sized for the case that every live particle is drawn: 100 particles of 32 scratch bytes need
    // 3200 bytes before rounding.
    const size_t bytes = Memory::ThreadStackRounded(static_cast<size_t>(s.tempstride) * static_cast<size_t>(s.units_used));
    // This test precedes the updates, so on a shortage the particles are not aged either and
    // continue from the same state in a later frame.
    if (!arena || static_cast<size_t>(arena->BufferEnd() - arena->Mark()) < bytes) {
        if (!gBatchScratchReported) OSReport("xParticleBatch: no scratch room for %d particles; their system is not drawn this frame\n", s.units_used);
        gBatchScratchReported = true;
        return;
    }
    auto* scratch = static_cast<unsigned char*>(bytes ? Memory::ThreadStackAlloc(bytes) : arena->Mark());
    // Taken before the loop, because units_used shrinks as particles die while the scratch keeps
    // its size.
    const int capacity = s.units_used;
    // The box starts inside out, so the first particle that grows it sets both corners.
    xVec3 lo{kBatchBoundStart, kBatchBoundStart, kBatchBoundStart};
    xVec3 hi{-kBatchBoundStart, -kBatchBoundStart, -kBatchBoundStart};
    int count = 0;
    bool shrank = false;
    for (block_info* b = s.block_list; b; b = b->next) {
        if (b->used <= 0) continue;
        int out = 0;
        // Passing count as the first index puts each block's output directly behind that of the
        // block before it.
        int newUsed = s.update(&out, scratch, capacity, count, b->mem, b->used, s.context, &lo, &hi, dt);
        // Limits the callback's answer to 0 up to the old fill, so an update can remove records
        // but not add them. If 10 become 7, units_used drops by 3.
        newUsed = newUsed < 0 ? 0 : (newUsed > b->used ? b->used : newUsed);
        s.units_used += newUsed - b->used;
        shrank = shrank || newUsed < b->used;
        b->used = newUsed;
        count += out < 0 ? 0 : out;
        if (count > capacity) count = capacity;
    }
    // Each particle costs one quad per view. With 2800 drawn, 150 particles and two views, 300
    // more would pass 3000, so count becomes 100. Without views the test cannot succeed, as drawn
    // stays within the budget, so there is no division by zero.
    if (drawn + count * views.count > kParticleBatchQuadBudget) count = (kParticleBatchQuadBudget - drawn) / views.count;
    if (count > 0) {
        drawn += count * views.count;
        BatchDrawSystem(s, scratch, count, lo, hi, views);
    }
    // Waits until the loop is over, since it unlinks and merges the very blocks the loop walks.
    if (shrank) BatchRefreshBlocks(s);
}

} // namespace

void xParticleBatchSceneEnter() {
    block_buffer = static_cast<unsigned char*>(
        xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned>(kParticleBatchBlocks * kParticleBlockBytes), 0, eMemMgrTag_Particle));
    if (!block_buffer) OSReport("xParticleBatch: no memory for the particle blocks; the scene emits no particles\n");
    systems_size = 0;
    buckets_size = 0;
    gBatchScratchReported = false;
    // Comes after the allocation because it divides block_buffer into blocks and builds the free
    // list.
    xParticleBatchReset();
}

void xParticleBatchSceneExit() {
    block_buffer = nullptr;
    systems_size = 0;
    buckets_size = 0;
    head_free_block = nullptr;
    free_block_count = 0;
}

// Rebuilds the whole free list instead of returning blocks one by one, so every record pointer
// handed out earlier becomes stale.
void xParticleBatchReset() {
    for (int i = 0; i < systems_size; ++i) {
        internal_system& s = systems[i];
        // Texture overrides are dropped as well and must be set again after a reset.
        s.overrideTexture = nullptr;
        s.block_list = nullptr;
        s.blocks_used = 0;
        s.units_used = 0;
        s.best_block = nullptr;
    }
    head_free_block = nullptr;
    free_block_count = 0;
    if (!block_buffer) return;
    for (int k = 0; k < kParticleBatchBlocks; ++k) {
        block_info_buffer[k].mem = block_buffer + kParticleBlockBytes * k;
        block_info_buffer[k].used = 0;
        block_info_buffer[k].next = k + 1 < kParticleBatchBlocks ? &block_info_buffer[k + 1] : nullptr;
    }
    head_free_block = &block_info_buffer[0];
    free_block_count = kParticleBatchBlocks;
}

int xParticleBatchAddSystem(const xParticleBatchSystem& system) {
    if (systems_size >= kParticleBatchMaxSystems) {
        OSReport("xParticleBatch: %d systems are registered already; another is refused\n", kParticleBatchMaxSystems);
        return -1;
    }
    if (!BatchStrideValid(system)) return -1;
    const int index = systems_size++;
    internal_system& s = systems[index];
    // Clears what an earlier scene left in this slot, as scene exit resets only the count. The
    // assignment after it copies just the registration part.
    s = internal_system{};
    static_cast<xParticleBatchSystem&>(s) = system;
    // Rounds down, as a record never spans two blocks: a stride of 60 gives 14 records and leaves
    // 56 bytes idle.
    s.units_per_block = kParticleBlockBytes / system.stride;
    if (!s.entity) s.entity = zVyrnFindImmPrototype("TestParticleRef");
    BatchJoinBucket(s, index);
    return index;
}

void xParticleBatchReplaceSystem(int index, const xParticleBatchSystem& system) {
    if (!BatchValidIndex(index)) {
        OSReport("xParticleBatch: no system %d to replace\n", index);
        return;
    }
    if (!BatchStrideValid(system)) return;
    internal_system& s = systems[index];
    // Old records cannot be read with a different stride, so their blocks go back. With the same
    // stride the live particles carry on under the new callbacks.
    if (system.stride != s.stride) {
        BatchDropBlocks(s);
        s.overrideTexture = nullptr;
        s.units_per_block = kParticleBlockBytes / system.stride;
    }
    BatchLeaveBucket(s);
    static_cast<xParticleBatchSystem&>(s) = system;
    BatchJoinBucket(s, index);
}

void xParticleBatchSetTexture(int index, Graphics::Texture* texture) {
    if (BatchValidIndex(index)) systems[index].overrideTexture = texture;
}

float xParticleBatchRequest(int index, float wanted, int maxBlocks) {
    if (!BatchValidIndex(index)) return 0.0f;
    const internal_system& s = systems[index];
    // The fill in blocks that the system would reach if the whole wish were granted.
    const float fill = (static_cast<float>(s.units_used) + wanted) / static_cast<float>(s.units_per_block);
    if (maxBlocks != 0) {
        const float room = 1.0f - fill / static_cast<float>(maxBlocks);
        if (room < kBatchEasyFill) {
            if (room < 0.0f) return static_cast<float>(maxBlocks * s.units_per_block - s.units_used);
            // Fades the grant as the system nears its limit. With 14 records per block, 7 live, 7
            // wanted and 2 blocks allowed, fill is 1 and room 0.5, so 7 * 0.5 / 0.75 gives about
            // 4.7.
            return wanted * room / kBatchEasyFill;
        }
    }
    if (wanted < 1.0f || fill <= kBatchEasyFill) return wanted;
    // The wish passes unscaled here; xParticleBatchEmit still limits it to the room in the
    // system's own blocks.
    if (free_block_count == 0) return wanted;
    const float share = static_cast<float>(free_block_count) / static_cast<float>(kParticleBatchBlocks);
    if (share >= kBatchFreeShareFloor) return wanted;
    // Shrinks the grant in step with the free share. With 8 of 64 blocks free the share is 0.125,
    // so a wish for 10 becomes 6.25; scaling starts at 12 free blocks.
    const float scaled = wanted * share / kBatchFreeShareFloor;
    return scaled < wanted ? scaled : wanted;
}

// Serves a single block per call, so a caller wanting more than it got has to call again. The
// returned records count as live at once and must be filled before the next update reads them; on
// 0, out is not written.
int xParticleBatchEmit(int index, int n, unsigned char** out) {
    if (n <= 0 || !BatchValidIndex(index)) return 0;
    internal_system& s = systems[index];
    if (!s.best_block) {
        // Picks the fullest block that still has room, which leaves the emptier ones to run dry
        // and be recycled.
        for (block_info* b = s.block_list; b; b = b->next)
            if (b->used < s.units_per_block && (!s.best_block || b->used > s.best_block->used)) s.best_block = b;
    }
    if (!s.best_block) {
        block_info* b = head_free_block;
        if (!b) return 0;
        head_free_block = b->next;
        --free_block_count;
        b->used = 0;
        b->next = s.block_list;
        s.block_list = b;
        ++s.blocks_used;
        s.best_block = b;
    }
    block_info* b = s.best_block;
    *out = b->mem + b->used * s.stride;
    const int room = s.units_per_block - b->used;
    // The block is now full, so the next call must choose another. With 14 records per block and
    // 10 used, a request for 6 yields 4.
    if (n >= room) {
        n = room;
        s.best_block = nullptr;
    }
    b->used += n;
    s.units_used += n;
    return n;
}

void xParticleBatchPreRender() {
    const BatchViews views = BatchActiveViews();
    const float dt = globals.update_dt;
    // One running total for all systems, so those registered earlier claim the quad budget first.
    int drawn = 0;
    for (int b = 0; b < buckets_size; ++b)
        for (internal_system* s = buckets[b].systems; s; s = s->next) BatchPreRenderSystem(*s, views, dt, drawn);
    if (!Host::TraceOn(Host::Trace::Fx)) return;
    int blocks = 0;
    for (int i = 0; i < systems_size; ++i) blocks += systems[i].blocks_used;
    Host::TracePrint(Host::Trace::Fx, "fx batch blocks=%d quads=%d", blocks, drawn);
}
