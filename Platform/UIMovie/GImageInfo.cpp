/*
 * Holds a picture as an image, a texture or both, and makes the texture from the image when it is
 * first asked for.
 */
#include "Platform/UIMovie/GImageInfo.h"

#include "Platform/UIMovie/GRenderer.h"

// The image is kept as a plain pointer; no reference is taken here.
GImageInfo::GImageInfo(GImageBase* image, bool) : image_(image)
{
    if (image_ != nullptr) {
        width_ = image_->Width;
        height_ = image_->Height;
    }
}

GImageInfo::GImageInfo(GTexture* texture, unsigned width, unsigned height) : texture_(texture), width_(width),
    height_(height)
{
    if (texture_ != nullptr)
        texture_->AddRef();
}

GImageInfo::~GImageInfo()
{
    if (texture_ != nullptr)
        texture_->Release();
}

GTexture* GImageInfo::GetTexture(GRenderer* renderer)
{
    if (texture_ != nullptr || image_ == nullptr || renderer == nullptr)
        return texture_;
    GTexture* texture = renderer->CreateTexture();
    if (texture == nullptr)
        return nullptr;
    if (!texture->InitTexture(image_, 0, 0)) {
        // Nothing is stored on failure, so a later call tries again.
        texture->Release();
        return nullptr;
    }
    // Keeps the reference from creation, which the destructor releases.
    texture_ = texture;
    return texture_;
}
