/*
 * Turns the text of a clip description into an AnimDescription, line by line. ReadEach hands the
 * lines to ParseLine, which fills one shared description and answers an empty string or the fault
 * that ends the reading. Keys are checked against the counts read so far, so the frames line must
 * precede them, and joints and morphs the keys that use them. After a failure the description
 * keeps what earlier lines put in.
 */
#include "tools/AnimDescription.h"

#include "tools/DescriptionLines.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

namespace AnimTool {

namespace {

using DescriptionLines::ReadWhole;

constexpr uint32_t kMaxFrames = 65535; // key frames of one segment are 16-bit
constexpr uint32_t kMaxJoints = 65535;
constexpr uint32_t kMaxMorphs = 255;

// Stops at the first missing, malformed or non-finite number; those read before it stay in `v`.
bool ReadNumbers(std::istringstream& in, double* v, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (!(in >> v[i]) || !std::isfinite(v[i])) return false;
    }
    return true;
}

// A joint key: joint, frame and N numbers.
template <size_t N>
std::string ParseJointKey(std::istringstream& in, const std::string& op, AnimDescription& d, Keys<N> JointKeys::*member) {
    uint64_t joint, frame;
    std::array<double, N> v;
    if (!ReadWhole(in, joint, kMaxJoints) || !ReadWhole(in, frame, kMaxFrames) || !ReadNumbers(in, v.data(), N)) {
        return op + " needs a joint, a frame and " + std::to_string(N) + " numbers";
    }
    if (joint >= d.joints) return "joint " + std::to_string(joint) + " is not one of the clip's " + std::to_string(d.joints);
    // The last frame itself is allowed: a clip of 30 frame steps takes joint keys at 0 to 30.
    if (frame > d.frames) return "frame " + std::to_string(frame) + " is past the clip's " + std::to_string(d.frames);
    // Compares the squared length, so quaternions shorter than 1e-6 are refused, having no usable
    // direction to normalise. Testing N first keeps v[3] from being read for three-number keys.
    if (N == 4 && v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3] < 1e-12) return "a rotation needs a non-zero quaternion";
    (d.jointKeys[static_cast<uint32_t>(joint)].*member)[static_cast<uint32_t>(frame)] = v;
    return "";
}

// Finds the index's keys or appends an empty set, which keeps the list in order of first mention.
// The reference points into the vector and a later append may invalidate it, so callers use it at
// once.
template <typename V>
std::map<uint32_t, V>& KeysOf(std::vector<std::pair<uint8_t, std::map<uint32_t, V>>>& list, uint8_t index) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == index; });
    if (it != list.end()) return it->second;
    list.push_back({index, {}});
    return list.back().second;
}

std::string ParseLine(const std::string& line, AnimDescription& d) {
    std::istringstream in(line.substr(0, line.find('#')));
    std::string op;
    if (!(in >> op)) return "";
    uint64_t a, b;
    double v[2];
    std::string message;
    if (op == "frames") {
        if (!ReadWhole(in, a, kMaxFrames) || a == 0 || !ReadNumbers(in, v, 1) || v[0] <= 0) return "frames needs a count of 1 to 65535 and frames a second above 0";
        d.frames = static_cast<uint32_t>(a);
        d.fps = v[0];
    } else if (op == "joints" || op == "morphs") {
        if (!ReadWhole(in, a, op == "joints" ? kMaxJoints : kMaxMorphs)) return op + " needs a count of 0 to " + std::to_string(op == "joints" ? kMaxJoints : kMaxMorphs);
        (op == "joints" ? d.joints : d.morphs) = static_cast<uint32_t>(a);
    } else if (op == "nlerp") {
        d.nlerp = true;
    } else if (op == "texmerge") {
        if (!ReadNumbers(in, v, 2) || !ReadWhole(in, a, UINT64_MAX) || !ReadWhole(in, b, UINT64_MAX)) return "texmerge needs two times and two texture ids";
        d.texMergeStart = v[0];
        d.texMergeEnd = v[1];
        d.texMergeTexture = a;
        d.texMergeSpecular = b;
    } else if (d.frames == 0) {
        // Branches below this one rely on d.frames. A misspelt instruction ahead of the frames
        // line also ends here, not at the unknown-instruction message.
        return "frames comes before the keys";
    } else if (op == "rotate") {
        message = ParseJointKey<4>(in, op, d, &JointKeys::rotation);
    } else if (op == "translate") {
        message = ParseJointKey<3>(in, op, d, &JointKeys::translation);
    } else if (op == "scale") {
        message = ParseJointKey<3>(in, op, d, &JointKeys::scale);
    } else if (op == "visible") {
        if (!ReadWhole(in, a, 255) || !ReadWhole(in, b, kMaxFrames) || !ReadNumbers(in, v, 1) || (v[0] != 0 && v[0] != 1)) return "visible needs a part (0 to 255), a frame and 0 or 1";
        // Unlike joint keys, the end frame is excluded: 30 frames allow 0 to 29.
        if (b >= d.frames) return "visibility is kept for frames 0 to " + std::to_string(d.frames - 1);
        KeysOf(d.parts, static_cast<uint8_t>(a))[static_cast<uint32_t>(b)] = v[0] == 1;
    } else if (op == "morph") {
        if (!ReadWhole(in, a, kMaxMorphs) || !ReadWhole(in, b, kMaxFrames) || !ReadNumbers(in, v, 1) || v[0] < 0 || v[0] > 1) return "morph needs an output, a frame and a weight of 0 to 1";
        // This also narrows the index: with at most 255 outputs the highest one accepted is 254.
        if (a >= d.morphs) return "morph output " + std::to_string(a) + " is not one of the clip's " + std::to_string(d.morphs);
        if (b > d.frames) return "frame " + std::to_string(b) + " is past the clip's " + std::to_string(d.frames);
        KeysOf(d.morphKeys, static_cast<uint8_t>(a))[static_cast<uint32_t>(b)] = v[0];
    } else if (op == "root") {
        std::array<double, 3> t;
        if (!ReadWhole(in, b, kMaxFrames) || !ReadNumbers(in, t.data(), 3)) return "root needs a frame and 3 numbers";
        if (b > d.frames) return "frame " + std::to_string(b) + " is past the clip's " + std::to_string(d.frames);
        d.rootKeys[static_cast<uint32_t>(b)] = t;
    } else {
        return "unknown instruction '" + op + "'";
    }
    std::string extra;
    // Looks for leftovers only after a clean parse, so a key's own fault is not replaced by a
    // complaint about its unread words.
    if (message.empty() && in >> extra) return op + " has a word too many: '" + extra + "'";
    return message;
}

} // namespace

bool ParseAnimDescription(const std::string& text, const std::string& name, AnimDescription& d, std::string& error) {
    if (!DescriptionLines::ReadEach(text, name, error, [&d](const std::string& line) { return ParseLine(line, d); })) return false;
    // Blank text, comments and lines such as joints or nlerp parse without a frames line, so its
    // absence shows only here.
    if (d.frames == 0) {
        error = name + ": the clip has no frames line";
        return false;
    }
    return true;
}

} // namespace AnimTool
