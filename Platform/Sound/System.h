#pragma once
// The kit's low-level system: output speaker mode, stream buffer, file callbacks and the 3-D listeners.

#include "Platform/Sound/SoundKit.h"

namespace FMOD {

/// The low-level system under the event system (FMOD::EventSystem::getSystemObject).
class System {
public:
    FMOD_RESULT setSpeakerMode(FMOD_SPEAKERMODE mode);
    FMOD_RESULT getSpeakerMode(FMOD_SPEAKERMODE* mode);
    /// The buffer each stream reads into; only FMOD_TIMEUNIT_RAWBYTES is accepted.
    FMOD_RESULT setStreamBufferSize(unsigned int size, FMOD_TIMEUNIT unit);
    FMOD_RESULT getStreamBufferSize(unsigned int* size, FMOD_TIMEUNIT* unit);
    /// Installs the four callbacks every read of the kit goes through (all four, or none to fall back
    /// to reading nothing: loads then fail with FMOD_ERR_FILE_NOTFOUND). `blockalign` -1: no alignment asked.
    FMOD_RESULT setFileSystem(FMOD_FILE_OPENCALLBACK open, FMOD_FILE_CLOSECALLBACK close, FMOD_FILE_READCALLBACK read,
                              FMOD_FILE_SEEKCALLBACK seek, int blockalign);
    FMOD_RESULT update();
    /// An occlusion geometry for up to `maxPolygons` polygons of `maxVertices` vertices in all, from the pool.
    FMOD_RESULT createGeometry(int maxPolygons, int maxVertices, Geometry** geometry);
    FMOD_RESULT get3DNumListeners(int* count);
    /// 1 to 4 listeners; another count is FMOD_ERR_INVALID_PARAM.
    FMOD_RESULT set3DNumListeners(int count);
    /// Any vector may be null (left as it was).
    FMOD_RESULT set3DListenerAttributes(int listener, const FMOD_VECTOR* pos, const FMOD_VECTOR* vel,
                                        const FMOD_VECTOR* forward, const FMOD_VECTOR* up);
    FMOD_RESULT get3DListenerAttributes(int listener, FMOD_VECTOR* pos, FMOD_VECTOR* vel, FMOD_VECTOR* forward,
                                        FMOD_VECTOR* up);

protected:
    System() = default;
};

} // namespace FMOD
