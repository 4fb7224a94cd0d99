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
/// Called when the pipe passes a draw-sync token.
using GXDrawSyncCallback = void (*)(uint16_t token);
/// Installs the callback; returns the previous one.
GXDrawSyncCallback GXSetDrawSyncCallback(GXDrawSyncCallback callback);
/// Sends a token behind the draws given so far: the pipe passes it once they are done, which here
/// is before this returns.
void GXSetDrawSync(uint16_t token);
void GXPixModeSync();
void GXInvalidateVtxCache();
/// Forgets every decoded texture: the next use of a texture map decodes its texels again.
void GXInvalidateTexAll();
