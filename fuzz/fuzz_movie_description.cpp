// A test-movie description as `vyrn-tool movie build` reads it; what it builds must read back.
#include "Platform/MovieDecoder/TestMovie.h"
#include "Platform/MovieDecoder/TestMovieWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> movie;
    std::string error;
    if (!MovieDecoder::BuildTestMovie(reinterpret_cast<const char*>(data), size, movie, error)) return 0;
    MovieDecoder::TestMovieInfo info;
    const char* why = "";
    if (!MovieDecoder::ReadTestMovie(movie.data(), movie.size(), info, why)) std::abort();
    return 0;
}
