#pragma once
// The game's physics glue: the one physics world, its stepping gate, the per-frame step, the
// rebuild at scene exit and the physics data at the head of collision mesh blobs.

#include "Engine/Core/x/xVec3.h"
#include "Platform/Physics/PhysicsWorld.h"

struct hkRootLevelContainer;

/// The current physics world; null while the physics kit is down.
PhysicsKit::PhysicsWorld* xHavok_GetWorld();

/// The world's box never changes from the one it was made with: the corners are ignored.
void xHavok_SetWorldSize(const xVec4& min, const xVec4& max);
/// The world's box (fourth components 0); both corners 0 while there is no world.
void xHavok_GetWorldSize(xVec4& min, xVec4& max);

/// The level's visibility is known: the world steps from now on, until the next rebuild.
void xHavok_BSPVisibilityChecked();
/// Whether the world steps (a visibility check came since the last rebuild or start-up).
bool xHavok_IsStepping();

/// One step of the world by the frame's time, while the world steps.
void xHavok_UpdateSimWorld(float dt);
/// Throws the world away for an empty one of the same making; stepping waits for the next
/// visibility check. The scene exit calls it once the scene's objects have gone.
void xHavok_DeleteAndCreate();

/// Reads the 16-byte physics header at the blob's start (tag, data size, collision filter, a word
/// never trusted). With a data size of 0 it returns the address 16 bytes in and leaves both outputs
/// alone; otherwise it stores the collision filter, checks the physics data that follows the header
/// (Source/Engine/Physics/PhysicsData.h; bad data is reported as no physics data), stores a null
/// container and returns the address after the data. The caller has checked that the data lies
/// inside the blob.
const void* xHavok_LoadPhysicsData(const void* blob, const hkRootLevelContainer** container, int* collFilter);
