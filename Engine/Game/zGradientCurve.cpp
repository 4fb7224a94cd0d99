/*
 * Turns a stored curve into sorted keys and a table of samples, so that reading it at run time is
 * one array lookup. Create checks the record, takes one block for the object and both its arrays,
 * and has Build fill them. Build adds the start and end keys around the interior ones, then
 * samples EvaluateFull into the table that Evaluate reads. Find gives other code the finished
 * curve by its id.
 */
#include "Engine/Game/zGradientCurve.h"

#include "Engine/Core/x/xBase.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"
#include "Source/Engine/Memory/StackAllocator.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityManager.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace GradientCurve {

namespace {

constexpr uint32_t kGradientCurveType = Util::RTTID_IndexOfName("GradientCurve");
// Interior keys beyond any designer's curve: a count past it is a broken record, not a curve.
constexpr uint32_t kGradientCurveMaxInterior = 0x10000;

// Why the handle's record cannot be a curve; null when it can.
const char* GradientCurveFault(const World::EntityHandleBase* handle, const Zozu::GradientCurve* asset) {
    // The size check comes first because the later ones read the count and the key pointer from
    // the record itself.
    if (!World::xOGEntityRecordFits(handle, asset)) return "shorter than a gradient curve's record";
    if (asset->PointCount() > kGradientCurveMaxInterior) return "more interior keys than a curve holds";
    if (!World::BlobSpan::Of(handle).Holds(asset->points.data.Get(), asset->PointCount(), sizeof(Zozu::GradientCurvePoint)))
        return "its keys run past its blob";
    return nullptr;
}

// The stored byte is not checked here; a value without a case in EvaluateFull makes a segment that
// holds its starting value.
eInterpolationType EasingOf(uint8_t stored) { return static_cast<eInterpolationType>(stored); }

} // namespace

// Must cover everything Build takes from the allocator. Each array gets one extra alignment's
// worth of bytes for padding, and the 2 stands for the start and end keys: 3 interior keys need
// room for 5 points. Widening the count first keeps the sum from wrapping at 32 bits.
size_t zGradientCurve::BlockSize(uint32_t interiorCount) {
    return sizeof(zGradientCurve) + alignof(sCurvePoint) + (size_t{interiorCount} + 2) * sizeof(sCurvePoint) + alignof(float) +
           kCurveTableSize * sizeof(float);
}

void zGradientCurve::Build(const Zozu::GradientCurve& record, Memory::StackAllocator& rest) {
    xBaseInit(this, &record.base);
    const uint32_t interior = record.PointCount();
    numPoints = interior + 2;
    points = static_cast<sCurvePoint*>(rest.Alloc(numPoints * sizeof(sCurvePoint), alignof(sCurvePoint)));
    lookupTable = static_cast<float*>(rest.Alloc(kCurveTableSize * sizeof(float), alignof(float)));
    // This key's easing is never read, since a segment takes its easing from the key that ends it.
    points[0] = {0.0f, record.startVal.Get(), LINEAR};
    for (uint32_t k = 0; k < interior; ++k) {
        const Zozu::GradientCurvePoint& p = record.Point(k);
        points[k + 1] = {p.time.Get(), p.val.Get(), EasingOf(p.type)};
    }
    points[numPoints - 1] = {1.0f, record.endVal.Get(), EasingOf(record.endInterpType)};
    // Stable, so that keys of equal times keep their stored order: the later one ends the segment
    // that reaches their time.
    if (numPoints > 3) std::stable_sort(points + 1, points + numPoints - 1, [](const sCurvePoint& a, const sCurvePoint& b) { return a.time < b.time; });
    // Comes last because EvaluateFull needs the keys complete and in time order.
    for (int j = 0; j < kCurveTableSize; ++j) lookupTable[j] = EvaluateFull(static_cast<float>(j) / static_cast<float>(kCurveTableSize));
}

// Finds the first key after the start whose time is not below x, and eases from the key before it.
// With keys at 0, 0.5, 0.5 and 1, an x of 0.4 heads for the first key at 0.5, exactly 0.5 gives
// the second one's value, and 0.6 starts from that second key.
float zGradientCurve::EvaluateFull(float t) const {
    const float x = std::clamp(t, 0.0f, 1.0f);
    uint32_t k = 1;
    while (k < numPoints - 1 && points[k].time < x) ++k;
    // Of keys sharing x's time, the last one gives the value: a zero-length segment is a step.
    while (k < numPoints - 1 && points[k + 1].time == points[k].time && points[k].time == x) ++k;
    const sCurvePoint& prev = points[k - 1];
    const sCurvePoint& next = points[k];
    const float span = next.time - prev.time;
    // Also keeps the division below from dividing by zero.
    if (span == 0.0f) return next.val;
    const float u = (x - prev.time) / span;
    const float d = next.val - prev.val;
    switch (next.type) {
    case LINEAR:
        return prev.val + d * u;
    case EXPONENTIAL:
        return prev.val + d * u * u;
    // The cubic is steep at both ends and flat in the middle. From 2 to 6 at u = 0.25, w is -0.5
    // and the result 3.75, where LINEAR gives 3 and EXPONENTIAL 2.25.
    case SMOOTH: {
        const float w = 2.0f * u - 1.0f;
        return prev.val + d * (w * w * w + 1.0f) * 0.5f;
    }
    default:
        return prev.val;
    }
}

float zGradientCurve::Evaluate(float t) const {
    // Callers keep t inside [0, 1]; the index is held inside the table all the same, NaN included.
    const float scaled = static_cast<float>(kCurveTableSize - 1) * t;
    // NaN fails the comparison and takes entry 0, as negatives do; the upper limit is applied
    // before the cast, because converting a float too large for an int is undefined.
    const int index = scaled >= 0.0f ? static_cast<int>(std::min(scaled, static_cast<float>(kCurveTableSize - 1))) : 0;
    return lookupTable[index];
}

const zGradientCurve* zGradientCurve::Find(uint64_t id) {
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* handle = id && manager ? manager->FindHandle(id) : nullptr;
    // The type must match before the cast below, as an id can name an entity of another class.
    if (!handle || handle->typeID != kGradientCurveType) return nullptr;
    return static_cast<const zGradientCurve*>(handle->entity);
}

} // namespace GradientCurve

World::Entity* Zozu::GradientCurve::Create(World::EntityHandleBase* handle, GradientCurve* asset) {
    using ::GradientCurve::zGradientCurve;
    if (const char* fault = ::GradientCurve::GradientCurveFault(handle, asset)) return static_cast<World::Entity*>(World::RefuseCreate(handle, "%s", fault));
    const size_t bytes = zGradientCurve::BlockSize(asset->PointCount());
    void* block = Memory::AllocGlobalHeap(bytes, Memory::GlobalHeapMain, alignof(zGradientCurve), eMemMgrTag_EntityMisc, false);
    if (!block) return static_cast<World::Entity*>(World::xOGEntityOutOfMemory(handle, static_cast<unsigned long>(bytes)));
    // Clears the object alone; Build writes every key and table entry after it.
    std::memset(block, 0, sizeof(zGradientCurve));
    auto* curve = new (block) zGradientCurve();
    curve->handle = handle;
    curve->typeID = handle->typeID;
    // Hands Build the rest of the block, just past the object.
    Memory::StackAllocator rest(static_cast<unsigned char*>(block) + sizeof(zGradientCurve), bytes - sizeof(zGradientCurve));
    curve->Build(*asset, rest);
    return curve;
}
