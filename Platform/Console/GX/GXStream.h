#pragma once
// Where the vertex calls write: the live command buffer (drawn at GXEnd), a display list being
// recorded, or memory the write-gather pipe is redirected to. Internal to GX.

#include <cstddef>
#include <cstdint>

namespace GXInternal {

/// Starts a primitive with its command header; at StreamEnd a live primitive is drawn.
void StreamBegin(const uint8_t* header, size_t count);
void StreamEnd();
void StreamRedirect(uint8_t* destination);
/// Ends the redirection; returns the address after the last byte written.
uint8_t* StreamRestore();
/// Appends big-endian bytes to the current destination.
void StreamWrite(const uint8_t* bytes, size_t count);
/// The place of `count` more bytes at the current destination, for the caller to fill; null when
/// there is no room (a full display list, which is then refused at its end).
uint8_t* StreamReserve(size_t count);
void StreamToList(uint8_t* list, uint32_t capacity);
/// Ends the list; false when it overflowed. Gives the list, its bytes written and its capacity.
bool StreamEndList(uint8_t*& list, uint32_t& size, uint32_t& capacity);

} // namespace GXInternal
