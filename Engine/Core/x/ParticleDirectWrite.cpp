/*
 * Takes the lock before redirecting the pipe and restores the pipe before unlocking, so the
 * redirection exists only while the lock is held.
 */
#include "Engine/Core/x/ParticleDirectWrite.h"

#include "Platform/Console/GX/GXGeometry.h"
#include "Source/Engine/Graphics/RenderThread.h"

void ParticleDirectWrite::Open(void* destination) {
    if (open_) return;
    Graphics::RenderLoopEnterCS();
    GXRedirectWriteGatherPipe(destination);
    open_ = true;
}

void ParticleDirectWrite::Close() {
    if (!open_) return;
    GXRestoreWriteGatherPipe();
    Graphics::RenderLoopExitCS();
    open_ = false;
}
