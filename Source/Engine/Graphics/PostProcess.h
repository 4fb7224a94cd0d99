#pragma once
// The post-process node: the list of 3-D viewports that finished drawing in this frame. The screen
// target runs the glow when the list is not empty and empties it.

#include "Source/Engine/Graphics/Node.h"
#include "Source/Engine/Graphics/TextureRenderTarget.h"
#include "Source/Engine/Math/Vector.h"

#include <cstdint>

namespace Graphics {

class Viewport;

class PostProcess : public Node {
public:
    static constexpr int kMaxViewports = 4;
    static constexpr int kWorkTextures = 8;

    struct sViewport {
        Viewport* viewport;
        Math::Vector4 rect; ///< the viewport's relative corners x0, y0, x1, y1
    };

    PostProcess();
    /// Attaches and builds the work textures (nothing attaches this node in this program).
    void RenderAttach() override;
    void RenderDetach() override;

    /// Appends a finished 3-D viewport; a full list has its last entry replaced, with a report.
    void AddViewport(Viewport* viewport);

    sViewport viewports[kMaxViewports];
    bool enabled = false;
    TextureRenderTargetWii workTextures[kWorkTextures];
    int32_t viewportCount = 0;
};

extern PostProcess g_PostProcess;

} // namespace Graphics
