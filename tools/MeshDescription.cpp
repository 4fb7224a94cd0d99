#include "tools/MeshDescription.h"

#include "tools/DescriptionLines.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

namespace MeshTool {

namespace {

// The record's primitive numbers and the display-list command of each.
struct Primitive {
    const char* name;
    uint8_t command;
};
constexpr Primitive kPrimitives[] = {{"points", 0xB8},    {"lines", 0xA8},         {"linestrip", 0xB0},
                                     {"triangles", 0x90}, {"trianglestrip", 0x98}, {"trianglefan", 0xA0}};
constexpr int kTriangles = 3;

// A vertex stream: its name, how many numbers each vertex has, and its bytes per vertex.
struct StreamKind {
    const char* keyword;
    size_t numbers;
    int stride;
};
constexpr StreamKind kStreams[] = {{"position", 3, 12}, {"normal", 3, 12}, {"colour", 4, 4}, {"uv", 2, 8}};
constexpr int kPosition = 0, kColour = 2, kStreamKinds = 4;

struct Mesh {
    uint64_t geometry = 0, material = 0;
    bool hasGeometry = false, hasMaterial = false;
    int primitive = kTriangles;
    std::array<std::vector<double>, kStreamKinds> streams;
    std::vector<long> indices;
};

// Reads one line into the mesh; an empty message when it is good.
std::string ParseLine(const std::string& line, Mesh& m) {
    std::istringstream in(line.substr(0, line.find('#')));
    std::string op;
    if (!(in >> op)) return "";
    if (op == "geometry" || op == "material") {
        uint64_t& v = op == "geometry" ? m.geometry : m.material;
        if (!DescriptionLines::ReadWhole(in, v) || v == 0) return op + " needs a non-zero id";
        (op == "geometry" ? m.hasGeometry : m.hasMaterial) = true;
    } else if (op == "primitive") {
        std::string name;
        in >> name;
        const auto* p = std::find_if(std::begin(kPrimitives), std::end(kPrimitives), [&](const Primitive& k) { return name == k.name; });
        if (p == std::end(kPrimitives)) return "unknown primitive '" + name + "'";
        m.primitive = static_cast<int>(p - std::begin(kPrimitives));
    } else if (op == "index") {
        long v;
        while (in >> v) m.indices.push_back(v);
        if (!in.eof()) return "an index is a whole number";
    } else {
        const auto* k = std::find_if(std::begin(kStreams), std::end(kStreams), [&](const StreamKind& s) { return op == s.keyword; });
        if (k == std::end(kStreams)) return "unknown instruction '" + op + "'";
        std::vector<double>& values = m.streams[k - std::begin(kStreams)];
        for (size_t i = 0; i < k->numbers; ++i) {
            double v;
            if (!(in >> v) || !std::isfinite(v)) return op + " needs " + std::to_string(k->numbers) + " numbers";
            if (k - std::begin(kStreams) == kColour && (v < 0 || v > 255 || v != std::floor(v))) return "a colour component is 0 to 255";
            values.push_back(v);
        }
        std::string extra;
        if (in >> extra) return op + " has more than " + std::to_string(k->numbers) + " numbers";
    }
    return "";
}

// Primitives drawn by `n` vertices of primitive `p`; -1 when `n` vertices do not make whole ones.
long PrimitiveCount(int p, long n) {
    switch (p) {
    case 0: return n;
    case 1: return n % 2 ? -1 : n / 2;
    case 2: return n >= 2 ? n - 1 : -1;
    case 3: return n % 3 ? -1 : n / 3;
    default: return n >= 3 ? n - 2 : -1;
    }
}

std::string Hex(uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%016" PRIX64, v);
    return buf;
}

std::string Float(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<float>(v));
    return buf;
}

// The triangles a shadow is cast onto, as corner index triples facing the way they are drawn: a
// list's in threes, a strip's from each index on, every second one turned back. Triangles that
// repeat a corner are left out.
std::vector<std::array<long, 3>> CollisionTriangles(const Mesh& m) {
    std::vector<std::array<long, 3>> out;
    const std::vector<long>& i = m.indices;
    const bool strip = m.primitive == kTriangles + 1;
    if (m.primitive != kTriangles && !strip) return out;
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

std::string Write(const Mesh& m, long vertices, long prims) {
    std::ostringstream o;
    uint64_t next = m.geometry + 1;
    std::vector<std::pair<uint64_t, int>> present; // id and kind
    for (int k = 0; k < kStreamKinds; ++k) {
        if (m.streams[k].empty()) continue;
        present.push_back({next, k});
        o << "blob " << Hex(next++) << " RawBlob\n";
        for (size_t i = 0; i < m.streams[k].size(); i += kStreams[k].numbers) {
            o << (k == kColour ? "  u8" : "  f32");
            for (size_t j = 0; j < kStreams[k].numbers; ++j) o << ' ' << (k == kColour ? std::to_string(static_cast<int>(m.streams[k][i + j])) : Float(m.streams[k][i + j]));
            o << '\n';
        }
    }
    // The display list: the command, the vertex count, then per vertex its index into each stream;
    // zero bytes (no operation) up to a multiple of 32.
    const uint64_t list = next;
    o << "blob " << Hex(list) << " RawBlob\n";
    o << "  u8 " << static_cast<int>(kPrimitives[m.primitive].command) << "\n  u16 " << m.indices.size() << '\n';
    for (long i : m.indices) {
        o << "  u16";
        for (size_t s = 0; s < present.size(); ++s) o << ' ' << i;
        o << '\n';
    }
    o << "  align 32\n";

    const std::vector<double>& pos = m.streams[kPosition];
    double lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
        lo[a] = hi[a] = pos[a];
        for (size_t i = a; i < pos.size(); i += 3) {
            lo[a] = std::min(lo[a], pos[i]);
            hi[a] = std::max(hi[a], pos[i]);
        }
    }
    const double centre[3] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
    double radius = 0;
    for (size_t i = 0; i < pos.size(); i += 3) {
        radius = std::max(radius, std::sqrt((pos[i] - centre[0]) * (pos[i] - centre[0]) + (pos[i + 1] - centre[1]) * (pos[i + 1] - centre[1]) +
                                            (pos[i + 2] - centre[2]) * (pos[i + 2] - centre[2])));
    }
    const bool triangles = m.primitive >= kTriangles;
    o << "blob " << Hex(m.geometry) << " StaticGeometry\n";
    o << "  f32 " << Float(centre[0]) << ' ' << Float(centre[1]) << ' ' << Float(centre[2]) << ' ' << Float(radius) << '\n';
    o << "  f32 " << Float(lo[0]) << ' ' << Float(lo[1]) << ' ' << Float(lo[2]) << ' ' << Float(hi[0]) << ' ' << Float(hi[1]) << ' ' << Float(hi[2]) << '\n';
    o << "  u64 " << Hex(m.material) << "\n  u8 0 0\n  pad 2\n  u16 " << vertices << '\n';
    o << "  u8 " << m.primitive << " 0 0 " << present.size() << "\n  u16 0\n";
    const std::vector<std::array<long, 3>> collision = CollisionTriangles(m);
    o << "  ptr end\n  ptr end\n  ptr streams\n  ptr end\n  u32 0\n  " << (collision.empty() ? "u32 0" : "ptr tree") << "\n  u16 1 0\n  ptr lods\n  u32 0\n";
    o << "  label streams\n";
    for (const auto& [id, k] : present) o << "  u64 " << Hex(id) << "\n  u8 " << kStreams[k].stride << "\n  pad 7\n";
    o << "  label lods\n  u64 " << Hex(list) << "\n  u16 " << m.indices.size() << ' ' << prims << ' ' << (triangles ? prims : 0) << ' ' << vertices << '\n';
    o << "  f32 0\n  u8 0\n  pad 3\n  label end\n";
    if (!collision.empty()) WriteCollisionTree(o, collision);
    return o.str();
}

} // namespace

bool BuildMeshBlobs(const std::string& text, const std::string& name, std::string& blobs, std::string& error) {
    Mesh m;
    if (!DescriptionLines::ReadEach(text, name, error, [&m](const std::string& line) { return ParseLine(line, m); })) return false;
    const long vertices = static_cast<long>(m.streams[kPosition].size() / 3);
    std::string fault;
    if (!m.hasGeometry || !m.hasMaterial) fault = "a mesh needs a geometry id and a material id";
    else if (vertices == 0 || vertices > 0xFFFF) fault = "a mesh has 1 to 65535 vertices";
    for (int k = 1; fault.empty() && k < kStreamKinds; ++k) {
        if (!m.streams[k].empty() && m.streams[k].size() / kStreams[k].numbers != static_cast<size_t>(vertices)) {
            fault = std::string("every vertex or none has a ") + kStreams[k].keyword;
        }
    }
    const long drawn = static_cast<long>(m.indices.size());
    const long prims = PrimitiveCount(m.primitive, drawn);
    if (fault.empty() && (drawn == 0 || drawn > 0xFFFF)) fault = "a mesh draws 1 to 65535 indices";
    if (fault.empty() && prims < 0) fault = std::to_string(drawn) + " indices do not make whole " + kPrimitives[m.primitive].name;
    for (long i : m.indices) {
        if (fault.empty() && (i < 0 || i >= vertices)) fault = "index " + std::to_string(i) + " names no vertex";
    }
    if (!fault.empty()) {
        error = name + ": " + fault;
        return false;
    }
    blobs = Write(m, vertices, prims);
    return true;
}

} // namespace MeshTool
