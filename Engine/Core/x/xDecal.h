#pragma once
// The decal store: small textured marks projected from an oriented box onto the level's static
// collision geometry or onto a model, kept as small meshes for their life, aged through their
// colour and scale curves and texture atlas, and drawn every frame as immediate geometry. Its pools
// belong to the scene: made at scene entry, emptied by a reset, released with the scene's memory.

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xVec3.h"

#include <cstdint>

class xEnt;
class xResponseCurve;
namespace World {
class ImmediatePrototypeEntity;
class xOGModel;
} // namespace World

namespace xDecal {

/// Emission flags.
constexpr int32_t DECAL_FLAG_NO_AGE = 0x2;
constexpr int32_t DECAL_FLAG_LOOP = 0x4;
constexpr int32_t DECAL_FLAG_CURVE_COLOR = 0x8;
constexpr int32_t DECAL_FLAG_CURVE_SCALE = 0x10;
constexpr int32_t DECAL_FLAG_HOLD = 0x40;
constexpr int32_t DECAL_FLAG_ANIMATED = 0x20000;
constexpr int32_t DECAL_FLAG_HIDDEN = 0x40000;

/// Target bits of `emit`: the environment; each shown player.
constexpr int kTargetEnvironment = 0x40;
constexpr int kTargetPlayers = 0x10;

constexpr int kMaxDecals = 192;
constexpr int kMaxOwnerGroups = 256;
constexpr int kMaxMeshVerts = 25;
constexpr int kMaxMeshIndices = 225;
/// A model with more vertices than this is not marked.
constexpr int kMaxModelVerts = 5120;

/// What a caller hands the store with each emission; the decal keeps a copy.
struct emit_context {
    uint32_t owner = 0; ///< 0: no owner group
    int32_t flags = 0;
    int32_t priority = 0;
    int32_t max_owned = 0;      ///< soft limit of live decals per owner group; <= 0 none
    int32_t hard_max_owned = 0; ///< no new decal while the group holds this many; <= 0 none
    float life = 0.0f;
    float pause_time = 0.0f;
    float accel_aging = 0.0f;
    float max_dist = 0.0f; ///< projection depth along `at`
    float lod_dist = 0.0f;
    xVec2 size{};          ///< width along right, height along up
    int32_t blend_mode = 0; ///< 2: additive colour rule
    World::ImmediatePrototypeEntity* entity = nullptr;
    xVec2 uv[2]{};
    uint32_t animRows = 0, animCols = 0;
    float fps = 0.0f;
    float animTime = 0.0f;
    bool randomStart = false;
    xResponseCurve* curve = nullptr; ///< red, green, blue, alpha, scale x, scale y over the life
};

enum decal_type { DECAL_TYPE_ATOMIC = 0, DECAL_TYPE_IMMEDIATE = 1, DECAL_TYPE_CARD = 2, DECAL_TYPE_FAILED = 3 };

/// The mesh of one decal.
struct immediate_mode_data {
    xVec3 vert[kMaxMeshVerts];
    xVec2 uv[kMaxMeshVerts];
    xVec3 norm[kMaxMeshVerts];
    uint16_t index[kMaxMeshIndices];
    int vert_size;
    int index_size;
    immediate_mode_data* next;
};

struct decal_instance;

struct owner_group_type {
    uint32_t owner;
    int size;
    int max_size;
    decal_instance* head; ///< oldest
    decal_instance* tail; ///< newest
    owner_group_type* next_in_list;
};

/// The last curve values.
struct animix {
    float r, g, b, a, scale_x, scale_y;
};

/// A texture transform: u' = pos.x + right.x·u + up.x·v, v' = pos.y + right.y·u + up.y·v.
struct xMat3x2 {
    xVec2 right, up, pos;
};

struct decal_instance {
    owner_group_type* owner_group;
    decal_instance* group_prev;
    decal_instance* group_next;
    emit_context ec;
    decal_type type;
    float age;
    float animation_age;
    float age_rate;
    xEnt* driver_ent;
    const xMat4x3* driver;
    int order;
    World::ImmediatePrototypeEntity* entity;
    float time_start, time_scale;
    animix ani;
    uint32_t color; ///< red in the top byte, alpha in the low byte
    xMat3x2 uvmat;
    int startFrame, lastFrame;
    immediate_mode_data* data;
};

/// Scene entry: the pools, then `reset`.
void scene_enter();
/// Scene reset: every decal gone, every mesh record and owner group free.
void reset();
/// Scene exit: every decal leaves its group and gives its mesh back.
void scene_exit();
/// Ages every decal, then draws them all.
void update(float dt);
/// Draws every visible decal into the primary scene.
void render_all();

/// One decal per target bit: the environment; each shown player's model.
void emit(const emit_context& ec, const xMat4x3& mat, int targets);
/// A decal on `model`, kept relative to `driver` (the model's own matrix); `ent` is the entity it is
/// drawn with while visible.
void emit(const emit_context& ec, const xMat4x3& mat, const World::xOGModel* model, const xMat4x3* driver, bool, xEnt* ent);
/// A decal on the level's static geometry.
void emit_env(const emit_context& ec, const xMat4x3& mat);

/// Removes every decal that follows the model about to be destroyed.
void release_model(const World::xOGModel* model);

/// Live decals, in array order.
int decals_used();
decal_instance* decal_at(int i);
/// Mesh records taken.
int meshes_used();
/// Owner groups in use.
int groups_used();

} // namespace xDecal
