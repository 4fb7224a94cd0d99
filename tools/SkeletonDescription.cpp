/*
 * Turns the text description of a skeleton into the text of a blob description, made of typed
 * values, pointers and labels. ParseLine gathers the lines into a Skeleton and checks what one
 * line can show, such as ranges and parents that must come earlier. References that depend on the
 * final counts, from groups to joints and from the map to groups, wait for BuildSkeletonBlob after
 * the last line. Write then puts out the counts and tables, followed by each cluster's data under
 * the labels its pointers name.
 */
#include "tools/SkeletonDescription.h"

#include "tools/DescriptionLines.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace SkeletonTool {

namespace {

using DescriptionLines::Float;
using DescriptionLines::ReadLong;

struct Evaluator {
    long count, tran, quat, scale;
};

// parents and invBind run in parallel, one entry per joint; a matrix is three rows of four
// numbers.
struct Cluster {
    std::vector<long> parents;
    std::vector<std::array<double, 12>> invBind;
    std::vector<std::pair<long, long>> sections;
    std::vector<long> geometries;
};

// groups and groupJointParent run in parallel, so a group must be added to both. A uid of 0 means
// that no skeleton line has been read.
struct Skeleton {
    uint64_t uid = 0;
    std::vector<Evaluator> evaluators;
    std::vector<std::pair<long, long>> groups; // evaluated transform, parent (-1, group, or groups + joint)
    std::vector<long> groupJointParent;        // the joint K of `joint K` parents, else -1
    std::vector<long> map;
    long morphs = 0;
    std::vector<Cluster> clusters;
};

// Takes one line into s and returns "" or the reason it is refused. An instruction may already
// have changed s when a surplus word is found after it, so s must be dropped on failure.
std::string ParseLine(const std::string& line, Skeleton& s) {
    std::istringstream in(line.substr(0, line.find('#')));
    std::string op;
    if (!(in >> op)) return "";
    long a, b, c, d;
    if (op == "skeleton") {
        if (!DescriptionLines::ReadWhole(in, s.uid) || s.uid == 0) return "skeleton needs a non-zero id";
    } else if (op == "evaluator") {
        if (!ReadLong(in, a, 0, 255) || !ReadLong(in, b, 0, 255) || !ReadLong(in, c, 0, 255) || !ReadLong(in, d, 0, 255)) return "evaluator needs four numbers of 0 to 255";
        if (s.evaluators.size() == 255) return "a skeleton has at most 255 evaluators";
        s.evaluators.push_back({a, b, c, d});
    } else if (op == "group") {
        std::string parent;
        if (!ReadLong(in, a, 0, 65535) || !(in >> parent)) return "group needs an evaluated transform and a parent";
        long joint = -1;
        if (parent == "joint") {
            if (!ReadLong(in, joint, 0, 65535)) return "group's joint parent needs a joint number";
            // The blob's number for a joint parent depends on the final group count, so b is a
            // placeholder here and Write uses groupJointParent instead.
            b = 0;
        } else {
            std::istringstream p(parent);
            // The upper bound is the last group so far, so a group cannot name itself or a later
            // one, and the first can take only -1.
            if (!ReadLong(p, b, -1, static_cast<long>(s.groups.size()) - 1)) return "a group's parent is -1, an earlier group or `joint K`";
        }
        if (s.groups.size() == 255) return "a skeleton has at most 255 groups";
        s.groups.push_back({a, b});
        s.groupJointParent.push_back(joint);
    } else if (op == "map") {
        for (std::string word; in >> word;) {
            std::istringstream group(word);
            if (!ReadLong(group, a, -1, 127)) return "map takes groups of -1 to 127";
            s.map.push_back(a);
        }
    } else if (op == "morphs") {
        if (!ReadLong(in, s.morphs, 0, 0x7FFFFFFF)) return "morphs needs a count";
    } else if (op == "cluster") {
        if (s.clusters.size() == 255) return "a skeleton has at most 255 skin clusters";
        s.clusters.emplace_back();
    } else if (s.clusters.empty()) {
        // Past this branch a cluster exists, which the uses of clusters.back() below rely on.
        return op == "joint" || op == "section" || op == "geometry" ? op + " comes after a cluster line" : "unknown instruction '" + op + "'";
    } else if (op == "joint") {
        Cluster& k = s.clusters.back();
        std::array<double, 12> m;
        if (!ReadLong(in, a, -1, static_cast<long>(k.parents.size()) - 1)) return "a joint's parent is -1 or an earlier joint of its cluster";
        for (double& v : m) {
            if (!(in >> v) || !std::isfinite(v)) return "joint needs its parent and 12 numbers";
        }
        // Joint numbers thus stop at 254, which leaves the byte 255 free to mean no parent in
        // Write.
        if (k.parents.size() == 255) return "a cluster has at most 255 joints";
        k.parents.push_back(a);
        k.invBind.push_back(m);
    } else if (op == "section") {
        if (!ReadLong(in, a, 0, 65535) || !ReadLong(in, b, 0, 255)) return "section needs a start and a size";
        s.clusters.back().sections.push_back({a, b});
    } else if (op == "geometry") {
        if (!ReadLong(in, a, 0, 255)) return "geometry needs an index of 0 to 255";
        s.clusters.back().geometries.push_back(a);
    } else {
        return "unknown instruction '" + op + "'";
    }
    std::string extra;
    if (in.clear(), in >> extra) return op + " has a word too many: '" + extra + "'";
    return "";
}

// joints is the total over all clusters. Pointers name labels written further down, prefixed with
// the cluster's number as in c0parents, so both cluster loops must build the same names.
std::string Write(const Skeleton& s, long joints) {
    std::ostringstream o;
    char uid[24];
    std::snprintf(uid, sizeof uid, "0x%016" PRIX64, s.uid);
    o << "blob " << uid << " SkeletonBlob\n";
    o << "  u8 " << s.evaluators.size() << ' ' << s.groups.size() << ' ' << s.clusters.size() << " 0\n";
    o << "  u16 " << joints << ' ' << s.map.size() << "\n  u32 " << s.morphs << '\n';
    for (const Evaluator& e : s.evaluators) o << "  u8 " << e.count << ' ' << e.tran << ' ' << e.quat << ' ' << e.scale << '\n';
    for (size_t g = 0; g < s.groups.size(); ++g) {
        // Joints are numbered after the groups: with 3 groups, joint 2 becomes parent 5.
        const long parent = s.groupJointParent[g] >= 0 ? static_cast<long>(s.groups.size()) + s.groupJointParent[g] : s.groups[g].second;
        o << "  u16 " << s.groups[g].first << "\n  s16 " << parent << '\n';
    }
    long start = 0;
    for (size_t k = 0; k < s.clusters.size(); ++k) {
        const Cluster& c = s.clusters[k];
        const std::string n = "c" + std::to_string(k);
        o << "  ptr " << n << "parents\n  ptr " << n << "sections\n  ptr " << n << "invbind\n  ptr " << n << "descale\n  ptr " << n << "geometries\n  ptr "
          << n << "vbones\n";
        o << "  u16 " << c.geometries.size() << "\n  u8 " << c.sections.size() << ' ' << c.parents.size() << "\n  u16 " << start << " 0\n";
        // Each cluster starts after the joints of those before it: clusters of 20, 5 and 7 joints
        // start at 0, 20 and 25.
        start += static_cast<long>(c.parents.size());
    }
    if (!s.map.empty()) {
        o << "  s8";
        for (long g : s.map) o << ' ' << g;
        o << '\n';
    }
    for (size_t k = 0; k < s.clusters.size(); ++k) {
        const Cluster& c = s.clusters[k];
        const std::string n = "c" + std::to_string(k);
        o << "  label " << n << "parents\n";
        if (!c.parents.empty()) {
            o << "  u8";
            for (long p : c.parents) o << ' ' << (p < 0 ? 255 : p);
            o << '\n';
        }
        o << "  align 4\n  label " << n << "sections\n";
        for (const auto& sec : c.sections) o << "  u16 " << sec.first << "\n  u8 " << sec.second << " 0\n";
        o << "  align 4\n  label " << n << "invbind\n";
        for (const auto& m : c.invBind) {
            o << "  f32";
            for (double v : m) o << ' ' << Float(v);
            o << '\n';
        }
        // The inverse bind rotation without its translation.
        o << "  label " << n << "descale\n";
        for (const auto& m : c.invBind) {
            o << "  f32";
            for (int r = 0; r < 3; ++r) {
                // Takes elements 0 to 2, 4 to 6 and 8 to 10, leaving out 3, 7 and 11, the last of
                // each row.
                for (int col = 0; col < 3; ++col) o << ' ' << Float(m[4 * r + col]);
            }
            o << '\n';
        }
        o << "  label " << n << "geometries\n";
        if (!c.geometries.empty()) {
            o << "  u8";
            for (long g : c.geometries) o << ' ' << g;
            o << '\n';
        }
        // No data is written under this label, so it marks the same place as the next cluster's
        // parents, or the end of the blob.
        o << "  align 4\n  label " << n << "vbones\n";
    }
    return o.str();
}

} // namespace

bool BuildSkeletonBlob(const std::string& text, const std::string& name, std::string& blob, std::string& error) {
    Skeleton s;
    if (!DescriptionLines::ReadEach(text, name, error, [&s](const std::string& line) { return ParseLine(line, s); })) return false;
    long joints = 0;
    for (const Cluster& c : s.clusters) joints += static_cast<long>(c.parents.size());
    if (s.uid == 0) error = name + ": the skeleton has no id";
    // These checks wait until here because a group may name a joint described after it, and the
    // map a later group. Numbers count from 0, so 4 joints allow 0 to 3, and -1 passes both
    // checks. The first fault is kept, as the later checks run only while error is empty; it must
    // therefore be empty once the lines are read.
    for (size_t g = 0; g < s.groups.size() && error.empty(); ++g) {
        if (s.groupJointParent[g] >= joints) error = name + ": group " + std::to_string(g) + " hangs from joint " + std::to_string(s.groupJointParent[g]) + " of " + std::to_string(joints);
    }
    for (long g : s.map) {
        if (error.empty() && g >= static_cast<long>(s.groups.size())) error = name + ": the map names group " + std::to_string(g) + " of " + std::to_string(s.groups.size());
    }
    if (joints > 65535 && error.empty()) error = name + ": more than 65535 joints";
    if (!error.empty()) return false;
    blob = Write(s, joints);
    return true;
}

} // namespace SkeletonTool
