/*
 * Turns a line-based mesh text into a MeshData, checks it and hands it to WriteMeshBlobs for the
 * output text. ParseLine takes one line at a time, appends to the vertex streams, joints and
 * indices held in a Description, and refuses what a single line can show to be wrong.
 * BuildMeshBlobs then checks what depends on several lines: counts, whole primitives, index ranges
 * and joints, since lines may come in nearly any order. The first fault becomes the message, and
 * the output is assigned only once the checks have passed.
 */
#include "tools/MeshDescription.h"

#include "tools/DescriptionLines.h"
#include "tools/MeshBlobWriter.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

namespace MeshTool {

namespace {

// A vertex stream: its name and how many numbers each vertex has.
struct StreamKind {
    const char* keyword;
    size_t numbers;
};
// Indexed by MeshStream, so the rows must keep that enum's order: ParseLine uses a row's place as
// the stream number.
constexpr StreamKind kStreams[kMeshStreamKinds] = {{"position", 3}, {"normal", 3}, {"colour", 4}, {"uv", 2}};

constexpr long kMaxSkinJoints = 255;
// The 16-bit positions of a skinned mesh, in units of 1 / 256.
constexpr double kSkinPositionLow = -32768.0, kSkinPositionHigh = 32767.0;

// The mesh so far, plus what the whole-mesh checks need to know about the lines seen and MeshData
// does not keep.
struct Description {
    MeshData mesh;
    bool hasGeometry = false, hasMaterial = false, hasBox = false, hasJoint = false;
    // The joint copied to each vertex as it is added, so a later joint line leaves earlier
    // vertices alone.
    long joint = 0;
};

// Whole numbers only: 12.5 is refused, and a NaN fails the first comparison.
bool ColourComponent(double v) { return v >= 0 && v <= 255 && v == std::floor(v); }

// Reads `count` finite numbers and nothing after them.
bool ReadNumbers(std::istringstream& in, double* out, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (!(in >> out[i]) || !std::isfinite(out[i])) return false;
    }
    // A leftover word fails the read, so an eleventh number on a box line is an error and is not
    // dropped.
    std::string extra;
    return !(in >> extra);
}

// The box's 24 vertices and 36 indices: per face (x, y, z, each far side then near side) four
// corners turning counter-clockwise about its outward normal, and two triangles over them.
void AddBox(Description& d, const double (&c)[6], const double (&rgba)[4]) {
    MeshData& m = d.mesh;
    // The two corners may come in any order along each axis; sorting them here keeps the faces'
    // outward side right.
    const double lo[3] = {std::min(c[0], c[3]), std::min(c[1], c[4]), std::min(c[2], c[5])};
    const double hi[3] = {std::max(c[0], c[3]), std::max(c[1], c[4]), std::max(c[2], c[5])};
    for (int axis = 0; axis < 3; ++axis) {
        for (int side : {1, -1}) {
            // u x v is the outward normal: the next two axes in turn, swapped on the near side.
            const int u = side > 0 ? (axis + 1) % 3 : (axis + 2) % 3, v = side > 0 ? (axis + 2) % 3 : (axis + 1) % 3;
            // Vertices already in the mesh shift the face's indices: the second face of a first
            // box starts at 4 and draws 4 5 6 and 4 6 7.
            const long first = static_cast<long>(m.streams[kMeshPosition].size() / 3);
            // Steps along u and v that turn counter-clockwise about u x v. For axis 0 the far side
            // has u = y and v = z, giving +x; the near side has u = z and v = y, so the same steps
            // turn about -x.
            const int corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (const auto& k : corners) {
                double p[3];
                p[axis] = side > 0 ? hi[axis] : lo[axis];
                p[u] = k[0] ? hi[u] : lo[u];
                p[v] = k[1] ? hi[v] : lo[v];
                m.streams[kMeshPosition].insert(m.streams[kMeshPosition].end(), p, p + 3);
                for (int a = 0; a < 3; ++a) m.streams[kMeshNormal].push_back(a == axis ? side : 0);
                // Boxes bring normals and colours, so loose vertices in the same mesh need both as
                // well; UVs get no values here.
                m.streams[kMeshColour].insert(m.streams[kMeshColour].end(), rgba, rgba + 4);
                m.joints.push_back(d.joint);
            }
            for (long i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(first + i);
        }
    }
}

// Reads one line into the description; an empty message when it is good.
std::string ParseLine(const std::string& line, Description& d) {
    MeshData& m = d.mesh;
    // Without a '#', find gives npos and substr keeps the whole line.
    std::istringstream in(line.substr(0, line.find('#')));
    std::string op;
    if (!(in >> op)) return "";
    uint64_t whole = 0;
    if (op == "geometry" || op == "material") {
        uint64_t& v = op == "geometry" ? m.geometry : m.material;
        if (!DescriptionLines::ReadWhole(in, v) || v == 0) return op + " needs a non-zero id";
        (op == "geometry" ? d.hasGeometry : d.hasMaterial) = true;
    } else if (op == "space") {
        if (!DescriptionLines::ReadWhole(in, whole, 255)) return "space needs a number of 0 to 255";
        m.space = static_cast<int>(whole);
    } else if (op == "skin") {
        if (!DescriptionLines::ReadWhole(in, whole, kMaxSkinJoints) || whole == 0) return "skin needs a joint count of 1 to 255";
        m.skinJoints = static_cast<int>(whole);
    } else if (op == "joint") {
        // Only the fixed limit is tested here, because the skin line may come later; SkinFault
        // compares the joint with the real count.
        if (!DescriptionLines::ReadWhole(in, whole, kMaxSkinJoints - 1)) return "joint needs a joint number of 0 to 254";
        d.joint = static_cast<long>(whole);
        d.hasJoint = true;
    } else if (op == "primitive") {
        std::string name;
        in >> name;
        const auto* p = std::find_if(std::begin(kMeshPrimitives), std::end(kMeshPrimitives), [&](const MeshPrimitive& k) { return name == k.name; });
        if (p == std::end(kMeshPrimitives)) return "unknown primitive '" + name + "'";
        // The table row is the stored number, and PrimitiveCount switches on the same rows.
        m.primitive = static_cast<int>(p - std::begin(kMeshPrimitives));
    } else if (op == "index") {
        long v;
        while (in >> v) m.indices.push_back(v);
        // A read that stops before the line's end has met something else than a number, as in
        // "index 0 1 x". Ranges wait for BuildMeshBlobs, as the vertices may follow.
        if (!in.eof()) return "an index is a whole number";
    } else if (op == "box") {
        double all[10];
        if (!ReadNumbers(in, all, 10)) return "box needs two corners and a colour (10 numbers)";
        double corners[6], rgba[4];
        std::copy(all, all + 6, corners);
        std::copy(all + 6, all + 10, rgba);
        if (!std::all_of(rgba, rgba + 4, ColourComponent)) return "a colour component is 0 to 255";
        for (int a = 0; a < 3; ++a) {
            if (corners[a] == corners[a + 3]) return "a box has an extent along every axis";
        }
        AddBox(d, corners, rgba);
        d.hasBox = true;
    } else {
        const auto* k = std::find_if(std::begin(kStreams), std::end(kStreams), [&](const StreamKind& s) { return op == s.keyword; });
        if (k == std::end(kStreams)) return "unknown instruction '" + op + "'";
        const auto kind = static_cast<size_t>(k - std::begin(kStreams));
        std::vector<double>& values = m.streams[kind];
        for (size_t i = 0; i < k->numbers; ++i) {
            double v;
            if (!(in >> v) || !std::isfinite(v)) return op + " needs " + std::to_string(k->numbers) + " numbers";
            if (kind == kMeshColour && !ColourComponent(v)) return "a colour component is 0 to 255";
            values.push_back(v);
        }
        std::string extra;
        if (in >> extra) return op + " has more than " + std::to_string(k->numbers) + " numbers";
        // Only positions and boxes make vertices, so joints keeps one entry per position.
        if (kind == kMeshPosition) m.joints.push_back(d.joint);
    }
    return "";
}

// Primitives drawn by `n` vertices of primitive `p`; -1 when `n` vertices do not make whole ones.
long PrimitiveCount(int p, long n) {
    // Cases are rows of kMeshPrimitives, with strips and fans of triangles sharing the default.
    // Six indices make 6 points, 3 lines, 5 strip lines, 2 triangles, or 4 triangles of a strip or
    // fan; seven make no whole lines or triangles.
    switch (p) {
    case 0: return n;
    case 1: return n % 2 ? -1 : n / 2;
    case 2: return n >= 2 ? n - 1 : -1;
    case 3: return n % 3 ? -1 : n / 3;
    default: return n >= 3 ? n - 2 : -1;
    }
}

// What is wrong with a skinned mesh as a whole; empty when nothing is.
std::string SkinFault(const Description& d, long vertices) {
    const MeshData& m = d.mesh;
    if (m.skinJoints == 0) return d.hasJoint ? "joint needs a skinned mesh (skin JOINTS)" : "";
    if (vertices % 2) return "a skinned mesh has an even number of vertices";
    for (long j : m.joints) {
        // Joints count from 0, so a skin of 4 takes 0 to 3.
        if (j >= m.skinJoints) return "joint " + std::to_string(j) + " is past the skin's " + std::to_string(m.skinJoints);
    }
    for (double v : m.streams[kMeshPosition]) {
        // Scales by 256 and rounds before the test: 127.99 becomes 32765 and fits, 128 becomes
        // 32768 and does not, -128 is just inside.
        const double q = std::round(std::ldexp(v, kSkinFractionBits));
        if (q < kSkinPositionLow || q > kSkinPositionHigh) return "a skinned position lies outside -128 to 127.99";
    }
    return "";
}

} // namespace

bool BuildMeshBlobs(const std::string& text, const std::string& name, std::string& blobs, std::string& error) {
    Description d;
    if (!DescriptionLines::ReadEach(text, name, error, [&d](const std::string& line) { return ParseLine(line, d); })) return false;
    const MeshData& m = d.mesh;
    const long vertices = static_cast<long>(m.streams[kMeshPosition].size() / 3);
    std::string fault;
    if (!d.hasGeometry || !d.hasMaterial) fault = "a mesh needs a geometry id and a material id";
    else if (vertices == 0 || vertices > 0xFFFF) fault = "a mesh has 1 to 65535 vertices";
    // Starts after the positions, which set the vertex count. With 8 vertices a colour stream must
    // hold 32 numbers or none.
    for (int k = 1; fault.empty() && k < kMeshStreamKinds; ++k) {
        if (!m.streams[k].empty() && m.streams[k].size() / kStreams[k].numbers != static_cast<size_t>(vertices)) {
            fault = std::string("every vertex or none has a ") + kStreams[k].keyword;
        }
    }
    const long drawn = static_cast<long>(m.indices.size());
    const long prims = PrimitiveCount(m.primitive, drawn);
    // Tested at the end because a primitive line may follow a box; a box's indices are triples
    // that mean its faces only as triangles.
    if (fault.empty() && d.hasBox && m.primitive != kMeshTriangles) fault = "a mesh with boxes is drawn as triangles";
    // Zero indices would pass PrimitiveCount as 0 whole triangles, so they are refused here.
    if (fault.empty() && (drawn == 0 || drawn > 0xFFFF)) fault = "a mesh draws 1 to 65535 indices";
    if (fault.empty() && prims < 0) fault = std::to_string(drawn) + " indices do not make whole " + kMeshPrimitives[m.primitive].name;
    for (long i : m.indices) {
        // Indices are signed so that a negative one can be read and named in the message.
        if (fault.empty() && (i < 0 || i >= vertices)) fault = "index " + std::to_string(i) + " names no vertex";
    }
    if (fault.empty()) fault = SkinFault(d, vertices);
    if (!fault.empty()) {
        error = name + ": " + fault;
        return false;
    }
    blobs = WriteMeshBlobs(m, prims);
    return true;
}

} // namespace MeshTool
