#pragma once
// Settings the pipe takes but does not draw by (indirect texturing, clipping off, texture offsets,
// manual coordinate scaling, cylindrical wrap, the depth written before an alpha compare that can
// fail). The engine only ever turns them off; asking for one on is reported once per GXInit, so that a draw that would look different on the console is seen.

#include <cstdint>

namespace GXInternal {

enum class Unhonoured : uint8_t { ClipOff, IndirectStages, TexOffsets, ManualScale, CylWrap, EarlyDepthAlpha };

/// Prints "GX: <call and values> is not honoured; <what the pipe does instead>" the first time
/// `what` is asked for since GXInit.
void ReportUnhonoured(Unhonoured what, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace GXInternal
