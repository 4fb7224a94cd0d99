/*
 * Turns a name from the program into a regular file below the root folder. DiscRelativeName cleans
 * the text without touching the host, DiscFindFile matches it against the real folders regardless
 * of case and returns the host's spelling, and DiscOpenFile opens that spelling. The last two go
 * down one folder at a time, each step relative to the folder just opened, and refuse symbolic
 * links below the root.
 */
#include "Platform/Console/DVD/DiscPath.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kNameMax = 255;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Length of the root prefix of `path` (separators of either kind compare equal), or 0.
size_t RootPrefix(const char* root, const char* path) {
    size_t n = std::strlen(root);
    while (n > 1 && IsSeparator(root[n - 1])) --n;
    if (n == 0) return 0;
    for (size_t i = 0; i < n; ++i) {
        // A path shorter than the root stops here, since its terminator matches no root character.
        if (IsSeparator(root[i]) ? !IsSeparator(path[i]) : root[i] != path[i]) return 0;
    }
    // The prefix must end at a component: root "/disc" does not match "/discs/a". A root that
    // itself ends in a separator, such as "/", needs no further one.
    if (path[n] != '\0' && !IsSeparator(path[n]) && !IsSeparator(root[n - 1])) return 0;
    return n;
}

// Copies the next component starting at `p` into `out`; returns the position after it.
const char* NextComponent(const char* p, char* out, size_t outSize, size_t& length) {
    while (IsSeparator(*p)) ++p;
    length = 0;
    while (*p && !IsSeparator(*p)) {
        // The length counts characters that no longer fit, so a caller can tell a cut component
        // from a whole one.
        if (length + 1 < outSize) out[length] = *p;
        ++length;
        ++p;
    }
    out[length < outSize ? length : outSize - 1] = '\0';
    return p;
}

// The entry of directory `dir` matching `name` regardless of case.
bool FindEntry(int dir, const char* name, char* out) {
    // closedir closes the descriptor it was given, so it gets a duplicate and `dir` stays with the
    // caller. Both share one read position, so each opened folder can be scanned just once.
    const int scan = dup(dir);
    if (scan < 0) return false;
    DIR* d = fdopendir(scan);
    if (!d) {
        close(scan);
        return false;
    }
    bool found = false;
    while (dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, name) == 0) {
            std::strcpy(out, e->d_name);
            found = true;
            break;
        }
        // Without an exact match the smallest name in byte order wins, whatever order the host
        // lists them in: for "data.bin", "DATA.bin" beats "Data.bin".
        if (strcasecmp(e->d_name, name) == 0 && (!found || std::strcmp(e->d_name, out) < 0)) {
            std::strcpy(out, e->d_name);
            found = true;
        }
    }
    closedir(d);
    return found;
}

} // namespace

bool DiscRelativeName(const char* root, const char* path, char* out, int outSize) {
    if (outSize < 1) return false;
    out[0] = '\0';
    if (!path || !*path || std::strlen(path) > kNameMax) return false;
    const size_t prefix = root ? RootPrefix(root, path) : 0;
    const char* p = path + prefix;
    // An absolute path is accepted only when it starts with the root.
    if (prefix == 0 && IsSeparator(*p)) return false;
    size_t written = 0;
    char component[kNameMax + 1];
    while (true) {
        size_t length;
        p = NextComponent(p, component, sizeof component, length);
        if (length == 0) break;
        if (std::strcmp(component, ".") == 0) continue;
        if (std::strcmp(component, "..") == 0) {
            out[0] = '\0';
            return false;
        }
        // After 4 characters, a component of 5 needs 4 + 1 + 5 = 10, plus the terminator.
        const size_t need = written + (written ? 1 : 0) + length;
        if (need > kNameMax || need + 1 > static_cast<size_t>(outSize)) {
            out[0] = '\0';
            return false;
        }
        if (written) out[written++] = '/';
        std::memcpy(out + written, component, length);
        written += length;
        out[written] = '\0';
    }
    // A name that leaves no component, such as "." or the root itself, is refused.
    return written != 0;
}

bool DiscFindFile(const char* root, const char* relative, char* found, int foundSize) {
    if (foundSize < 1) return false;
    found[0] = '\0';
    int dir = open(root, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    size_t written = 0;
    const char* p = relative;
    bool ok = false;
    while (true) {
        char component[kNameMax + 1];
        size_t length;
        p = NextComponent(p, component, sizeof component, length);
        if (length == 0 || length > kNameMax) break;
        char entry[kNameMax + 1];
        if (!FindEntry(dir, component, entry)) break;
        struct stat st;
        // The entry itself is examined, not what it points to, so a link ends the search.
        if (fstatat(dir, entry, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode)) break;
        const size_t entryLength = std::strlen(entry);
        if (written + 1 + entryLength + 1 > static_cast<size_t>(foundSize)) break;
        if (written) found[written++] = '/';
        std::memcpy(found + written, entry, entryLength + 1);
        written += entryLength;
        while (IsSeparator(*p)) ++p;
        // Only the last component may be a regular file; the ones before it must be folders.
        if (*p == '\0') {
            ok = S_ISREG(st.st_mode);
            break;
        }
        if (!S_ISDIR(st.st_mode)) break;
        const int next = openat(dir, entry, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(dir);
        dir = next;
        if (dir < 0) return false;
    }
    if (dir >= 0) close(dir);
    if (!ok) found[0] = '\0';
    return ok;
}

int DiscOpenFile(const char* root, const char* found) {
    int dir = open(root, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const char* p = found;
    while (dir >= 0) {
        char component[kNameMax + 1];
        size_t length;
        p = NextComponent(p, component, sizeof component, length);
        if (length == 0 || length > kNameMax) break;
        while (IsSeparator(*p)) ++p;
        // Trailing separators were skipped above, so "a/b/" still has "b" as its last component.
        const bool last = *p == '\0';
        const int next = openat(dir, component, last ? (O_RDONLY | O_NOFOLLOW | O_CLOEXEC)
                                                     : (O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        close(dir);
        dir = next;
        if (last) {
            struct stat st;
            // Checks the opened descriptor and not the name, so the answer is about the very file
            // that is returned.
            if (dir >= 0 && (fstat(dir, &st) != 0 || !S_ISREG(st.st_mode))) {
                close(dir);
                return -1;
            }
            // The caller owns the descriptor, or gets -1 if the open failed.
            return dir;
        }
    }
    if (dir >= 0) close(dir);
    return -1;
}
