#pragma once
// The command processor: runs a command stream (the byte format of GXDisplayList.h). Internal to GX.

#include <cstddef>
#include <cstdint>

namespace GXInternal {

/// Opcode bytes of the stream.
constexpr uint8_t kOpNop = 0x00;
constexpr uint8_t kOpDraw = 0x80; ///< | primitive << 3 | vertex format
constexpr uint32_t kDrawHeaderBytes = 3;

/// Runs the commands; at a fault reports it (naming `source` and the byte offset) and returns false
/// without running the rest.
bool RunCommands(const uint8_t* bytes, size_t size, const char* source);

} // namespace GXInternal
