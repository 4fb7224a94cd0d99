#pragma once
// An animation file: one compressed animation blob, or a grid of them, as a state plays it.

#include <cstdint>

constexpr uint32_t AnimFile_Reverse = 0x1000;
constexpr uint32_t AnimFile_PingPong = 0x2000;
constexpr uint32_t AnimFile_Multi = 0x4000;
constexpr uint32_t AnimFile_Morph = 0x8000;

struct xAnimFile {
    xAnimFile* Next;
    const char* Name;
    uint32_t ID;
    uint32_t FileFlags;
    float Duration; ///< seconds; twice the blob's for ping-pong
    float TimeOffset;
    float TexMergeStartTime;
    float TexMergeEndTime;
    uint64_t TexMergeTexture;
    uint64_t TexMergeSpecularTexture;
    uint16_t BoneCount;
    uint8_t MorphCount;
    uint8_t NumAnims[3];
    void** RawData; ///< NumAnims[0] x NumAnims[1] x NumAnims[2] blobs, behind the record
};

/// A file of one blob (a ComboAnimBlobAssetV2, or a morph blob), linked at the head of *list when
/// given; null, reported, when memory is out.
xAnimFile* xAnimFileNew(void* blob, const char* name, uint32_t flags, xAnimFile** list, void* reserved);
