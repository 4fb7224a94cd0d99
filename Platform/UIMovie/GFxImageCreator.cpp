/*
 * Wraps an in-memory picture in a new image info; other requests yield null.
 */
#include "Platform/UIMovie/GFxImageCreator.h"

#include "Platform/UIMovie/GImageInfo.h"

GImageInfoBase* GFxImageCreator::CreateImage(const GFxImageCreateInfo& info)
{
    if (info.Type != GFxImageCreateInfo::Input_Image || info.pImage == nullptr)
        return nullptr;
    return new GImageInfo(info.pImage, false);
}
