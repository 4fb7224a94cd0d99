#pragma once
// A texture: one or two graphics texture objects made from a texture file in memory (used in place)
// or handed over ready-made, how it tiles, and the scale its alpha channel contributes to the alpha
// of what it is drawn on.

#include "Platform/Console/GX/GXTypes.h"
#include "Source/Engine/Graphics/Node.h"
#include "Source/Engine/World/WiiTextureFileHeader.h"

#include <cstdint>

namespace Graphics {

class Texture : public Node {
public:
    /// A texture file holds at most this many images.
    static constexpr int kMaxImages = 2;

    Texture() { type = T_Texture; }
    /// A copy would show the header of the original's dummy.
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// Shows the given texture object (not owned), or nothing when it is null; objects it made
    /// before are freed.
    void Create(GXTexObj* obj);
    /// Makes its own texture objects from a texture file of `size` bytes, which must outlive the
    /// texture. Objects it made before are freed first. A file that is refused leaves the texture
    /// with no objects (it draws untextured) after a report.
    void SetImageFromFileInMemory(const void* file, int size);
    void AmendImageFromFileInMemory(const void* file, int size) { SetImageFromFileInMemory(file, size); }
    /// Frees the texture objects it made.
    void RenderDetach() override;

    GXTexObj* tex = nullptr; ///< the first of numTextures objects
    int numTextures = 0;
    /// The file's header, or dummyHeader when the texture has no file.
    const World::WiiTextureFileHeader* header = &dummyHeader;
    World::WiiTextureFileHeader dummyHeader{};
    int width = 0; ///< of the first image
    int height = 0;
    bool ownTex = false;
    int8_t tileX = 0; ///< addressing modes, copied into samplers
    int8_t tileY = 0;
    int8_t tileZ = 0;
    float alphaScale = 0.0f;

private:
    void FreeOwnObjects();
};

/// Fills objs[0..n) from the texture file (header and palette, checked against `size`), sets the
/// first image's width and height and points *headerOut at the file's header; returns n. A refused
/// file (reported) gives 0 and changes nothing.
int LoadTexture(GXTexObj* objs, int* width, int* height, const void* file, int size, const World::WiiTextureFileHeader** headerOut);

/// A texture object over `texels` as the engine samples the textures it makes itself (lookups,
/// glow, font, render targets): clamped at the edges, no mipmaps, linear filtering at LOD 0.
void InitClampedTexObj(GXTexObj* obj, const void* texels, uint16_t width, uint16_t height, GXTexFmt format);

} // namespace Graphics
