/*
 * Checks a slot file image in memory without changing it, the payload checksum being taken from
 * byte 12 onward.
 */
#include "Source/Engine/TRC/SaveFile.h"

#include "Platform/Console/OS/OS.h"

#include <cstring>

namespace TRC {

uint32_t SavePayloadCRC(const void* image, int payloadSize) {
    return OSCalcCRC32(static_cast<const unsigned char*>(image) + kSaveHeaderSize, static_cast<uint32_t>(payloadSize));
}

SaveFileCheck CheckSaveFile(const void* image, size_t size) {
    // Zero-filled, so a wrong size returns a zero header and checksum.
    SaveFileCheck check{};
    // Must come first: the steps below read 87504 bytes of the image.
    if (!image || size != static_cast<size_t>(kSaveFileSize)) {
        check.status = SaveFileStatus::WrongSize;
        return check;
    }
    std::memcpy(static_cast<void*>(&check.header), image, sizeof check.header);
    check.dataCRC = SavePayloadCRC(image, kSavePayloadSize);
    check.status = check.dataCRC == check.header.saveDataCRC ? SaveFileStatus::Ok : SaveFileStatus::CRCMismatch;
    return check;
}

} // namespace TRC
