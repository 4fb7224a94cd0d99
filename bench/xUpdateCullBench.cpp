// Update culling's frame cost: one 5 % round-robin step over a level's entities, each measured from
// the active viewport's camera.

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xUpdateCull.h"
#include "Engine/Game/zViewport.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Entities on a line, one unit apart; the id is the place.
bool PlaceOnLine(const xBase* ent, xVec3* out) {
    *out = {static_cast<float>(ent->id), 0.0f, 0.0f};
    return true;
}

void BM_UpdateCullFrame(benchmark::State& state) {
    // The benchmark library may call this function several times, for each argument and while it
    // settles the iteration count; the allocator is set up only on the first.
    static bool started = false;
    if (!started) {
        xMemInitAllocList();
        started = true;
    }
    const int count = static_cast<int>(state.range(0));
    // Sized once and never grown, so the pointers kept in ents stay valid.
    std::vector<xBase> objects(static_cast<size_t>(count));
    std::vector<xBase*> ents;
    for (int i = 0; i < count; ++i) {
        objects[static_cast<size_t>(i)].id = static_cast<uint64_t>(i);
        ents.push_back(&objects[static_cast<size_t>(i)]);
    }
    static const xUpdateCullEntityAccess access{PlaceOnLine, PlaceOnLine, nullptr, nullptr, nullptr};
    xUpdateCull_SetEntityAccess(&access);
    zCam camera;
    // The camera stands at the middle of the line: x = 1000 for 2,000 entities.
    camera.camGroup.mat.pos = {static_cast<float>(count) / 2.0f, 0.0f, 0.0f};
    const zViewport saved = zViewportNS::viewports[0];
    zViewportNS::viewports[0] = {&camera, true};

    const int level = xMemPushBase();
    xUpdateCullMgr* m = xUpdateCull_Init(ents.data(), count, nullptr, 0);
    // 4900 is 70 squared. With 2,000 entities, those with ids from about 930 to 1070 lie within
    // that distance of the camera.
    for (xBase* e : ents) xUpdateCull_SetCB(m, e, xUpdateCull_DistanceSquaredCB, xUpdateCull_DistanceData(4900.0f));
    for (auto _ : state) {
        xUpdateCull_Update(m, 5);
        benchmark::DoNotOptimize(m->entActive);
    }
    // Five per cent of the entities count as one step's items: 10 of 200, 100 of 2,000, and at
    // least 1.
    state.SetItemsProcessed(state.iterations() * (count / 20 > 0 ? count / 20 : 1));
    // The manager was made after the push, so it must not be used from here on.
    xMemPopBase(level);
    zViewportNS::viewports[0] = saved;
    xUpdateCull_SetEntityAccess(nullptr);
}
BENCHMARK(BM_UpdateCullFrame)->Arg(200)->Arg(2000);

} // namespace
