#include "Engine/Game/zDecal.h"

namespace {

zDecal* gDecalEmitters[zDecal::kMaxEmitters];
int gDecalEmitterCount = 0;

} // namespace

bool zDecal::Register(zDecal* emitter) {
    if (!emitter || gDecalEmitterCount >= kMaxEmitters) return false;
    gDecalEmitters[gDecalEmitterCount++] = emitter;
    return true;
}

zDecal* zDecal::Find(uint64_t emitterId) {
    if (emitterId == 0) return nullptr;
    for (int i = 0; i < gDecalEmitterCount; ++i)
        if (gDecalEmitters[i]->id == emitterId) return gDecalEmitters[i];
    return nullptr;
}

void zDecal::Reset() { gDecalEmitterCount = 0; }

void zDecal::setowner(const void* newOwner) { owner = newOwner; }

void zDecal::emit(const xMat4x3& matrix) { emit(matrix, nullptr); }

void zDecal::emit(const xMat4x3& matrix, World::xOGModel* model) {
    lastMatrix = matrix;
    lastModel = model;
    ++emitCount;
}
