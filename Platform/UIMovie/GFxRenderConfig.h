#pragma once
// The renderer movie views draw through, with the kit's render flags; holds a reference to it.

#include "Platform/UIMovie/GFxState.h"
#include "Platform/UIMovie/GRenderer.h"

class GFxRenderConfig : public GFxState {
public:
    GFxRenderConfig(GRenderer* renderer, unsigned renderFlags) : GFxState(State_RenderConfig), renderer_(renderer),
        renderFlags_(renderFlags)
    {
        if (renderer_ != nullptr)
            renderer_->AddRef();
    }
    ~GFxRenderConfig() override
    {
        if (renderer_ != nullptr)
            renderer_->Release();
    }

    GRenderer* GetRenderer() const { return renderer_; }
    unsigned GetRenderFlags() const { return renderFlags_; }

private:
    GRenderer* renderer_;
    unsigned renderFlags_;
};
