#pragma once
// A movie bitmap as the kit draws it: gives the texture of the picture for a renderer.

#include "Platform/UIMovie/GRefCountBase.h"

class GRenderer;
class GTexture;

class GImageInfoBase : public GRefCountBase {
public:
    /// The picture's texture on the renderer, made on first use; null when there is no picture.
    virtual GTexture* GetTexture(GRenderer* renderer) = 0;
    virtual unsigned GetWidth() const = 0;
    virtual unsigned GetHeight() const = 0;
};
