#pragma once
// `--dump-from=N`: the first frame the frame dumps (`--dump-frames`) write, so that a run that looks
// at a few late frames does not spend its time writing the pictures before them. The harness's
// reset (Platform/Host/Harness.h) clears it.

#include <cstdint>

namespace Host {

/// The first frame written (0: from the first frame shown).
uint32_t DumpFramesFrom();
void SetDumpFramesFrom(uint32_t frame);

} // namespace Host
