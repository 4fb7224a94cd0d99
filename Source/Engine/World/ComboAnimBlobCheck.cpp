/*
 * Proves in stages that an animation record can be decoded within its blob, each stage reading
 * only what an earlier one has shown to be in range. The header and the tables after it come
 * first, then the morph indices, then each joint segment: its header, its tables, its channels and
 * finally the keys that its rows lead to. The first failure writes its reason into the fault and
 * ends the check. The stages mirror the walk of the decoder, so a change to how segments are read
 * needs the same change here.
 */
#include "Source/Engine/World/ComboAnimBlobCheck.h"

#include "Source/Engine/World/ComboAnimBlobAsset.h"

#include <cstdarg>
#include <cstdio>

namespace World {

namespace {

using SegmentHeader = ComboAnimBlobAssetV2::SegmentHeader;

bool AnimRefuse(ComboAnimBlobFault& fault, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Returns false in every case, so a check can record its reason and fail in one statement; a text
// too long for the buffer is cut off.
bool AnimRefuse(ComboAnimBlobFault& fault, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(fault.text, sizeof(fault.text), format, args);
    va_end(args);
    return false;
}

struct AnimBlobRange {
    const unsigned char* begin;
    uint64_t size;
    /// Whether [p, p + bytes) lies inside the blob.
    bool Holds(const unsigned char* p, uint64_t bytes) const {
        if (p < begin) return false;
        const auto from = static_cast<uint64_t>(p - begin);
        // Subtracting instead of adding keeps a huge `bytes` from wrapping: in a blob of 100, 16
        // bytes at 90 fail because only 10 remain.
        return from <= size && bytes <= size - from;
    }
};

// Every channel index names one of the clip's joints, so that outputs sized by its joint count hold them.
bool AnimCheckChannels(const SegmentHeader::Tables& t, uint32_t channels, bool wide, uint32_t joints, unsigned s, ComboAnimBlobFault& fault) {
    for (uint32_t i = 0; i < channels; ++i) {
        const unsigned c = wide ? Shared::LoadBE<uint16_t>(t.channels + 2 * i) : t.channels[i];
        if (c >= joints) return AnimRefuse(fault, "joint segment %u drives channel %u of a clip of %u joints", s, c, joints);
    }
    return true;
}

// Key block bytes of each stream of a key row, in row order.
uint32_t AnimKeyBytes(const SegmentHeader& h, uint32_t stream) {
    // The kinds stand in the order in which the decoder takes its streams, and `bytes` below has
    // to keep the same order.
    const uint32_t bounds[] = {h.rotInterleave, h.rotSingle, h.scaleInterleave, h.scaleSingle, h.scaleRaw, h.tranInterleave, h.tranSingle, h.tranRaw};
    constexpr uint32_t kI = ComboAnimBlobAssetV2::kInterleaveKeyBytes, kS = ComboAnimBlobAssetV2::kSingleKeyBytes, kR = ComboAnimBlobAssetV2::kRawKeyBytes;
    const uint32_t bytes[] = {kI, kS, kI, kS, kR, kI, kS, kR};
    for (unsigned kind = 0; kind < 8; ++kind) {
        // With 2 interleaved and 3 single rotation streams, stream 4 becomes 2 after the first
        // kind and falls among the singles, 8 bytes.
        if (stream < bounds[kind]) return bytes[kind];
        stream -= bounds[kind];
    }
    return 0;
}

// Both keys of every stream in every key row lie inside the blob.
bool AnimCheckKeyRows(const AnimBlobRange& blob, const SegmentHeader& h, const SegmentHeader::Tables& t, unsigned s, ComboAnimBlobFault& fault) {
    const uint32_t streams = h.StreamCount();
    // Adding on the left lets a frame count of 0 or 1 yield no rows instead of wrapping.
    for (uint32_t k = 0; k + 1 < h.frameUnique; ++k) {
        // Rows are spaced by numStreams, which may exceed the streams in use; the extra entries
        // are passed over.
        const unsigned char* row = t.keyRows + 2ull * h.numStreams * k;
        const unsigned char* key = t.channels;
        for (uint32_t stream = 0; stream < streams; ++stream) {
            // Each entry is a step in 2-byte units from the previous stream's key, the first one
            // from the channel list: entries 10 and 13 put the keys at bytes 20 and 46.
            key += 2u * Shared::LoadBE<uint16_t>(row + 2 * stream);
            // Twice the block size, because key B directly follows key A: 52 bytes for an
            // interleaved stream.
            if (!blob.Holds(key, 2ull * AnimKeyBytes(h, stream))) {
                return AnimRefuse(fault, "joint segment %u: the keys of stream %u in interval %u run past the blob's end", s, stream, k);
            }
        }
    }
    return true;
}

// The segment's tables and keys, and key rows up to its last evaluated frame (`lastFrame`,
// segment-relative; negative when no time reaches the segment).
bool AnimCheckSegment(const AnimBlobRange& blob, const ComboAnimBlobAssetV2& r, unsigned s, int64_t lastFrame, ComboAnimBlobFault& fault) {
    const uint32_t offset = r.Segments()[s].offset;
    // The header has to be in range before Locate reads its counts.
    if (!blob.Holds(blob.begin + offset, sizeof(SegmentHeader))) {
        return AnimRefuse(fault, "joint segment %u lies at offset %u, outside the blob", s, offset);
    }
    const SegmentHeader& h = *r.JointSegment(s);
    const bool wide = r.flags & ComboAnimBlobAssetV2::kWideChannels;
    const SegmentHeader::Tables t = h.Locate(wide);
    // Measured from the segment's start, so the alignment padding between the tables counts too.
    if (!blob.Holds(blob.begin + offset, static_cast<uint64_t>(t.end - (blob.begin + offset)))) {
        return AnimRefuse(fault, "joint segment %u: its tables run past the blob's end", s);
    }
    const uint32_t streams = h.StreamCount();
    // Rows may be wider than the streams need but not narrower, or the last streams would take
    // their entries from the next row.
    if (h.numStreams < streams) return AnimRefuse(fault, "joint segment %u has key rows of %u entries for %u streams", s, h.numStreams.Get(), streams);
    const uint32_t unique = h.frameUnique;
    // A stream blends across an interval, and an interval needs two unique frames.
    if (streams > 0 && unique < 2) return AnimRefuse(fault, "joint segment %u has key streams but %u unique frames", s, unique);
    if (!AnimCheckChannels(t, h.ChannelCount(), wide, r.jointCount, s, fault)) return false;
    // With constant and identity channels alone no key row is read, so the frame table does not
    // matter.
    if (streams == 0) return true;
    // The decoder looks for the first table entry above the frame. If the last frame is 29, a
    // table ending at 30 always gives it an interval, while one ending at 29 would not.
    const uint32_t lastKeyFrame = Shared::LoadBE<uint16_t>(t.frames + 2 * (unique - 1));
    if (lastFrame >= 0 && lastKeyFrame <= lastFrame) {
        return AnimRefuse(fault, "joint segment %u: its frame table ends at frame %u, not after its last frame %lld", s, lastKeyFrame,
                          static_cast<long long>(lastFrame));
    }
    return AnimCheckKeyRows(blob, h, t, s, fault);
}

bool AnimCheckJointSegments(const AnimBlobRange& blob, const ComboAnimBlobAssetV2& r, ComboAnimBlobFault& fault) {
    const unsigned count = r.numJointSegments;
    const uint32_t frames = r.frameDuration;
    // A clip without frames still evaluates frame 0, so its segment is checked for that frame.
    const int64_t lastEvaluated = frames > 0 ? int64_t{frames} - 1 : 0;
    for (unsigned s = 0; s < count; ++s) {
        const int64_t start = r.Segments()[s].frameStart;
        if (s == 0 && start != 0) return AnimRefuse(fault, "its first joint segment starts at frame %lld, not 0", static_cast<long long>(start));
        // Equal starts are allowed: the earlier of the two then serves no frame and gets a `last`
        // of -1.
        if (s > 0 && start < int64_t{r.Segments()[s - 1].frameStart}) return AnimRefuse(fault, "joint segment %u starts before the one ahead of it", s);
        // The segment serves the frames from its start up to the next segment's start.
        const int64_t next = s + 1 < count ? int64_t{r.Segments()[s + 1].frameStart} : lastEvaluated + 1;
        // Made relative to the segment: in a clip of 100 frames with starts 0 and 40, the segments
        // end at 39 and 59.
        const int64_t last = (next - 1 < lastEvaluated ? next - 1 : lastEvaluated) - start;
        if (!AnimCheckSegment(blob, r, s, last, fault)) return false;
    }
    return true;
}

} // namespace

bool CheckComboAnimBlob(const void* data, uint64_t size, ComboAnimBlobFault& fault) {
    const AnimBlobRange blob{static_cast<const unsigned char*>(data), size};
    if (!data || size < sizeof(ComboAnimBlobAssetV2)) return AnimRefuse(fault, "it is shorter than its %zu-byte header", sizeof(ComboAnimBlobAssetV2));
    const auto& r = *static_cast<const ComboAnimBlobAssetV2*>(data);
    if (r.visCount > kMaxAnimVisibilityChannels) return AnimRefuse(fault, "it has %u visibility channels, more than %u", r.visCount.Get(), kMaxAnimVisibilityChannels);
    // This covers the segment table and the morph indices as well, so it has to pass before the
    // loops below read either.
    if (r.TableBytes() > size) return AnimRefuse(fault, "its tables run past the blob's end (%llu bytes)", static_cast<unsigned long long>(size));
    const unsigned char* morphs = r.MorphIndices();
    for (unsigned m = 0; m < r.numMorphs; ++m) {
        if (morphs[m] >= r.morphCount) return AnimRefuse(fault, "its morph channel %u drives output %u of %u", m, morphs[m], r.morphCount.Get());
    }
    return AnimCheckJointSegments(blob, r, fault);
}

} // namespace World
