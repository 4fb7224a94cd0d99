/*
 * Turns a clip description into the big-endian bytes of an animation blob. WriteAnimBlob writes
 * the fixed header, then root rows, visibility bits and morph weights, and last a single segment
 * with the joint keys. For the segment, each joint's rotation, scale and translation is sorted by
 * whether it has no keys, one unchanging value or changing keys, and only the last kind is stored
 * as a stream of key blocks. Offsets are computed before the blocks are written, so the order of
 * streams must be the same in both places.
 */
#include "tools/AnimBlobWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace AnimTool {

namespace {

// Appends values high byte first, whatever the host's byte order; wider writes are built from
// narrower ones.
class BlobOut {
public:
    void U8(uint8_t v) { b.push_back(v); }
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v >> 8));
        U8(static_cast<uint8_t>(v));
    }
    void U32(uint32_t v) {
        U16(static_cast<uint16_t>(v >> 16));
        U16(static_cast<uint16_t>(v));
    }
    void U64(uint64_t v) {
        U32(static_cast<uint32_t>(v >> 32));
        U32(static_cast<uint32_t>(v));
    }
    void F32(double d) {
        const auto f = static_cast<float>(d);
        uint32_t v;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    // Rounds the length up to a multiple of n with zero bytes, counted from the start of the blob:
    // 33 becomes 48 for n = 16.
    void AlignTo(size_t n) { b.resize((b.size() + n - 1) / n * n, 0); }
    // Overwrites four bytes already written, for a value known only later.
    void PatchU32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    }
    std::vector<unsigned char> b;
};

constexpr uint16_t kAnimatesScale = 0x01, kWideChannels = 0x04, kNlerp = 0x08, kRootTranslation = 0x10;

// How one joint value is stored: by its channel kind.
enum class Kind { Ident, Const, Stream };

// Values are compared exactly, so a single key or equal keys make a constant, and the smallest
// difference makes a stream.
template <size_t N>
Kind KindOf(const Keys<N>& keys) {
    if (keys.empty()) return Kind::Ident;
    const auto& first = keys.begin()->second;
    return std::all_of(keys.begin(), keys.end(), [&](const auto& k) { return k.second == first; }) ? Kind::Const : Kind::Stream;
}

// A streamed value's keys with the first held from frame 0 and the last to the clip's end.
template <size_t N>
Keys<N> HeldKeys(const Keys<N>& keys, uint32_t frames) {
    Keys<N> held = keys;
    // emplace leaves an existing key alone, so a key already at frame 0 or at the end keeps its
    // value.
    held.emplace(0, keys.begin()->second);
    held.emplace(frames, keys.rbegin()->second);
    return held;
}

std::array<double, 4> Normalised(const std::array<double, 4>& q) {
    const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    return {q[0] / n, q[1] / n, q[2] / n, q[3] / n};
}

// Scales to 16 bits and gives up the lowest bit to carry a flag. 0.5 with the flag set gives
// 16385; 1.0 is clamped to 32767 and, with the flag clear, stored as 32766.
int16_t WithLowBit(double a, bool bit) {
    const long v = std::clamp(std::lround(a * 32768.0), -32768L, 32767L);
    return static_cast<int16_t>((static_cast<uint16_t>(v) & 0xFFFEu) | (bit ? 1u : 0u));
}

// One channel list entry per joint, by kind, and the values of each kind.
template <size_t N>
struct Channels {
    std::vector<uint32_t> ident, constant, stream;
    // Runs parallel to `stream`: entry i holds the keys of joint stream[i].
    std::vector<Keys<N>> streamKeys;
};

// Puts each joint into exactly one of the three lists, in rising order. A joint without an entry
// in the description counts as having no keys.
template <size_t N>
Channels<N> Classify(const AnimDescription& d, Keys<N> JointKeys::*member) {
    Channels<N> c;
    for (uint32_t j = 0; j < d.joints; ++j) {
        const auto it = d.jointKeys.find(j);
        const Keys<N> none;
        const Keys<N>& keys = it == d.jointKeys.end() ? none : it->second.*member;
        switch (KindOf(keys)) {
        case Kind::Ident: c.ident.push_back(j); break;
        case Kind::Const: c.constant.push_back(j); break;
        case Kind::Stream:
            c.stream.push_back(j);
            c.streamKeys.push_back(HeldKeys(keys, d.frames));
            break;
        }
    }
    return c;
}

// For joints that Classify listed as constant: they have at least one key and equal values, so the
// first key stands for all.
template <size_t N>
const std::array<double, N>& ConstantOf(const AnimDescription& d, uint32_t joint, Keys<N> JointKeys::*member) {
    return (d.jointKeys.at(joint).*member).begin()->second;
}

// The last key at or before the frame decides; before the first key the part is shown.
bool ShownAt(const std::map<uint32_t, bool>& keys, uint32_t frame) {
    auto it = keys.upper_bound(frame);
    return it == keys.begin() || std::prev(it)->second;
}

// Interpolates linearly between neighbouring keys and holds the end values outside them. Keys of 0
// at frame 0 and 1 at frame 10 give 0.4 at frame 4. The map must not be empty.
double WeightAt(const std::map<uint32_t, double>& keys, uint32_t frame) {
    auto next = keys.lower_bound(frame);
    if (next == keys.end()) return keys.rbegin()->second;
    if (next->first == frame || next == keys.begin()) return next->second;
    const auto prev = std::prev(next);
    const double t = static_cast<double>(frame - prev->first) / (next->first - prev->first);
    return prev->second * (1 - t) + next->second * t;
}

void WriteVisibilityAndMorphs(const AnimDescription& d, BlobOut& o) {
    const size_t vis = d.parts.size();
    for (const auto& p : d.parts) o.U32(p.first);
    // One bit for each part in each frame, rounded up to whole words: 3 parts over 12 frames need
    // 36 bits, so 2 words.
    std::vector<uint32_t> words((vis * d.frames + 31) / 32, 0);
    for (uint32_t f = 0; f < d.frames; ++f) {
        for (size_t c = 0; c < vis; ++c) {
            // Bits run through the parts of one frame before the next frame. With 3 parts, part 2
            // at frame 11 is bit 35, which is bit 3 of word 1.
            const size_t n = c + f * vis;
            if (ShownAt(d.parts[c].second, f)) words[n / 32] |= 1u << (n % 32);
        }
    }
    for (uint32_t w : words) o.U32(w);
    for (const auto& m : d.morphKeys) o.U8(m.first);
    // The weights have a row past the last frame, unlike the visibility bits. Each is rounded to a
    // byte, so 0.5 becomes 128.
    for (uint32_t f = 0; f <= d.frames; ++f) {
        for (const auto& m : d.morphKeys) o.U8(static_cast<uint8_t>(std::lround(WeightAt(m.second, f) * 255.0)));
    }
}

// The root rows: one translation per frame and one past the last.
void WriteRootRows(const AnimDescription& d, BlobOut& o) {
    if (d.rootKeys.empty()) return;
    for (uint32_t f = 0; f <= d.frames; ++f) {
        for (int k = 0; k < 3; ++k) {
            // Each axis is copied into its own map so that WeightAt can interpolate it like a
            // morph weight.
            std::map<uint32_t, double> axis;
            for (const auto& key : d.rootKeys) axis[key.first] = key.second[k];
            o.F32(static_cast<float>(WeightAt(axis, f)));
        }
    }
}

// The key blocks of one stream, and how far apart they lie.
struct StreamBlocks {
    std::vector<uint32_t> frames;
    size_t at = 0; ///< of the first block, from the channel list
    size_t bytes = 0;
};

// Writes the counts, the constants, the key frames, the block offsets for each interval, the joint
// lists and then the blocks. It returns false if an offset does not fit, with bytes already
// appended to `o`.
bool WriteSegment(const AnimDescription& d, BlobOut& o, std::string& error) {
    const auto rot = Classify<4>(d, &JointKeys::rotation);
    const auto scale = Classify<3>(d, &JointKeys::scale);
    const auto tran = Classify<3>(d, &JointKeys::translation);
    // Both ends are always in the set, so a clip with frames has an interval even when nothing
    // streams.
    std::set<uint32_t> frameSet{0, d.frames};
    std::vector<StreamBlocks> streams;
    const auto addStreams = [&](const auto& channels, size_t bytes) {
        for (const auto& keys : channels.streamKeys) {
            StreamBlocks s;
            s.bytes = bytes;
            for (const auto& k : keys) s.frames.push_back(k.first), frameSet.insert(k.first);
            streams.push_back(s);
        }
    };
    // A rotation block is three 16-bit values and a 16-bit frame, 8 bytes; the others are three
    // floats and a 32-bit frame, 16 bytes. These sizes and this order must match the loops that
    // write the blocks below.
    addStreams(rot, 8);
    addStreams(scale, 16);
    addStreams(tran, 16);
    const std::vector<uint32_t> frames(frameSet.begin(), frameSet.end());
    const auto count = [](size_t n) { return static_cast<uint16_t>(n); };
    const uint16_t header[16] = {count(frames.size()), count(streams.size()), count(rot.ident.size()), count(rot.constant.size()), 0,
                                 count(rot.stream.size()), count(scale.ident.size()), count(scale.constant.size()), 0, 0,
                                 count(scale.stream.size()), count(tran.ident.size()), count(tran.constant.size()), 0, 0, count(tran.stream.size())};
    for (uint16_t v : header) o.U16(v);
    for (uint32_t j : rot.constant) {
        for (int16_t v : PackQuaternion(ConstantOf(d, j, &JointKeys::rotation))) o.U16(static_cast<uint16_t>(v));
    }
    o.AlignTo(16);
    for (uint32_t j : scale.constant) {
        for (double v : ConstantOf(d, j, &JointKeys::scale)) o.F32(v);
    }
    o.AlignTo(16);
    for (uint32_t j : tran.constant) {
        for (double v : ConstantOf(d, j, &JointKeys::translation)) o.F32(v);
    }
    for (uint32_t f : frames) o.U16(static_cast<uint16_t>(f));

    // With 256 joints the highest index is 255 and still fits a byte; one joint more needs two
    // bytes.
    const bool wide = d.joints > 256;
    const size_t channelBytes = (wide ? 2 : 1) * (3 * size_t{d.joints});
    // Each joint is listed once for rotation, scale and translation. Three joints take 9 bytes and
    // one of padding, so the first block lies at 10; the AlignTo(2) after the lists writes that
    // padding.
    size_t at = channelBytes + channelBytes % 2;
    for (StreamBlocks& s : streams) {
        s.at = at;
        at += s.bytes * s.frames.size();
    }
    for (size_t k = 0; k + 1 < frames.size(); ++k) {
        // Offsets are steps from the previous stream's block, starting over from the channel list
        // at each interval. They count in units of two bytes, which lets 16 bits span 131070
        // bytes.
        size_t previous = 0;
        for (size_t s = 0; s < streams.size(); ++s) {
            const auto& f = streams[s].frames;
            // Finds the last key at or before the interval's start. For keys 0, 4 and 10 and an
            // interval from 6 this is key 1, at frame 4. HeldKeys put a key at frame 0, so there
            // is always one to find.
            const size_t a = static_cast<size_t>(std::upper_bound(f.begin(), f.end(), frames[k]) - f.begin()) - 1;
            const size_t block = streams[s].at + a * streams[s].bytes;
            if ((block - previous) / 2 > 0xFFFF) {
                error = "the keys are too many for one segment";
                return false;
            }
            o.U16(static_cast<uint16_t>((block - previous) / 2));
            previous = block;
        }
    }
    for (const auto* list : {&rot.ident, &rot.constant, &rot.stream, &scale.ident, &scale.constant, &scale.stream, &tran.ident, &tran.constant, &tran.stream}) {
        for (uint32_t j : *list) wide ? o.U16(static_cast<uint16_t>(j)) : o.U8(static_cast<uint8_t>(j));
    }
    o.AlignTo(2);
    for (const auto& keys : rot.streamKeys) {
        for (const auto& k : keys) {
            for (int16_t v : PackQuaternion(k.second)) o.U16(static_cast<uint16_t>(v));
            o.U16(static_cast<uint16_t>(k.first));
        }
    }
    for (const auto* channels : {&scale, &tran}) {
        for (const auto& keys : channels->streamKeys) {
            for (const auto& k : keys) {
                for (double v : k.second) o.F32(v);
                o.U32(k.first);
            }
        }
    }
    return true;
}

} // namespace

// Stores three components and drops the largest, which a unit quaternion lets a reader work out up
// to its sign. The low bits of the first two values tell which was dropped: 00 for w, 01 for z, 10
// for y, 11 for x. The third value's low bit is set when the dropped one was negative. The order
// of the kept components differs by case, so a decoder must follow the same table.
std::array<int16_t, 3> PackQuaternion(const std::array<double, 4>& raw) {
    const std::array<double, 4> q = Normalised(raw);
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    int largest = 3;
    for (int i = 2; i >= 0; --i) {
        // The strict comparison settles ties in favour of w, then z, then y: four equal components
        // drop w.
        if (std::fabs(q[i]) > std::fabs(q[largest])) largest = i;
    }
    const bool negative = q[largest] < 0;
    switch (largest) {
    case 3: return {WithLowBit(x, false), WithLowBit(y, false), WithLowBit(z, negative)};
    case 2: return {WithLowBit(y, false), WithLowBit(x, true), WithLowBit(w, negative)};
    case 1: return {WithLowBit(x, true), WithLowBit(w, false), WithLowBit(z, negative)};
    default: return {WithLowBit(y, true), WithLowBit(z, true), WithLowBit(w, negative)};
    }
}

bool WriteAnimBlob(const AnimDescription& d, std::vector<unsigned char>& blob, std::string& error) {
    if (d.parts.size() > 255) {
        error = "a clip has at most 255 visibility channels";
        return false;
    }
    bool scaled = false;
    // Scale keys on any joint set the flag, even when they hold one constant value.
    for (const auto& j : d.jointKeys) scaled = scaled || !j.second.scale.empty();
    const uint16_t flags = static_cast<uint16_t>((scaled ? kAnimatesScale : 0) | (d.joints > 256 ? kWideChannels : 0) | (d.nlerp ? kNlerp : 0) |
                                                 (d.rootKeys.empty() ? 0 : kRootTranslation));
    BlobOut o;
    o.F32(d.frames / d.fps);
    o.F32(d.fps);
    o.U32(d.frames);
    o.F32(d.texMergeStart);
    o.F32(d.texMergeEnd);
    o.U32(0);
    o.U64(d.texMergeTexture);
    o.U64(d.texMergeSpecular);
    const uint16_t segments = d.joints > 0 ? 1 : 0;
    const uint16_t counts[10] = {static_cast<uint16_t>(d.joints), 0, static_cast<uint16_t>(d.parts.size()), 0, static_cast<uint16_t>(d.morphs), flags,
                                 segments, 0, 0, static_cast<uint16_t>(d.morphKeys.size())};
    for (uint16_t c : counts) o.U16(c);
    // Remembers where the segment's two words lie. The second is filled with the segment's offset
    // once the data of varying length before it has been written.
    const size_t table = o.b.size();
    if (segments) o.U32(0), o.U32(0);
    WriteRootRows(d, o);
    WriteVisibilityAndMorphs(d, o);
    if (segments) {
        o.AlignTo(16);
        o.PatchU32(table + 4, static_cast<uint32_t>(o.b.size()));
        if (!WriteSegment(d, o, error)) return false;
    }
    // The caller's blob is replaced only here, so a refused description leaves it as it was.
    blob = std::move(o.b);
    return true;
}

} // namespace AnimTool
