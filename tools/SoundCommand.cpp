// `sound build DESC OUT`: an event project of the audio kit from its readable description, checked by
// the kit's own reader before it is written.
#include "Platform/Sound/SoundProject.h"
#include "Platform/Sound/SoundProjectWriter.h"
#include "tools/ToolCommand.h"
#include "tools/WholeFile.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Descriptions longer than this are not descriptions of sound projects.
constexpr size_t kMaxSoundDescriptionBytes = 4u << 20;

// The project is built and read back in memory, and the output file is opened for writing last, so
// a failure in an earlier step leaves an existing file at outPath as it was.
int BuildSound(const char* descPath, const char* outPath, std::FILE* out, std::FILE* err) {
    std::vector<unsigned char> text;
    const FileRead read = ReadWholeFile(descPath, text, kMaxSoundDescriptionBytes);
    if (read != FileRead::Ok) {
        std::fprintf(err, "vyrn-tool: cannot read '%s'%s\n", descPath, read == FileRead::TooLarge ? " (too large)" : "");
        return 1;
    }
    std::vector<uint8_t> project;
    std::string error;
    if (!Sound::BuildSoundProject(reinterpret_cast<const char*>(text.data()), text.size(), project, error)) {
        std::fprintf(err, "vyrn-tool: %s:%s\n", descPath, error.c_str());
        return 1;
    }
    // The view is filled from the bytes in `project`, and the summary at the end reads through it,
    // so `project` must stay alive and unresized until then.
    Sound::ProjectView view{};
    const char* why = "";
    if (!Sound::SoundProjectCheck(project.data(), project.size(), project.size(), view, why)) {
        std::fprintf(err, "vyrn-tool: the project built from '%s' does not read back: %s\n", descPath, why);
        return 1;
    }
    if (!WriteWholeFile(outPath, project)) {
        std::fprintf(err, "vyrn-tool: cannot write '%s'\n", outPath);
        return 1;
    }
    // The name and counts come from the header as read back, not from the description. The casts
    // give each count the width that %u expects of a variadic argument.
    std::fprintf(out, "%s: project %s, %u categories, %u groups, %u events, %zu bytes\n", outPath,
                 view.String(view.header->name), uint32_t(view.header->categoryCount), uint32_t(view.header->groupCount),
                 uint32_t(view.header->eventCount), project.size());
    return 0;
}

} // namespace

int RunSoundCommand(int argc, char** argv, std::FILE* out, std::FILE* err) {
    // argc counts the words after `sound`, so `build DESC OUT` makes 3. Testing it first keeps
    // argv[0] unread when no word follows.
    if (argc != 3 || std::strcmp(argv[0], "build") != 0) return kToolUsageStatus;
    return BuildSound(argv[1], argv[2], out, err);
}
