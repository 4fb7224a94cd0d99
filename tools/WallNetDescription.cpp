/*
 * Turns a description of vertices, bounds and triangles into the text of a wall net record.
 * ParseLine only gathers the instructions into a WallNet; BuildWallNetBlob checks the references
 * between them once all lines are read, so their order in the description is free. It then derives
 * the edges from the triangles, numbers those with one triangle (the walls) first, and prints the
 * tables. Triangle rows refer to edges by the new numbers, so edge table and triangle table must
 * use the same renumbering.
 */
#include "tools/WallNetDescription.h"

#include "tools/DescriptionLines.h"

#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

namespace WallNetTool {

namespace {

using DescriptionLines::Float;
using DescriptionLines::ReadLong;

// Vertex numbers are written as bytes, so 0 to 255 is all they can name.
constexpr size_t kMaxVertices = 256;
// One fewer than a byte can number: triangles run from 0 to 254, which leaves 255 free for kNone.
constexpr size_t kMaxTriangles = 255;
constexpr int kNone = 255;

// src and dst keep the direction in which the first triangle names the edge. One entry in
// `triangles` makes it a wall, two make it a passage between neighbours.
struct Edge {
    int src, dst;
    std::vector<int> triangles;
};

// The initial values stand when an instruction is left out. A uid of 0 means that none was given,
// which works because `wallnet` refuses 0.
struct WallNet {
    uint64_t uid = 0;
    uint64_t flags = 1;
    double upper = 0.5, lower = 0.5;
    std::vector<std::array<double, 3>> vertices;
    std::vector<std::pair<long, long>> bounds;
    std::vector<std::array<long, 3>> triangles;
};

bool ReadNumber(std::istringstream& in, double& v) { return (in >> v) && std::isfinite(v); }

// Returns an empty string for a good or blank line, otherwise the fault. A repeated `wallnet`,
// `flags` or `tolerance` replaces the earlier values, while the other instructions append.
std::string ParseLine(const std::string& line, WallNet& n) {
    std::istringstream in(line.substr(0, line.find('#')));
    std::string op;
    if (!(in >> op)) return "";
    if (op == "wallnet") {
        if (!DescriptionLines::ReadWhole(in, n.uid) || n.uid == 0) return "wallnet needs a non-zero id";
    } else if (op == "flags") {
        if (!DescriptionLines::ReadWhole(in, n.flags, 0xFFFFFFFF)) return "flags needs a 32-bit number";
    } else if (op == "tolerance") {
        if (!ReadNumber(in, n.upper) || !ReadNumber(in, n.lower)) return "tolerance needs two numbers";
    } else if (op == "vertex") {
        std::array<double, 3> v;
        if (!ReadNumber(in, v[0]) || !ReadNumber(in, v[1]) || !ReadNumber(in, v[2])) return "vertex needs three numbers";
        if (n.vertices.size() == kMaxVertices) return "a wall net has at most 256 vertices";
        n.vertices.push_back(v);
    } else if (op == "bound") {
        long first, count;
        // Only the byte range is checked here, as the vertices may follow later in the text;
        // BuildWallNetBlob checks that they exist.
        if (!ReadLong(in, first, 0, 255) || !ReadLong(in, count, 1, 255)) return "bound needs a first vertex and a count of 1 to 255";
        n.bounds.push_back({first, count});
    } else if (op == "triangle") {
        std::array<long, 3> t;
        for (long& v : t)
            if (!ReadLong(in, v, 0, 255)) return "triangle needs three vertices of 0 to 255";
        if (n.triangles.size() == kMaxTriangles) return "a wall net has at most 255 triangles";
        n.triangles.push_back(t);
    } else {
        return "unknown instruction '" + op + "'";
    }
    std::string extra;
    // `clear` drops the state left by the reads above, so the outcome depends only on whether a
    // word remains: `vertex 0 0 0 1` is refused for its '1'.
    if (in.clear(), in >> extra) return op + " has a word too many: '" + extra + "'";
    return "";
}

// The side value of point p against the line a->b (as the engine's side test reckons it).
double Side(const std::array<double, 3>& a, const std::array<double, 3>& b, const std::array<double, 3>& p) {
    // Only x and z count; height is ignored. With a at (0, 0), b at (1, 0) and p at (0, 1) in x, z
    // the value is 1; p at (0, -1) gives -1. It is 0 for points in line, and swapping a and b
    // flips the sign.
    return (a[2] - b[2]) * (p[0] - a[0]) + (b[0] - a[0]) * (p[2] - a[2]);
}

} // namespace

bool BuildWallNetBlob(const std::string& text, const std::string& name, std::string& blob, std::string& error) {
    WallNet n;
    if (!DescriptionLines::ReadEach(text, name, error, [&n](const std::string& line) { return ParseLine(line, n); })) return false;
    const auto fail = [&](const std::string& message) {
        error = name + ": " + message;
        return false;
    };
    if (n.uid == 0) return fail("the wall net has no id");
    const long vertices = static_cast<long>(n.vertices.size());
    for (size_t b = 0; b < n.bounds.size(); ++b)
        if (n.bounds[b].first + n.bounds[b].second > vertices) return fail("bound " + std::to_string(b) + " runs past the vertices");
    // Edges by their two vertices, in the order the triangles first name them.
    std::map<std::pair<int, int>, size_t> edgeOf;
    std::vector<Edge> edges;
    std::vector<std::array<size_t, 3>> triangleEdges;
    for (size_t t = 0; t < n.triangles.size(); ++t) {
        const auto& tri = n.triangles[t];
        for (long v : tri)
            if (v >= vertices) return fail("triangle " + std::to_string(t) + " names vertex " + std::to_string(v) + " of " + std::to_string(vertices));
        // Must follow the range check, since Side reads the vertices by these numbers. A triangle
        // standing upright is refused too, because its corners are in line when seen from above.
        if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2] || Side(n.vertices[tri[0]], n.vertices[tri[1]], n.vertices[tri[2]]) == 0.0)
            return fail("triangle " + std::to_string(t) + " has no area");
        std::array<size_t, 3> slots;
        for (int k = 0; k < 3; ++k) {
            const int a = static_cast<int>(tri[k]), b = static_cast<int>(tri[(k + 1) % 3]);
            // The smaller vertex goes first, so 1->2 in one triangle and 2->1 in its neighbour
            // find the same edge.
            const auto key = std::make_pair(std::min(a, b), std::max(a, b));
            auto found = edgeOf.find(key);
            if (found == edgeOf.end()) {
                found = edgeOf.emplace(key, edges.size()).first;
                edges.push_back({a, b, {}});
            }
            // The neighbour table has room for one triangle across each edge, so a third cannot be
            // recorded.
            if (edges[found->second].triangles.size() == 2) return fail("an edge of triangle " + std::to_string(t) + " joins more than two triangles");
            edges[found->second].triangles.push_back(static_cast<int>(t));
            slots[k] = found->second;
        }
        triangleEdges.push_back(slots);
    }
    // Walls first.
    std::vector<size_t> order, place(edges.size());
    // `order` maps new numbers to old ones and `place` old to new. Triangles 0 1 2 and 2 1 3 make
    // the edges 0-1, 1-2, 2-0, 1-3, 3-2; only 1-2 is shared, so `order` is 0 2 3 4 1 and `place`
    // is 0 4 1 2 3.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t e = 0; e < edges.size(); ++e)
            if ((edges[e].triangles.size() == 1) == (pass == 0)) {
                place[e] = order.size();
                order.push_back(e);
            }
    size_t walls = 0;
    for (const Edge& e : edges) walls += e.triangles.size() == 1;

    // The size in bytes of everything printed below: 80 for the fixed fields, then 4 per bound, 12
    // per vertex, 8 per edge and 12 per triangle (four u16 and four u8). One triangle with three
    // vertices and no bounds gives 80 + 36 + 24 + 12 = 152. A change to any row must be matched
    // here.
    const size_t tables = 80 + 4 * n.bounds.size() + 12 * n.vertices.size() + 8 * edges.size() + 12 * n.triangles.size();
    std::ostringstream o;
    char uid[24];
    std::snprintf(uid, sizeof uid, "0x%016" PRIX64, n.uid);
    o << "blob " << uid << " WallNet\n  u64 " << uid << "\n  type WallNet\n  u16 0 1\n";
    o << "  s32 " << tables << ' ' << n.bounds.size() << ' ' << n.vertices.size() << ' ' << edges.size() << ' ' << walls << ' ' << n.triangles.size() << '\n';
    o << "  f32 " << Float(n.upper) << ' ' << Float(n.lower) << "\n  u32 " << n.flags << "\n";
    o << "  u32 0 0 0 0 0 # the tables' pointers, set at load\n  s32 0\n  u32 0\n";
    for (const auto& [first, count] : n.bounds) {
        // These are vertex numbers, not heights: the vertices of the run with the smallest and
        // largest z. On a tie the earlier vertex stays.
        long low = first, high = first;
        for (long v = first; v < first + count; ++v) {
            if (n.vertices[v][2] < n.vertices[low][2]) low = v;
            if (n.vertices[v][2] > n.vertices[high][2]) high = v;
        }
        o << "  u8 " << first << ' ' << count << ' ' << low << ' ' << high << '\n';
    }
    for (const auto& v : n.vertices) o << "  f32 " << Float(v[0]) << ' ' << Float(v[1]) << ' ' << Float(v[2]) << '\n';
    for (size_t e : order) {
        const auto& a = n.vertices[edges[e].src];
        const auto& b = n.vertices[edges[e].dst];
        // The length is measured in x and z only: a step of 3 and 4 gives 5, whatever the heights.
        o << "  u8 " << edges[e].src << ' ' << edges[e].dst << "\n  u16 0\n  f32 " << Float(std::hypot(b[0] - a[0], b[2] - a[2])) << '\n';
    }
    for (size_t t = 0; t < n.triangles.size(); ++t) {
        unsigned flags = 0;
        o << "  u16";
        for (int k = 0; k < 3; ++k) {
            const Edge& e = edges[triangleEdges[t][k]];
            // Edge k joins corners k and k + 1, so the remaining corner is k + 2, wrapped: for k =
            // 1 it is corner 0.
            const auto& opposite = n.vertices[n.triangles[t][(k + 2) % 3]];
            // Bit k is set when the triangle lies on the positive side of the edge as stored. A
            // neighbour on the other side gets a clear bit for the same edge, so src and dst must
            // not be swapped after this.
            if (Side(n.vertices[e.src], n.vertices[e.dst], opposite) > 0.0) flags |= 1u << k;
            o << ' ' << place[triangleEdges[t][k]];
        }
        o << ' ' << flags << '\n';
    }
    for (size_t t = 0; t < n.triangles.size(); ++t) {
        o << "  u8";
        for (int k = 0; k < 3; ++k) {
            const Edge& e = edges[triangleEdges[t][k]];
            int across = kNone;
            // An edge holds at most two triangles, so at most one differs from t; a wall keeps
            // kNone.
            for (int other : e.triangles)
                if (other != static_cast<int>(t)) across = other;
            o << ' ' << across;
        }
        // The closing 0 fills the row to the 4 bytes counted in `tables`.
        o << " 0\n";
    }
    // Assigned only now, so the caller's blob is unchanged after any failure.
    blob = o.str();
    return true;
}

} // namespace WallNetTool
