/*
 * Turns texture files in memory into GX texture objects, or shows an object handed in by the
 * caller. LoadTexture checks the whole file before it writes any result; the Texture methods
 * around it decide who owns the objects. ownTex carries that decision: FreeOwnObjects releases
 * only what SetImageFromFileInMemory allocated, so it has to run before tex or ownTex changes.
 */
#include "Source/Engine/Graphics/Texture.h"

#include "Platform/Console/GX/GXTexture.h"
#include "Platform/Console/GX/TPL.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Memory/GlobalHeap.h"

namespace Graphics {

namespace {

constexpr int kFileHeaderBytes = static_cast<int>(sizeof(World::WiiTextureFileHeader));

int RefuseTextureFile(const char* why, int value) {
    OSReport("Texture: texture file refused: %s (%d)\n", why, value);
    return 0;
}

} // namespace

int LoadTexture(GXTexObj* objs, int* width, int* height, const void* file, int size, const World::WiiTextureFileHeader** headerOut) {
    // A size below the header would wrap to a huge unsigned palette size in the TPLBind call.
    if (!file || size < kFileHeaderBytes) return RefuseTextureFile("shorter than its header", size);
    const auto* header = static_cast<const World::WiiTextureFileHeader*>(file);
    TPLPalette palette;
    const auto* paletteBytes = static_cast<const unsigned char*>(file) + kFileHeaderBytes;
    if (!TPLBind(&palette, paletteBytes, static_cast<uint32_t>(size - kFileHeaderBytes), "texture file")) return 0;
    const int count = static_cast<int>(palette.imageCount);
    // Room is made for two texture objects only.
    if (count > Texture::kMaxImages) return RefuseTextureFile("too many images", count);
    // Checked for all images before the first output is written, so a refusal halfway cannot leave
    // the caller with one image set up and the other not.
    for (int i = 0; i < count; ++i) {
        if (header->max_aniso[i] < GX_ANISO_1 || header->max_aniso[i] > GX_ANISO_4) return RefuseTextureFile("unknown anisotropy", header->max_aniso[i]);
    }

    *headerOut = header;
    const TPLHeader* first = TPLGet(&palette, 0);
    *width = first->width;
    *height = first->height;
    for (int i = 0; i < count; ++i) {
        GXTexObj& obj = objs[i];
        TPLGetGXTexObjFromPalette(&palette, &obj, static_cast<uint32_t>(i));
        GXTexFilter minFilter, magFilter;
        float minLod, maxLod, lodBias;
        bool biasClamp, edgeLod;
        GXAnisotropy maxAniso;
        // Reads back the filters and LOD range the palette gave the object, so that the next call
        // changes only the bias clamp, edge LOD and anisotropy.
        GXGetTexObjLODAll(&obj, &minFilter, &magFilter, &minLod, &maxLod, &lodBias, &biasClamp, &edgeLod, &maxAniso);
        GXInitTexObjLOD(&obj, minFilter, magFilter, minLod, maxLod, lodBias, true, true, static_cast<GXAnisotropy>(header->max_aniso[i]));
    }
    return count;
}

void Texture::Create(GXTexObj* obj) {
    FreeOwnObjects();
    tex = obj;
    ownTex = false;
    width = height = 0;
    alphaScale = 0.0f;
    if (obj) {
        width = GXGetTexObjWidth(obj);
        height = GXGetTexObjHeight(obj);
    }
}

void Texture::SetImageFromFileInMemory(const void* file, int size) {
    FreeOwnObjects();
    ownTex = true;
    width = height = 0;
    numTextures = 0;
    // LoadTexture replaces this pointer only when the file is accepted, so header stays readable
    // after a refusal.
    header = &dummyHeader;
    // Room for kMaxImages is taken up front because the image count is known only once the file is
    // read.
    tex = static_cast<GXTexObj*>(Memory::AllocGlobalHeap(sizeof(GXTexObj) * kMaxImages, Memory::GlobalHeapMain, eMemMgrTag_Texture, false));
    if (!tex) return; // the heap has reported
    numTextures = LoadTexture(tex, &width, &height, file, size, &header);
    if (numTextures == 0) FreeOwnObjects();
}

void Texture::RenderDetach() {
    Node::RenderDetach();
    FreeOwnObjects();
}

void Texture::FreeOwnObjects() {
    // Objects handed in through Create stay untouched, and the null left in tex makes a repeated
    // call harmless.
    if (!tex || !ownTex) return;
    Memory::FreeGlobalHeap(tex, Memory::GlobalHeapMain);
    tex = nullptr;
}

void InitClampedTexObj(GXTexObj* obj, const void* texels, uint16_t width, uint16_t height, GXTexFmt format) {
    GXInitTexObj(obj, texels, width, height, format, GX_CLAMP, GX_CLAMP, false);
    GXInitTexObjLOD(obj, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, false, false, GX_ANISO_1);
}

} // namespace Graphics
