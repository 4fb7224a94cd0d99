/*
 * Owns a checked movie's byte block and what is derived from it: one image record and one image
 * info slot per bitmap, plus a reference on each non-null loader state. Create builds the object
 * and then its images, giving up the whole object if the image arrays cannot be allocated. The
 * image records point into the byte block rather than copying texels, so the block is freed last.
 * Views read the movie through the accessors and hold a reference while they live.
 */
#include "Platform/UIMovie/GFxMovieDef.h"

#include "Platform/UIMovie/GAllocator.h"
#include "Platform/UIMovie/GFxFontCacheManager.h"
#include "Platform/UIMovie/GFxFontLib.h"
#include "Platform/UIMovie/GFxFontMap.h"
#include "Platform/UIMovie/GFxImageCreator.h"
#include "Platform/UIMovie/GFxMovieView.h"
#include "Platform/UIMovie/GFxRenderConfig.h"
#include "Platform/UIMovie/GFxTranslator.h"
#include "Platform/UIMovie/GImageInfo.h"

#include <cstring>
#include <new>

namespace {

GImageBase::ImageFormat KitImageFormat(uint32_t format)
{
    switch (format) {
    case UIMovie::kBitmapARGB: return GImageBase::Image_ARGB_8888;
    case UIMovie::kBitmapRGB: return GImageBase::Image_RGB_888;
    case UIMovie::kBitmapA8: return GImageBase::Image_A_8;
    case UIMovie::kBitmapDXT1: return GImageBase::Image_DXT1;
    default: return GImageBase::Image_None;
    }
}

template <typename State>
void HoldMovieState(State* state)
{
    if (state != nullptr)
        state->AddRef();
}

template <typename State>
void DropMovieState(State* state)
{
    if (state != nullptr)
        state->Release();
}

} // namespace

// If the object itself cannot be allocated the block is freed here; otherwise the destructor frees
// it, including after a failed MakeImages.
GFxMovieDef* GFxMovieDef::Create(uint8_t* bytes, const UIMovie::MovieView& view, const LoadStates& states)
{
    auto* def = new GFxMovieDef(bytes, view, states);
    if (def == nullptr) {
        GMemory::Free(bytes);
        return nullptr;
    }
    if (!def->MakeImages()) {
        def->Release();
        return nullptr;
    }
    return def;
}

GFxMovieDef::GFxMovieDef(uint8_t* bytes, const UIMovie::MovieView& view, const LoadStates& states)
    : bytes_(bytes), view_(view), states_(states)
{
    HoldMovieState(states_.renderConfig);
    HoldMovieState(states_.translator);
    HoldMovieState(states_.fontLib);
    HoldMovieState(states_.fontMap);
    HoldMovieState(states_.imageCreator);
    HoldMovieState(states_.fontCache);
}

GFxMovieDef::~GFxMovieDef()
{
    const uint32_t count = view_.header->bitmapCount;
    // Runs while the image records still exist, because the cache is told about them by address.
    if (states_.fontCache != nullptr && images_ != nullptr)
        states_.fontCache->ForgetImages(images_, count);
    // Infos go before the image records because an info made from a picture was given that
    // record's address.
    if (imageInfos_ != nullptr)
        for (uint32_t i = 0; i < count; ++i)
            if (imageInfos_[i] != nullptr)
                imageInfos_[i]->Release();
    // The records were built by placement new in kit memory, so they are destroyed by hand and
    // their array is freed as raw memory.
    if (images_ != nullptr)
        for (uint32_t i = 0; i < count; ++i)
            images_[i].~GImageBase();
    GMemory::Free(imageInfos_);
    GMemory::Free(images_);
    DropMovieState(states_.renderConfig);
    DropMovieState(states_.translator);
    DropMovieState(states_.fontLib);
    DropMovieState(states_.fontMap);
    DropMovieState(states_.imageCreator);
    DropMovieState(states_.fontCache);
    GMemory::Free(bytes_);
}

bool GFxMovieDef::MakeImages()
{
    const uint32_t count = view_.header->bitmapCount;
    if (count == 0)
        return true;
    images_ = static_cast<GImageBase*>(GMemory::Alloc(sizeof(GImageBase) * count));
    imageInfos_ = static_cast<GImageInfoBase**>(GMemory::Alloc(sizeof(GImageInfoBase*) * count));
    if (images_ == nullptr || imageInfos_ == nullptr) {
        // Both pointers are reset so that the destructor, which runs next, neither walks the
        // arrays nor frees them a second time.
        GMemory::Free(images_);
        GMemory::Free(imageInfos_);
        images_ = nullptr;
        imageInfos_ = nullptr;
        return false;
    }
    GRenderer* renderer = states_.renderConfig != nullptr ? states_.renderConfig->GetRenderer() : nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        const UIMovie::MovieBitmap& bitmap = view_.bitmaps[i];
        // A record is constructed for an imported bitmap too, so the destructor can destroy all
        // count of them without asking which were filled in.
        GImageBase* image = new (&images_[i]) GImageBase();
        imageInfos_[i] = nullptr;
        GFxImageCreateInfo info;
        info.pRenderer = renderer;
        if (bitmap.format == UIMovie::kBitmapImported) {
            info.Type = GFxImageCreateInfo::Input_File;
            info.pFileName = view_.String(bitmap.name);
        } else {
            image->Format = KitImageFormat(bitmap.format);
            image->Width = bitmap.width;
            image->Height = bitmap.height;
            image->Pitch = GImageBase::GetPitch(image->Format, bitmap.width);
            image->pData = bytes_ + bitmap.dataOffset;
            image->DataSize = bitmap.dataSize;
            image->MipMapCount = bitmap.mipLevels;
            info.Type = GFxImageCreateInfo::Input_Image;
            info.pImage = image;
            info.Width = bitmap.width;
            info.Height = bitmap.height;
        }
        // Without a creator only pictures carried by the movie get an info, and GetImage returns
        // null for imported ones. A null from the creator is kept the same way and does not fail
        // the load.
        if (states_.imageCreator != nullptr)
            imageInfos_[i] = states_.imageCreator->CreateImage(info);
        else if (info.Type == GFxImageCreateInfo::Input_Image)
            imageInfos_[i] = new GImageInfo(image, false);
    }
    return true;
}

GImageInfoBase* GFxMovieDef::GetImage(uint32_t bitmap) const
{
    // Covers both a movie without bitmaps, whose array was never made, and an index at or past
    // bitmapCount.
    if (imageInfos_ == nullptr || bitmap >= view_.header->bitmapCount)
        return nullptr;
    return imageInfos_[bitmap];
}

const GImageBase* GFxMovieDef::GetImageData(uint32_t bitmap) const
{
    if (images_ == nullptr || bitmap >= view_.header->bitmapCount)
        return nullptr;
    return &images_[bitmap];
}

int GFxMovieDef::FindFont(const char* name) const
{
    if (name == nullptr)
        return -1;
    // If two fonts share a name, the lower index is returned.
    for (uint32_t i = 0; i < view_.header->fontCount; ++i)
        if (std::strcmp(view_.String(view_.fonts[i].name), name) == 0)
            return int(i);
    return -1;
}

GFxMovieView* GFxMovieDef::CreateInstance()
{
    return GFxMovieView::Create(this);
}
