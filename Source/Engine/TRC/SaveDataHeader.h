#pragma once
// The 12-byte header at the start of every save slot file, big-endian as stored.

#include "Source/Shared/ByteOrder.h"

#include <cstddef>
#include <cstdint>

namespace TRC {

/// The header version the save system writes.
constexpr uint8_t kSaveHeaderVersion = 2;

struct SaveDataHeader {
    uint8_t version;
    uint8_t empty;           ///< 1: the slot holds no save
    uint8_t sceneIdx;        ///< scene the save was made in (the game's)
    uint8_t percentComplete; ///< the game's
    uint8_t data[4];         ///< the game's
    BE<uint32_t> saveDataCRC; ///< CRC-32 of the payload that follows the header
};
static_assert(sizeof(SaveDataHeader) == 12);
static_assert(offsetof(SaveDataHeader, empty) == 1 && offsetof(SaveDataHeader, sceneIdx) == 2 &&
              offsetof(SaveDataHeader, percentComplete) == 3 && offsetof(SaveDataHeader, data) == 4 &&
              offsetof(SaveDataHeader, saveDataCRC) == 8);

/// The header of a slot without a save: version 2, empty, everything else 0.
inline SaveDataHeader EmptySaveDataHeader() {
    SaveDataHeader h{};
    h.version = kSaveHeaderVersion;
    h.empty = 1;
    h.saveDataCRC = 0;
    return h;
}

} // namespace TRC
