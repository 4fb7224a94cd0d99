#pragma once
// The command processor: runs a command stream (the byte format of GXDisplayList.h). Internal to GX.

#include <cstddef>
#include <cstdint>

namespace GXInternal {

/// Opcode bytes of the stream.
constexpr uint8_t kOpNop = 0x00;
constexpr uint8_t kOpDraw = 0x80; ///< | primitive code << 3 | vertex format
constexpr uint32_t kDrawHeaderBytes = 3;

/// The primitive code of a draw command (bits 3 to 6) for each primitive, as display lists of the
/// content number them: quads 0x80, triangles 0x90, strips 0x98, fans 0xA0, lines 0xA8, line strips
/// 0xB0 and points 0xB8. Code 1 (0x88) draws quads too.
constexpr uint8_t kDrawCodeOf[7] = {0, 2, 3, 4, 5, 6, 7};
constexpr uint8_t kPrimitiveOfDrawCode[8] = {0, 0, 1, 2, 3, 4, 5, 6};

/// Runs the commands; at a fault reports it (naming `source` and the byte offset) and returns false
/// without running the rest.
bool RunCommands(const uint8_t* bytes, size_t size, const char* source);

} // namespace GXInternal
