/*
 * Builds one occlusion geometry from the quads of all the scene's sound masks and owns it until
 * the scene exit. The set-up walks the masks twice through ForEachMaskQuad: once to count, because
 * the kit wants its capacity up front, and once to add the polygons. The single pointer
 * FmodGeometry is null whenever there is no geometry.
 */
#include "Engine/Game/zSoundMaskGeometry.h"

#include "Engine/Core/x/xST.h"
#include "Engine/Game/zSoundMask.h"
#include "Engine/Game/zSoundModule.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Platform/Sound/Geometry.h"
#include "Platform/Sound/System.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Shared/ByteOrder.h"

namespace {

FMOD::Geometry* FmodGeometry = nullptr;
constexpr int kMaskQuadVertices = 4;
constexpr uint32_t kMaskVertexBytes = 12;

// Calls `visit(polygon, vertices)` for every quad of every mask of the scene whose vertices lie in its
// blob; a polygon of fewer than four vertices, or whose vertices run past the blob, is skipped (reported
// when `report`).
template <typename Visit>
void ForEachMaskQuad(bool report, Visit visit) {
    const int masks = xSTAssetCountByType(zSoundMask::kTypeIndex);
    for (int m = 0; m < masks; ++m) {
        World::EntityHandleBase* handle = xSTFindHandleByType(zSoundMask::kTypeIndex, m);
        unsigned int size = 0;
        const auto* mask = static_cast<const Zozu::zSoundMaskAsset*>(xSTFindAssetByType(zSoundMask::kTypeIndex, m, &size));
        // The size is tested before any field is read, so a record too short to hold the structure
        // is passed over.
        if (!handle || !mask || size < sizeof(Zozu::zSoundMaskAsset)) continue;
        const World::BlobSpan blob = World::BlobSpan::Of(handle);
        const auto* polygons = reinterpret_cast<const Zozu::zSoundMaskAsset::PolygonMask*>(mask->polygons.data.Get());
        const uint32_t count = mask->polygons.count.Get();
        // The whole polygon array must lie inside the blob before its entries are read; otherwise
        // the mask is skipped without a report.
        if (!blob.Holds(polygons, count, sizeof(Zozu::zSoundMaskAsset::PolygonMask))) continue;
        for (uint32_t p = 0; p < count; ++p) {
            const Zozu::zSoundMaskAsset::PolygonMask& polygon = polygons[p];
            const uint32_t vertices = polygon.vertices.count.Get();
            const unsigned char* data = polygon.vertices.data.Get();
            // Only the first four vertices are checked and used, so a polygon listing six still
            // becomes one quad.
            if (vertices < static_cast<uint32_t>(kMaskQuadVertices) || !blob.Holds(data, kMaskQuadVertices, kMaskVertexBytes)) {
                if (report)
                    OSReport("sound mask 0x%016llX: polygon %u has %u vertices %s; it is skipped\n",
                             static_cast<unsigned long long>(mask->base.id.Get()), p, vertices,
                             vertices < static_cast<uint32_t>(kMaskQuadVertices) ? "where four are needed" : "outside its blob");
                continue;
            }
            visit(polygon, data);
        }
    }
}

} // namespace

void zSoundMaskGeometry_SceneSetup() {
    // Releases any geometry left from an earlier set-up, so that the pointer is never overwritten
    // while it still owns one.
    zSoundMaskGeometry_SceneExit();
    if (xSTAssetCountByType(zSoundMask::kTypeIndex) <= 0) return;
    int quads = 0;
    // This pass alone reports, so each bad polygon is logged once. Both passes apply the same
    // tests, so the count matches what is added later.
    ForEachMaskQuad(true, [&](const Zozu::zSoundMaskAsset::PolygonMask&, const unsigned char*) { ++quads; });
    FMOD::System* system = zGetFMODSystem();
    // Three quads ask for room for 4 polygons and 16 vertices; a scene whose masks have no usable
    // quad still asks for one polygon.
    const int maxPolygons = 1 + quads;
    const int maxVertices = kMaskQuadVertices * maxPolygons;
    if (!system || system->createGeometry(maxPolygons, maxVertices, &FmodGeometry) != FMOD_OK || !FmodGeometry) {
        // A failed call may leave the pointer in any state, so it is cleared and later calls see
        // no geometry.
        FmodGeometry = nullptr;
        OSReport("sound masks: no occlusion geometry for %d polygons; sounds are not occluded\n", maxPolygons);
        return;
    }
    Host::TracePrint(Host::Trace::Sound, "sound geometry polys=%d verts=%d", maxPolygons, maxVertices);
    ForEachMaskQuad(false, [](const Zozu::zSoundMaskAsset::PolygonMask& polygon, const unsigned char* data) {
        // Vertices are 12 bytes apart, three big-endian floats each: vertex 2 has x at byte 24, y
        // at 28 and z at 32.
        FMOD_VECTOR quad[kMaskQuadVertices];
        for (int v = 0; v < kMaskQuadVertices; ++v)
            quad[v] = FMOD_VECTOR{Shared::LoadBE<float>(data + v * kMaskVertexBytes), Shared::LoadBE<float>(data + v * kMaskVertexBytes + 4),
                                  Shared::LoadBE<float>(data + v * kMaskVertexBytes + 8)};
        int index = -1;
        if (FmodGeometry->addPolygon(polygon.directOcclusion.Get(), polygon.reverbOcclusion.Get(), true, kMaskQuadVertices, quad, &index) == FMOD_OK)
            Host::TracePrint(Host::Trace::Sound, "sound polygon %d", index);
    });
    // Switched on only after all quads are in.
    FmodGeometry->setActive(true);
}

// Harmless when repeated, since the pointer is cleared each time. The module's Shutdown calls it
// while the kit still exists.
void zSoundMaskGeometry_SceneExit() {
    if (FmodGeometry && zGetFMODSystem()) FmodGeometry->release(); // else the kit has gone, and its memory with it
    FmodGeometry = nullptr;
}

FMOD::Geometry* zSoundMaskGeometry_Get() { return FmodGeometry; }
