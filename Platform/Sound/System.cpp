/*
 * Holds the low-level settings: speaker mode, stream buffer size, file callbacks and 3-D
 * listeners. The methods read and write fields of the KitSystem behind the FMOD::System pointer,
 * and no file is opened or sound played here. Arguments are tested before anything is stored, so a
 * refused call changes nothing.
 */
#include "Platform/Sound/System.h"

#include "Platform/Sound/KitObjects.h"

using namespace Sound;

namespace {

// The cast holds only if the object really is a KitSystem. System's protected constructor keeps
// callers from creating a bare one.
KitSystem& Self(FMOD::System* s) { return *static_cast<KitSystem*>(s); }

} // namespace

FMOD_RESULT FMOD::System::setSpeakerMode(FMOD_SPEAKERMODE mode) {
    KIT_CALL("System::setSpeakerMode");
    if (mode != FMOD_SPEAKERMODE_MONO && mode != FMOD_SPEAKERMODE_STEREO && mode != FMOD_SPEAKERMODE_PROLOGIC)
        return FMOD_ERR_INVALID_PARAM;
    Self(this).speakerMode = mode;
    return FMOD_OK;
}

FMOD_RESULT FMOD::System::getSpeakerMode(FMOD_SPEAKERMODE* mode) {
    KIT_CALL("System::getSpeakerMode");
    if (!mode) return FMOD_ERR_INVALID_PARAM;
    *mode = Self(this).speakerMode;
    return FMOD_OK;
}

// The size is kept without its unit, so only raw bytes can be accepted; the getter reports that
// unit in turn.
FMOD_RESULT FMOD::System::setStreamBufferSize(unsigned int size, FMOD_TIMEUNIT unit) {
    KIT_CALL("System::setStreamBufferSize");
    if (unit != FMOD_TIMEUNIT_RAWBYTES || size == 0) return FMOD_ERR_INVALID_PARAM;
    Self(this).streamBufferBytes = size;
    return FMOD_OK;
}

// Either pointer may be null when the caller wants just one of the values.
FMOD_RESULT FMOD::System::getStreamBufferSize(unsigned int* size, FMOD_TIMEUNIT* unit) {
    KIT_CALL("System::getStreamBufferSize");
    if (size) *size = Self(this).streamBufferBytes;
    if (unit) *unit = FMOD_TIMEUNIT_RAWBYTES;
    return FMOD_OK;
}

FMOD_RESULT FMOD::System::setFileSystem(FMOD_FILE_OPENCALLBACK open, FMOD_FILE_CLOSECALLBACK close,
                                        FMOD_FILE_READCALLBACK read, FMOD_FILE_SEEKCALLBACK seek, int) {
    KIT_CALL("System::setFileSystem");
    // Counts the callbacks so that a partial set, such as three of four, is refused. Four nulls
    // clear the stored set. The last argument is ignored.
    const int given = (open ? 1 : 0) + (close ? 1 : 0) + (read ? 1 : 0) + (seek ? 1 : 0);
    if (given != 0 && given != 4) return FMOD_ERR_INVALID_PARAM;
    KitSystem& s = Self(this);
    s.open = open, s.close = close, s.read = read, s.seek = seek;
    return FMOD_OK;
}

FMOD_RESULT FMOD::System::update() {
    KIT_CALL("System::update");
    return FMOD_OK;
}

FMOD_RESULT FMOD::System::get3DNumListeners(int* count) {
    KIT_CALL("System::get3DNumListeners");
    if (!count) return FMOD_ERR_INVALID_PARAM;
    *count = Self(this).listenerCount;
    return FMOD_OK;
}

FMOD_RESULT FMOD::System::set3DNumListeners(int count) {
    KIT_CALL("System::set3DNumListeners");
    if (count < 1 || count > kKitMaxListeners) return FMOD_ERR_INVALID_PARAM;
    Self(this).listenerCount = count;
    return FMOD_OK;
}

FMOD_RESULT FMOD::System::set3DListenerAttributes(int listener, const FMOD_VECTOR* pos, const FMOD_VECTOR* vel,
                                                  const FMOD_VECTOR* forward, const FMOD_VECTOR* up) {
    KIT_CALL("System::set3DListenerAttributes");
    // Tested against the maximum, not the current count, so a listener can be placed before the
    // count is raised to include it.
    if (listener < 0 || listener >= kKitMaxListeners) return FMOD_ERR_INVALID_PARAM;
    FMOD_VECTOR* l = Self(this).listener[listener];
    // The slots are position, velocity, forward, up. get3DListenerAttributes reads them in the
    // same order, so the two arrays must change together.
    const FMOD_VECTOR* given[4] = {pos, vel, forward, up};
    for (int k = 0; k < 4; ++k)
        if (given[k]) l[k] = *given[k];
    return FMOD_OK;
}

FMOD_RESULT FMOD::System::get3DListenerAttributes(int listener, FMOD_VECTOR* pos, FMOD_VECTOR* vel,
                                                  FMOD_VECTOR* forward, FMOD_VECTOR* up) {
    KIT_CALL("System::get3DListenerAttributes");
    if (listener < 0 || listener >= kKitMaxListeners) return FMOD_ERR_INVALID_PARAM;
    const FMOD_VECTOR* l = Self(this).listener[listener];
    // A null pointer skips that vector, so a caller can ask for the position alone.
    FMOD_VECTOR* wanted[4] = {pos, vel, forward, up};
    for (int k = 0; k < 4; ++k)
        if (wanted[k]) *wanted[k] = l[k];
    return FMOD_OK;
}
