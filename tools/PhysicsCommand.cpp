// `physics build DESC OUT`: the physics data of a collision mesh blob from its readable description
// (tools/PhysicsDescription.h); `physics check FILE`: such data read through the engine's own reader.
#include "tools/PhysicsDescription.h"
#include "tools/ToolCommand.h"
#include "tools/WholeFile.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Nothing is written unless the whole description parses, and parsing includes a pass of the
// finished data through the engine's reader. An output file that already exists is thus left alone
// when the description is wrong. Each failure gives status 1.
int BuildPhysics(const char* descPath, const char* outPath, std::FILE* out, std::FILE* err) {
    std::vector<unsigned char> text;
    if (!ReadToolInput(descPath, text, err)) return 1;
    PhysicsTool::PhysicsDescription d;
    std::string error;
    if (!PhysicsTool::ParsePhysicsDescription(std::string(text.begin(), text.end()), descPath, d, error)) {
        std::fprintf(err, "vyrn-tool: %s\n", error.c_str());
        return 1;
    }
    if (!WriteWholeFile(outPath, PhysicsTool::WritePhysicsData(d))) {
        std::fprintf(err, "vyrn-tool: cannot write '%s'\n", outPath);
        return 1;
    }
    std::fprintf(out, "%s: physics data of %zu shapes and %zu systems\n", outPath, d.shapes.size(), d.systems.size());
    return 0;
}

// The verdict is the engine reader's alone: its fault text is printed when it refuses the bytes,
// and the counts it found when it accepts them.
int CheckPhysics(const char* path, std::FILE* out, std::FILE* err) {
    std::vector<unsigned char> bytes;
    if (!ReadToolInput(path, bytes, err)) return 1;
    Physics::PhysicsDataDesc d;
    Physics::PhysicsDataFault fault;
    if (!Physics::ReadPhysicsData(bytes.data(), bytes.size(), d, fault)) {
        std::fprintf(err, "vyrn-tool: '%s' is no physics data: %s\n", path, fault.text);
        return 1;
    }
    std::fprintf(out, "%s: %u shapes, %u bodies, %u constraints, %u systems\n", path, d.shapeCount, d.bodyCount, d.constraintCount, d.systemCount);
    return 0;
}

} // namespace

// The word count is tested first, so argv[0] is not read when there are no words. A known word
// with the wrong number of arguments, such as `build` with one path, also ends in the usage
// status.
int RunPhysicsCommand(int argc, char** argv, std::FILE* out, std::FILE* err) {
    if (argc == 3 && std::strcmp(argv[0], "build") == 0) return BuildPhysics(argv[1], argv[2], out, err);
    if (argc == 2 && std::strcmp(argv[0], "check") == 0) return CheckPhysics(argv[1], out, err);
    return kToolUsageStatus;
}
