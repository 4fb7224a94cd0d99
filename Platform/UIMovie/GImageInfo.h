#pragma once
// A movie bitmap over an image in memory (its texture made by the renderer on first use) or over a
// texture that already exists; without either it draws nothing.

#include "Platform/UIMovie/GImageBase.h"
#include "Platform/UIMovie/GImageInfoBase.h"

class GImageInfo : public GImageInfoBase {
public:
    GImageInfo() = default;
    /// Over an image the caller keeps alive as long as this info.
    GImageInfo(GImageBase* image, bool keepImageData);
    /// Over a texture; takes a reference.
    GImageInfo(GTexture* texture, unsigned width, unsigned height);
    ~GImageInfo() override;

    GTexture* GetTexture(GRenderer* renderer) override;
    unsigned GetWidth() const override { return width_; }
    unsigned GetHeight() const override { return height_; }

private:
    GImageBase* image_ = nullptr;
    GTexture* texture_ = nullptr;
    unsigned width_ = 0;
    unsigned height_ = 0;
};
