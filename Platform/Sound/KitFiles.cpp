// Every read of the kit goes through the file callbacks the program installed.
#include "Platform/Sound/KitObjects.h"

namespace Sound {

FMOD_RESULT KitReadFile(const char* path, uint32_t offset, uint32_t bytes, uint8_t** block, uint32_t* got,
                        uint32_t* fileSize) {
    *block = nullptr;
    *got = 0;
    KitEventSystem* kit = Kit();
    if (!kit) return FMOD_ERR_UNINITIALIZED;
    const KitSystem& s = kit->system;
    if (!s.open || !s.close || !s.read || !s.seek) return FMOD_ERR_FILE_NOTFOUND;
    void* handle = nullptr;
    void* user = nullptr;
    uint32_t size = 0;
    FMOD_RESULT r = s.open(path, 0, &size, &handle, &user);
    if (r != FMOD_OK) return r;
    *fileSize = size;
    // Never past what open reported: the rest of a short file is simply not there.
    const uint32_t wanted = offset >= size ? 0 : (bytes < size - offset ? bytes : size - offset);
    const uint32_t rounded = (wanted + 31u) & ~31u;
    uint8_t* buffer = rounded ? static_cast<uint8_t*>(FMOD::Memory::alloc(rounded)) : nullptr;
    if (rounded && !buffer) {
        s.close(handle, user);
        return FMOD_ERR_MEMORY;
    }
    uint32_t read = 0;
    if (rounded) {
        r = s.seek(handle, offset, user);
        if (r == FMOD_OK) r = s.read(handle, buffer, rounded, &read, user);
        // The end of the file within the block is no fault: the caller checks what it got.
        if (r == FMOD_ERR_FILE_EOF && read > 0) r = FMOD_OK;
    }
    s.close(handle, user);
    if (r != FMOD_OK) {
        FMOD::Memory::free(buffer);
        return r;
    }
    *block = buffer;
    *got = read > rounded ? rounded : read;
    return FMOD_OK;
}

FMOD_RESULT KitLoadEventData(KitEventDef& def) {
    if (def.data == DataState::Loaded) return FMOD_OK;
    const uint32_t bytes = def.record->sampleBytes;
    def.sampleCount = 0;
    if (bytes == 0) {
        def.data = DataState::Loaded;
        def.starving = false;
        return FMOD_OK;
    }
    uint8_t* block = nullptr;
    uint32_t got = 0, fileSize = 0;
    const FMOD_RESULT r = KitReadFile(def.group->project->path, def.record->sampleOffset, bytes, &block, &got, &fileSize);
    if (r != FMOD_OK || got < bytes) {
        FMOD::Memory::free(block);
        // A stream keeps trying at each update (and says it starves); other data fails for good.
        if (def.record->flags & kEventFlagStream) {
            def.data = DataState::Loading;
            def.starving = true;
        } else {
            def.data = DataState::Failed;
        }
        return r != FMOD_OK ? r : FMOD_ERR_FORMAT;
    }
    // Big-endian samples become native in place.
    def.samples = reinterpret_cast<int16_t*>(block);
    def.sampleCount = bytes / 2;
    for (uint32_t i = 0; i < def.sampleCount; ++i) def.samples[i] = int16_t(uint16_t(block[2 * i] << 8 | block[2 * i + 1]));
    def.data = DataState::Loaded;
    def.starving = false;
    return FMOD_OK;
}

void KitFreeEventData(KitEventDef& def) {
    for (uint32_t i = 0; i < def.instanceCount; ++i) def.instances[i].Stop();
    FMOD::Memory::free(def.samples);
    def.samples = nullptr;
    def.sampleCount = 0;
    def.data = DataState::None;
    def.starving = false;
}

} // namespace Sound
