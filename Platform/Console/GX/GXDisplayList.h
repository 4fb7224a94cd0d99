#pragma once
// Display lists: command streams recorded into memory and played back. The stream is a run of
// commands, each one opcode byte:
//   0x00                 no operation (lists are padded with it to a multiple of 32 bytes)
//   0x80 | prim << 3 | f draw: primitive `prim` (GXPrimitive) on vertex format `f`, then a big-endian
//                        16-bit vertex count, then the vertices as GXGeometry.h describes them
// Any other opcode, or a command cut short by the end of the list, is an error: the list stops there,
// the fault is reported, and nothing after it is drawn.

#include "Platform/Console/GX/GXTypes.h"

/// Starts recording the primitives that follow into `list` (at most `capacity` bytes).
void GXBeginDisplayList(void* list, uint32_t capacity);
/// Ends recording; returns the list's size in bytes (padded to 32), 0 when it did not fit.
uint32_t GXEndDisplayList();
/// Plays a list back; false (with a message) when it holds a fault.
bool GXCallDisplayList(const void* list, uint32_t size);
