#pragma once
// The save slot file: the 12-byte header, the serializer's buffer as payload and slack up to a
// multiple of 32 bytes. Checking one goes through these functions, in the game and in the tool.

#include "Source/Engine/TRC/SaveDataHeader.h"

#include <cstddef>
#include <cstdint>

namespace TRC {

constexpr int kSaveHeaderSize = 12;
/// The payload as the game is configured: the serializer's main buffer.
constexpr int kSavePayloadSize = 87492;
/// Every slot file: header and payload rounded up to a multiple of 32.
constexpr int kSaveFileSize = (kSaveHeaderSize + kSavePayloadSize + 31) / 32 * 32;
static_assert(kSaveFileSize == 87520);
/// The console banner file "banner.bin".
constexpr int kSaveBannerSize = 29344;

/// CRC-32 of the `payloadSize` bytes that follow the header of a file image.
uint32_t SavePayloadCRC(const void* image, int payloadSize);

/// What a check of a slot file found.
enum class SaveFileStatus : uint8_t {
    Ok,
    WrongSize,   ///< not kSaveFileSize bytes; nothing else was looked at
    CRCMismatch, ///< the header's checksum is not that of the payload
};

struct SaveFileCheck {
    SaveFileStatus status;
    SaveDataHeader header; ///< valid unless the size is wrong
    uint32_t dataCRC;      ///< CRC-32 of the payload, unless the size is wrong
};

/// Checks a slot file held in memory: its size, then the payload's checksum against the header.
SaveFileCheck CheckSaveFile(const void* image, size_t size);

} // namespace TRC
