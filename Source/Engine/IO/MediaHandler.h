#pragma once
// A media handler serves one target device with a thread of its own that reads the handler's
// command channel. The media mogul lists the handlers.

#include "Source/Engine/IO/MediaFile.h"
#include "Source/Engine/System/CommChannel.h"
#include "Source/Engine/System/Thread.h"
#include "Source/Engine/Util/PoolArray.h"

namespace IO {

enum enMediaPath : int { PATH_BOOT = 0, PATH_INI = 1, PATH_LOG = 2, PATH_UNCFILE = 3, PATH_NOMORE = 4 };

/// The handler's end of its command channel.
struct CmdQueue {
    System::CommChannel* commChan;
};

/// Three figures a handler reports about its memory; nothing reads them.
struct MediaMemGuide {
    int figures[3];
};

class MediaHandler {
public:
    virtual const char* GetName() const { return ""; }
    virtual int GetInstSize() const { return 0; }
    virtual ~MediaHandler() = default;
    /// The body of the handler's thread, with what it needs from the heaps already taken by the caller.
    virtual System::Thread::Runnable* CreateRunner() = 0;
    virtual int MediaGuide(MediaMemGuide* guide) = 0;
    /// Byte size of the handler's channel pool.
    virtual int GetCmdQueueSize() const { return 1024; }

    enMediaTarget tgtDevice = MEDIA_TGT_HDLOCAL;
    CmdQueue* cmdQueue = nullptr;
    System::Thread thread;
};

/// Root paths by purpose; nothing fills them.
struct MediaConfig {
    struct Entry {
        enMediaPath tgtPathID;
        char rootpath[256];
    };
    Util::PoolArray<Entry> configArray;
};

/// The handlers, one per target device.
struct MediaMogul {
    static constexpr int kCapacity = 32;
    Util::PoolArray<MediaHandler*> handlerArray;
    MediaConfig* mediaConfig = nullptr;
};

} // namespace IO
