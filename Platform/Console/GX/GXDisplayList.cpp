/*
 * Records and replays command streams: beginning a list redirects the stream into the caller's
 * memory, ending it pads the result, and playback hands the bytes to the command processor.
 */
#include "Platform/Console/GX/GXDisplayList.h"

#include "Platform/Console/GX/GXCallLog.h"
#include "Platform/Console/GX/GXCommand.h"
#include "Platform/Console/GX/GXStream.h"

#include <cstring>

void GXBeginDisplayList(void* list, uint32_t capacity) {
    GX_LOG_CALL("GXBeginDisplayList %u", capacity);
    GXInternal::StreamToList(static_cast<uint8_t*>(list), capacity);
}

uint32_t GXEndDisplayList() {
    uint32_t size = 0;
    uint8_t* list = nullptr;
    uint32_t capacity = 0;
    const bool fitted = GXInternal::StreamEndList(list, size, capacity);
    if (!fitted) {
        GX_LOG_CALL("GXEndDisplayList 0");
        return 0;
    }
    const uint32_t padded = (size + 31u) & ~31u;
    // Commands that fit may still fail once padded: 40 bytes in a list of 50 need 64, so the
    // result is 0.
    if (padded > capacity) {
        GX_LOG_CALL("GXEndDisplayList 0");
        return 0;
    }
    std::memset(list + size, GXInternal::kOpNop, padded - size);
    GX_LOG_CALL("GXEndDisplayList %u", padded);
    return padded;
}

bool GXCallDisplayList(const void* list, uint32_t size) {
    GX_LOG_CALL("GXCallDisplayList %u", size);
    return GXInternal::RunCommands(static_cast<const uint8_t*>(list), size, "display list");
}
