#pragma once
// The movie kit's texture on the console: adds wrapping a pipe texture object that the engine holds.

#include "Platform/Console/GX/GXTypes.h"
#include "Platform/UIMovie/GTexture.h"
#include "Source/Engine/Scaleform/GRendererNode.h"

namespace Scaleform {

class GTextureWii : public GTexture, public GRendererNode {
public:
    /// Wraps texObj (and alphaTexObj, whose intensity multiplies the alpha); the texels stay its holder's.
    virtual bool InitTextureFromTexObj(GXTexObj* texObj, int width, int height, bool isAlpha, GXTexObj* alphaTexObj) = 0;
};

} // namespace Scaleform
