#pragma once
// Animation files: one compressed animation blob, or a grid of blobs in up to three dimensions
// between which a layer interpolates by coordinates, with the file's timing (reverse, ping-pong,
// time offset) and the texture-merge settings of its first blob.

#include "Engine/Core/x/xQuat.h"
#include "Engine/Core/x/xVec3.h"

#include <cstdint>

struct xAnimState;

/// File flags.
constexpr uint32_t AnimFile_Reverse = 0x1000;
constexpr uint32_t AnimFile_PingPong = 0x2000;
constexpr uint32_t AnimFile_Multi = 0x4000;
constexpr uint32_t AnimFile_Morph = 0x8000;
/// The file moves its owner only by its root motion: no gravity, no vertical velocity.
constexpr uint32_t AnimFile_NoVerticalMotion = 0x00100000;
/// Set when a blob of the file holds more joints, morph weights or visible parts than a pose: the
/// file still times its states, but no player evaluates it.
constexpr uint32_t AnimFile_Unfit = 0x0800;
/// First word of a morph blob: the letters QSPM.
constexpr uint32_t kAnimMorphTag = 0x5153504D;

struct xAnimFile {
    xAnimFile* Next;
    const char* Name;
    uint32_t ID;
    uint32_t FileFlags;
    float Duration; ///< seconds; twice the blob's for a ping-pong file
    float TimeOffset;
    float TexMergeStartTime;
    float TexMergeEndTime;
    uint64_t TexMergeTexture;
    uint64_t TexMergeSpecularTexture;
    uint16_t BoneCount;
    uint8_t MorphCount;
    uint8_t NumAnims[3];
    /// NumAnims[0] × [1] × [2] blobs, placed behind the record; cell (i0, i1, i2) at (i2 × N1 + i1) × N0 + i0.
    void** RawData;
};

/// Evaluates one blob at a time into the pose arrays (morph may be null), and the part-visibility
/// requests into `visibility`. The blob decoder registers itself here; without it nothing is posed.
using xAnimBlobEvalFn = void (*)(const void* blob, float time, xVec3* tran, xVec3* scale, xQuat* quat, float* morph, void* visibility);
extern xAnimBlobEvalFn xAnimBlobEval;

/// A file of one blob; ID = xStrHash(name). Null, with a report, when memory runs out.
xAnimFile* xAnimFileNew(void* blob, const char* name, uint32_t flags, xAnimFile** list, void* reserved);
/// A file of a size0 × size1 × size2 grid of blobs. Null, with a report, for a size outside 1..255
/// or when memory runs out.
xAnimFile* xAnimFileNewBilinear(void** blobs, const char* name, uint32_t id, uint32_t flags, xAnimFile** list, int size0, int size1,
                                int size2, void* reserved);
/// Fills a record the caller allocated with room for the size0 × size1 × size2 blob pointers.
void xAnimFileNewBilinearPrealloc(xAnimFile* file, void** blobs, const char* name, uint32_t id, uint32_t flags, xAnimFile** list,
                                  int size0, int size1, int size2, void* reserved);
/// Replaces grid entry `index` of the state's file and retimes the file from its first entry.
/// Nothing for a null blob or state, a state without file, or an index outside the grid.
void xAnimSetRawData(xAnimState* state, void* blob, int index);
/// The time within the blob that file time `time` shows.
float xAnimFileEvalTime(const xAnimFile* file, float time);
/// Poses the file at `time`: the first blob, or with `coords` a multi-file's grid interpolated
/// dimension by dimension. A morph file or a file of no bones leaves the outputs alone.
void xAnimFileEval(const xAnimFile* file, float time, const float* coords, xVec3* tran, xVec3* scale, xQuat* quat, void* reserved,
                   float* morph, void* visibility);
/// The texture-merge blend factor at `time` (time / merge span); with no span, a step at its end.
float xAnimFileTexMergeFactor(const xAnimFile* file, float time);
