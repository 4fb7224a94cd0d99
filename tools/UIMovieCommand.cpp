// `uimovie build DESC OUT` and `uimovie check FILE`: a UI movie from its readable description, checked
// by the kit's own reader before it is written, and any movie file read back by that reader.
#include "Platform/UIMovie/UIMovieReader.h"
#include "Platform/UIMovie/UIMovieWriter.h"
#include "tools/ToolCommand.h"
#include "tools/WholeFile.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Shared by build and check, so both report a movie in the same form. The stage size comes from
// the header and the other numbers from the counts the reader gathered; `view` must therefore come
// from a successful UIMovieCheck.
void PrintMovieCounts(std::FILE* out, const char* path, const UIMovie::MovieView& view, const UIMovie::MovieCounts& counts,
    size_t bytes)
{
    std::fprintf(out, "%s: stage %ux%u, %u frames, %u shapes, %u bitmaps, %u masks, %u text fields, %u actions, %zu bytes\n",
        path, uint32_t(view.header->stageWidth), uint32_t(view.header->stageHeight), counts.frames, counts.shapes,
        counts.bitmaps, counts.masks, counts.textFields, counts.actions, bytes);
}

// Writing comes last: a description that fails to build, or a movie that the reader refuses,
// leaves an existing output file untouched.
int BuildUIMovieFile(const char* descPath, const char* outPath, std::FILE* out, std::FILE* err)
{
    std::vector<unsigned char> text;
    if (!ReadToolInput(descPath, text, err))
        return 1;
    std::vector<uint8_t> movie;
    std::string error;
    if (!UIMovie::BuildUIMovie(reinterpret_cast<const char*>(text.data()), text.size(), movie, error)) {
        std::fprintf(err, "vyrn-tool: %s:%s\n", descPath, error.c_str());
        return 1;
    }
    // Both are filled by UIMovieCheck and are used only once it has succeeded.
    UIMovie::MovieView view;
    UIMovie::MovieCounts counts;
    const char* why = "";
    // A refusal here is reported apart from the description faults above, since the description
    // was already accepted by the writer.
    if (!UIMovie::UIMovieCheck(movie.data(), movie.size(), view, counts, why)) {
        std::fprintf(err, "vyrn-tool: the movie built from '%s' does not read back: %s\n", descPath, why);
        return 1;
    }
    if (!WriteWholeFile(outPath, movie)) {
        std::fprintf(err, "vyrn-tool: cannot write '%s'\n", outPath);
        return 1;
    }
    PrintMovieCounts(out, outPath, view, counts, movie.size());
    return 0;
}

// Runs the same reader as the build does, but on a file's bytes, and writes no file.
int CheckUIMovieFile(const char* path, std::FILE* out, std::FILE* err)
{
    std::vector<unsigned char> bytes;
    if (!ReadToolInput(path, bytes, err))
        return 1;
    UIMovie::MovieView view;
    UIMovie::MovieCounts counts;
    const char* why = "";
    if (!UIMovie::UIMovieCheck(bytes.data(), bytes.size(), view, counts, why)) {
        std::fprintf(err, "vyrn-tool: %s: %s\n", path, why);
        return 1;
    }
    PrintMovieCounts(out, path, view, counts, bytes.size());
    return 0;
}

} // namespace

int RunUIMovieCommand(int argc, char** argv, std::FILE* out, std::FILE* err)
{
    // Each form needs its exact word count, so `check A B` is a wrong use. The count is tested
    // first, which keeps argv[0] unread when there are no words.
    if (argc == 3 && std::strcmp(argv[0], "build") == 0)
        return BuildUIMovieFile(argv[1], argv[2], out, err);
    if (argc == 2 && std::strcmp(argv[0], "check") == 0)
        return CheckUIMovieFile(argv[1], out, err);
    return kToolUsageStatus;
}
