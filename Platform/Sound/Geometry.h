#pragma once
// Occlusion geometry: double- or single-sided polygons with a direct and a reverb occlusion factor.

#include "Platform/Sound/SoundKit.h"

namespace FMOD {

/// A geometry object of the low-level system, sized at its making (System::createGeometry).
class Geometry {
public:
    /// Adds a polygon of `count` vertices (at least 3); FMOD_ERR_MEMORY when the polygon or its
    /// vertices would pass the sizes the geometry was made with. `index` (may be null) gets its index.
    FMOD_RESULT addPolygon(float directOcclusion, float reverbOcclusion, bool doubleSided, int count, const FMOD_VECTOR* vertices, int* index);
    FMOD_RESULT setActive(bool active);
    FMOD_RESULT getActive(bool* active);
    FMOD_RESULT getNumPolygons(int* count);
    /// The sizes it was made with.
    FMOD_RESULT getMaxPolygons(int* polygons, int* vertices);
    /// A polygon's vertex count and occlusion factors.
    FMOD_RESULT getPolygonAttributes(int index, int* vertexCount, float* directOcclusion, float* reverbOcclusion, bool* doubleSided);
    /// Frees it; the handle is gone afterwards.
    FMOD_RESULT release();

protected:
    Geometry() = default;
};

} // namespace FMOD
