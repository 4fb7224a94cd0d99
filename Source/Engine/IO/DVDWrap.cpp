// Stand-in until the disc layer is built: there is no disc to test, so the forced read only says so.
#include "Source/Engine/IO/DVDWrap.h"

#include "Platform/Console/OS/OS.h"

namespace IO {

void DVDWrap::ForceTestRead(const char* path) { OSReport("DVDWrap: forced test read of %s skipped (no disc layer yet)\n", path); }

} // namespace IO
