#pragma once
// The console graphics pipe, all of it.

#include "Platform/Console/GX/GXDisplayList.h"
#include "Platform/Console/GX/GXFrameBuffer.h"
#include "Platform/Console/GX/GXGeometry.h"
#include "Platform/Console/GX/GXInit.h"
#include "Platform/Console/GX/GXLighting.h"
#include "Platform/Console/GX/GXPixel.h"
#include "Platform/Console/GX/GXRenderMode.h"
#include "Platform/Console/GX/GXTev.h"
#include "Platform/Console/GX/GXTexture.h"
#include "Platform/Console/GX/GXTransform.h"
#include "Platform/Console/GX/GXTypes.h"
#include "Platform/Console/GX/TPL.h"
