#pragma once
// Starting the pipe and keeping in step with it. As far as anything can observe, the pipe runs every
// command when it is given: whatever reads what the draws wrote waits for them.

#include "Platform/Console/GX/GXTypes.h"

/// Puts the whole pipe into its start state over the given command memory; returns the FIFO object.
GXFifoObj* GXInit(void* base, uint32_t size);
void GXSetMisc(GXMiscToken token, uint32_t value);
/// Waits until all drawing is finished.
void GXDrawDone();
void GXFlush();
void GXPixModeSync();
void GXInvalidateVtxCache();
/// Forgets every decoded texture: the next use of a texture map decodes its texels again.
void GXInvalidateTexAll();
