#pragma once
// Starting the pipe and keeping in step with it. The pipe runs every command when it is given, so
// the waits return at once.

#include "Platform/Console/GX/GXTypes.h"

/// Puts the whole pipe into its start state over the given command memory; returns the FIFO object.
GXFifoObj* GXInit(void* base, uint32_t size);
void GXSetMisc(GXMiscToken token, uint32_t value);
/// Waits until all drawing is finished (at once: drawing is synchronous).
void GXDrawDone();
void GXFlush();
void GXPixModeSync();
void GXInvalidateVtxCache();
/// Forgets every decoded texture: the next use of a texture map decodes its texels again.
void GXInvalidateTexAll();
