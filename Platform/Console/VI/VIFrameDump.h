#pragma once
// Frame dumps: the picture on the screen written as a PNG file (Platform/Host/PngFile.h).

#include <cstddef>
#include <cstdint>

/// Writes DIR/frame-NNNNNN.png (N the frame, six digits) from the YUV XFB of width x height pixels,
/// or a black picture when `xfb` is null; reports a file it cannot write and carries on.
void VIDumpFrame(const char* dir, uint32_t frame, const void* xfb, uint32_t width, uint32_t height);
/// The RGB of a whole XFB of width x height pixels (3 bytes each, rows packed), black when `xfb` is
/// null: what the frame dumps and the window show.
void VIConvertFrame(const void* xfb, uint32_t width, uint32_t height, uint8_t* rgb);
/// The same picture as 32-bit words 0x00RRGGBB in host order, rows `pitch` bytes apart: what a
/// window texture takes without converting it again.
void VIConvertFrameXrgb(const void* xfb, uint32_t width, uint32_t height, uint8_t* xrgb, size_t pitch);
/// The RGB of one XFB line (width pixels, 3 bytes each).
void VIConvertLine(const uint8_t* yuyv, uint32_t width, uint8_t* rgb);
