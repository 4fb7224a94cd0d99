/*
 * Holds animation data as a grid of blobs in up to three dimensions and evaluates it into a pose
 * at a given time. Creation places the blob pointers right behind the file record, takes duration
 * and counts from the first blob and flags the file if a blob does not fit a pose; replacing a
 * blob later repeats both steps. Evaluation maps the time, then either reads the first blob or
 * blends neighbouring cells by the grid coordinates. Blobs are decoded through the xAnimBlobEval
 * pointer, and until that is set evaluation leaves its outputs untouched.
 */
#include "Engine/Core/x/xAnimFile.h"

#include "Engine/Core/x/AnimDAE.h"
#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimBlend.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xString.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/World/ComboAnimBlobAsset.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// xAnimFileEval tests this pointer before use; GridEval calls it untested and relies on that
// check.
xAnimBlobEvalFn xAnimBlobEval = nullptr;

namespace {

// A grid fraction this close to 0 is not interpolated: the lower cell alone is evaluated.
constexpr float kGridSnap = 1e-05f;
constexpr int kGridDims = 3;
constexpr int kMaxGridSize = 255;

const World::ComboAnimBlobAssetV2* AnimFileBlob(const void* blob) { return static_cast<const World::ComboAnimBlobAssetV2*>(blob); }

// The bytes are joined most significant first, so 1, 2, 3, 4 give 0x01020304 whatever the host's
// byte order, and the copy needs no alignment. The blob must not be null.
bool IsMorphBlob(const void* blob) {
    uint8_t tag[4];
    std::memcpy(tag, blob, sizeof tag);
    return (uint32_t{tag[0]} << 24 | uint32_t{tag[1]} << 16 | uint32_t{tag[2]} << 8 | tag[3]) == kAnimMorphTag;
}

int CellCount(const xAnimFile* file) { return file->NumAnims[0] * file->NumAnims[1] * file->NumAnims[2]; }

// Checks every blob against what a pose holds; the verdict follows the blobs the file has now.
void CheckFitsPose(xAnimFile* file) {
    file->FileFlags &= ~AnimFile_Unfit;
    if (file->FileFlags & AnimFile_Morph) return;
    for (int i = 0; i < CellCount(file); ++i) {
        // An empty cell passes, while a single blob that does not fit bars the whole file.
        // Clearing the flag first lets a replacement blob make the file usable again.
        if (file->RawData[i] && !AnimDAE::FitsPose(file->RawData[i], file->Name ? file->Name : "")) {
            file->FileFlags |= AnimFile_Unfit;
            return;
        }
    }
}

// Duration, bone and morph counts from the blob now in the first entry.
void RetimeFromFirst(xAnimFile* file, bool takeTexMerge) {
    const void* first = file->RawData[0];
    const World::ComboAnimBlobAssetV2* b = first ? AnimFileBlob(first) : nullptr;
    file->Duration = b ? b->duration.Get() : 0.0f;
    // A ping-pong file plays there and back: a blob of 2 seconds gives a duration of 4, and
    // xAnimFileEvalTime folds the second half back.
    if (file->FileFlags & AnimFile_PingPong) file->Duration *= 2.0f;
    file->TimeOffset = 0.0f;
    file->BoneCount = (b && !(file->FileFlags & AnimFile_Morph)) ? b->jointCount.Get() : 0;
    // Limited before the cast, which would otherwise wrap: 300 would become 44.
    file->MorphCount = b ? static_cast<uint8_t>(std::min<int>(b->morphCount.Get(), kAnimMaxMorphs)) : 0;
    if (!takeTexMerge) return;
    file->TexMergeStartTime = b ? b->texMergeStartTime.Get() : 0.0f;
    file->TexMergeEndTime = b ? b->texMergeEndTime.Get() : 0.0f;
    file->TexMergeTexture = b ? b->destBlendTexture.Get() : 0;
    file->TexMergeSpecularTexture = b ? b->destSpecularBlendTexture.Get() : 0;
}

// The pose of a grid, one dimension at a time from the last: the lower cell into the outputs, the
// upper (when the fraction is not negligible) into a work block, then blended by the fraction.
struct GridEval {
    const xAnimFile* file;
    float time;
    int lower[kGridDims], upper[kGridDims];
    float fraction[kGridDims];
    void* visibility;

    // Each level evaluates the lower cell into the caller's outputs and the upper into its own
    // work block, so three dimensions read at most 8 blobs. The cell array is shared by all
    // levels, and each sets its own entry before descending.
    void Pose(int dim, int cell[kGridDims], xVec3* tran, xVec3* scale, xQuat* quat, float* morph) const {
        if (dim < 0) {
            // The first dimension varies fastest: in a grid of 3 x 2 x 2, cell (1, 1, 1) is (1 * 2
            // + 1) * 3 + 1 = 10.
            const int index = (cell[2] * file->NumAnims[1] + cell[1]) * file->NumAnims[0] + cell[0];
            if (file->RawData[index]) xAnimBlobEval(file->RawData[index], time, tran, scale, quat, morph, visibility);
            return;
        }
        cell[dim] = lower[dim];
        Pose(dim - 1, cell, tran, scale, quat, morph);
        if (upper[dim] == lower[dim] || std::fabs(fraction[dim]) <= kGridSnap) return;
        xAnimWorkBlock hi;
        cell[dim] = upper[dim];
        Pose(dim - 1, cell, hi.t, hi.s, hi.q, morph ? hi.mw : nullptr);
        const float f = fraction[dim];
        xAnimBlend(f, 1.0f, nullptr, nullptr, file->BoneCount, tran, scale, quat, hi.t, hi.s, hi.q, tran, scale, quat);
        for (int i = 0; morph && i < file->MorphCount; ++i) morph[i] += f * (hi.mw[i] - morph[i]);
    }
};

} // namespace

// The caller's memory must hold the record and one pointer per cell behind it. Sizes must lie in 1
// to 255, because they are stored in bytes. Name and blobs are kept by pointer, so they must
// outlive the file; null blobs leave the cells empty for xAnimSetRawData.
void xAnimFileNewBilinearPrealloc(xAnimFile* file, void** blobs, const char* name, uint32_t id, uint32_t flags, xAnimFile** list,
                                  int size0, int size1, int size2, void*) {
    std::memset(file, 0, sizeof *file);
    if (size0 > 1 || size1 > 1 || size2 > 1) flags |= AnimFile_Multi;
    // The first blob alone decides this, and it must be settled before RetimeFromFirst, which
    // gives morph files a bone count of 0.
    if (blobs && blobs[0] && IsMorphBlob(blobs[0])) flags |= AnimFile_Morph;
    if (list) {
        file->Next = *list;
        *list = file;
    }
    file->Name = name;
    file->ID = id;
    file->FileFlags = flags;
    file->NumAnims[0] = static_cast<uint8_t>(size0);
    file->NumAnims[1] = static_cast<uint8_t>(size1);
    file->NumAnims[2] = static_cast<uint8_t>(size2);
    file->RawData = reinterpret_cast<void**>(file + 1);
    for (int i = 0; i < CellCount(file); ++i) file->RawData[i] = blobs ? blobs[i] : nullptr;
    RetimeFromFirst(file, true);
    CheckFitsPose(file);
}

xAnimFile* xAnimFileNewBilinear(void** blobs, const char* name, uint32_t id, uint32_t flags, xAnimFile** list, int size0, int size1,
                                int size2, void* reserved) {
    const int sizes[kGridDims] = {size0, size1, size2};
    for (int s : sizes) {
        if (s < 1 || s > kMaxGridSize) {
            OSReport("animation file %s: grid of %d x %d x %d refused\n", name ? name : "", size0, size1, size2);
            return nullptr;
        }
    }
    const unsigned int bytes = sizeof(xAnimFile) + sizeof(void*) * static_cast<unsigned int>(size0 * size1 * size2);
    auto* file = static_cast<xAnimFile*>(xMemAlloc(Memory::GlobalHeapMain, bytes, 0, eMemMgrTag_Anim));
    if (!file) {
        OSReport("animation file %s: no memory for its %u bytes\n", name ? name : "", bytes);
        return nullptr;
    }
    xAnimFileNewBilinearPrealloc(file, blobs, name, id, flags, list, size0, size1, size2, reserved);
    return file;
}

xAnimFile* xAnimFileNew(void* blob, const char* name, uint32_t flags, xAnimFile** list, void* reserved) {
    void* blobs[1] = {blob};
    return xAnimFileNewBilinear(blobs, name, xStrHash(name), flags, list, 1, 1, 1, reserved);
}

void xAnimSetRawData(xAnimState* state, void* blob, int index) {
    if (!blob || !state || !state->Data) return;
    xAnimFile* file = state->Data;
    if (index < 0 || index >= CellCount(file)) return;
    file->RawData[index] = blob;
    // Duration still comes from the first cell, whichever one was replaced, and the texture merge
    // keeps its values from creation.
    RetimeFromFirst(file, false);
    // The counts follow the blob just put in.
    file->BoneCount = (file->FileFlags & AnimFile_Morph) ? 0 : AnimFileBlob(blob)->jointCount.Get();
    file->MorphCount = static_cast<uint8_t>(std::min<int>(AnimFileBlob(blob)->morphCount.Get(), kAnimMaxMorphs));
    CheckFitsPose(file);
}

// For a ping-pong duration of 4, time 3 is past the half and maps to 1. A reversed file of 2
// seconds maps 0.5 to 1.5. Times outside the duration hold the nearest end.
float xAnimFileEvalTime(const xAnimFile* file, float time) {
    const float t = std::clamp(time, 0.0f, file->Duration);
    const bool backward = (file->FileFlags & AnimFile_Reverse) || ((file->FileFlags & AnimFile_PingPong) && t > file->Duration / 2.0f);
    return file->TimeOffset + (backward ? file->Duration - t : t);
}

void xAnimFileEval(const xAnimFile* file, float time, const float* coords, xVec3* tran, xVec3* scale, xQuat* quat, void*, float* morph,
                   void* visibility) {
    if ((file->FileFlags & AnimFile_Morph) || file->BoneCount == 0 || !xAnimBlobEval) return;
    const float at = xAnimFileEvalTime(file, time);
    if (!coords || !(file->FileFlags & AnimFile_Multi)) {
        if (file->RawData[0]) xAnimBlobEval(file->RawData[0], at, tran, scale, quat, morph, visibility);
        return;
    }
    // The corner poses live in work blocks: a file of more bones than they hold is not interpolated.
    if (file->BoneCount > kAnimMaxBones) {
        OSReport("animation file %s: %u bones are more than a pose holds; not evaluated\n", file->Name ? file->Name : "", file->BoneCount);
        return;
    }
    GridEval grid{file, at, {}, {}, {}, visibility};
    for (int d = 0; d < kGridDims; ++d) {
        const int n = file->NumAnims[d];
        // NaN would pass through the clamp and has no valid integer conversion, so it becomes 0.
        // With 4 cells, 1.25 gives lower 1, upper 2 and fraction 0.25; 5 is clamped to 3, where
        // upper equals lower and nothing is blended.
        const float x = std::isnan(coords[d]) ? 0.0f : std::clamp(coords[d], 0.0f, static_cast<float>(n - 1));
        grid.lower[d] = static_cast<int>(std::floor(x));
        grid.fraction[d] = x - static_cast<float>(grid.lower[d]);
        grid.upper[d] = grid.lower[d] + 1 < n ? grid.lower[d] + 1 : grid.lower[d];
    }
    int cell[kGridDims] = {};
    grid.Pose(kGridDims - 1, cell, tran, scale, quat, morph);
}

float xAnimFileTexMergeFactor(const xAnimFile* file, float time) {
    const float span = file->TexMergeEndTime - file->TexMergeStartTime;
    // A span of 0 cannot be divided by, so the merge becomes a step: 0 before the end time, 1 from
    // it on.
    if (span == 0.0f) return time < file->TexMergeEndTime ? 0.0f : 1.0f;
    return time / span;
}
