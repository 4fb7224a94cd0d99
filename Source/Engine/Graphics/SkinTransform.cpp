/*
 * Turns skinned input records into float vertices, either moved by their joint matrices or only
 * dequantised, blends morph deltas into the quantised records, and measures and vets a stream.
 * Each transform walks the sections with one running input cursor, so a section is found only by
 * stepping over the exact bytes of those before it. The quantised forms send their vertices
 * through the redirected write-gather pipe, while the tangent forms store straight into the output
 * array. Joint numbers are used as indices unchecked, so CheckSkinInput has to pass a stream
 * first. ApplyMorphRun rewrites records in place, so its blend shows only in a transform run
 * afterwards.
 */
#include "Source/Engine/Graphics/SkinTransform.h"

#include "Platform/Console/GX/GXGeometry.h"

#include <cmath>

namespace Graphics {

namespace {

using Shared::LoadBE;
using Shared::StoreBE;
using SkinInBytes = const unsigned char*;

struct SkinVec {
    float x, y, z;
};

// Byte layout of the quantised records.
struct QuantLayout {
    // Bytes per record, which is two vertices, not one.
    int stride;
    int normal;  ///< offset of the normal pairs, -1 without normals
    int weights; ///< offset of the weight bytes, -1 for a rigid record
    int index;   ///< offset of the joint bytes (rigid) or joint words (weighted)
};
// Positions fill the first 12 bytes of all four layouts (three axes of two 16-bit values), so no
// position offset is kept.
constexpr QuantLayout kWiiP{16, -1, -1, 12};
constexpr QuantLayout kWiiWP{28, -1, 12, 20};
constexpr QuantLayout kWiiPN{20, 12, -1, 18};
// The normals end at byte 18; two pad bytes bring the weights to 20, and their 8 bytes put the
// joint words at 28.
constexpr QuantLayout kWiiWPN{36, 12, 20, 28};

// The record of a quantised section: with normals or without, rigid or weighted.
constexpr const QuantLayout& QuantLayoutOf(bool normals, int influences) {
    // Two, three and four influences share the weighted record, so unused influence slots still
    // take up their bytes.
    return normals ? (influences == 1 ? kWiiPN : kWiiWPN) : (influences == 1 ? kWiiP : kWiiWP);
}
constexpr int kPcPntBytes = 44, kPcWpntBytes = 48;
// Offset 40 holds the matrix offset in a rigid record but the weights in a weighted one, whose
// joint word follows at 44.
constexpr int kPcNormal = 12, kPcTangent = 24, kPcPntIndex = 40, kPcWeights = 40, kPcWpntIndex = 44;
// Rigid float records name a joint by byte offset into the matrix array: offset 96 is joint 96 /
// 48 = 2.
constexpr int kJointBytes = 48;

// A weight byte of 128 counts as 0.5. The float records divide by 255 instead, so the two kinds of
// weight are not interchangeable.
constexpr float kWeightScale = 1.0f / 256.0f;
constexpr float kNormalScale = 1.0f / 128.0f;

// Each matrix row yields one output axis, with the row's w as its translation.
SkinVec ApplyPoint(const Math::Matrix43& m, const SkinVec& p) {
    const auto& r = m.v;
    return {r[0].data.x * p.x + r[0].data.y * p.y + r[0].data.z * p.z + r[0].data.w,
            r[1].data.x * p.x + r[1].data.y * p.y + r[1].data.z * p.z + r[1].data.w,
            r[2].data.x * p.x + r[2].data.y * p.y + r[2].data.z * p.z + r[2].data.w};
}

// Callers pass a joint's Matrix43; only the 3x3 part is read, so translation does not bend normals
// or tangents.
SkinVec ApplyDir(const Math::Matrix33& m, const SkinVec& n) {
    const auto& r = m.v;
    return {r[0].data.x * n.x + r[0].data.y * n.y + r[0].data.z * n.z, r[1].data.x * n.x + r[1].data.y * n.y + r[1].data.z * n.z,
            r[2].data.x * n.x + r[2].data.y * n.y + r[2].data.z * n.z};
}

void AddScaled(SkinVec& sum, const SkinVec& v, float w) {
    sum.x += v.x * w;
    sum.y += v.y * w;
    sum.z += v.z * w;
}

// A quantised store: scaled, converted towards zero and saturated; NaN stores 0.
int8_t QuantS8(float v) {
    // 0.5 stores 64 and -1.0 stores -128, but 1.0 would be 128 and is held at 127. The limits are
    // tested before the cast because converting an out-of-range float to an integer is undefined.
    const float s = v * 128.0f;
    // NaN fails both limit tests below and would reach the cast, so it is caught here.
    if (!(s == s)) return 0;
    if (s >= 127.0f) return 127;
    if (s <= -128.0f) return -128;
    return static_cast<int8_t>(s);
}

// Unlike QuantS8, this expects a value the caller has already scaled.
int16_t QuantS16(float scaled) {
    if (!(scaled == scaled)) return 0;
    if (scaled >= 32767.0f) return 32767;
    if (scaled <= -32768.0f) return -32768;
    return static_cast<int16_t>(scaled);
}

// The normal scaled to 127/128 of unit length, so that x 128 stays inside a signed byte; a zero
// normal stays zero rather than dividing by its length.
SkinVec UnitNormal(const SkinVec& n) {
    const float len2 = n.x * n.x + n.y * n.y + n.z * n.z;
    // For (0, 0, 2) the length is 2, s is 0.49609375 and z becomes 0.9921875, which QuantS8 stores
    // as exactly 127.
    const float s = len2 > 0.0f ? (127.0f / 128.0f) / std::sqrt(len2) : 0.0f;
    return {n.x * s, n.y * s, n.z * s};
}

SkinOutputNormal PackNormal(const SkinVec& n) { return {QuantS8(n.x), QuantS8(n.y), QuantS8(n.z), 0}; }

// Axes are interleaved by vertex: axis a of vertex v sits at byte 4a + 2v, so y of vertex 1 is at
// 6.
SkinVec QuantPos(SkinInBytes rec, int v, float scale) {
    return {LoadBE<int16_t>(rec + 2 * v) * scale, LoadBE<int16_t>(rec + 4 + 2 * v) * scale, LoadBE<int16_t>(rec + 8 + 2 * v) * scale};
}

// The same interleaving with single bytes: with the normals at 12, z of vertex 1 is at 12 + 4 + 1
// = 17.
SkinVec QuantNormal(SkinInBytes rec, int at, int v) {
    return {static_cast<int8_t>(rec[at + v]) * kNormalScale, static_cast<int8_t>(rec[at + 2 + v]) * kNormalScale,
            static_cast<int8_t>(rec[at + 4 + v]) * kNormalScale};
}

SkinVec FloatVec(SkinInBytes at) { return {LoadBE<float>(at), LoadBE<float>(at + 4), LoadBE<float>(at + 8)}; }

// With 8 fraction bits the scale is 1/256, so a raw 384 reads as 1.5. It reads sections[0], so
// callers must rule out an empty list first.
float PosScale(const SkinSection* sections) { return std::ldexp(1.0f, -static_cast<int>(sections[0].wiiGQRPosScale)); }

// Joint k of a weighted quantised vertex (the words are vetted, so masking the last byte too keeps
// the same joint).
int WeightedJoint(SkinInBytes rec, const QuantLayout& l, int v, int k) { return static_cast<int>(LoadBE<uint32_t>(rec + l.index + 4 * v) >> (8 * k) & 0xFF); }

// Weights are interleaved by influence, unlike the joint words, which are one per vertex:
// influence 2 of vertex 1 is weight byte 5.
float WeightOf(SkinInBytes rec, const QuantLayout& l, int v, int k) { return rec[l.weights + 2 * k + v] * kWeightScale; }

// One vertex of a quantised record moved by its joints: position, and normal when the layout has one.
template <int Influences>
void SkinQuantVertex(SkinInBytes rec, const QuantLayout& l, int v, float scale, const Math::Matrix43* joints, SkinVec& p, SkinVec& n) {
    const SkinVec pos = QuantPos(rec, v, scale);
    const SkinVec norm = l.normal >= 0 ? QuantNormal(rec, l.normal, v) : SkinVec{};
    // A rigid vertex has no weight bytes; its one joint counts in full.
    if constexpr (Influences == 1) {
        const Math::Matrix43& j = joints[rec[l.index + v]];
        p = ApplyPoint(j, pos);
        // Without normals n is left unwritten here, so position-only callers must not read it.
        if (l.normal >= 0) n = ApplyDir(j, norm);
    } else {
        // The sums start from zero because the callers pass uninitialised vectors.
        p = {0.0f, 0.0f, 0.0f};
        n = {0.0f, 0.0f, 0.0f};
        for (int k = 0; k < Influences; ++k) {
            const Math::Matrix43& j = joints[WeightedJoint(rec, l, v, k)];
            const float w = WeightOf(rec, l, v, k);
            // With weights 192 and 64, a point the joints place at x = 10 and x = 2 ends at 7.5 +
            // 0.5 = 8. The weights are not normalised, so a set that does not add up to 256 scales
            // the position.
            AddScaled(p, ApplyPoint(j, pos), w);
            if (l.normal >= 0) AddScaled(n, ApplyDir(j, norm), w);
        }
    }
}

void PipePosition(const SkinVec& p) { GXPosition3f32(p.x, p.y, p.z); }

// Writes four bytes, which with the position makes the 16 bytes of a SkinOutputPosNorm. The pad
// comes from the argument; n.pad is ignored.
void PipeNormal(const SkinOutputNormal& n, int8_t pad) {
    GXNormal3s8(n.x, n.y, n.z);
    GXMatrixIndex1u8(static_cast<uint8_t>(pad)); // a one-byte write: the record's pad
}

template <int Influences>
void PosSection(SkinInBytes& in, int records, float scale, const Math::Matrix43* joints) {
    // The cursor is taken by reference and left at the next section's first record.
    const QuantLayout& l = QuantLayoutOf(false, Influences);
    for (int r = 0; r < records; ++r, in += l.stride) {
        for (int v = 0; v < 2; ++v) {
            SkinVec p, n;
            SkinQuantVertex<Influences>(in, l, v, scale, joints, p, n);
            PipePosition(p);
        }
    }
}

template <int Influences>
void PosNormSection(SkinInBytes& in, int records, float scale, const Math::Matrix43* joints) {
    const QuantLayout& l = QuantLayoutOf(true, Influences);
    for (int r = 0; r < records; ++r, in += l.stride) {
        // Both vertices are finished before either is written, because the first one's pad byte
        // needs the second one's normal.
        SkinVec p[2], n[2];
        SkinOutputNormal packed[2];
        for (int v = 0; v < 2; ++v) {
            SkinQuantVertex<Influences>(in, l, v, scale, joints, p[v], n[v]);
            packed[v] = PackNormal(UnitNormal(n[v]));
        }
        for (int v = 0; v < 2; ++v) {
            PipePosition(p[v]);
            // Both vertices carry vertex 1's normal z in their pad byte; SkinIdentityPosNorm
            // writes the same.
            PipeNormal(packed[v], packed[1].z);
        }
    }
}

// Rounds up to whole records: 5 vertices take 3 records, and the transforms then write 6 vertices.
int RecordPairs(const SkinSection& s) { return (s.size.Get() + 1) / 2; }

bool KnownInfluence(int c) { return c >= 1 && c <= 4; }

void StoreVec(SkinOutputPosition& o, const SkinVec& v) {
    o.x = v.x;
    o.y = v.y;
    o.z = v.z;
}

void StoreTangent(SkinOutputTangent& o, const SkinVec& v, float w) {
    o.x = v.x;
    o.y = v.y;
    o.z = v.z;
    o.w = w;
}

} // namespace

void SkinPos::Transform(SkinOutputPosition* out, const void* in, const Math::Matrix43* joints, const Math::Matrix33*, const SkinSection* sections,
                        int sectionCount) {
    // Leaves before the pipe is redirected and before PosScale reads the first section.
    if (sectionCount <= 0) return;
    // From here until the restore, pipe writes land in out, so nothing in between may return
    // early.
    GXRedirectWriteGatherPipe(out);
    const float scale = PosScale(sections);
    SkinInBytes at = static_cast<SkinInBytes>(in);
    for (int s = 0; s < sectionCount; ++s) {
        const int records = RecordPairs(sections[s]);
        const int c = sections[s].influenceCount;
        // The run-time count picks a loop compiled for that many influences; each loop advances
        // the shared cursor.
        if (c == 1) PosSection<1>(at, records, scale, joints);
        else if (c == 2) PosSection<2>(at, records, scale, joints);
        else if (c == 3) PosSection<3>(at, records, scale, joints);
        else if (c == 4) PosSection<4>(at, records, scale, joints);
        else break;
    }
    // An unknown influence count breaks out of the loop rather than returning, so the pipe is
    // restored on that path too.
    GXRestoreWriteGatherPipe();
}

void SkinPosNorm::Transform(SkinOutputPosNorm* out, const void* in, const Math::Matrix43* joints, const Math::Matrix33*, const SkinSection* sections,
                            int sectionCount) {
    if (sectionCount <= 0) return;
    GXRedirectWriteGatherPipe(out);
    const float scale = PosScale(sections);
    SkinInBytes at = static_cast<SkinInBytes>(in);
    for (int s = 0; s < sectionCount; ++s) {
        const int records = RecordPairs(sections[s]);
        const int c = sections[s].influenceCount;
        if (c == 1) PosNormSection<1>(at, records, scale, joints);
        else if (c == 2) PosNormSection<2>(at, records, scale, joints);
        else if (c == 3) PosNormSection<3>(at, records, scale, joints);
        else if (c == 4) PosNormSection<4>(at, records, scale, joints);
        else break;
    }
    GXRestoreWriteGatherPipe();
}

void SkinPosNormTan::Transform(SkinOutputPosNormTan* out, const void* in, const Math::Matrix43* joints, const Math::Matrix33*,
                               const SkinSection* sections, int sectionCount) {
    SkinInBytes at = static_cast<SkinInBytes>(in);
    for (int s = 0; s < sectionCount; ++s) {
        const int c = sections[s].influenceCount;
        // The count decides the record size, so with an unknown one the next section cannot be
        // found.
        if (!KnownInfluence(c)) break;
        const int stride = c == 1 ? kPcPntBytes : kPcWpntBytes;
        // Float records hold one vertex each, so the size is used as it is, with no rounding to
        // pairs.
        for (int i = 0; i < sections[s].size.Get(); ++i, at += stride, ++out) {
            const SkinVec pos = FloatVec(at), norm = FloatVec(at + kPcNormal), tan = FloatVec(at + kPcTangent);
            SkinVec p{}, n{}, t{};
            if (c == 1) {
                const Math::Matrix43& j = joints[LoadBE<uint32_t>(at + kPcPntIndex) / kJointBytes];
                p = ApplyPoint(j, pos);
                n = ApplyDir(j, norm);
                t = ApplyDir(j, tan);
            } else {
                // Influence k is byte k from the low end of the loaded word: an index word of
                // 0x00000705 names joint 5, then joint 7.
                const uint32_t weights = LoadBE<uint32_t>(at + kPcWeights), index = LoadBE<uint32_t>(at + kPcWpntIndex);
                for (int k = 0; k < c; ++k) {
                    const Math::Matrix43& j = joints[index >> (8 * k) & 0xFF];
                    const float w = static_cast<float>(weights >> (8 * k) & 0xFF) / 255.0f;
                    AddScaled(p, ApplyPoint(j, pos), w);
                    AddScaled(n, ApplyDir(j, norm), w);
                    AddScaled(t, ApplyDir(j, tan), w);
                }
            }
            StoreVec(out->pos, p);
            // Blending shortens normals, so they are brought back to length here; the tangent
            // below is stored as blended.
            out->norm = PackNormal(UnitNormal(n));
            // The tangent's w is copied from the input, untouched by the joints.
            StoreTangent(out->tan, t, LoadBE<float>(at + kPcTangent + 12));
        }
    }
}

void SkinIdentityPos::Transform(SkinOutputPosition* out, const void* in, const SkinSection* sections, int sectionCount) {
    if (sectionCount <= 0) return;
    GXRedirectWriteGatherPipe(out);
    const float scale = PosScale(sections);
    SkinInBytes at = static_cast<SkinInBytes>(in);
    for (int s = 0; s < sectionCount; ++s) {
        const int c = sections[s].influenceCount;
        if (!KnownInfluence(c)) break;
        // No joint is applied, but the influence count still sets how far apart the records lie:
        // 16 bytes rigid, 28 weighted.
        const int stride = QuantLayoutOf(false, c).stride;
        for (int r = 0; r < RecordPairs(sections[s]); ++r, at += stride) {
            PipePosition(QuantPos(at, 0, scale));
            PipePosition(QuantPos(at, 1, scale));
        }
    }
    GXRestoreWriteGatherPipe();
}

void SkinIdentityPosNorm::Transform(SkinOutputPosNorm* out, const void* in, const SkinSection* sections, int sectionCount) {
    if (sectionCount <= 0) return;
    GXRedirectWriteGatherPipe(out);
    const float scale = PosScale(sections);
    SkinInBytes at = static_cast<SkinInBytes>(in);
    for (int s = 0; s < sectionCount; ++s) {
        const int c = sections[s].influenceCount;
        if (!KnownInfluence(c)) break;
        const QuantLayout& l = QuantLayoutOf(true, c);
        for (int r = 0; r < RecordPairs(sections[s]); ++r, at += l.stride) {
            // The normals go out as they came in, not renormalised.
            const auto raw = [&](int axis, int v) { return static_cast<int8_t>(at[l.normal + 2 * axis + v]); };
            for (int v = 0; v < 2; ++v) {
                PipePosition(QuantPos(at, v, scale));
                // The input bytes already have the output's format, so they are copied without a
                // round trip through float.
                PipeNormal({raw(0, v), raw(1, v), raw(2, v), 0}, raw(2, 1));
            }
        }
    }
    GXRestoreWriteGatherPipe();
}

void SkinIdentityPosNormTan::Transform(SkinOutputPosNormTan* out, const void* in, const SkinSection* sections, int sectionCount) {
    SkinInBytes at = static_cast<SkinInBytes>(in);
    for (int s = 0; s < sectionCount; ++s) {
        const int c = sections[s].influenceCount;
        if (!KnownInfluence(c)) break;
        const int stride = c == 1 ? kPcPntBytes : kPcWpntBytes;
        for (int i = 0; i < sections[s].size.Get(); ++i, at += stride, ++out) {
            StoreVec(out->pos, FloatVec(at));
            // Float normals have to be packed to bytes, so this form does rescale them, unlike
            // SkinIdentityPosNorm.
            out->norm = PackNormal(UnitNormal(FloatVec(at + kPcNormal)));
            StoreTangent(out->tan, FloatVec(at + kPcTangent), LoadBE<float>(at + kPcTangent + 12));
        }
    }
}

// Works for both record kinds because positions at 0 and normals at 12 are common to them; only
// the stride differs. The result replaces the input, so a second call on the same records adds the
// delta again.
void ApplyMorphRun(unsigned char* records, int format, const void*& cursor, int pairCount, float weight, float) {
    const int stride = MorphRunStride(format);
    auto* delta = static_cast<SkinInBytes>(cursor);
    for (int i = 0; i < pairCount; ++i, records += stride, delta += kMorphDeltaBytes) {
        // Six 16-bit values, covering both vertices at once, since the delta record pairs them the
        // same way.
        for (int at = 0; at < 12; at += 2) {
            const float pos = LoadBE<int16_t>(records + at) * kNormalScale, d = LoadBE<int16_t>(delta + at) * kNormalScale;
            // The 1/128 and 128 cancel, so the blend runs in raw units: 100 with a delta of 40 at
            // weight 0.5 gives 120. The deltas must therefore use the same fraction bits as the
            // positions.
            StoreBE(records + at, QuantS16((pos + d * weight) * 128.0f));
        }
        for (int at = 0; at < 6; ++at) {
            const float n = static_cast<int8_t>(records[12 + at]) * kNormalScale, t = static_cast<int8_t>(delta[12 + at]) * kNormalScale;
            // Normals move towards the target: 64 with a target of 0 at weight 0.25 gives 48. The
            // blend may leave unit length; SkinPosNorm rescales after skinning.
            records[12 + at] = static_cast<unsigned char>(QuantS8(n + (t - n) * weight));
        }
    }
    // The next run of the same target continues from here; a run of no pairs leaves the cursor
    // where it was.
    cursor = delta;
}

SkinStreamExtent MeasureSkinStream(int dynConfig, const SkinSection* sections, int sectionCount) {
    SkinStreamExtent e;
    if (dynConfig < 0 || dynConfig > 3 || sectionCount <= 0 || !sections) return e;
    for (int s = 0; s < sectionCount; ++s) {
        const int c = sections[s].influenceCount, size = sections[s].size.Get();
        // The totals so far stay in the result, so they mean nothing unless ok is set.
        if (!KnownInfluence(c)) return e;
        if (dynConfig >= 2) {
            // Summed in 64 bits: one section can reach 65535 x 48 bytes, and several hundred of
            // those would overflow an int.
            e.inputBytes += int64_t{size} * (c == 1 ? kPcPntBytes : kPcWpntBytes);
            e.outputVertices += size;
        } else {
            const QuantLayout& l = QuantLayoutOf(dynConfig == 1, c);
            e.inputBytes += int64_t{RecordPairs(sections[s])} * l.stride;
            // Counts the extra vertex of an odd section, because the transforms write it.
            e.outputVertices += 2 * int64_t{RecordPairs(sections[s])};
        }
    }
    e.ok = true;
    return e;
}

namespace {

// Whether every joint the records of one section name lies below `joints`, as the transforms read them.
bool SectionJointsBelow(int dynConfig, SkinInBytes rec, const SkinSection& s, int64_t joints) {
    const int c = s.influenceCount;
    if (dynConfig >= 2) {
        for (int i = 0; i < s.size.Get(); ++i) {
            if (c == 1) {
                const uint32_t offset = LoadBE<uint32_t>(rec + kPcPntIndex);
                // The transform divides the offset by 48 and drops the remainder, so an offset of
                // 50 would quietly pick joint 1; it is refused here.
                if (offset % kJointBytes != 0 || offset / kJointBytes >= joints) return false;
                rec += kPcPntBytes;
            } else {
                const uint32_t index = LoadBE<uint32_t>(rec + kPcWpntIndex);
                for (int k = 0; k < c; ++k) {
                    // Only the bytes of the section's own influences are tested, as only those are
                    // read.
                    if ((index >> (8 * k) & 0xFF) >= joints) return false;
                }
                rec += kPcWpntBytes;
            }
        }
        return true;
    }
    const QuantLayout& l = QuantLayoutOf(dynConfig == 1, c);
    // Includes the second vertex of an odd section's last record, whose joints the transform also
    // reads.
    for (int r = 0; r < RecordPairs(s); ++r, rec += l.stride) {
        for (int v = 0; v < 2; ++v) {
            if (c == 1) {
                if (rec[l.index + v] >= joints) return false;
                continue;
            }
            // The last influence's joint is the whole rest of the word: bytes above it must be 0.
            const uint32_t word = LoadBE<uint32_t>(rec + l.index + 4 * v);
            for (int k = 0; k < c; ++k) {
                // With two influences and the word 0x00010302, the first joint is 2 and the second
                // is 0x000103 = 259, so a mesh of 100 joints refuses it.
                const uint32_t joint = k == c - 1 ? word >> (8 * k) : word >> (8 * k) & 0xFF;
                if (joint >= joints) return false;
            }
        }
    }
    return true;
}

} // namespace

const char* CheckSkinInput(int dynConfig, const void* input, int inputSize, const SkinSection* sections, int sectionCount, int jointCount,
                           int vertexCount) {
    if (sectionCount <= 0) return "the skin stream has no section";
    const SkinStreamExtent e = MeasureSkinStream(dynConfig, sections, sectionCount);
    if (!e.ok) return "a skin section's influence count is outside 1..4";
    // Has to come before the joint walk below, which reads records without checking the input's
    // end.
    if (!input || e.inputBytes > inputSize) return "the skin sections run past the input stream";
    // The limit is the vertex count rounded up to a multiple of 4, so 10 allows 12. Three sections
    // of one vertex each make 6 and are refused for a mesh of 3, whose limit is 4.
    if (e.outputVertices > (int64_t{vertexCount} + 3) / 4 * 4) return "the skin sections make more vertices than the mesh has";
    SkinInBytes rec = static_cast<SkinInBytes>(input);
    for (int s = 0; s < sectionCount; ++s) {
        if (!SectionJointsBelow(dynConfig, rec, sections[s], jointCount)) return "a skinned vertex names a joint past the mesh's joints";
        const SkinSection one[1] = {sections[s]};
        // Measuring the section alone gives its byte length; its influence count has already
        // passed above.
        rec += MeasureSkinStream(dynConfig, one, 1).inputBytes;
    }
    return nullptr;
}

} // namespace Graphics
