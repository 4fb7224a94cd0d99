#pragma once
// The readable description that `vyrn-tool save build` turns into a save slot file. One instruction
// per line, '#' starts a comment:
//   scene N | percent N                the header's scene and completion, 0 to 255
//   data B0 B1 B2 B3                   the header's four bytes of the game's, 0 to 255 each
//   empty                              the header marks the slot as holding no save
//   client ID                          the serializer client (four characters) that the values
//                                      below are written to, from the start of its area
//   int V...                           32-bit values (decimal, 0x hex, negative)
//   bit V...                           single bits, 0 or 1
//   bytes HEX...                       bytes as pairs of hex digits
// The header's version is the save system's and its checksum that of the payload.

#include <string>
#include <vector>

namespace SaveTool {

/// Writes the slot file of a description through the serializer, which must be started over the
/// game's size table; the serializer's buffer is left wiped. False with "NAME:LINE: message" in `error`.
bool BuildSaveFile(const std::string& text, const std::string& name, std::vector<unsigned char>& image, std::string& error);

} // namespace SaveTool
