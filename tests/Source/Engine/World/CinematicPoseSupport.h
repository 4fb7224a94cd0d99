#pragma once
// Cinematics of one model and one chunk whose one animation holds its channels still, over a model
// of chained child transforms or a skinned model of a two-joint chain: records written as a pack
// holds them, their offsets counted from the record's start.

#include "AnimBlobBytes.h"
#include "RenderChainSupport.h"
#include "Source/Engine/World/CinematicBlobEntity.h"
#include "tools/PackDescription.h"

#include <array>
#include <string>

/// One channel held still: a rotation packed as the blob stores it (three s16; with no flag bits in
/// their low bits they are x, y, z and w is computed, positive), a scale and a translation.
struct StillChannel {
    std::array<int16_t, 3> rotation;
    std::array<float, 3> scale;
    std::array<float, 3> translation;
};
/// A visibility track: the part it drives and whether it shows.
struct StillTrack {
    uint32_t part;
    bool shown;
};

/// A quarter turn about z, packed: z = 23170 / 32768 (even, so w comes out positive).
constexpr std::array<int16_t, 3> kQuarterTurnZ = {0, 0, 23170};
constexpr std::array<int16_t, 3> kNoTurn = {0, 0, 0};

/// A clip of one frame at one frame a second: one joint segment of constant rotations, scales and
/// translations, one of each per channel, and up to 32 visibility tracks. Its start must lie on a
/// 16-byte boundary where it is read.
inline AnimBlobBytes StillClip(const std::vector<StillChannel>& channels, const std::vector<StillTrack>& tracks = {}) {
    const auto n = static_cast<uint16_t>(channels.size()), v = static_cast<uint16_t>(tracks.size());
    AnimBlobBytes a;
    a.Header(1.0f, 1.0f, 1, {n, 0, v, 0, 0, 0, 1, 0, 0, 0});
    a.U32(0).U32(0); // the segment table: one segment from frame 0
    uint32_t bits = 0;
    for (size_t i = 0; i < tracks.size(); ++i) {
        a.U32(tracks[i].part);
        if (tracks[i].shown) bits |= 1u << i;
    }
    if (v > 0) a.U32(bits); // frame 0's bit of track i is bit i
    a.Align16();
    a.PatchU32(64, static_cast<uint32_t>(a.Size()));
    a.SegmentHeader({1, 0, 0, n, 0, 0, 0, n, 0, 0, 0, 0, n, 0, 0, 0});
    for (const StillChannel& c : channels) a.S16(c.rotation[0]).S16(c.rotation[1]).S16(c.rotation[2]);
    a.Align16();
    for (const StillChannel& c : channels) a.F(c.scale[0]).F(c.scale[1]).F(c.scale[2]);
    a.Align16();
    for (const StillChannel& c : channels) a.F(c.translation[0]).F(c.translation[1]).F(c.translation[2]);
    a.U16(2); // the frame table: one unique frame
    for (int kind = 0; kind < 3; ++kind) {
        for (uint16_t c = 0; c < n; ++c) a.U8(static_cast<uint8_t>(c));
    }
    return a;
}

/// The clip as `bytes` lines of a pack description.
inline std::string DescribedBytes(const AnimBlobBytes& a) {
    static const char kHex[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < a.b.size(); i += 16) {
        s += "  bytes ";
        for (size_t k = i; k < a.b.size() && k < i + 16; ++k) s += {kHex[a.b[k] >> 4], kHex[a.b[k] & 15]};
        s += "\n";
    }
    return s;
}

class CinematicPoseTest : public RenderChainTest {
protected:
    /// A prototype of `children` child transforms, each from the one before, its renderable on the
    /// last; registered as `uid`, its geometry chain from `uid` - 3.
    uint64_t RigidModel(uint64_t uid, uint16_t children) {
        Put(uid, "Model", Model({.geometries = {GeometryChain(uid - 3)}, .rendCount = 1, .transformCount = children}));
        return uid;
    }
    /// A prototype of no child transforms posed by the skeleton `uid` + 1: one evaluator of two
    /// transforms driving one chain of two joints, joint 1 the child of joint 0, bound at the origin
    /// and at (0, 1, 0). Registered as `uid`, its geometry chain from `uid` - 3.
    uint64_t SkinnedModel(uint64_t uid) {
        RecordBytes s;
        s.U8(1).U8(0).U8(1).U8(0).U16(2).U16(2).U32(0); // one evaluator and cluster; 2 joints, 2 transforms, no morphs
        s.U8(2).U8(0).U8(0).U8(0);                      // the evaluator
        s.U32(52).U32(56).U32(64).U32(160).U32(0).U32(0).U16(0).U8(1).U8(2).U16(0).U16(0); // the cluster
        s.U8(0xFF).U8(0xFF).Zero(2);                    // no child transform follows a group
        s.U8(255).U8(0).Zero(2);                        // joint parents
        s.U16(0).U8(2).U8(0).Zero(4);                   // one section: transforms 0 and 1
        s.Identity();                                   // inverse bind of joint 0
        s.F(1).F(0).F(0).F(0).F(0).F(1).F(0).F(-1).F(0).F(0).F(1).F(0); // of joint 1
        for (int j = 0; j < 2; ++j) s.F(1).F(0).F(0).F(0).F(1).F(0).F(0).F(0).F(1);
        Put(uid + 1, "SkeletonBlob", s.b);
        Put(uid, "Model", Model({.geometries = {GeometryChain(uid - 3)}, .rendCount = 1, .skeleton = uid + 1}));
        return uid;
    }
    /// The cinematic `uid` of the one model `model` (casting no shadow) and one chunk of `seconds`
    /// seen through a one-key camera, whose one animation is `anim`; activated.
    World::CinematicBlobEntity* OneModelCinematic(uint64_t uid, uint64_t model, float seconds, const AnimBlobBytes& anim) {
        RecordBytes r;
        r.U32(1).U32(0).U32(1).U32(616).U32(608).Zero(4).Zero(512); // models, clips, chunks, data block, chunk table
        r.U32(64).U32(544);                                          // the model table
        r.U64(model).U64(0).U32(0).U32(0).U32(0).U32(0).U16(0).U16(0).U32(0).F(0).F(0).U32(0).U32(0).U64(0); // the model at 544
        r.U32(0).U32(0);                                             // the chunk table at 608
        r.U32(1).U32(0).U32(28).F(seconds);                          // the chunk at 616: its camera at +28
        r.U32(0).U32(0).U32(104);                                    // its animation, of model 0, at +104
        r.F(30).U32(1).U32(0).U32(72);                               // the camera: one key
        r.F(0).F(0).F(0).F(1).F(0).F(0).F(0).F(45).U8(0).Zero(3).F(0).F(10).F(2).F(100).F(20);
        r.Zero(4);                                                   // the animation at 720, on a 16-byte boundary
        r.b.insert(r.b.end(), anim.b.begin(), anim.b.end());
        if (!Put(uid, "Cinematic", r.b)) return nullptr; // the registry names the type by its display name
        World::EntityHandleBase* h = Mgr().FindHandle(uid);
        h->Activate(Util::Referrer{});
        return static_cast<World::CinematicBlobEntity*>(h->entity);
    }
    /// The bytes of a blob described by pack description lines.
    static std::vector<unsigned char> DescribedBlob(const std::string& lines) {
        PackTool::Pack pack;
        std::string error;
        if (!PackTool::ParsePackDescription("domain d\nparcel P\nblob 1 RawBlob\n" + lines, ".", "test", pack, error)) {
            ADD_FAILURE() << error;
            return {};
        }
        return pack.domains[0].parcels[0].groups[0].blobs[0].data;
    }
    static Graphics::Model& ModelOf(World::CinematicBlobEntity& c) { return c.instanceTable[0].modelInstance.model; }
};
