#pragma once
// The command records that travel through a media handler's channel, one fixed-size slot each.

#include "Source/Engine/IO/MediaFile.h"

namespace IO {

enum enMediaCmdType : int {
    MEDIA_SYSCMD_UNKNOWN = 0,
    MEDIA_SYSCMD__TAG_START = 0x100,
    MEDIA_SYSCMD_HALT_THREAD = 0x101,
    MEDIA_SYSCMD_DUMP_STATUS = 0x102,
    MEDIA_SYSCMD__TAG_END = 0x103,
    MEDIA_CMD_FILE__TAG_START = 0x200,
    MEDIA_CMD_FILE_OPEN = 0x201,
    MEDIA_CMD_FILE_CLOSE = 0x202,
    MEDIA_CMD_FILE_SEEK = 0x203,
    MEDIA_CMD_FILE_READDATA = 0x204,
    MEDIA_CMD_FILE_WRITEDATA = 0x205,
    MEDIA_CMD_FILE_ABORT = 0x206,
    MEDIA_CMD_FILE__TAG_END = 0x207,
    MEDIA_CMD_DIR__TAG_START = 0x300,
    MEDIA_CMD_DIR_OPEN = 0x301,
    MEDIA_CMD_DIR_CLOSE = 0x302,
    MEDIA_CMD_DIR_NEXTITEM = 0x303,
    MEDIA_CMD_DIR__TAG_END = 0x304,
    MEDIA_CMD_NOMORE = 0x305,
};

enum enHaltType : int { HALT_GRACEFUL = 0, HALT_HATEFUL = 1 };

/// Bytes of a qualified file name, terminator included.
constexpr int kMediaNameBytes = 256;

struct MediaCmdHeader {
    enMediaCmdType cmdType;
    MediaObject* owner; ///< null for system commands
};

struct MediaSysHalt {
    enHaltType haltType;
};

struct MediaCmdOpen {
    /// Qualifies `name` with the content root and path delimiter into `buffer` (`length` bytes),
    /// every '/' and '\\' becoming the delimiter. A name that does not fit in length-1 characters is
    /// refused: false, reported, and `buffer` left empty (an empty name opens nothing).
    static bool FullyQualify(char* buffer, int length, const char* name);

    char filename[kMediaNameBytes];
    int openFlags;
    MediaObject::enPriority priority;
};

struct MediaCmdClose {};
struct MediaCmdRead {
    char* tgtBuffer;
    int numBytesToRead;
};
struct MediaCmdWrite {
    char* srcBuffer;
    int numBytesToWrite;
};
struct MediaCmdSeek {
    MediaFile::enSeekOrigin seekType;
    int offset;
};
struct MediaCmdAbort {};

struct MediaCmd {
    MediaCmdHeader header;
    union {
        MediaSysHalt haltInfo;
        MediaCmdOpen openInfo;
        MediaCmdClose closeInfo;
        MediaCmdRead readInfo;
        MediaCmdWrite writeInfo;
        MediaCmdSeek seekInfo;
        MediaCmdAbort abortInfo;
    };
};

/// Alignment of a command in the channel: the records hold host pointers.
constexpr int32_t kMediaCmdAlign = alignof(MediaCmd);

} // namespace IO
