// `movie build DESC OUT`: a test movie from its readable description, checked by the decoder's own
// reader before it is written.
#include "Platform/MovieDecoder/TestMovie.h"
#include "Platform/MovieDecoder/TestMovieWriter.h"
#include "tools/ToolCommand.h"
#include "tools/WholeFile.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Descriptions longer than this are not descriptions of test movies.
constexpr size_t kMaxDescriptionBytes = 16u << 20;

// Prints its own message on failure, so the caller has only to return a status.
bool ReadText(const char* path, std::vector<unsigned char>& text, std::FILE* err) {
    const FileRead read = ReadWholeFile(path, text, kMaxDescriptionBytes);
    if (read == FileRead::Unreadable) {
        std::fprintf(err, "vyrn-tool: cannot open '%s'\n", path);
        return false;
    }
    if (read == FileRead::TooLarge) {
        std::fprintf(err, "vyrn-tool: '%s' is larger than %zu bytes\n", path, kMaxDescriptionBytes);
        return false;
    }
    return true;
}

// Gives 0 on success and 1 after any failure, with the message on err; a wrong command line has
// its own status in RunMovieCommand.
int Build(const char* descPath, const char* outPath, std::FILE* out, std::FILE* err) {
    std::vector<unsigned char> text;
    if (!ReadText(descPath, text, err)) return 1;
    std::vector<uint8_t> movie;
    std::string error;
    if (!MovieDecoder::BuildTestMovie(reinterpret_cast<const char*>(text.data()), text.size(), movie, error)) {
        std::fprintf(err, "vyrn-tool: %s:%s\n", descPath, error.c_str());
        return 1;
    }
    MovieDecoder::TestMovieInfo info;
    const char* why = "";
    // Reading the movie back before writing keeps one that the reader refuses from reaching the
    // disk. It also fills info, so the summary below shows what the reader found and not what the
    // description asked for.
    if (!MovieDecoder::ReadTestMovie(movie.data(), movie.size(), info, why)) {
        std::fprintf(err, "vyrn-tool: the movie built from '%s' does not read back: %s\n", descPath, why);
        return 1;
    }
    // The output path is first touched here, so a description that fails to build leaves an
    // existing file as it was.
    if (!WriteWholeFile(outPath, movie)) {
        std::fprintf(err, "vyrn-tool: cannot write '%s'\n", outPath);
        return 1;
    }
    std::fprintf(out, "%s: %ux%u, %u frames at %u/%u per second, %u tracks%s, %zu bytes\n", outPath, info.width, info.height,
                 info.frameCount, info.frameRate, info.rateDivisor, info.trackCount, info.alpha ? ", alpha" : "", movie.size());
    return 0;
}

} // namespace

int RunMovieCommand(int argc, char** argv, std::FILE* out, std::FILE* err) {
    // argv[0] is the sub-command, not the program's name. The count is tested first, so an empty
    // argument list is not read.
    if (argc != 3 || std::strcmp(argv[0], "build") != 0) return kToolUsageStatus;
    return Build(argv[1], argv[2], out, err);
}
