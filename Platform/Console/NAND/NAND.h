#pragma once
// The console's NAND flash file system, kept in a host folder (--nand=DIR, by default
// $XDG_DATA_HOME/vyrn/nand, else ~/.local/share/vyrn/nand). A NAND path is absolute ("/tmp/memcache");
// it names the file of the same relative path under the folder. The folder is first touched by the
// first call after NANDInit, which prepares "/tmp" and the title's home directory and removes what
// an interrupted safe write left behind.
//
// Safe writes: a safe open for writing copies the file to a temporary file, writes go there, and
// only the safe close replaces the file (the temporary file is flushed, renamed over the file and
// the folder flushed), so the file holds either its old or its new contents, whatever happens
// between. A safe cancel drops the temporary file.
//
// Asynchronous calls do their work when they are issued and answer through their callback at the
// next retrace (the console clock's due alarms, OSFireDueAlarms), on the thread that waits for it,
// never inside the call. Their immediate result is NAND_RESULT_OK, or NAND_RESULT_BUSY when the
// command block still waits for a callback, or NAND_RESULT_FATAL_ERROR after a power cut; then no
// callback comes. Reads and writes answer the byte count.
//
// Test controls (planned results, power cuts, capacity) are Host::GetHarness().Nand().

#include "Platform/Console/OS/OS.h"
#include "Source/Shared/ByteOrder.h"

#include <cstdint>

/// Results. Values below zero are failures; reads and writes answer byte counts.
enum NANDResult : int32_t {
    NAND_RESULT_OK = 0,
    NAND_RESULT_ACCESS = -1,          ///< the file's permissions forbid the access
    NAND_RESULT_ALLOC_FAILED = -2,    ///< the file system could not take the request now
    NAND_RESULT_BUSY = -3,            ///< the command block is still in use
    NAND_RESULT_CORRUPT = -4,         ///< the file system is damaged
    NAND_RESULT_ECC_CRIT = -5,        ///< the flash could not be read back correctly
    NAND_RESULT_EXISTS = -6,          ///< the file exists already
    NAND_RESULT_INVALID = -8,         ///< a bad argument, path or file state
    NAND_RESULT_MAXBLOCKS = -9,       ///< no free blocks
    NAND_RESULT_MAXFD = -10,          ///< too many open files
    NAND_RESULT_MAXFILES = -11,       ///< no free inodes
    NAND_RESULT_NOEXISTS = -12,       ///< no such file or folder
    NAND_RESULT_NOTEMPTY = -13,       ///< the folder is not empty
    NAND_RESULT_OPENFD = -14,         ///< the file is open
    NAND_RESULT_AUTHENTICATION = -15, ///< the data failed its authentication
    NAND_RESULT_MAXDEPTH = -16,       ///< the path is nested too deeply
    NAND_RESULT_UNKNOWN = -64,        ///< any other failure of the host folder
    NAND_RESULT_FATAL_ERROR = -128,   ///< the file system cannot be used (no folder, power lost)
};

/// Longest NAND path, with its terminator.
constexpr int NAND_MAX_PATH = 64;
/// Bytes of a file-system block; sizes are counted in whole blocks.
constexpr uint32_t NAND_FS_BLOCK_SIZE = 16384;

/// File types answered by NANDGetType.
enum : uint8_t { NAND_TYPE_NONE = 0, NAND_TYPE_FILE = 1, NAND_TYPE_DIR = 2 };

/// Access modes of an open.
enum : uint8_t { NAND_ACCESS_READ = 1, NAND_ACCESS_WRITE = 2, NAND_ACCESS_RW = 3 };

/// Permission bits of a created file (kept as the host file's mode bits).
enum : uint8_t {
    NAND_PERM_OTHER_READ = 0x01,
    NAND_PERM_OTHER_WRITE = 0x02,
    NAND_PERM_GROUP_READ = 0x04,
    NAND_PERM_GROUP_WRITE = 0x08,
    NAND_PERM_OWNER_READ = 0x10,
    NAND_PERM_OWNER_WRITE = 0x20,
};

/// Answer bits of a free-space check: what would not fit.
enum : uint32_t {
    NAND_CHECK_HOME_NOSPACE = 0x1, ///< too few blocks left in the home directory
    NAND_CHECK_HOME_NOINODES = 0x2, ///< too few files left in the home directory
    NAND_CHECK_SYS_NOSPACE = 0x4,   ///< too few blocks left in the file system
    NAND_CHECK_SYS_NOINODES = 0x8,  ///< too few inodes left in the file system
};

/// Seek origins.
enum : int32_t { NAND_SEEK_SET = 0, NAND_SEEK_CUR = 1, NAND_SEEK_END = 2 };

/// An open file.
struct NANDFileInfo {
    int32_t handle;  ///< host descriptor while open
    uint8_t access;
    bool open;
    bool safe;       ///< opened with NANDSimpleSafeOpen for writing: the handle is the temporary file
    char path[NAND_MAX_PATH];
};

struct NANDCommandBlock;
/// Completion of an asynchronous call: its result and its command block.
using NANDCallback = void (*)(int32_t result, NANDCommandBlock* block);

/// One outstanding asynchronous call. Zero-initialise it, or initialise it once with
/// NANDInitCommandBlock before its first use.
struct NANDCommandBlock {
    OSAlarm alarm; ///< delivers the callback
    NANDCallback callback;
    int32_t result;
    bool busy;
    void* userData;
};

/// Starts the library (each boot); the folder is prepared by the first call that needs it.
int32_t NANDInit();
/// The title's home directory, "/title/vyrn/data", into `path` (NAND_MAX_PATH bytes).
int32_t NANDGetHomeDir(char* path);

void NANDInitCommandBlock(NANDCommandBlock* block);
void NANDSetUserData(NANDCommandBlock* block, void* data);
void* NANDGetUserData(const NANDCommandBlock* block);

// ---- Synchronous calls ---------------------------------------------------------------------------
/// Creates an empty file; its folder must exist.
int32_t NANDCreate(const char* path, uint8_t permissions, uint8_t attributes);
int32_t NANDOpen(const char* path, NANDFileInfo* info, uint8_t access);
int32_t NANDClose(NANDFileInfo* info);
/// Bytes read, or a failure.
int32_t NANDRead(NANDFileInfo* info, void* buffer, uint32_t length);
/// Bytes written, or a failure.
int32_t NANDWrite(NANDFileInfo* info, const void* buffer, uint32_t length);
/// The new position, or a failure.
int32_t NANDSeek(NANDFileInfo* info, int32_t offset, int32_t origin);

// ---- Asynchronous calls --------------------------------------------------------------------------
int32_t NANDCreateAsync(const char* path, uint8_t permissions, uint8_t attributes, NANDCallback cb, NANDCommandBlock* block);
/// The type of the file or folder at `path` goes to *type.
int32_t NANDGetTypeAsync(const char* path, uint8_t* type, NANDCallback cb, NANDCommandBlock* block);
/// Whether `blocks` more blocks and `inodes` more files would fit: the NAND_CHECK_ bits that would
/// not go to *answer (0 = everything fits).
int32_t NANDCheckAsync(uint32_t blocks, uint32_t inodes, uint32_t* answer, NANDCallback cb, NANDCommandBlock* block);
int32_t NANDOpenAsync(const char* path, NANDFileInfo* info, uint8_t access, NANDCallback cb, NANDCommandBlock* block);
int32_t NANDCloseAsync(NANDFileInfo* info, NANDCallback cb, NANDCommandBlock* block);
int32_t NANDReadAsync(NANDFileInfo* info, void* buffer, uint32_t length, NANDCallback cb, NANDCommandBlock* block);
int32_t NANDWriteAsync(NANDFileInfo* info, const void* buffer, uint32_t length, NANDCallback cb, NANDCommandBlock* block);
/// Opens an existing file; for writing, through a temporary copy made with `buffer` (a whole number
/// of blocks).
int32_t NANDSimpleSafeOpenAsync(const char* path, NANDFileInfo* info, uint8_t access, void* buffer, uint32_t length,
                                NANDCallback cb, NANDCommandBlock* block);
/// Closes a safe-opened file; a write replaces the file now.
int32_t NANDSimpleSafeCloseAsync(NANDFileInfo* info, NANDCallback cb, NANDCommandBlock* block);
/// Closes a safe-opened file without replacing the file.
int32_t NANDSimpleSafeCancelAsync(NANDFileInfo* info, NANDCallback cb, NANDCommandBlock* block);
/// Removes a file, or a folder with everything in it.
int32_t NANDDeleteAsync(const char* path, NANDCallback cb, NANDCommandBlock* block);

// ---- Save banner -------------------------------------------------------------------------------
constexpr int NAND_BANNER_TITLE_MAX = 32;
constexpr int NAND_BANNER_ICON_MAX = 8;
constexpr int NAND_BANNER_TEXTURE_SIZE = 192 * 64 * 2;
constexpr int NAND_BANNER_ICON_SIZE = 48 * 48 * 2;
/// Icon animation speeds; NAND_BANNER_SPEED_END ends the animation before that icon.
enum : uint16_t { NAND_BANNER_SPEED_END = 0, NAND_BANNER_SPEED_FAST = 1, NAND_BANNER_SPEED_NORMAL = 2, NAND_BANNER_SPEED_SLOW = 3 };
/// The banner's mark, "VNBN".
constexpr uint32_t NAND_BANNER_SIGNATURE = 0x564E424E;

/// The save banner the console shows for the title's data: texts in UTF-16, a 192×64 picture and up
/// to eight 48×48 icons, both in 16-bit texels; all big-endian. A banner file holds the fields up to
/// its last icon (NANDBannerSize).
struct NANDBanner {
    BE<uint32_t> signature;
    BE<uint32_t> flags;
    BE<uint16_t> iconSpeed; ///< two bits per icon, icon 0 in the lowest
    uint8_t reserved[22];
    BE<uint16_t> title[NAND_BANNER_TITLE_MAX];
    BE<uint16_t> subtitle[NAND_BANNER_TITLE_MAX];
    uint8_t bannerTexture[NAND_BANNER_TEXTURE_SIZE];
    uint8_t iconTexture[NAND_BANNER_ICON_MAX][NAND_BANNER_ICON_SIZE];
};
static_assert(sizeof(NANDBanner) == 160 + NAND_BANNER_TEXTURE_SIZE + NAND_BANNER_ICON_MAX * NAND_BANNER_ICON_SIZE);

/// Bytes of a banner file with `icons` icons.
constexpr uint32_t NANDBannerSize(int icons) { return 160 + NAND_BANNER_TEXTURE_SIZE + icons * NAND_BANNER_ICON_SIZE; }
static_assert(NANDBannerSize(1) == 29344);

/// Clears the banner and sets its mark, flags and texts (zero-terminated 16-bit units, at most
/// NAND_BANNER_TITLE_MAX each; null is an empty text).
void NANDInitBanner(NANDBanner* banner, uint32_t flags, const uint16_t* title, const uint16_t* subtitle);
/// Sets the animation speed of one icon.
void NANDSetIconSpeed(NANDBanner* banner, int icon, uint16_t speed);
