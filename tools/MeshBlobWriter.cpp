#include "tools/MeshBlobWriter.h"

#include "tools/DescriptionLines.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace MeshTool {

namespace {

using DescriptionLines::Float;

// Numbers per vertex and bytes per vertex of each stream as drawn; a skinned mesh's positions are
// its skinning input instead, 16 bytes a pair of vertices.
constexpr size_t kNumbers[kMeshStreamKinds] = {3, 3, 4, 2};
constexpr int kStride[kMeshStreamKinds] = {12, 12, 4, 8};
constexpr int kSkinInputStride = 8;
// The skinned stream's vertex buffer, and a buffer the skin does not use.
constexpr int kSkinnedBuffer = 0, kNoBuffer = 255;

std::string Hex(uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%016" PRIX64, v);
    return buf;
}

struct Box {
    double lo[3], hi[3];
};

// The box around the positions of the vertices `take` accepts; false when it accepts none.
template <typename Take>
bool BoundsOf(const std::vector<double>& pos, Take take, Box& b) {
    bool any = false;
    for (size_t v = 0; 3 * v < pos.size(); ++v) {
        if (!take(v)) continue;
        for (int a = 0; a < 3; ++a) {
            b.lo[a] = any ? std::min(b.lo[a], pos[3 * v + a]) : pos[3 * v + a];
            b.hi[a] = any ? std::max(b.hi[a], pos[3 * v + a]) : pos[3 * v + a];
        }
        any = true;
    }
    return any;
}

// The sphere around the box's middle that holds every accepted vertex: x, y, z, radius.
template <typename Take>
std::array<double, 4> SphereOf(const std::vector<double>& pos, Take take, const Box& b) {
    std::array<double, 4> s = {(b.lo[0] + b.hi[0]) / 2, (b.lo[1] + b.hi[1]) / 2, (b.lo[2] + b.hi[2]) / 2, 0};
    for (size_t v = 0; 3 * v < pos.size(); ++v) {
        if (!take(v)) continue;
        const double dx = pos[3 * v] - s[0], dy = pos[3 * v + 1] - s[1], dz = pos[3 * v + 2] - s[2];
        s[3] = std::max(s[3], std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    return s;
}

// The triangles a shadow is cast onto, as corner index triples facing the way they are drawn: a
// list's in threes, a strip's from each index on, every second one turned back. Triangles that
// repeat a corner are left out.
std::vector<std::array<long, 3>> CollisionTriangles(const MeshData& m) {
    std::vector<std::array<long, 3>> out;
    const std::vector<long>& i = m.indices;
    const bool strip = m.primitive == kMeshTriangleStrip;
    if (m.primitive != kMeshTriangles && !strip) return out;
    for (size_t k = 0; k + 2 < i.size(); k += strip ? 1 : 3) {
        std::array<long, 3> t = {i[k], i[k + 1], i[k + 2]};
        if (strip && k % 2 == 1) std::swap(t[0], t[1]);
        if (t[0] != t[1] && t[1] != t[2] && t[0] != t[2]) out.push_back(t);
    }
    return out;
}

// A collision tree of one leaf holding every triangle; each names its corners in the position
// stream: the first by byte offset, the other two by float offsets from it in the bits from 12 on.
void WriteCollisionTree(std::ostream& o, const std::vector<std::array<long, 3>>& triangles) {
    o << "  label tree\n  u32 0 0 " << triangles.size() << " 0\n";
    for (size_t k = 0; k < triangles.size(); ++k) {
        const auto& t = triangles[k];
        const auto offset = [&t](int c) { return static_cast<uint32_t>(3 * (t[c] - t[0])) << 12; };
        o << "  u32 " << 12 * t[0] << ' ' << Hex(offset(1) | (k + 1 < triangles.size() ? 1u : 0u)) << ' ' << Hex(offset(2)) << " 0\n";
    }
}

long Quantised(double v) { return std::lround(std::ldexp(v, kSkinFractionBits)); }

// The joints a skinned mesh's vertices follow, each once, in ascending order.
std::vector<long> UsedJoints(const MeshData& m) {
    std::vector<long> used = m.joints;
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    return used;
}

// The skinning input: per pair of vertices their 16-bit x, y and z, then their joints and two zero
// bytes.
void WriteSkinInput(std::ostream& o, const MeshData& m) {
    const std::vector<double>& pos = m.streams[kMeshPosition];
    for (size_t v = 0; 3 * v < pos.size(); v += 2) {
        o << "  s16";
        for (int a = 0; a < 3; ++a) o << ' ' << Quantised(pos[3 * v + a]) << ' ' << Quantised(pos[3 * v + 3 + a]);
        o << "\n  u8 " << m.joints[v] << ' ' << m.joints[v + 1] << " 0 0\n";
    }
}

// The tables after a skinned geometry's record: one section of rigid vertices, the static streams
// and the vertex buffers they are drawn from (the skinned positions from buffer 0), and a bound
// sphere around the rest pose of each joint's vertices.
void WriteSkinTables(std::ostream& o, const MeshData& m, const std::vector<int>& statics, const std::vector<double>& rest) {
    const size_t vertices = rest.size() / 3;
    o << "  label sections\n  u16 " << vertices << "\n  u8 1 " << kSkinFractionBits << '\n';
    o << "  label staticmap\n  u8";
    for (size_t s = 0; s < statics.size(); ++s) o << ' ' << s + 1;
    o << "\n  label buffermap\n  u8 " << kSkinnedBuffer << ' ' << kNoBuffer << ' ' << kNoBuffer << ' ' << kNoBuffer;
    for (size_t s = 0; s < statics.size(); ++s) o << ' ' << s + 1;
    o << "\n  label boundjoints\n  u8";
    const std::vector<long> used = UsedJoints(m);
    for (long joint : used) o << ' ' << joint;
    o << "\n  align 4\n  label boundspheres\n";
    for (long joint : used) {
        const auto take = [&m, joint](size_t v) { return m.joints[v] == joint; };
        Box b{};
        BoundsOf(rest, take, b);
        const std::array<double, 4> s = SphereOf(rest, take, b);
        o << "  f32 " << Float(s[0]) << ' ' << Float(s[1]) << ' ' << Float(s[2]) << ' ' << Float(s[3]) << '\n';
    }
}

} // namespace

std::string WriteMeshBlobs(const MeshData& m, long primitives) {
    std::ostringstream o;
    const bool skinned = m.skinJoints > 0;
    // A skinned mesh's positions as the skinning reads them back.
    std::vector<double> rest = m.streams[kMeshPosition];
    if (skinned) {
        for (double& v : rest) v = std::ldexp(static_cast<double>(Quantised(v)), -kSkinFractionBits);
    }
    uint64_t next = m.geometry + 1;
    std::vector<std::pair<uint64_t, int>> present; // id and kind
    std::vector<int> statics;                      // a skinned mesh's streams drawn as they are
    for (int k = 0; k < kMeshStreamKinds; ++k) {
        if (m.streams[k].empty()) continue;
        present.push_back({next, k});
        if (skinned && k != kMeshPosition) statics.push_back(k);
        o << "blob " << Hex(next++) << " RawBlob\n";
        if (skinned && k == kMeshPosition) {
            WriteSkinInput(o, m);
            continue;
        }
        for (size_t i = 0; i < m.streams[k].size(); i += kNumbers[k]) {
            o << (k == kMeshColour ? "  u8" : "  f32");
            for (size_t j = 0; j < kNumbers[k]; ++j) o << ' ' << (k == kMeshColour ? std::to_string(static_cast<int>(m.streams[k][i + j])) : Float(m.streams[k][i + j]));
            o << '\n';
        }
    }
    // The display list: the command, the vertex count, then per vertex its index into each stream;
    // zero bytes (no operation) up to a multiple of 32.
    const uint64_t list = next;
    o << "blob " << Hex(list) << " RawBlob\n";
    o << "  u8 " << static_cast<int>(kMeshPrimitives[m.primitive].command) << "\n  u16 " << m.indices.size() << '\n';
    for (long i : m.indices) {
        o << "  u16";
        for (size_t s = 0; s < present.size(); ++s) o << ' ' << i;
        o << '\n';
    }
    o << "  align 32\n";

    const long vertices = static_cast<long>(rest.size() / 3);
    Box b{};
    const auto every = [](size_t) { return true; };
    BoundsOf(rest, every, b);
    const std::array<double, 4> sphere = SphereOf(rest, every, b);
    const bool triangles = m.primitive >= kMeshTriangles;
    o << "blob " << Hex(m.geometry) << (skinned ? " SkinGeometry\n" : " StaticGeometry\n");
    o << "  f32 " << Float(sphere[0]) << ' ' << Float(sphere[1]) << ' ' << Float(sphere[2]) << ' ' << Float(sphere[3]) << '\n';
    o << "  f32 " << Float(b.lo[0]) << ' ' << Float(b.lo[1]) << ' ' << Float(b.lo[2]) << ' ' << Float(b.hi[0]) << ' ' << Float(b.hi[1]) << ' ' << Float(b.hi[2]) << '\n';
    o << "  u64 " << Hex(m.material) << "\n  u8 " << m.space << " 0\n  pad 2\n  u16 " << vertices << '\n';
    o << "  u8 " << m.primitive << " 0 0 " << present.size() << "\n  u16 0\n";
    // Shadows are cast onto static geometry only.
    const std::vector<std::array<long, 3>> collision = skinned ? std::vector<std::array<long, 3>>{} : CollisionTriangles(m);
    o << "  ptr end\n  ptr end\n  ptr streams\n  ptr end\n  u32 0\n  " << (collision.empty() ? "u32 0" : "ptr tree") << "\n  u16 1 0\n  ptr lods\n  u32 0\n";
    if (skinned) {
        // Skin flags, joints, one section, the static streams; the skinning tables; the positions
        // skinned from stream 0 on the processor; the bound spheres; no palettes or morph targets.
        o << "  u8 0 " << m.skinJoints << " 1 " << statics.size() << '\n';
        o << "  ptr sections\n  ptr staticmap\n  ptr buffermap\n  ptr boundjoints\n  ptr boundspheres\n";
        o << "  s8 0 -1 -1 -1\n  s8 0\n  u8 " << UsedJoints(m).size() << "\n  u16 0\n  ptr end\n  u32 0\n  ptr end\n  pad 4\n";
    }
    o << "  label streams\n";
    for (const auto& [id, k] : present) o << "  u64 " << Hex(id) << "\n  u8 " << (skinned && k == kMeshPosition ? kSkinInputStride : kStride[k]) << "\n  pad 7\n";
    o << "  label lods\n  u64 " << Hex(list) << "\n  u16 " << m.indices.size() << ' ' << primitives << ' ' << (triangles ? primitives : 0) << ' ' << vertices << '\n';
    o << "  f32 0\n  u8 0\n  pad 3\n";
    if (skinned) WriteSkinTables(o, m, statics, rest);
    o << "  label end\n";
    if (!collision.empty()) WriteCollisionTree(o, collision);
    return o.str();
}

} // namespace MeshTool
