#pragma once

namespace IO {

class DVDWrap {
public:
    /// Opens the file, seeks and waits out any disc error behind the disc-error screen, then closes it.
    static void ForceTestRead(const char* path);
};

} // namespace IO
