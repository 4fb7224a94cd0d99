#pragma once
// The auto-target registry: the objects the players' thrown and rolled projectiles may home in on.
// Objects register themselves when they are made; a player's target is an index into the list, so
// an object that goes away leaves its slot empty (skipped) rather than moving the others.

#include "Engine/Core/x/xVec3.h"

#include <cstdint>

class xBase;

struct AutotargetObject {
    enum ObjectType : uint32_t { ENTITY = 1, PHANTOM = 2 };

    xBase* object;
    ObjectType type;
};

constexpr uint32_t kMaxAutotargetObjects = 150;

extern AutotargetObject autotargetObjects[kMaxAutotargetObjects];
extern uint32_t numAutotargetObjects;

/// Appends the pair unless the object is already listed; a full list refuses it with a message.
void RegisterAutotargetObject(xBase* object, AutotargetObject::ObjectType type);
/// Empties the slot of an object that is going away, so that the list never points at freed memory.
void ForgetAutotargetObject(const xBase* object);
/// Takes the object off the list for good: the last entry moves into its place.
void RemoveAutotargetObject(const xBase* object);
/// Where entry `index` is: an entity's frame position, a phantom's own; false for an empty slot,
/// another type, an entity without a frame or an index past the list.
bool GetAutotargetObjectPosition(uint32_t index, xVec3* out);
/// The entry that scores best from `position` looking along `direction`: nearness strictly within `range`
/// weighted by `distanceWeight`, the rest by the cosine off the direction, which must reach
/// `minimumDot`. A later entry must score strictly higher; -1 when none qualifies.
int32_t GetClosestAutotargetObjectIndex(const xVec3& position, const xVec3& direction, float range, float minimumDot,
                                        float distanceWeight);
