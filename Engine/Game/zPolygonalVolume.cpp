/*
 * Turns a record's big-endian outline into a native vertical prism and tests points and segments
 * against it. Create makes the object, Init ties it to its record and allocates the vertex array,
 * and Setup reads the height and has Reset fill the array, so the tests mean something only after
 * Setup. Reset and reload events come in through the wrapper and rebuild the same fields. The
 * segment test rests on PlaneHit, which in turn rests on the point test.
 */
#include "Engine/Game/zPolygonalVolume.h"

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zEntEvent.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/World/EntityManager.h"

namespace {

// Normals shorter than this (squared) are used as they stand.
constexpr float kPolyNormalTinySq = 1e-10f;
// A segment must run at least this far along a plane's normal to cross it.
constexpr float kPolyPlaneMinDenom = 0.00001f;

// The record's vertices are big-endian floats, three a vertex, at whatever alignment the blob gives.
const BE<float>* PolyRecordVertices(const Zozu::zPolygonalVolumeAsset* record) {
    return reinterpret_cast<const BE<float>*>(record->Bounds.Points.data.Get());
}

// Coordinates lie as x, y, z for each vertex: the y of vertex 2 is float 3 * 2 + 1 = 7.
float PolyRecordCoord(const BE<float>* vertices, int index, int axis) { return vertices[3 * index + axis].Get(); }

} // namespace

World::Entity* Zozu::zPolygonalVolumeAsset::Create(World::EntityHandleBase* handle, zPolygonalVolumeAsset* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    // An outline without vertices has no floor to take.
    if (asset->Bounds.Points.count.Get() == 0)
        return static_cast<World::Entity*>(World::RefuseCreate(handle, "the polygonal volume has no vertices"));
    zPolygonalVolume* volume = World::xOGEntityNew<zPolygonalVolume>(handle);
    if (!volume) return nullptr;
    // Init allocates only while this pointer is null, so it has to be cleared before that call.
    volume->vertices = nullptr;
    volume->Init(asset);
    return volume;
}

void zPolygonalVolume::Init(Zozu::zPolygonalVolumeAsset* record) {
    xBaseInit(this, &record->base);
    asset = record;
    vertexCount = static_cast<int>(record->Bounds.Points.count.Get());
    if (!vertices) AllocateVertices(static_cast<uint32_t>(vertexCount));
    eventFunc = zPolygonalVolumeEventWrapper;
}

// Points the volume at a new, unfilled array. A failure leaves a null pointer and a zero count,
// which Reset and the tests check before they touch a vertex.
bool zPolygonalVolume::AllocateVertices(uint32_t count) {
    vertices = static_cast<xVec3*>(xMemAlloc(Memory::GlobalHeapMain, count * sizeof(xVec3), 0, eMemMgrTag_Volume));
    if (!vertices) {
        OSReport("polygonal volume %016llX: no room for %u vertices\n", static_cast<unsigned long long>(id), count);
        vertexCount = 0;
    }
    return vertices != nullptr;
}

void zPolygonalVolume::Setup() {
    // The height has to be in place before Reset, which derives the upper bound from it.
    height = asset->Height.Get();
    Reset();
}

void zPolygonalVolume::Reset() {
    if (!asset || !vertices || vertexCount <= 0) return;
    const BE<float>* source = PolyRecordVertices(asset);
    // Floor and bounds start from vertex 0, not from zero. Since lower and upper begin equal, no
    // later coordinate can be both below one and above the other, which is why the else branches
    // suffice.
    minY = PolyRecordCoord(source, 0, 1);
    upper.x = lower.x = PolyRecordCoord(source, 0, 0);
    upper.z = lower.z = PolyRecordCoord(source, 0, 2);
    for (int i = 0; i < vertexCount; ++i) {
        const float x = PolyRecordCoord(source, i, 0), y = PolyRecordCoord(source, i, 1), z = PolyRecordCoord(source, i, 2);
        vertices[i].x = x;
        vertices[i].z = z;
        if (y < minY) minY = y;
        if (x < lower.x) lower.x = x;
        else if (x > upper.x) upper.x = x;
        if (z < lower.z) lower.z = z;
        else if (z > upper.z) upper.z = z;
    }
    // The floor is known only once all vertices have been read, so flattening takes a second pass.
    // Vertex heights 3, 1 and 2 all become 1, and with a height of 5 the top is at 6.
    for (int i = 0; i < vertexCount; ++i) vertices[i].y = minY;
    lower.y = minY;
    upper.y = minY + height;
}

void zPolygonalVolume::DebugReset() {
    const World::EntityManager* manager = World::GetEntityManager();
    auto* record = manager ? static_cast<Zozu::zPolygonalVolumeAsset*>(manager->FindRecord(id, typeID, sizeof(Zozu::zPolygonalVolumeAsset))) : nullptr;
    if (!record) return;
    const uint32_t count = record->Bounds.Points.count.Get();
    if (count == 0) {
        OSReport("polygonal volume %016llX: the reloaded record has no vertices; the old outline stays\n", static_cast<unsigned long long>(id));
        return;
    }
    // The array is replaced only when the outline grows: going from 6 vertices to 4 keeps the old
    // one. Record, count and height are then set before Reset, which reads all three.
    if (count > static_cast<uint32_t>(vertexCount) && !AllocateVertices(count)) return;
    asset = record;
    vertexCount = static_cast<int>(count);
    height = record->Height.Get();
    Reset();
}

void zPolygonalVolume::HandleEvent(xBase*, unsigned int event, Zozu::EventAny*) {
    if (event == kEventDebugReset) DebugReset();
    else if (event == kEventReset) Reset();
}

void zPolygonalVolumeEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    // The cast needs the receiver to be a volume, which holds because Init installs this callback
    // on volumes.
    static_cast<zPolygonalVolume*>(to)->HandleEvent(from, event, params);
}

// Counts the outline edges at or beyond the point in +X; an odd number means inside. In a square
// from 0 to 4, a point at x = 1, z = 2 meets only the edge at x = 4 and is inside, while x = -1
// meets two and is outside.
bool zPolygonalVolume::IsPointInVolume(const xVec3* p) const {
    if (!vertices || vertexCount <= 0) return false;
    if (p->y < minY || p->y > minY + height) return false;
    bool inside = false;
    for (int i = 0, j = vertexCount - 1; i < vertexCount; j = i++) {
        const xVec3& a = vertices[i];
        const xVec3& b = vertices[j];
        // One end of the z range is open, so a vertex shared by two edges is not counted twice.
        // Edges of constant z never pass, which keeps the division below from having a zero
        // divisor.
        if ((a.z <= p->z && p->z < b.z) || (b.z <= p->z && p->z < a.z)) {
            const float x = (p->z - a.z) * (b.x - a.x) / (b.z - a.z) + a.x;
            if (p->x <= x) inside = !inside;
        }
    }
    return inside;
}

// A plane counts only for a segment that runs along its normal.
bool zPolygonalVolume::PlaneHit(const xVec3& s, const xVec3& e, const xVec3& onPlane, const xVec3& normal) const {
    const xVec3 d = xVec3Difference(e, s);
    const float denom = xVec3Dot(normal, d);
    if (denom < kPolyPlaneMinDenom) return false;
    // The share of the segment covered when it reaches the plane: from y = -2 to y = 6 with a
    // floor at 0, t = 2 / 8 = 0.25. Outside 0 to 1 the plane lies beyond an end.
    const float t = xVec3Dot(normal, xVec3Difference(onPlane, s)) / denom;
    if (t < 0.0f || t > 1.0f) return false;
    const xVec3 hit = xVec3Sum(s, xVec3Scaled(d, t));
    // The plane is endless, so the crossing point must also lie in the prism.
    return IsPointInVolume(&hit);
}

bool zPolygonalVolume::RayHitsVolume(const xVec3& s, const xVec3& e, bool& inside) const {
    inside = false;
    if (!vertices || vertexCount <= 0) return false;
    const float top = minY + height;
    if (s.y > top && e.y > top) return false;
    if (s.y < minY && e.y < minY) return false;
    // The end is tested before the start because only it sets `inside`. A segment that starts in
    // the prism and leaves it still hits, with `inside` false.
    if (IsPointInVolume(&e)) {
        inside = true;
        return true;
    }
    if (IsPointInVolume(&s)) return true;
    const xVec3 up{0.0f, 1.0f, 0.0f};
    // The floor plane is skipped when both ends lie strictly on one side of it; the ceiling below
    // is treated alike.
    if (!((s.y > minY && e.y > minY) || (s.y < minY && e.y < minY)) && PlaneHit(s, e, vertices[0], up)) return true;
    const xVec3 ceiling{vertices[0].x, vertices[0].y + height, vertices[0].z};
    if (!((s.y > top && e.y > top) || (s.y < top && e.y < top)) && PlaneHit(s, e, ceiling, up)) return true;
    for (int i = 0, j = vertexCount - 1; i < vertexCount; j = i++) {
        const xVec3 d = xVec3Difference(vertices[i], vertices[j]);
        // A horizontal vector at right angles to the edge: an edge of (4, 0, 0) gives (0, 0, -4),
        // scaled to (0, 0, -1).
        xVec3 m{d.z, 0.0f, -d.x};
        // Two equal vertices give a zero normal; leaving it unscaled avoids dividing by zero, and
        // PlaneHit then rejects it for its zero denominator.
        if (m.length2() >= kPolyNormalTinySq) m = xVec3Scaled(m, 1.0f / m.length());
        if (PlaneHit(s, e, vertices[i], m)) return true;
    }
    return false;
}
