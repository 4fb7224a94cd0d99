#pragma once
// The readable descriptions that vyrn-tool turns into pack files and domain directories.
//
// Pack description, one instruction per line, '#' starts a comment:
//   sector N                                  bytes per sector (default 2048; a multiple of 32)
//   domain NAME [disabled]                    starts a domain
//   parcel KIND [lang N] [key N] [align N] [shared | from DOMAIN] [disabled]
//                                             starts a parcel of the domain; KIND is P, PTEX or PFST
//   blob UID TYPE [flags N] [subtype N]       starts a blob of the parcel; TYPE is a registry type
//                                             name or a type hash (0x...); flags default to 0x01
//   drop N                                    a slice of N bytes that is dropped after loading; the
//                                             blobs after it go into a new table of contents
//   mesh PATH                                 the blobs of a mesh description (relative to the
//                                             description), as `vyrn-tool mesh build` writes them
//                                             (tools/MeshDescription.h)
// and the blob's record, field by field, big-endian:
//   u8|u16|u32|u64|s8|s16|s32|s64 V...        integers (decimal, 0x hex, negative)
//   f32 V...                                  floats
//   hash NAME...                              the name hash of each NAME, 32 bits
//   type NAME                                 the type hash of a registry type, 32 bits
//   event "NAME"...                           the id of an event or parameter record by the
//                                             event table (blanks and case do not count), 32 bits:
//                                             the name's hash, or the id the data gives it where
//                                             that differs ("Bug Spawn by Osric" is 0x388176EA)
//   str "TEXT"                                the bytes of TEXT and a zero byte
//   bytes HEX...                              raw bytes as pairs of hex digits
//   pad N | align N                           N zero bytes | zero bytes up to a multiple of N
//   label NAME | ptr NAME                     marks a place | its offset from the record, 32 bits
//   havk N                                    (first) a 'HAVK' prefix of 16 + N bytes
//   fnim NAME "VALUE"...                      (first) an 'FNIM' prefix holding named parameters
//                                             (a model's tuning): no records to skip, one entry
//                                             per pair, padded to 16 bytes; the record follows
//   physics ... end                           (first) a 'HAVK' prefix holding the physics data
//                                             described by the lines between `physics` and `end`
//                                             (tools/PhysicsDescription.h)
//   file PATH                                 the bytes of a file (relative to the description)
//   uimovie PATH                              the UI movie of a description, as `vyrn-tool uimovie build`
//                                             writes it (Platform/UIMovie/UIMovieWriter.h)
//   strings PATH                              the string table of a description, as `vyrn-tool
//                                             strings build` writes it (tools/StringTableWriter.h)
//
// Directory description: one "NAME PATH" pair per line, '#' starts a comment.

#include "tools/PackWriter.h"

#include <string>
#include <vector>

namespace PackTool {

/// Reads a pack description; false with "NAME:LINE: message" in `error`.
bool ParsePackDescription(const std::string& text, const std::string& baseDir, const std::string& name, Pack& pack, std::string& error);
/// Reads a directory description; false with "NAME:LINE: message" in `error`.
bool ParseDirectoryDescription(const std::string& text, const std::string& name, std::vector<DirectoryEntry>& entries, std::string& error);

} // namespace PackTool
