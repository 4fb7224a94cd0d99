// Names given to the disc drive: the result is refused or a relative name without "." or "..".
#include "Platform/Console/DVD/DiscPath.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// Splits the input into a root and a path, and aborts if an accepted name breaks the rules or a
// refused one leaves text in the buffer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1024) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t split = text.find('\n');
    // Only the first newline splits: "a\nb" gives root "a" and path "b", while "b" alone gets root
    // ".".
    const std::string root = split == std::string::npos ? "." : text.substr(0, split);
    const std::string path = split == std::string::npos ? text : text.substr(split + 1);
    char out[256];
    if (DiscRelativeName(root.c_str(), path.c_str(), out, sizeof out)) {
        const std::string r = out;
        if (r.empty() || r.size() > 255 || r[0] == '/' || r.find('\\') != std::string::npos || r == ".." ||
            r.rfind("../", 0) == 0 || r.find("/../") != std::string::npos || r.find("//") != std::string::npos ||
            (r.size() >= 3 && r.compare(r.size() - 3, 3, "/..") == 0)) {
            std::abort();
        }
    } else if (out[0] != '\0') {
        // The buffer starts uninitialised, so a refusal has to write the terminator itself.
        std::abort();
    }
    return 0;
}
