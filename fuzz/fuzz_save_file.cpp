// A save slot file as the game loads it from NAND and as the tool dumps its client areas. Inputs are
// whole slot files: the seeds in fuzz/corpus/fuzz_save_file are written by `vyrn-tool save build`,
// and the mutator keeps every input at the slot file's size, changing a window of it and, for half
// of the inputs, sealing the payload's checksum into the header so that the file passes the check.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xSerial.h"
#include "Engine/Game/zAchievementsMgr.h"
#include "Engine/Game/zMain.h"
#include "Engine/Game/zVyrnQuestCard.h"
#include "Source/Engine/TRC/SaveFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

// Bytes the mutator changes at once: small enough that a change keeps most of a client's area.
constexpr size_t kWindow = 64;

// Bytes of the small client areas, which are also read past their end.
constexpr int kSmallArea = 128;

// A client reads its state back as it wrote it: numbers of every width, single bits and runs of bits;
// the achievements' client as the manager reads it, failed awards queued again, and the party's
// client also through the quest cards' statuses.
int ReadClient(uint32_t id, xSerial* cursor) {
    if (id == xSerialMakeId("ACHI")) {
        int present = 0;
        cursor->Read_b1(&present);
        if (present) gAchievementsMgr.Award_Load(cursor);
        gAchievementsMgr.AwardFailed();
        gAchievementsMgr.Timestep(0.0f);
        return 1;
    }
    if (id == xSerialMakeId("PLYE")) {
        zVyrnQuestCard cards;
        cards.Load(cursor);
        (void)cards.StatusesValid();
    }
    int bit = 0;
    short half = 0;
    char chars[3];
    uint32_t bits[2] = {};
    long long values[2];
    cursor->Read_b1(&bit);
    cursor->Read(&half);
    cursor->Read(chars, 3);
    cursor->Read(bits, 4, -45);
    cursor->Read(values, 8, 2);
    if (cursor->ctxtdata && cursor->ctxtdata->actsize <= kSmallArea) {
        long long rest[kSmallArea / 8 + 1];
        cursor->Read(rest, 8, kSmallArea / 8 + 1);
    }
    return 1;
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    if (maxSize < TRC::kSaveFileSize) return size;
    if (size < TRC::kSaveFileSize) std::memset(data + size, 0, TRC::kSaveFileSize - size);
    size = TRC::kSaveFileSize;
    const size_t at = seed % (size - kWindow + 1);
    uint8_t window[kWindow];
    std::memcpy(window, data + at, kWindow);
    const size_t changed = LLVMFuzzerMutate(window, kWindow, kWindow);
    std::memcpy(data + at, window, changed);
    if (seed & 0x80000000u) {
        TRC::SaveDataHeader header;
        std::memcpy(&header, data, sizeof header);
        header.saveDataCRC = TRC::SavePayloadCRC(data, TRC::kSavePayloadSize);
        std::memcpy(data, &header, sizeof header);
    }
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = [] {
        xMemInitAllocList();
        return xSerialStartup(80, g_xser_sizeinfo) == 1 && g_xserdata.buf_bytcnt == TRC::kSavePayloadSize;
    }();
    // Other sizes are refused by the check alone; they are kept out of the corpus.
    if (!started || TRC::CheckSaveFile(data, size).status == TRC::SaveFileStatus::WrongSize) return -1;
    std::memcpy(static_cast<void*>(g_xserdata.bitbuf), data + TRC::kSaveHeaderSize, TRC::kSavePayloadSize);
    xSerialTraverse(ReadClient);
    xSerial cursor;
    cursor.setClient(0x46555A5A);
    cursor.Write(static_cast<int>(size));
    return 0;
}
