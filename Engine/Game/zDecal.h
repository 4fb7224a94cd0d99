#pragma once
// A decal emitter: the generator that leaves marks on the level or on a model.
// Waits for Effects: decals are not drawn; an emitter counts and keeps the placements it is asked for.

#include "Engine/Core/x/xMat.h"

#include <cstdint>

namespace World {
class xOGModel;
}

class zDecal {
public:
    static constexpr int kMaxEmitters = 32;

    /// Makes the emitter findable by its id; false when the table is full.
    static bool Register(zDecal* emitter);
    /// The emitter of that id, or null.
    static zDecal* Find(uint64_t id);
    /// Forgets every emitter (scene change).
    static void Reset();

    /// A new owner; its emit timer starts again.
    void setowner(const void* newOwner);
    /// A decal on the level at `matrix`.
    void emit(const xMat4x3& matrix);
    /// A decal on `model` at `matrix`.
    void emit(const xMat4x3& matrix, World::xOGModel* model);

    uint64_t id = 0;
    const void* owner = nullptr;
    int emitCount = 0;
    xMat4x3 lastMatrix{};
    World::xOGModel* lastModel = nullptr;
};
