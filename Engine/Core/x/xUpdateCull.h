#pragma once
// Update culling: distant entities are switched off so that the scene update skips them, and on again
// when a camera or a player comes near. Each step tests only a share of the records, round-robin.
// Entities bound into a group are switched on together when any member passes and off together when
// the group's last record fails.
//
// The managed entities are partitioned in `ent`: the first `entActive` are on, the rest culled, so
// whether an entity is on is one comparison of its position with `entActive`.

#include "Engine/Core/x/xVec3.h"

#include <cstdint>

class xBase;
class xGroup;

/// A record's test: 1 keeps the entity on.
using xUpdateCullTestCB = uint32_t (*)(xBase* ent, void* cbdata);
/// Called when an entity is switched on or off.
using xUpdateCullSwitchCB = void (*)(xBase* ent);

/// One test of one entity.
struct xUpdateCullEnt {
    uint16_t index;     ///< the entity's position in `ent`
    int16_t groupIndex; ///< -1: in no group
    xUpdateCullTestCB update_cull_cb;
    void* cbdata; ///< the distance tests keep a float's bits here
    /// The next record of the same entity when it belongs to several groups (a ring); null with one.
    xUpdateCullEnt* nextInGroup;
};

struct xUpdateCullGroup {
    uint32_t active;
    uint16_t startIndex; ///< first record of the group in `mgrList`
    uint16_t endIndex;   ///< last record of the group in `mgrList`
    xGroup* groupObject;
};

struct xUpdateCullMgr {
    uint32_t entCount;
    uint32_t entActive;
    xBase** ent;
    xUpdateCullEnt** mgr; ///< for each position in `ent`, one record of that entity
    uint32_t mgrCount;
    uint32_t mgrCurr; ///< round-robin cursor
    xUpdateCullEnt* mgrList;
    uint32_t grpCount;
    xUpdateCullGroup* grpList;
    xUpdateCullSwitchCB activateCB;
    xUpdateCullSwitchCB deactivateCB;
};

/// Builds the manager over the entities (those never culled are left out) and the groups (null
/// entries count as empty), in one zeroed block of scene memory; everything starts on. Null when
/// memory runs out (reported).
xUpdateCullMgr* xUpdateCull_Init(xBase** ents, int entCount, xGroup** groups, int groupCount);
/// One round-robin step over `percent` % of the records, at least one.
void xUpdateCull_Update(xUpdateCullMgr* m, int percent);
/// Switches every culled entity on.
void xUpdateCull_Reset(xUpdateCullMgr* m);
/// Gives every record of `ent` the test and its data.
void xUpdateCull_SetCB(xUpdateCullMgr* m, xBase* ent, xUpdateCullTestCB cb, void* cbdata);
/// Exchanges the entities at positions a and b, with their records' indices.
void xUpdateCull_Swap(xUpdateCullMgr* m, uint32_t a, uint32_t b);

/// Always keeps the entity on.
uint32_t xUpdateCull_AlwaysTrueCB(xBase* ent, void* cbdata);
/// On when never culled; without a model, on when the squared distance is positive; else on when an
/// active viewport's camera is nearer to the model than the squared distance in cbdata.
uint32_t xUpdateCull_DistanceSquaredCB(xBase* ent, void* cbdata);
/// On when never culled or without a frame position, or when a player neither hidden nor dead is
/// nearer to the entity's frame position than the squared distance in cbdata.
uint32_t xUpdateCull_DistanceSquaredNoModelCB(xBase* ent, void* cbdata);
/// The squared distance as a record's data word, and back.
void* xUpdateCull_DistanceData(float distanceSquared);
float xUpdateCull_DistanceOf(const void* cbdata);

/// What culling reads of an entity. Game entities register how to find an entity's model position
/// and frame position; until they do, no entity has a model or a frame position.
struct xUpdateCullEntityAccess {
    /// The model's position; false when the entity has no model.
    bool (*modelPosition)(const xBase* ent, xVec3* out);
    /// The entity's frame position; false when it has none.
    bool (*framePosition)(const xBase* ent, xVec3* out);
    /// The LOD distance value of the first renderable of the entity's model; false without a model.
    bool (*modelLodDistance)(const xBase* ent, float* out);
    /// A trigger's own update distance; false for other objects.
    bool (*triggerUpdateDistance)(const xBase* ent, float* out);
    /// Whether the entity's model was made from a prototype.
    bool (*prototypeModel)(const xBase* ent);
};
/// The registered accessors, or null.
const xUpdateCullEntityAccess* xUpdateCull_EntityAccess();
/// Registers the accessors (null: none).
void xUpdateCull_SetEntityAccess(const xUpdateCullEntityAccess* access);
