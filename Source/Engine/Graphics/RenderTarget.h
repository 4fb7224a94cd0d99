#pragma once
// Render targets: what a view draws into.

#include "Source/Engine/Graphics/Node.h"

namespace Graphics {

class RenderTarget : public Node {};

/// The television screen as a render target.
class ScreenRenderTargetWii : public RenderTarget {
public:
    void Create(int screenWidth, int screenHeight);
    void Destroy();

    int width = 0;
    int height = 0;
};

} // namespace Graphics
