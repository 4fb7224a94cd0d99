/*
 * Keeps occlusion polygons in three pool blocks: the object, a polygon array and one vertex array
 * that the polygons share. Both arrays get their full size in createGeometry and never grow;
 * addPolygon appends to them, so a polygon is a run of vertices given by its first index and its
 * count. The getters copy stored values out, and release ends the life of all three blocks.
 */
#include "Platform/Sound/Geometry.h"

#include "Platform/Sound/KitObjects.h"
#include "Platform/Sound/System.h"

using namespace Sound;

namespace {

struct KitPolygon {
    int32_t firstVertex, vertexCount;
    float direct, reverb;
    bool doubleSided;
};

struct KitGeometry : FMOD::Geometry {
    int32_t maxPolygons, maxVertices, polygonCount, vertexCount;
    bool active;
    KitPolygon* polygons;
    FMOD_VECTOR* vertices;
};

// The downcast holds because createGeometry hands out KitGeometry objects, and Geometry's
// protected constructor keeps callers from making a plain one.
KitGeometry& Self(FMOD::Geometry* g) { return *static_cast<KitGeometry*>(g); }

} // namespace

FMOD_RESULT FMOD::System::createGeometry(int maxPolygons, int maxVertices, Geometry** geometry) {
    KIT_CALL("System::createGeometry");
    if (!geometry || maxPolygons <= 0 || maxVertices <= 0) return FMOD_ERR_INVALID_PARAM;
    *geometry = nullptr;
    // KitNew zeroes the block, so a new geometry starts inactive with no polygons or vertices.
    KitGeometry* made = KitNew<KitGeometry>(1);
    KitPolygon* polygons = made ? KitNew<KitPolygon>(uint32_t(maxPolygons)) : nullptr;
    FMOD_VECTOR* vertices = polygons ? KitNew<FMOD_VECTOR>(uint32_t(maxVertices)) : nullptr;
    // Each allocation is tried only if the one before it succeeded, so a null here covers all
    // three failures. Memory::free ignores null, which lets one path undo whatever was made.
    if (!vertices) {
        FMOD::Memory::free(polygons);
        FMOD::Memory::free(made);
        return FMOD_ERR_MEMORY;
    }
    made->maxPolygons = maxPolygons, made->maxVertices = maxVertices;
    made->polygons = polygons, made->vertices = vertices;
    *geometry = made;
    return FMOD_OK;
}

FMOD_RESULT FMOD::Geometry::addPolygon(float directOcclusion, float reverbOcclusion, bool doubleSided, int count, const FMOD_VECTOR* vertices,
                                       int* index) {
    KIT_CALL("Geometry::addPolygon");
    KitGeometry& g = Self(this);
    if (count < 3 || !vertices) return FMOD_ERR_INVALID_PARAM;
    // Both limits are checked before anything is written, so a refused polygon changes nothing.
    // With 10 vertices allowed and 8 used, a triangle fails as 3 > 2. Subtracting instead of
    // adding keeps a huge count from overflowing.
    if (g.polygonCount >= g.maxPolygons || count > g.maxVertices - g.vertexCount) return FMOD_ERR_MEMORY;
    KitPolygon& p = g.polygons[g.polygonCount];
    // The vertex count before the append is the index where this polygon's run begins.
    p = KitPolygon{g.vertexCount, count, directOcclusion, reverbOcclusion, doubleSided};
    for (int i = 0; i < count; ++i) g.vertices[g.vertexCount + i] = vertices[i];
    g.vertexCount += count;
    if (index) *index = g.polygonCount;
    ++g.polygonCount;
    return FMOD_OK;
}

FMOD_RESULT FMOD::Geometry::setActive(bool active) {
    KIT_CALL("Geometry::setActive");
    Self(this).active = active;
    return FMOD_OK;
}

FMOD_RESULT FMOD::Geometry::getActive(bool* active) {
    if (!active) return FMOD_ERR_INVALID_PARAM;
    *active = Self(this).active;
    return FMOD_OK;
}

FMOD_RESULT FMOD::Geometry::getNumPolygons(int* count) {
    if (!count) return FMOD_ERR_INVALID_PARAM;
    *count = Self(this).polygonCount;
    return FMOD_OK;
}

FMOD_RESULT FMOD::Geometry::getMaxPolygons(int* polygons, int* vertices) {
    if (polygons) *polygons = Self(this).maxPolygons;
    if (vertices) *vertices = Self(this).maxVertices;
    return FMOD_OK;
}

FMOD_RESULT FMOD::Geometry::getPolygonAttributes(int index, int* vertexCount, float* directOcclusion, float* reverbOcclusion, bool* doubleSided) {
    const KitGeometry& g = Self(this);
    if (index < 0 || index >= g.polygonCount) return FMOD_ERR_INVALID_PARAM;
    const KitPolygon& p = g.polygons[index];
    if (vertexCount) *vertexCount = p.vertexCount;
    if (directOcclusion) *directOcclusion = p.direct;
    if (reverbOcclusion) *reverbOcclusion = p.reverb;
    if (doubleSided) *doubleSided = p.doubleSided;
    return FMOD_OK;
}

FMOD_RESULT FMOD::Geometry::release() {
    KIT_CALL("Geometry::release");
    KitGeometry& g = Self(this);
    // The arrays go first because their pointers are stored in the object itself.
    FMOD::Memory::free(g.vertices);
    FMOD::Memory::free(g.polygons);
    FMOD::Memory::free(&g);
    return FMOD_OK;
}
