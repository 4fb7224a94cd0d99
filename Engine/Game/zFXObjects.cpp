/*
 * Owns the scene's object pool and the registry of emitting instances. SceneEnter must succeed
 * before anything can register; without its tables, registration returns 0 and the frame update
 * does nothing. Each frame the instances run first, refreshing their shared generator records and
 * emitting, and the live objects are then updated one by one. Live entries stay packed at the
 * front of sObjectPool, and a death swaps the last live entry into the gap. SceneExit releases the
 * models before it drops the tables.
 */
#include "Engine/Game/zFXObjects.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/NumberPool.h"
#include "Engine/Game/zFXObjectSystem.h"
#include "Engine/Game/zFXObjectSystemInstance.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zGradientCurve.h"
#include "Engine/Game/zScene.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/World/xOGModel.h"

#include <algorithm>
#include <cstring>

namespace FX {
namespace Objects {

namespace Local {

object_instance* sObjects = nullptr;
// Holds pointers into sObjects in changing order: deaths swap entries here while the records
// themselves stay put.
object_instance* sObjectPool[kMaxObjects] = {};
int sLiveCount = 0;
SystemInstance** sRegistry = nullptr;
generator_data* sGenerators = nullptr;
NumberPool sNumberPool;

namespace {
// The live counts last traced, per instance number.
int16_t gObjectsTracedAlive[kMaxInstances + 1] = {};

// A channel clamped to [0, 1] in 1/255 steps; one that is no number packs as 0.
uint8_t ObjectsChannelByte(float v) { return v >= 1.0f ? 255 : v > 0.0f ? static_cast<uint8_t>(255.0f * v) : 0; }
} // namespace

// The curve value is not clamped, so results may pass a or b. With a = 2, b = 6 and a curve value
// of 0.25 the result is 3.
float Evaluate(const GradientCurve::zGradientCurve* curve, float t, float a, float b) {
    const float v = curve ? curve->Evaluate(t) : t;
    return a + v * (b - a);
}

// Halfway from 0 to 1 a channel gives 127.5, truncated to 127 (0x7F). Full white packs as
// 0xFFFFFF01.
uint32_t EvaluateColor(const GradientCurve::zGradientCurve* curve, float t, const xVec3& a, const xVec3& b) {
    const float v = curve ? curve->Evaluate(t) : t;
    // Channels beyond [0, 1] (curve values above 1, offsets past the range) are clamped before packing.
    return static_cast<uint32_t>(ObjectsChannelByte(a.x + v * (b.x - a.x))) << 24 | static_cast<uint32_t>(ObjectsChannelByte(a.y + v * (b.y - a.y))) << 16 |
           static_cast<uint32_t>(ObjectsChannelByte(a.z + v * (b.z - a.z))) << 8 | 1u;
}

} // namespace Local

using namespace Local;

namespace {

// Prints a count only when it differs from the last one traced, so steady instances add no output.
void ObjectsTraceLiveCounts() {
    if (!Host::TraceOn(Host::Trace::Fx) || !sGenerators) return;
    for (uint32_t n = 1; n <= kMaxInstances; ++n) {
        const int16_t alive = sGenerators[n].mObjectsAlive;
        if (alive == gObjectsTracedAlive[n]) continue;
        gObjectsTracedAlive[n] = alive;
        Host::TracePrint(Host::Trace::Fx, "fx objects %u alive=%d", n, alive);
    }
}

} // namespace

bool SceneEnter() {
    sLiveCount = 0;
    obj_activities_used = 0;
    std::memset(gObjectsTracedAlive, 0, sizeof gObjectsTracedAlive);
    auto* store = static_cast<uint32_t*>(xMemAlloc(Memory::GlobalHeapMain, kMaxInstances * sizeof(uint32_t), 0, eMemMgrTag_Particle));
    sRegistry = static_cast<SystemInstance**>(xMemAlloc(Memory::GlobalHeapMain, (kMaxInstances + 1) * sizeof(SystemInstance*), 0, eMemMgrTag_ObjectGenerator));
    sObjects = static_cast<object_instance*>(xMemAlloc(Memory::GlobalHeapMain, kMaxObjects * sizeof(object_instance), 0, eMemMgrTag_ObjectGenerator));
    sGenerators = static_cast<generator_data*>(xMemAlloc(Memory::GlobalHeapMain, (kMaxInstances + 1) * sizeof(generator_data), 0, eMemMgrTag_ObjectGenerator));
    // One failed allocation disables the whole kind: the tables are nulled together, so the null
    // checks elsewhere need to test only the table they use.
    if (!store || !sRegistry || !sObjects || !sGenerators) {
        OSReport("FX::Objects: no memory for the object pool; object systems emit nothing in this scene\n");
        sRegistry = nullptr;
        sObjects = nullptr;
        sGenerators = nullptr;
        sNumberPool.Clear();
        return false;
    }
    std::memset(sRegistry, 0, (kMaxInstances + 1) * sizeof(SystemInstance*));
    std::memset(sGenerators, 0, (kMaxInstances + 1) * sizeof(generator_data));
    sNumberPool.Setup(store, kMaxInstances);
    // Every pool entry gets its own record; later swaps keep that one-to-one pairing, so no record
    // is handed out twice.
    for (int i = 0; i < kMaxObjects; ++i) sObjectPool[i] = &sObjects[i];
    return true;
}

void SceneExit() {
    // Entries past sLiveCount are not live and are not visited. This has to run while the pool
    // still points at the records.
    for (int i = 0; i < sLiveCount; ++i)
        if (sObjectPool[i]->ogModel) sObjectPool[i]->ogModel->DeferDestroy();
    sLiveCount = 0;
    EmitVolumesSceneExit();
    if (zScene* scene = globals.sceneCur)
        zSceneForEachOfType(scene, zFXObjectSystem::kTypeIndex, [](xBase* object) {
            if (zFXObjectSystem* system = zFXObjectSystem::Of(object)) system->mLocator.activity = nullptr;
        });
    sNumberPool.Clear();
    sRegistry = nullptr;
    sObjects = nullptr;
    sGenerators = nullptr;
    for (object_instance*& entry : sObjectPool) entry = nullptr;
}

void Update(float dt) {
    if (!sRegistry) return;
    // Numbers start at 1, because 0 means no instance. The direction and parent movement written
    // here are this frame's when the object pass below runs.
    for (uint32_t n = 1; n <= kMaxInstances; ++n)
        if (SystemInstance* instance = sRegistry[n]) instance->Update(dt);
    for (int pos = 0; pos < sLiveCount;) {
        // Passing a single record keeps the compaction in this loop: a result other than 1 means
        // it died.
        if (zFXObjectSystem::UpdateObject(&sObjectPool[pos], 1, dt) == 1) {
            ++pos;
            continue;
        }
        // The record died: its entry goes behind the live ones and the last live entry is visited next.
        std::swap(sObjectPool[pos], sObjectPool[sLiveCount - 1]);
        --sLiveCount;
    }
    ObjectsTraceLiveCounts();
}

// The registry keeps a plain pointer, so the instance must stay at the same address until it is
// unregistered.
uint32_t RegisterInstance(SystemInstance& instance) {
    if (!sRegistry) return 0;
    const uint32_t number = sNumberPool.Draw();
    if (number == 0) {
        sNumberPool.GiveBack(0);
        return 0;
    }
    sRegistry[number] = &instance;
    instance.mPoolIdx = number;
    return number;
}

void UnregisterInstance(SystemInstance& instance) {
    if (instance.mPoolIdx == 0) return;
    // The slot is cleared only if it still holds this instance, so an entry belonging to another
    // one survives. After SceneExit there is no registry and this step is skipped.
    if (sRegistry && instance.mPoolIdx <= kMaxInstances && sRegistry[instance.mPoolIdx] == &instance) sRegistry[instance.mPoolIdx] = nullptr;
    sNumberPool.GiveBack(instance.mPoolIdx);
    instance.mPoolIdx = 0;
}

generator_data* GeneratorOf(uint32_t number) {
    if (!sGenerators || number == 0 || number > kMaxInstances) return nullptr;
    return &sGenerators[number];
}

int LiveObjects() { return sLiveCount; }

// With 5 live objects, removing position 1 moves entry 4 there and leaves 4 live. A caller walking
// the pool must therefore visit the same position again. The instance's mObjectsAlive is not
// changed here; KillAll resets it itself.
void RemoveObjectAt(int pos) {
    if (pos < 0 || pos >= sLiveCount) return;
    object_instance* dead = sObjectPool[pos];
    if (dead->ogModel) dead->ogModel->DeferDestroy();
    // The record stays in the pool for reuse and must not keep a pointer to the destroyed model.
    dead->ogModel = nullptr;
    std::swap(sObjectPool[pos], sObjectPool[sLiveCount - 1]);
    --sLiveCount;
}

} // namespace Objects
} // namespace FX
