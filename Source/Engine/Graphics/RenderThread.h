#pragma once
// The renderer's frame steps and render critical section, as the frame loop calls them.

namespace Graphics {

/// Creates the render channels and dispatches RenderStartup.
void StartRenderThread();
/// Frees the render channels and dispatches RenderShutdown.
void StopRenderThread();
/// Dispatches RenderFrameBegin.
void FrameStepBegin();
/// SwapUpdate; under the render critical section invalidates the pipe's vertex and texture caches,
/// renders the frame (putting the last frame's picture on the screen), RenderFrameEnd (which detaches
/// the frame's temporary nodes), empties the render frame arena, SwapRender. A frame that showed no
/// picture waits for its retrace after the lock.
void FrameStepEnd();
void RenderLoopEnterCS();
void RenderLoopExitCS();
/// Leaves every level of the render critical section the calling thread holds (none when it holds
/// none) and answers how many, for RenderLoopRetake: a thread that waits for the disc-error screen
/// must not keep the lock that screen needs.
int RenderLoopReleaseAll();
void RenderLoopRetake(int levels);
/// True inside the renderer's dispatches.
bool InRenderPhase();

/// The next frame-dump file name while a dump runs, else null.
const char* frameDumpGetNextFileName();
/// The dump's frame rate.
float frameDumpGetFPS();

} // namespace Graphics
