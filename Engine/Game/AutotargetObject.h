#pragma once
// The auto-target registry: the objects the players' thrown and rolled projectiles may home in on.
// Objects register themselves when they are made; a player's target is an index into the list, so
// an object that goes away leaves its slot empty (skipped) rather than moving the others.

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
