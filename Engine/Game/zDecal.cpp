/*
 * Keeps a table of decal emitters that can be looked up by id, and turns requests for a mark into
 * calls on the decal store no faster than each emitter's rate allows. init copies the record into
 * an emission context once, with its curve as native floats, so a request needs no more decoding
 * than the rate. Both emit overloads go through Ready, which looks up the entity to draw and runs
 * the timer. Create enters an emitter in the table, Deactivate takes it out and Reset empties the
 * whole table.
 */
#include "Engine/Game/zDecal.h"

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zRecordCheck.h"
#include "Engine/Schema/EventAny.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"
#include "Platform/Console/Memory/EngineAddress.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"
#include "Source/Engine/World/xOGModel.h"

#include <limits>

namespace {

zDecal* gDecalEmitters[zDecal::kMaxEmitters];
int gDecalEmitterCount = 0;

constexpr unsigned int kDecalEventDebugReset = 0x389E01C0;
constexpr uint32_t kDecalBaseType = 54;
constexpr int kDecalCurveChannels = 6;
constexpr int kDecalEmitTargets = 0x46;

} // namespace

World::Entity* Zozu::Decal::Create(World::EntityHandleBase* handle, Decal* record) {
    zDecal* emitter = static_cast<zDecal*>(
        World::xOGEntityCreate<zDecal>(handle, record, World::xOGEntityRecordFits(handle, record), "the decal record is short"));
    if (emitter && !zDecal::Register(emitter)) OSReport("decal 0x%016llX: the table of emitters is full; nothing can find it\n", static_cast<unsigned long long>(emitter->id));
    return emitter;
}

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

// Only the count is cleared. The old pointers beyond it are not read again, and an emitter
// deactivated later finds no entry of its own to remove.
void zDecal::Reset() { gDecalEmitterCount = 0; }

uint32_t zDecal::OwnerId(const void* owner) {
    if (!owner) return 0;
    if (Console::RegionContains(owner)) return Console::EngineAddressOf(owner);
    const auto a = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(owner));
    // Both halves of the address go into the id: 0x00007FF612345678 gives 0x12345678 ^ 0x00007FF6
    // = 0x1234298E. A fold of 0 becomes 1, because 0 is the answer for no owner.
    const uint32_t folded = static_cast<uint32_t>(a ^ (a >> 32));
    return folded ? folded : 1u;
}

void zDecal::Deactivate() {
    for (int i = 0; i < gDecalEmitterCount; ++i) {
        if (gDecalEmitters[i] != this) continue;
        // The last entry fills the gap, so the table stays dense but loses its order; Find does
        // not depend on order.
        gDecalEmitters[i] = gDecalEmitters[--gDecalEmitterCount];
        break;
    }
    World::xOGEntity::Deactivate();
}

void zDecal::init(const Zozu::Decal* record) {
    asset = record;
    xBaseInit(this, handle);
    eventFunc = &zDecal::EventCB;
    baseType = kDecalBaseType;
    // A fresh context also drops the resolved entity, so Ready looks it up again at the next
    // request.
    emitInfo = xDecal::emit_context{};
    const float life = record->life.Get(), range = record->range.Get();
    emitInfo.flags = xDecal::DECAL_FLAG_CURVE_COLOR | xDecal::DECAL_FLAG_CURVE_SCALE | (life <= 0.0f ? xDecal::DECAL_FLAG_NO_AGE : 0);
    emitInfo.owner = kOwnerFoot;
    emitInfo.life = life <= 0.0f ? 1.0f : life;
    emitInfo.max_dist = range <= 0.0f ? 5.0f : range;
    emitInfo.uv[0] = {0.0f, 0.0f};
    emitInfo.uv[1] = {1.0f, 1.0f};
    emitInfo.size = {record->width.Get(), record->height.Get()};
    emitInfo.animRows = record->animRows.Get();
    emitInfo.animCols = record->animCols.Get();
    emitInfo.fps = record->fps.Get();
    emitInfo.animTime = record->animTime.Get();
    emitInfo.randomStart = record->randomStart != 0;
    const uint32_t nodes = record->curveNodes.count.Get();
    curveNodes = nullptr;
    if (nodes == 0) return;
    // The fix-up has checked that the nodes lie inside the record's blob.
    curveNodes = static_cast<float*>(xMemAlloc(Memory::GlobalHeapMain, nodes * sizeof(Zozu::Decal::CurveNode), 0, eMemMgrTag_Decal));
    if (!curveNodes) {
        OSReport("decal 0x%016llX: no memory for its curve; its marks keep full colour\n", static_cast<unsigned long long>(id));
        return;
    }
    const auto* src = reinterpret_cast<const Zozu::Decal::CurveNode*>(record->curveNodes.data.Get());
    for (uint32_t i = 0; i < nodes; ++i) {
        // Each node takes seven floats, its time and then six channel values, so node 2 starts at
        // float 14.
        float* out = curveNodes + i * (kDecalCurveChannels + 1);
        out[0] = src[i].time.Get();
        for (int c = 0; c < kDecalCurveChannels; ++c) out[c + 1] = src[i].values[c].Get();
    }
    curve.reset(kDecalCurveChannels, curveNodes, nodes);
    emitInfo.curve = &curve;
}

void zDecal::setowner(uint32_t ownerId) {
    emitInfo.owner = ownerId;
    // Clearing the timer also rearms an emitter without a rate, whose wait is otherwise infinite
    // after its first mark.
    nextEmit = 0.0f;
}

bool zDecal::Ready() {
    if (!emitInfo.entity && asset)
        emitInfo.entity = static_cast<World::ImmediatePrototypeEntity*>(
            zRecordEntity("decal", id, "entity", asset->entity.Get(), Util::RTTID_IndexOfName("ImmediateModel"), "immediate model"));
    nextEmit -= globals.update_dt;
    if (nextEmit > 0.0f) return false;
    const float rate = asset ? asset->emitRate.Get() : 0.0f;
    // The period is added to what is left, so lateness carries over: at 10 marks a second, a timer
    // of -0.02 becomes 0.08, not 0.1. Without a positive rate one emission passes and the wait is
    // then infinite.
    nextEmit += rate > 0.0f ? 1.0f / rate : std::numeric_limits<float>::infinity();
    ++emitCount;
    return true;
}

void zDecal::emit(const xMat4x3& matrix) {
    if (!Ready()) return;
    lastMatrix = matrix;
    lastModel = nullptr;
    xDecal::emit(emitInfo, matrix, kDecalEmitTargets);
}

void zDecal::emit(const xMat4x3& matrix, const World::xOGModel* model) {
    // A null model still uses up the limiter's turn and updates the noted placement, but leaves no
    // mark.
    if (!Ready()) return;
    lastMatrix = matrix;
    lastModel = model;
    if (model) xDecal::emit(emitInfo, matrix, model, reinterpret_cast<const xMat4x3*>(model->Mat), false, nullptr);
}

void zDecal::EventCB(xBase*, xBase* to, unsigned int event, Zozu::EventAny*) {
    if (event != kDecalEventDebugReset || !to) return;
    auto* self = static_cast<zDecal*>(to);
    const World::EntityManager* manager = World::GetEntityManager();
    if (const auto* record = manager ? static_cast<const Zozu::Decal*>(manager->FindAsset(self->id)) : nullptr) self->init(record);
}
