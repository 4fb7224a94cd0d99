// Decoding one joint segment: constant channels straight from their tables, streamed channels
// between the two keys that the key row of the frame's interval points at.
#include "Source/Engine/World/ComboAnimBlobAsset.h"

#include <cassert>
#include <cmath>

namespace World {

namespace {

using SegmentHeader = ComboAnimBlobAssetV2::SegmentHeader;

struct SegQuat {
    float x, y, z, w;
};

// The reciprocal square root refined by one Newton step, as the packed decoder's formulas take it.
float SegRsqrt(float x) {
    // Zero would give infinity and then no number at all, so each caller tests its argument first.
    const float y = 1.0f / std::sqrt(x);
    return y * (1.5f - 0.5f * x * y * y);
}

// Loaded unsigned and then reinterpreted, so 0xFFFF becomes -1.
int16_t SegS16(const unsigned char* p) { return static_cast<int16_t>(Shared::LoadBE<uint16_t>(p)); }
float SegF32(const unsigned char* p) { return Shared::LoadBE<float>(p); }

// Three stored s16 of which the lowest bits say where the computed component goes and its sign.
SegQuat SegUnpackQuat(int16_t s0, int16_t s1, int16_t s2) {
    // The marker bits stay in the values, where they shift a component by no more than 1/32768.
    const float a0 = s0 / ComboAnimBlobAssetV2::kRotationUnits;
    const float a1 = s1 / ComboAnimBlobAssetV2::kRotationUnits;
    const float a2 = s2 / ComboAnimBlobAssetV2::kRotationUnits;
    // The four squares of a unit quaternion add up to 1, which gives the size of the one not
    // stored: three components of 0.5 leave 0.25, so the fourth is 0.5.
    const float rest = 1.0f - a0 * a0 - a1 * a1 - a2 * a2;
    float c = rest > 0.0f ? rest * SegRsqrt(rest) : 0.0f; // a longer than unit vector leaves no room
    if (s2 & 1) c = -c;
    // The low bits of s0 and s1 pick the slot: 0 is w, 1 is z, 2 is y and 3 is x. The stored three
    // fill the other slots in an order that differs by case.
    switch (((s0 & 1) << 1) | (s1 & 1)) {
    case 0: return {a0, a1, a2, c};
    case 1: return {a1, a0, c, a2};
    case 2: return {a0, c, a2, a1};
    default: return {c, a0, a1, a2};
    }
}

float SegDot(const SegQuat& a, const SegQuat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

SegQuat SegBlend(const SegQuat& a, float wa, const SegQuat& b, float wb) {
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

SegQuat SegScaled(const SegQuat& q, float s) { return {q.x * s, q.y * s, q.z * s, q.w * s}; }

// The linear blend of a single channel: normalised unless it is nearly zero.
SegQuat SegNlerpSingle(const SegQuat& a, const SegQuat& b, float t) {
    // A quaternion and its negative are the same rotation, so a negative dot product flips b's
    // weight and the blend takes the shorter way.
    const SegQuat q = SegBlend(a, 1.0f - t, b, SegDot(a, b) >= 0.0f ? t : -t);
    const float n2 = SegDot(q, q);
    return n2 > 1e-6f ? SegScaled(q, SegRsqrt(n2)) : q;
}

// Blends along the arc unless the flags ask for the linear form. `interleaved` matters only in the
// linear form, where it decides what a vanishing blend becomes: identity for a group, the raw
// blend for a single channel.
SegQuat SegInterpolate(const SegQuat& a, const SegQuat& b, float t, unsigned short flags, bool interleaved) {
    if (flags & ComboAnimBlobAssetV2::kNlerp) {
        if (!interleaved) return SegNlerpSingle(a, b, t);
        const SegQuat q = SegBlend(a, 1.0f - t, b, SegDot(a, b) >= 0.0f ? t : -t);
        const float n2 = SegDot(q, q);
        return n2 >= 1e-12f ? SegScaled(q, SegRsqrt(n2)) : SegQuat{0.0f, 0.0f, 0.0f, 1.0f};
    }
    float d = SegDot(a, b);
    SegQuat bb = b;
    if (d < 0.0f) {
        d = -d;
        // Negating b along with the dot product keeps the angle within 90 degrees.
        bb = SegScaled(b, -1.0f);
    }
    // Nearly equal rotations go linear, since sin(theta) would approach zero as a divisor and a
    // dot product rounded above 1 has no arc cosine.
    if (d >= 0.9999f) return SegNlerpSingle(a, bb, t);
    const float theta = std::acos(d);
    // At 90 degrees and t = 0.5 both weights are sin(45 degrees) / 1, about 0.707, which keeps the
    // result at unit length.
    return SegScaled(SegBlend(a, std::sin((1.0f - t) * theta), bb, std::sin(t * theta)), 1.0f / std::sin(theta));
}

// Reads the channel list and walks the key blocks of the interval's key row.
class SegReader {
public:
    // Both cursors start at the channel list, because key steps are counted from there. Neither
    // can go back, so channels and keys must be taken in exactly the order they are stored.
    SegReader(const SegmentHeader::Tables& tables, unsigned row, unsigned numStreams, bool wide)
        : channel_(tables.channels), wide_(wide), key_(tables.channels), row_(tables.keyRows + 2ull * numStreams * row) {}

    unsigned NextChannel() {
        const unsigned c = wide_ ? Shared::LoadBE<uint16_t>(channel_) : *channel_;
        channel_ += wide_ ? 2 : 1;
        return c;
    }
    /// Key A of the next stream; key B follows it.
    const unsigned char* NextKey() {
        // The step adds to the previous key's address, so leaving out one stream would misplace
        // the keys of all later ones.
        key_ += 2u * Shared::LoadBE<uint16_t>(row_);
        row_ += 2;
        return key_;
    }

private:
    const unsigned char* channel_;
    bool wide_;
    const unsigned char* key_;
    const unsigned char* row_;
};

// Where between key A (frame fa) and key B (frame fb) the position lies.
float SegFraction(float position, uint32_t fa, uint32_t fb) {
    if (fb == fa) return 0.0f; // two keys at one frame: key A holds
    // Position 12.5 between keys at 10 and 20 gives 0.25. Key frames count from the segment's
    // start, as the position does.
    return (position - static_cast<float>(fa)) / (static_cast<float>(fb) - static_cast<float>(fa));
}

void SegStoreQuat(float* rotations, unsigned channel, const SegQuat& q) {
    float* out = rotations + 4 * channel;
    out[0] = q.x;
    out[1] = q.y;
    out[2] = q.z;
    out[3] = q.w;
}

void SegStoreVec(float* vectors, int stride, unsigned channel, float x, float y, float z) {
    // The caller has already taken the channel index by now, so skipping the store leaves the
    // cursors right.
    if (!vectors) return;
    // The stride is in bytes, so the vectors may sit inside larger structs; rotations are packed
    // four floats apart instead.
    float* out = reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(vectors) + static_cast<size_t>(channel) * static_cast<size_t>(stride));
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

SegQuat SegInterleavedQuat(const unsigned char* key, unsigned lane) {
    // A block holds the first values of all four lanes, then the second, then the third: lane 2
    // reads bytes 4, 12 and 20. The block's frame follows at byte 24.
    return SegUnpackQuat(SegS16(key + 2 * lane), SegS16(key + 8 + 2 * lane), SegS16(key + 16 + 2 * lane));
}

// The loops run in the order of the channel list, and the streamed kinds in the order of the key
// row; swapping two of them would hand values to the wrong joints.
void SegRotations(const SegmentHeader& h, const SegmentHeader::Tables& tables, SegReader& r, float position, float* rotations, unsigned short flags) {
    for (unsigned i = 0; i < h.rotIdent; ++i) SegStoreQuat(rotations, r.NextChannel(), {0.0f, 0.0f, 0.0f, 1.0f});
    for (unsigned i = 0; i < h.rotConst; ++i) {
        const unsigned char* p = tables.rotConst + 6 * i;
        SegStoreQuat(rotations, r.NextChannel(), SegUnpackQuat(SegS16(p), SegS16(p + 2), SegS16(p + 4)));
    }
    for (unsigned i = 0; i < h.rotInterleave; ++i) {
        unsigned channels[4];
        // One stream serves four channels, so four indices are taken for a single key.
        for (unsigned& c : channels) c = r.NextChannel();
        const unsigned char* a = r.NextKey();
        const unsigned char* b = a + ComboAnimBlobAssetV2::kInterleaveKeyBytes;
        const float t = SegFraction(position, Shared::LoadBE<uint16_t>(a + 24), Shared::LoadBE<uint16_t>(b + 24));
        for (unsigned lane = 0; lane < 4; ++lane) {
            SegStoreQuat(rotations, channels[lane], SegInterpolate(SegInterleavedQuat(a, lane), SegInterleavedQuat(b, lane), t, flags, true));
        }
    }
    for (unsigned i = 0; i < h.rotSingle; ++i) {
        const unsigned channel = r.NextChannel();
        const unsigned char* a = r.NextKey();
        const unsigned char* b = a + ComboAnimBlobAssetV2::kSingleKeyBytes;
        // A single key is three s16 and then its frame, at byte 6.
        const float t = SegFraction(position, Shared::LoadBE<uint16_t>(a + 6), Shared::LoadBE<uint16_t>(b + 6));
        const SegQuat qa = SegUnpackQuat(SegS16(a), SegS16(a + 2), SegS16(a + 4));
        const SegQuat qb = SegUnpackQuat(SegS16(b), SegS16(b + 2), SegS16(b + 4));
        SegStoreQuat(rotations, channel, SegInterpolate(qa, qb, t, flags, false));
    }
}

struct SegVectorCounts {
    unsigned ident, constant, interleave, single, raw;
};

// Scales or translations: identity, constant, then the three kinds of streams. A null `out` still
// reads past their channels and key-row entries.
void SegVectors(const SegVectorCounts& n, const unsigned char* constants, float identity, SegReader& r, float position, float* out, int stride) {
    // `identity` is 1 for scales and 0 for translations.
    for (unsigned i = 0; i < n.ident; ++i) SegStoreVec(out, stride, r.NextChannel(), identity, identity, identity);
    for (unsigned i = 0; i < n.constant; ++i) {
        const unsigned char* p = constants + 12 * i;
        SegStoreVec(out, stride, r.NextChannel(), SegF32(p), SegF32(p + 4), SegF32(p + 8));
    }
    const auto lerp = [](float a, float b, float t) { return a * (1.0f - t) + b * t; };
    // A stored 16384 is 1.0, so packed vectors reach from -2 to just under 2.
    constexpr float u = 1.0f / ComboAnimBlobAssetV2::kVectorUnits;
    for (unsigned i = 0; i < n.interleave; ++i) {
        unsigned channels[4];
        for (unsigned& c : channels) c = r.NextChannel();
        const unsigned char* a = r.NextKey();
        const unsigned char* b = a + ComboAnimBlobAssetV2::kInterleaveKeyBytes;
        const float t = SegFraction(position, Shared::LoadBE<uint16_t>(a + 24), Shared::LoadBE<uint16_t>(b + 24));
        for (unsigned lane = 0; lane < 4; ++lane) {
            float v[3];
            // Unlike rotations, vectors are stored lane by lane, 6 bytes each: component 1 of lane
            // 2 is at byte 14.
            for (unsigned k = 0; k < 3; ++k) v[k] = lerp(SegS16(a + 6 * lane + 2 * k) * u, SegS16(b + 6 * lane + 2 * k) * u, t);
            SegStoreVec(out, stride, channels[lane], v[0], v[1], v[2]);
        }
    }
    for (unsigned i = 0; i < n.single; ++i) {
        const unsigned channel = r.NextChannel();
        const unsigned char* a = r.NextKey();
        const unsigned char* b = a + ComboAnimBlobAssetV2::kSingleKeyBytes;
        const float t = SegFraction(position, Shared::LoadBE<uint16_t>(a + 6), Shared::LoadBE<uint16_t>(b + 6));
        float v[3];
        for (unsigned k = 0; k < 3; ++k) v[k] = lerp(SegS16(a + 2 * k) * u, SegS16(b + 2 * k) * u, t);
        SegStoreVec(out, stride, channel, v[0], v[1], v[2]);
    }
    for (unsigned i = 0; i < n.raw; ++i) {
        const unsigned channel = r.NextChannel();
        const unsigned char* a = r.NextKey();
        const unsigned char* b = a + ComboAnimBlobAssetV2::kRawKeyBytes;
        // A raw key is three full floats and a 32-bit frame, so its values need no scaling.
        const float t = SegFraction(position, Shared::LoadBE<uint32_t>(a + 12), Shared::LoadBE<uint32_t>(b + 12));
        float v[3];
        for (unsigned k = 0; k < 3; ++k) v[k] = lerp(SegF32(a + 4 * k), SegF32(b + 4 * k), t);
        SegStoreVec(out, stride, channel, v[0], v[1], v[2]);
    }
}

} // namespace

// Picks the interval holding the frame, then lets one reader run through rotations, scales and
// translations. `frame` only chooses the interval; the blend within it follows `position`.
void SegmentHeader::RefEval(unsigned frame, float position, float* rotations, float* scales, float* translations, unsigned short flags,
                            int stride) const {
    assert(((rotations && translations) || ChannelCount() == 0) && "rotations and translations are always written");
    const bool wide = flags & ComboAnimBlobAssetV2::kWideChannels;
    const Tables tables = Locate(wide);
    const unsigned unique = frameUnique;
    // Counts up to the interval whose closing frame lies above the frame: with unique frames 0,
    // 10, 25 and 40, frame 12 gives k = 1, and so does frame 10.
    unsigned k = 0;
    while (k + 1 < unique && !(frame < Shared::LoadBE<uint16_t>(tables.frames + 2 * (k + 1)))) ++k;
    // Past the last interval there is no key row; a checked record never gets there.
    if (StreamCount() > 0) {
        assert(unique >= 2 && "a segment with key streams has an interval");
        if (k + 1 >= unique) k = unique - 2;
    }
    // The three calls below share this reader, so their order is part of the format. Without
    // streams its row pointer is never read, whatever k is.
    SegReader r(tables, k, numStreams, wide);
    SegRotations(*this, tables, r, position, rotations, flags);
    SegVectors({scaleIdent, scaleConst, scaleInterleave, scaleSingle, scaleRaw}, tables.scaleConst, 1.0f, r, position, scales, stride);
    SegVectors({tranIdent, tranConst, tranInterleave, tranSingle, tranRaw}, tables.tranConst, 0.0f, r, position, translations, stride);
}

} // namespace World
