#pragma once
// The game's physics glue, as the game frame steps the physics world and collision meshes load
// their physics data.

#include "Engine/Core/x/xVec3.h"

struct hkRootLevelContainer;

/// Sets the physics world's extent (fourth components 0).
void xHavok_SetWorldSize(const xVec4& min, const xVec4& max);
/// The extent last set; both corners 0 before any.
void xHavok_GetWorldSize(xVec4& min, xVec4& max);

/// A room or its group changed state: the physics world is to be stepped.
void xHavok_BSPVisibilityChecked();
/// Whether a room asked so since the last call; clears the request.
bool xHavok_TakeBSPVisibilityChecked();

/// One physics step of the frame time.
void xHavok_UpdateSimWorld(float dt);
/// Reads the 16-byte physics header at the blob's start (tag, data size, collision filter, a word
/// never trusted). With a data size of 0 it returns the address 16 bytes in and leaves both outputs
/// alone; otherwise it stores the collision filter, checks the physics data that follows the header
/// (Source/Engine/Physics/PhysicsData.h; bad data is reported as no physics data), stores a null
/// container and returns the address after the data. The caller has checked that the data lies
/// inside the blob.
const void* xHavok_LoadPhysicsData(const void* blob, const hkRootLevelContainer** container, int* collFilter);
