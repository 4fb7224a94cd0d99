#pragma once
// The renderer's frame steps and render critical section, as the frame loop calls them.

namespace Graphics {

/// Dispatches RenderStartup.
void StartRenderThread();
/// Dispatches RenderShutdown.
void StopRenderThread();
/// Dispatches RenderFrameBegin.
void FrameStepBegin();
/// SwapUpdate; under the render critical section renders the frame (which detaches its temporary
/// nodes), RenderFrameEnd, empties the render frame arena, SwapRender; then shows the frame at the
/// next retrace.
void FrameStepEnd();
void RenderLoopEnterCS();
void RenderLoopExitCS();
/// True inside the renderer's dispatches.
bool InRenderPhase();

/// The next frame-dump file name while a dump runs, else null.
const char* frameDumpGetNextFileName();
/// The dump's frame rate.
float frameDumpGetFPS();

} // namespace Graphics
