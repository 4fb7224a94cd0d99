/*
 * Answers the kit's image requests without reading a file: a picture in memory is wrapped, and a
 * file import becomes a renderer texture set up over the texture objects of a node the coordinator
 * already knows. Each image handed out passes through CountedImage, so all share one
 * reference-count mode.
 */
#include "Source/Engine/Scaleform/CustomImageCreator.h"

#include "Platform/UIMovie/GImageInfo.h"
#include "Source/Engine/Graphics/Texture.h"
#include "Source/Engine/Scaleform/Coordinator.h"
#include "Source/Engine/Scaleform/GRendererWii.h"
#include "Source/Engine/Scaleform/GTextureWii.h"

#include <cstring>

namespace Scaleform {

namespace {

GImageInfoBase* CountedImage(GImageInfo* image) {
    if (image) image->SetRefCountMode(1);
    return image;
}

GImageInfoBase* ImageOfEngineTexture(const char* fileName) {
    // Lookup is by bare name: "ui/icons/a.tga" is searched as "a.tga".
    const char* slash = std::strrchr(fileName, '/');
    Coordinator& coord = Coordinator::GetCoord();
    TextureNode* node = coord.GetTextureNode(slash ? slash + 1 : fileName);
    if (!node || !node->texPtr || !node->texPtr->tex || !coord.pRenderer) return nullptr;
    auto* texture = static_cast<GTextureWii*>(coord.pRenderer->CreateTexture());
    if (!texture) return nullptr;
    // Exactly two texture objects means the second, next in the array, supplies the alpha; any
    // other count passes none.
    GXTexObj* alpha = node->texPtr->numTextures == 2 ? node->texPtr->tex + 1 : nullptr;
    texture->InitTextureFromTexObj(node->texPtr->tex, node->width, node->height, false, alpha);
    GImageInfo* image = new GImageInfo(texture, static_cast<unsigned>(node->width), static_cast<unsigned>(node->height));
    texture->Release(); // the image info holds its own reference
    return CountedImage(image);
}

} // namespace

GImageInfoBase* CustomImageCreator::CreateImage(const GFxImageCreateInfo& info) {
    switch (info.Type) {
    case GFxImageCreateInfo::Input_Image: return CountedImage(new GImageInfo(info.pImage, false));
    case GFxImageCreateInfo::Input_File: return info.pFileName ? ImageOfEngineTexture(info.pFileName) : nullptr;
    default: return CountedImage(new GImageInfo());
    }
}

} // namespace Scaleform
