#pragma once
// The paired-single quantisation the engine works with, set by the program's entry and again by
// the HOME button menu before it draws.

namespace System {

/// Sets GQR2 to GQR5 of the calling thread: load and store types unsigned 8-bit, unsigned 16-bit,
/// signed 8-bit and signed 16-bit, scale 0.
void SetEngineQuantisation();

} // namespace System
