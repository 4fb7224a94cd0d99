#pragma once
// The shared particle block batch: every live particle of a scene sits in one of 64 blocks of 896
// bytes. Particle systems register once, ask how many particles they may emit, reserve room in their
// fullest block, and once a frame the pre-render pass lets each system age and pack its blocks, hands
// emptied blocks back, merges the two emptiest blocks of a system when they fit into one, and draws
// at most 3000 quads over all active viewports.

#include "Engine/Core/x/xVec3.h"

#include <cstdint>

class ParticleGeometry;
namespace Graphics {
class Texture;
}
namespace Math {
class Matrix43;
}
namespace World {
class ImmediatePrototypeEntity;
}

/// The bucket groups; only the standard one exists.
enum ptank_group_type : int { PGT_STANDARD = 0, MAX_PGT = 1 };

constexpr int kParticleBatchBlocks = 64;
constexpr int kParticleBlockBytes = 896;
/// Registered systems, and buckets, a scene holds.
constexpr int kParticleBatchMaxSystems = 256;
/// Quads drawn per frame over all viewports together.
constexpr int kParticleBatchQuadBudget = 3000;

/// Ages the `blockUsed` records at `blockMem` by `dt`, packs the survivors to the front, writes the
/// render data of those to draw into `scratch` from particle `first` on (room for `capacity`), adds
/// how many it wrote to `*outCount` (which starts at 0), grows the bounds; returns the new count.
using xParticleBatchUpdateFunc = int (*)(int* outCount, unsigned char* scratch, int capacity, int first, unsigned char* blockMem, int blockUsed,
                                         void* context, xVec3* boundMin, xVec3* boundMax, float dt);
/// Writes the quads of `count` particles from the scratch into the geometry for one viewport.
using xParticleBatchSetupGeoFunc = void (*)(unsigned char* scratch, int count, ParticleGeometry& geom, void* context, const Math::Matrix43* cameraMat);
/// Kept for the system; the batch never calls it.
using xParticleBatchPrerollFunc = void (*)(void* context);

/// A system's registration.
struct xParticleBatchSystem {
    ptank_group_type pool_type = PGT_STANDARD;
    bool sorted = false;                            ///< sort the quads of each viewport by distance
    World::ImmediatePrototypeEntity* entity = nullptr; ///< null: the default prototype
    int tempstride = 0;                             ///< render scratch bytes per particle
    int stride = 0;                                 ///< bytes of one particle record (1 to 896)
    xParticleBatchPrerollFunc preroll = nullptr;
    xParticleBatchUpdateFunc update = nullptr;
    xParticleBatchSetupGeoFunc setupgeo = nullptr;
    void* context = nullptr;
};

namespace xParticleBatchNS {

/// One block: its memory and the records in use, packed from the start.
struct block_info {
    unsigned char* mem;
    int used;
    block_info* next; ///< the next block of the same system, or of the free list
};

/// A registered system and its blocks.
struct internal_system : xParticleBatchSystem {
    Graphics::Texture* overrideTexture;
    block_info* block_list;
    int blocks_used;
    int units_used; ///< live particles over all its blocks
    int units_per_block;
    block_info* best_block; ///< receives the next emission; null: choose again
    internal_system* next;  ///< the next system of the same bucket
};

/// The systems that share one key. A system's key is its registration index, so buckets, and the
/// drawing with them, follow the order of registration.
struct system_bucket {
    int rskey;
    uint32_t order_group;
    int order_index;
    internal_system* systems;
};

extern unsigned char* block_buffer;
extern block_info block_info_buffer[kParticleBatchBlocks];
extern block_info* head_free_block;
extern int free_block_count;
extern internal_system systems[kParticleBatchMaxSystems];
extern int systems_size;
extern system_bucket buckets[kParticleBatchMaxSystems];
extern int buckets_size;

} // namespace xParticleBatchNS

/// Scene entry: takes the block memory from the scene's memory level, forgets every registration
/// and frees all blocks.
void xParticleBatchSceneEnter();
/// Scene exit: the block memory goes with the scene's memory level, and the registered systems with
/// the scene, so the batch forgets both.
void xParticleBatchSceneExit();
/// Drops every live particle; registrations and buckets stay.
void xParticleBatchReset();
/// Registers a system; its index (in order of registration), or -1, with a message, when the
/// table is full or the stride is outside 1 to 896.
int xParticleBatchAddSystem(const xParticleBatchSystem& system);
/// Re-registers system `index`; a changed stride drops its particles. A bad index or stride is
/// refused with a message.
void xParticleBatchReplaceSystem(int index, const xParticleBatchSystem& system);
void xParticleBatchSetTexture(int index, Graphics::Texture* texture);
/// How many of `wanted` particles system `index` may emit now; `maxBlocks` 0: no per-system limit.
float xParticleBatchRequest(int index, float wanted, int maxBlocks);
/// Reserves room for up to `n` particles in one block of system `index`; returns how many (0 when
/// none) and points `*out` at the first record.
int xParticleBatchEmit(int index, int n, unsigned char** out);
/// Ages, packs and draws every system's particles (once a frame, after the game update).
void xParticleBatchPreRender();
