// `anim build DESC OUT`: a compressed animation blob from its readable description
// (tools/AnimDescription.h); `anim check FILE`: such a blob checked by the engine's own reader.
#include "Source/Engine/World/ComboAnimBlobAsset.h"
#include "Source/Engine/World/ComboAnimBlobCheck.h"
#include "tools/AnimBlobWriter.h"
#include "tools/ToolCommand.h"
#include "tools/WholeFile.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

int BuildAnim(const char* descPath, const char* outPath, std::FILE* out, std::FILE* err) {
    std::vector<unsigned char> text, blob;
    if (!ReadToolInput(descPath, text, err)) return 1;
    AnimTool::AnimDescription d;
    std::string error;
    // The writer runs only on a description that parsed; whichever step fails leaves its message
    // in `error`, so one report serves both.
    if (!AnimTool::ParseAnimDescription(std::string(text.begin(), text.end()), descPath, d, error) || !AnimTool::WriteAnimBlob(d, blob, error)) {
        std::fprintf(err, "vyrn-tool: %s\n", error.c_str());
        return 1;
    }
    if (!WriteWholeFile(outPath, blob)) {
        std::fprintf(err, "vyrn-tool: cannot write '%s'\n", outPath);
        return 1;
    }
    std::fprintf(out, "%s: an animation of %u frames and %u joints, %zu bytes\n", outPath, d.frames, d.joints, blob.size());
    return 0;
}

int CheckAnim(const char* path, std::FILE* out, std::FILE* err) {
    std::vector<unsigned char> bytes;
    if (!ReadToolInput(path, bytes, err)) return 1;
    // Placed on a multiple of 16, as a pack places it.
    std::vector<unsigned char> room(bytes.size() + 16);
    // An address ending in 8 moves on by (16 - 8) % 16 = 8 bytes; one already on a multiple gives
    // 16 % 16 = 0. The shift is at most 15, which the 16 spare bytes of `room` cover.
    unsigned char* at = room.data() + (16 - reinterpret_cast<uintptr_t>(room.data()) % 16) % 16;
    // An empty vector may hand out a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
    World::ComboAnimBlobFault fault;
    if (!World::CheckComboAnimBlob(at, bytes.size(), fault)) {
        std::fprintf(err, "vyrn-tool: '%s' is no animation: %s\n", path, fault.text);
        return 1;
    }
    // The fields are read only once the check has accepted the bytes. The reference points into
    // `room` and is good only as long as that vector lives.
    const auto& r = *reinterpret_cast<const World::ComboAnimBlobAssetV2*>(at);
    std::fprintf(out, "%s: %u frames at %g a second, %u joints in %u segments, %u visibility channels, %u morph channels of %u outputs\n", path,
                 r.frameDuration.Get(), static_cast<double>(r.timeToFrames.Get()), r.jointCount.Get(), r.numJointSegments.Get(), r.visCount.Get(),
                 r.numMorphs.Get(), r.morphCount.Get());
    return 0;
}

} // namespace

int RunAnimCommand(int argc, char** argv, std::FILE* out, std::FILE* err) {
    // The count is tested first, so argv[0] is not read when there are no arguments.
    if (argc == 3 && std::strcmp(argv[0], "build") == 0) return BuildAnim(argv[1], argv[2], out, err);
    if (argc == 2 && std::strcmp(argv[0], "check") == 0) return CheckAnim(argv[1], out, err);
    return kToolUsageStatus;
}
