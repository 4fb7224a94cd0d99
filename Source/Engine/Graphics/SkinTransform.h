#pragma once
// CPU skinning: the inner loops that read a skinned mesh's quantised input stream section by
// section, move every vertex by its joint matrices (or only dequantise it before the skeleton has
// run) and write float vertices the graphics pipe reads as the mesh's position stream. The
// quantised forms write through the write-gather pipe; the float forms store big-endian words.
//
// Input records (big-endian), two vertices per quantised record, each component a (vertex 0,
// vertex 1) pair; one vertex per float record:
//   WII_P    16: pos x, y, z (s16[2] each), index (u8[2]), pad (u8[2])
//   WII_WP   28: pos, weights (8 bytes, byte 2k + v = influence k of vertex v), index (u32[2])
//   WII_PN   20: pos, norm x, y, z (s8[2] each), index (u8[2])
//   WII_WPN  36: pos, norm, pad (s8[2]), weights, index (u32[2])
//   PC_PNT   44: pos (f32[3]), norm (f32[3]), tan (f32[4]), index (byte offset of the joint matrix)
//   PC_WPNT  48: pos, norm, tan, weights (byte k from the low end, / 255), index (byte k = joint k)
// A weighted index word holds the joint of influence k in bits 8k..8k+7.

#include "Source/Engine/Math/Matrix.h"
#include "Source/Shared/ByteOrder.h"

#include <cstdint>

namespace Graphics {

/// A run of vertices sharing one influence count.
struct SkinSection {
    BE<uint16_t> size;       ///< vertices in the section
    uint8_t influenceCount;  ///< joints per vertex, 1..4
    uint8_t wiiGQRPosScale;  ///< fraction bits of the quantised positions (the first section's holds for the stream)
};
static_assert(sizeof(SkinSection) == 4);

struct SkinOutputPosition {
    BE<float> x, y, z;
};
/// A unit normal scaled by 127/128, stored as value x 128.
struct SkinOutputNormal {
    int8_t x, y, z, pad;
};
struct SkinOutputTangent {
    BE<float> x, y, z, w;
};
struct SkinOutputPosNorm {
    SkinOutputPosition pos;
    SkinOutputNormal norm;
};
struct SkinOutputPosNormTan {
    SkinOutputPosition pos;
    SkinOutputNormal norm;
    SkinOutputTangent tan;
};
static_assert(sizeof(SkinOutputPosition) == 12 && sizeof(SkinOutputPosNorm) == 16 && sizeof(SkinOutputPosNormTan) == 32);

/// Bytes per output vertex by CPU configuration 0..3.
inline constexpr int s_dynConfigSizeTable[4] = {12, 16, 32, 32};

// Each transform writes the records of the sections in order from `out`. A section whose influence
// count is outside 1..4 ends the walk (the stream after it cannot be located); sectionCount 0 writes
// nothing. `normalMats` is not read. Joint numbers are trusted: CheckSkinInput vets a stream first.
struct SkinPos {
    static void Transform(SkinOutputPosition* out, const void* in, const Math::Matrix43* joints, const Math::Matrix33* normalMats,
                          const SkinSection* sections, int sectionCount);
};
struct SkinPosNorm {
    static void Transform(SkinOutputPosNorm* out, const void* in, const Math::Matrix43* joints, const Math::Matrix33* normalMats,
                          const SkinSection* sections, int sectionCount);
};
struct SkinPosNormTan {
    static void Transform(SkinOutputPosNormTan* out, const void* in, const Math::Matrix43* joints, const Math::Matrix33* normalMats,
                          const SkinSection* sections, int sectionCount);
};
struct SkinIdentityPos {
    static void Transform(SkinOutputPosition* out, const void* in, const SkinSection* sections, int sectionCount);
};
struct SkinIdentityPosNorm {
    static void Transform(SkinOutputPosNorm* out, const void* in, const SkinSection* sections, int sectionCount);
};
struct SkinIdentityPosNormTan {
    static void Transform(SkinOutputPosNormTan* out, const void* in, const SkinSection* sections, int sectionCount);
};

/// Blends one run of a morph target into quantised position-normal records (`WII_WPN` when format is
/// not 0, else `WII_PN`): position += delta x weight, normal += (target - normal) x weight. `cursor`
/// walks the target's 18-byte delta records (dx, dy, dz s16[2] each, then nx, ny, nz s8[2] each)
/// and is left after this run's. posScale is not read.
void ApplyMorphRun(unsigned char* records, int format, const void*& cursor, int pairCount, float weight, float posScale);
/// Bytes of one morph delta record (a vertex pair).
constexpr int kMorphDeltaBytes = 18;
/// Stride of the records a morph run of `format` blends.
constexpr int MorphRunStride(int format) { return format != 0 ? 36 : 20; }

/// What a stream's sections take: input bytes and output vertices; ok false when a section's
/// influence count is outside 1..4 or there is no section.
struct SkinStreamExtent {
    bool ok = false;
    int64_t inputBytes = 0;
    int64_t outputVertices = 0;
};
SkinStreamExtent MeasureSkinStream(int dynConfig, const SkinSection* sections, int sectionCount);

/// Vets a stream before any transform reads it: sections present with counts 1..4, the records
/// within `inputSize`, the output within round4(vertexCount) vertices and every joint a record names
/// below `jointCount`. Null when sound, else what is wrong.
const char* CheckSkinInput(int dynConfig, const void* input, int inputSize, const SkinSection* sections, int sectionCount, int jointCount,
                           int vertexCount);

} // namespace Graphics
