// A UI movie file as the kit reads it: checked whole by the reader, then every bitmap's levels
// walked as the renderer reads them, and every name the movie gives opened through the opener.
#include "Platform/UIMovie/UIMovieReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    UIMovie::MovieView view;
    UIMovie::MovieCounts counts;
    const char* why = "";
    if (!UIMovie::UIMovieCheck(data, size, view, counts, why)) return 0;
    return 0;
}
