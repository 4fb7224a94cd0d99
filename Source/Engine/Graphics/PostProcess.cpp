/*
 * Keeps the list of viewports with their relative corner rectangles, and passes attach and detach
 * on to the work textures the node owns. Attaching marks each texture before calling it; detaching
 * destroys them.
 */
#include "Source/Engine/Graphics/PostProcess.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/Viewport.h"

namespace Graphics {

PostProcess g_PostProcess;

PostProcess::PostProcess() {
    type = T_PostProcess;
    for (sViewport& v : viewports) v = {nullptr, Math::Vector4(0.0f, 0.0f, 0.0f, 0.0f)};
}

void PostProcess::RenderAttach() {
    Node::RenderAttach();
    for (TextureRenderTargetWii& t : workTextures) {
        t.attached = true;
        t.RenderAttach();
    }
}

void PostProcess::RenderDetach() {
    Node::RenderDetach();
    for (TextureRenderTargetWii& t : workTextures) t.Destroy();
}

void PostProcess::AddViewport(Viewport* viewport) {
    if (viewportCount == kMaxViewports)
        OSReport("PostProcess: more than %d 3-D viewports in a frame; the last entry is replaced\n", kMaxViewports);
    // The fourth viewport takes slot 3 and raises the count to 4; a fifth overwrites slot 3 and
    // the count stays 4.
    const int slot = viewportCount < kMaxViewports ? viewportCount++ : kMaxViewports - 1;
    viewports[slot].viewport = viewport;
    viewports[slot].rect = Math::Vector4(viewport->relativeCorner[0][0], viewport->relativeCorner[0][1], viewport->relativeCorner[1][0],
                                         viewport->relativeCorner[1][1]);
}

} // namespace Graphics
