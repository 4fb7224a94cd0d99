// A save slot file as the game loads it from NAND and as the tool dumps its client areas. Inputs of
// any length are also tiled over a whole file image, so that every area and every spare area's id
// word is reached.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xSerial.h"
#include "Engine/Game/zMain.h"
#include "Source/Engine/TRC/SaveFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

unsigned char gImage[TRC::kSaveFileSize];

int ReadClient(uint32_t, xSerial* cursor) {
    long long values[2];
    cursor->Read(values, 8, 2);
    return 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = [] {
        xMemInitAllocList();
        return xSerialStartup(80, g_xser_sizeinfo) == 1 && g_xserdata.buf_bytcnt == TRC::kSavePayloadSize;
    }();
    if (!started) return 0;
    TRC::CheckSaveFile(data, size);
    if (size == 0) return 0;
    for (size_t i = 0; i < sizeof gImage; i += size) std::memcpy(gImage + i, data, size < sizeof gImage - i ? size : sizeof gImage - i);
    TRC::CheckSaveFile(gImage, sizeof gImage);
    std::memcpy(static_cast<void*>(g_xserdata.bitbuf), gImage + TRC::kSaveHeaderSize, TRC::kSavePayloadSize);
    xSerialTraverse(ReadClient);
    xSerial cursor;
    cursor.setClient(0x46555A5A);
    cursor.Write(static_cast<int>(size));
    return 0;
}
