#pragma once
// Camera-facing geometry of ropes and strings, built anew every frame in the update-frame memory
// from an immediate-model prototype and shown in the primary scene for that frame only.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Schema/ImmediateVertex.h"

#include <cstdint>

namespace World {
class ImmediatePrototypeEntity;
}

/// The immediate-model prototype named `name`; null when there is none or the entity found is no
/// immediate model.
World::ImmediatePrototypeEntity* zVyrnFindImmPrototype(const char* name);
/// The same by the name's hash.
World::ImmediatePrototypeEntity* zVyrnFindImmPrototypeByHash(uint32_t nameHash);

/// The right axis of viewport 0's camera, which ropes face their quads with; false without a camera.
bool zVyrnCameraRight(xVec3& right);
/// The up axis of viewport 0's camera; false without a camera.
bool zVyrnCameraUp(xVec3& up);

/// Queues the vertices as triangles (`triangleStrip` false, `indices` three per triangle) or as one
/// strip in vertex order (`indices` ignored) for this frame; nothing when the prototype has no
/// geometry of this vertex kind or the frame memory runs out.
void zVyrnDrawImmediate(World::ImmediatePrototypeEntity* proto, const Zozu::ImmediateVertex* verts, int vertexCount, const uint16_t* indices,
                        int indexCount, bool triangleStrip);
