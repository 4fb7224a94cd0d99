#pragma once
// Camera flights and whole cinematics. A cinematic's chunks count their stored offsets from
// themselves, and the camera flight inside each chunk from itself.

#include "Source/Engine/World/Fixup.h"
#include "Source/Engine/World/RecordMembers.h"

namespace World {

/// The header of one chunk of a cinematic; its stored offsets count from the chunk itself. The
/// `numAnims` animations run on behind the declared first one.
struct CinematicChunkHeader {
    struct CinematicAnim {
        BE<uint32_t> modelIndex;
        BE<uint32_t> animSize;
        Pointer32<unsigned char> anim;
    };

    BE<uint32_t> numAnims;
    BE<uint32_t> cameraSize;
    Pointer32<unsigned char> cameraAnim; ///< a camera flight record
    BE<float> chunkTime;
    CinematicAnim anims[1];
};
static_assert(sizeof(CinematicChunkHeader::CinematicAnim) == 12 && offsetof(CinematicChunkHeader::CinematicAnim, anim) == 8);
static_assert(sizeof(CinematicChunkHeader) == 28 && offsetof(CinematicChunkHeader, cameraAnim) == 8 && offsetof(CinematicChunkHeader, anims) == 16);


/// A camera flight; its key records run on behind the declared ones.
struct CameraFlyAsset {
    BE<float> fps;
    BE<uint32_t> numFrames;
    BE<uint32_t> numBreaks;
    Pointer32<unsigned char> breakKeys;
    uint8_t keys[56];

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(CameraFlyAsset) == 72 && offsetof(CameraFlyAsset, breakKeys) == 12 && offsetof(CameraFlyAsset, keys) == 16);

/// A whole cinematic: its clips, its models (the table runs on behind the declared first entry) and
/// its chunks, found through the chunk table of 8-byte entries whose first word is the chunk's
/// offset from `dataBlock`.
struct CinematicAsset {
    struct ClipsTableEntry {
        uid clipID;
        BE<uint32_t> startFrame;
        BE<uint32_t> endFrame;
    };
    struct ModelTableEntry {
        BE<uint32_t> modelSize;
        Pointer32<unsigned char> model;
    };

    BE<uint32_t> numModels;
    BE<uint32_t> numClips;
    BE<uint32_t> numChunks;
    Pointer32<unsigned char> dataBlock;
    Pointer32<unsigned char> chunkTOC;
    uint8_t pad20[4];
    ClipsTableEntry clipsTable[32];
    ModelTableEntry modelTable[1];

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(CinematicAsset::ClipsTableEntry) == 16 && sizeof(CinematicAsset::ModelTableEntry) == 8 &&
              offsetof(CinematicAsset::ModelTableEntry, model) == 4);
static_assert(sizeof(CinematicAsset) == 544 && offsetof(CinematicAsset, numChunks) == 8 && offsetof(CinematicAsset, dataBlock) == 12 &&
              offsetof(CinematicAsset, chunkTOC) == 16 && offsetof(CinematicAsset, clipsTable) == 24 && offsetof(CinematicAsset, modelTable) == 536);

} // namespace World
