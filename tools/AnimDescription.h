#pragma once
// The readable description of one animation clip that vyrn-tool writes as a compressed animation
// blob (tools/AnimBlobWriter.h): keyed joint rotations, translations and scales, part visibility
// and morph weights, by frame.
//
// Animation description, one instruction per line, '#' starts a comment:
//   frames N FPS              N frame steps (1 to 65535) at FPS frames a second; the clip lasts N / FPS s
//   joints N                  joints the clip drives (0 to 65535; indices above 255 take two bytes)
//   morphs N                  morph outputs (0 to 255)
//   nlerp                     rotations blend linearly and normalise (else spherically)
//   texmerge START END TEXTURE SPECULAR   the texture merge: seconds and two texture ids
//   rotate J F X Y Z W        joint J's rotation at frame F (normalised when written)
//   translate J F X Y Z       joint J's translation at frame F
//   scale J F X Y Z           joint J's scale at frame F
//   visible P F 0|1           part P shows (1) or not (0) from frame F until its next key
//   morph M F W               morph output M's weight (0 to 1) at frame F
//   root F X Y Z              the root's translation at frame F (the motion the clip gives its character)
// A joint value without keys is the identity; one with a single value is held constant; otherwise
// it moves between its keys and holds its first and last keys before and after them. A part is
// shown before its first key; morph weights and root translations blend linearly between keys and
// hold outside them; a clip without root keys has no root rows.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace AnimTool {

/// Keys by frame.
template <size_t N>
using Keys = std::map<uint32_t, std::array<double, N>>;

struct JointKeys {
    Keys<4> rotation;
    Keys<3> translation;
    Keys<3> scale;
};

struct AnimDescription {
    uint32_t frames = 0;
    double fps = 0;
    uint32_t joints = 0;
    uint32_t morphs = 0;
    bool nlerp = false;
    double texMergeStart = 0, texMergeEnd = 0;
    uint64_t texMergeTexture = 0, texMergeSpecular = 0;
    std::map<uint32_t, JointKeys> jointKeys;
    /// Per part, in order of first mention: the part and its keys (frame → shown).
    std::vector<std::pair<uint8_t, std::map<uint32_t, bool>>> parts;
    /// Per morph output, in order of first mention: the output and its keys (frame → weight).
    std::vector<std::pair<uint8_t, std::map<uint32_t, double>>> morphKeys;
    /// The root's translation by frame.
    Keys<3> rootKeys;
};

/// Reads a description; false with "NAME:LINE: message" (or "NAME: message") in `error`.
bool ParseAnimDescription(const std::string& text, const std::string& name, AnimDescription& d, std::string& error);

} // namespace AnimTool
