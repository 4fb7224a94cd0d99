#pragma once
// The records of the engine's render resources that hold no stored offsets: textures, render
// modes, vertex declarations, light kits, the scene's light-kit set and UI movie blobs. Variable
// tables follow their headers as the counts say.

#include "Source/Engine/World/RecordMembers.h"

namespace World {

/// A texture: the raw blob holding its console texture file, its tiling and its alpha scale.
struct TextureResourceAsset {
    uid imageBlobID;
    int8_t tileX;
    int8_t tileY;
    int8_t tileZ;
    uint8_t pad;
    BE<float> alphaScale;
};
static_assert(sizeof(TextureResourceAsset) == 16 && offsetof(TextureResourceAsset, tileX) == 8 && offsetof(TextureResourceAsset, alphaScale) == 12);

/// A render mode; `renderStateCount` render-state deltas of 8 bytes follow the header.
struct RenderModeAsset {
    static constexpr uint32_t kStateBytes = 8;

    int8_t spaceLayer;
    int8_t sortOrder;
    uint8_t renderStateCount;
    uint8_t pad;
};
static_assert(sizeof(RenderModeAsset) == 4 && offsetof(RenderModeAsset, renderStateCount) == 2);

/// A vertex declaration: `channelCount` channel descriptors of 6 bytes follow the header, then
/// `streamCount` stream stride bytes.
struct VertexDeclAsset {
    static constexpr uint32_t kChannelBytes = 6;

    uint8_t channelCount;
    uint8_t streamCount;
};
static_assert(sizeof(VertexDeclAsset) == 2);

/// A light kit: ambient colour and five directional lights, with an optional lookup texture.
struct LightKitAsset {
    struct Directional {
        BE<float> color[3];
        BE<float> orientation[3];
    };

    uid lookupTex; ///< 0: none
    BE<float> ambientColor[3];
    Directional dir[5];
    BE<uint32_t> pad;
};
static_assert(sizeof(LightKitAsset::Directional) == 24);
static_assert(sizeof(LightKitAsset) == 144 && offsetof(LightKitAsset, ambientColor) == 8 && offsetof(LightKitAsset, dir) == 20 &&
              offsetof(LightKitAsset, pad) == 140);

/// Which light kit lights NPCs, players, objects and the environment (0: none).
struct LightKitSceneAsset {
    uid NPC;
    uid Player;
    uid Object;
    uid Environment;
};
static_assert(sizeof(LightKitSceneAsset) == 32 && offsetof(LightKitSceneAsset, Environment) == 24);

/// The header of a UI movie blob; the movie's file name follows it as a zero-terminated string.
struct ScaleformAsset {
    BE<uint32_t> textureListOffset;
    BE<uint32_t> numTextures;
    BE<uint32_t> isFont;
    BE<uint32_t> dataOffset;
};
static_assert(sizeof(ScaleformAsset) == 16);

} // namespace World
