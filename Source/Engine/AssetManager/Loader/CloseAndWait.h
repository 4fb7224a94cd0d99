#pragma once
// Leaves a media file closed and idle before its owner goes: a shut-down can come while a load
// still has the file open, and the media thread stops only once every file is closed.

namespace IO {
class MediaFile;
}

namespace Loader {

/// Waits (yielding) until the file's last request has ended, closes it when it is open and waits
/// for that too.
void CloseAndWait(IO::MediaFile* file);

} // namespace Loader
