/*
 * Turns the counts in an animation record's header into the places of its tables, and a time into
 * the frame and segment to read. The offset functions build on one another in the order the tables
 * lie: segments, root data, part indices, visibility bits, morph bytes. Sizes that depend on the
 * frame count are computed in 64 bits, so the record check can compare them with the blob's size
 * before the tables are read.
 */
#include "Source/Engine/World/ComboAnimBlobAsset.h"

#include <cassert>

namespace World {

namespace {

const unsigned char* AlignUp16(const unsigned char* p) {
    const auto at = reinterpret_cast<uintptr_t>(p);
    // An address ending in 4 moves on by 12 bytes; one already on a multiple of 16 moves by (16 -
    // 0) & 15 = 0.
    return p + ((16 - (at & 15)) & 15);
}

} // namespace

// Reads only the segment's header and does arithmetic from there, so the check can test `end`
// before touching a table. The padding depends on the host address, so the same bytes elsewhere
// may give other places.
ComboAnimBlobAssetV2::SegmentHeader::Tables ComboAnimBlobAssetV2::SegmentHeader::Locate(bool wideChannels) const {
    Tables t{};
    t.rotConst = AlignUp16(reinterpret_cast<const unsigned char*>(this + 1));
    t.scaleConst = AlignUp16(t.rotConst + 6u * rotConst);
    t.tranConst = AlignUp16(t.scaleConst + 12u * scaleConst);
    t.frames = t.tranConst + 12u * tranConst;
    t.keyRows = t.frames + 2u * frameUnique;
    // Each interval between neighbouring unique frames has one row: 5 frames and 3 streams give 4
    // rows of 6 bytes. Zero frames must not wrap below zero.
    const uint32_t rows = frameUnique.Get() > 0 ? frameUnique - 1u : 0u;
    t.channels = t.keyRows + uint64_t{2} * numStreams * rows;
    t.end = t.channels + uint64_t{ChannelCount()} * (wideChannels ? 2 : 1);
    return t;
}

uint32_t ComboAnimBlobAssetV2::SegmentHeader::ChannelCount() const {
    // An interleaved group drives four channels but is one stream: 2 groups and 3 singles make 11
    // channels and 5 streams.
    return uint32_t{rotIdent} + rotConst + 4u * rotInterleave + rotSingle + scaleIdent + scaleConst + 4u * scaleInterleave + scaleSingle + scaleRaw +
           tranIdent + tranConst + 4u * tranInterleave + tranSingle + tranRaw;
}

uint32_t ComboAnimBlobAssetV2::SegmentHeader::StreamCount() const {
    return uint32_t{rotInterleave} + rotSingle + scaleInterleave + scaleSingle + scaleRaw + tranInterleave + tranSingle + tranRaw;
}

uint64_t ComboAnimBlobAssetV2::RootDataOffset() const {
    const uint64_t segments = uint64_t{numJointSegments} + numLocatorSegments + numUserSegments;
    return sizeof(ComboAnimBlobAssetV2) + segments * sizeof(Segment);
}

uint64_t ComboAnimBlobAssetV2::PartIndicesOffset() const {
    const uint16_t f = flags;
    // With the 3 and 4 bits set a row is 7 floats, 28 bytes, so 10 frames take 11 rows or 308
    // bytes.
    const uint64_t channels = (f & kChannels3 ? 3 : 0) + (f & kChannels1 ? 1 : 0) + (f & kChannels4 ? 4 : 0);
    return RootDataOffset() + (uint64_t{frameDuration} + 1) * channels * 4;
}

uint64_t ComboAnimBlobAssetV2::RecordBytes() const {
    const uint64_t bits = uint64_t{visCount} * frameDuration;
    // The bits are rounded up to whole 32-bit words: 3 tracks over 30 frames are 90 bits, so 3
    // words.
    return PartIndicesOffset() + uint64_t{visCount} * 4 + (bits + 31) / 32 * 4;
}

// A morph channel costs one index byte and frameDuration + 1 weight bytes, hence the 2.
uint64_t ComboAnimBlobAssetV2::TableBytes() const { return RecordBytes() + uint64_t{numMorphs} * (uint64_t{frameDuration} + 2); }

const ComboAnimBlobAssetV2::SegmentHeader* ComboAnimBlobAssetV2::JointSegment(unsigned index) const {
    assert(index < numJointSegments && "a joint segment of the record");
    return reinterpret_cast<const SegmentHeader*>(reinterpret_cast<const unsigned char*>(this) + Segments()[index].offset);
}

const unsigned char* ComboAnimBlobAssetV2::MorphIndices() const { return reinterpret_cast<const unsigned char*>(this) + RecordBytes(); }

ComboAnimBlobAssetV2::Position ComboAnimBlobAssetV2::TimeToPosition(float time) const {
    const uint32_t frames = frameDuration;
    const float end = static_cast<float>(frames);
    const float p = time * timeToFrames;
    if (!(p > 0.0f)) return {0, 0.0f}; // before the start, and no number at all
    // At the end the frame stays on the last one while the position reaches the end: 60 frames at
    // 30 per second give {59, 60.0} at 2 seconds, so the last interval blends right up to its
    // closing key.
    if (p >= end) return {frames > 0 ? frames - 1 : 0, end};
    return {static_cast<uint32_t>(p), p};
}

bool ComboAnimBlobAssetV2::RefEvalVisibility(float t, unsigned int vis, uint8_t& partIndex) const {
    assert(vis < visCount && "a visibility track of the animation");
    const auto* bytes = reinterpret_cast<const unsigned char*>(this);
    const auto* parts = reinterpret_cast<const BE<uint32_t>*>(bytes + PartIndicesOffset());
    partIndex = static_cast<uint8_t>(parts[vis].Get());
    if (frameDuration == 0) return false;
    // Tracks of one frame lie side by side: track 2 of 5 in frame 7 is bit 37, which is bit 5 of
    // word 1, counted from the lowest.
    const uint64_t bit = vis + uint64_t{visCount} * TimeToPosition(t).frame;
    const auto* words = reinterpret_cast<const BE<uint32_t>*>(bytes + PartIndicesOffset() + uint64_t{visCount} * 4);
    return (words[bit / 32].Get() >> (bit % 32)) & 1u;
}

void ComboAnimBlobAssetV2::RefEvalJoints(float time, float* rotations, float* scales, float* translations, int stride) const {
    const unsigned count = numJointSegments;
    if (count == 0) return;
    const Position at = TimeToPosition(time);
    // Finds the last segment starting at or before the frame. With starts 0, 100 and 200, position
    // 150.5 picks the second and is passed on as frame 50, position 50.5.
    unsigned s = 0;
    while (s + 1 < count && Segments()[s + 1].frameStart <= at.frame) ++s;
    const uint32_t start = Segments()[s].frameStart;
    assert(start <= at.frame && "joint segments start at frame 0");
    JointSegment(s)->RefEval(at.frame - start, at.position - static_cast<float>(start), rotations, scales, translations, flags, stride);
}

} // namespace World
