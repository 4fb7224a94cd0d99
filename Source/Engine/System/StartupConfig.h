#pragma once
// The start-up configuration: built-in defaults, changed by the command line before the run begins.

#include <cstdint>

enum WiiHIO2Tool : int32_t { WII_NONE = 0, WII_TTY = 1, WII_SCREENSHOT = 2, WII_HVDB = 3 };

struct StartupConfig {
    struct Mem {
        struct System {
            int32_t threadStack;      ///< main thread's stack-arena size
            int32_t debugThreadStack; ///< second size given to the stack arena (not used)
        } system;
        struct Graphics {
            int32_t sysStack;
            int32_t threadStack;
            int32_t debugThreadStack;
            int32_t channel;           ///< render channel size
            int32_t postRenderChannel; ///< post-render channel size
            int32_t limbo;
        } graphics;
    } mem;
    struct IO {
        struct MediaIO {
            const char* contentRoot; ///< directory prefixed to relative file names
            char pathDelim;          ///< separator between the content root and a name
        } mediaIO;
    } io;
    struct Loader {
        const char* bootINIFile;
        const char* domainPathDB;
        const char* configWidgetPF;
        int32_t maxPackBlobs;
    } loader;
    struct WiiDebug {
        WiiHIO2Tool wiiHIO2Tool;
    } wiiDebug;
};

namespace System {

/// The active configuration; null until LoadDefaultStartupConfig.
extern StartupConfig* config;

/// Points `config` at the static record and writes every default (wiiHIO2Tool keeps its value).
void LoadDefaultStartupConfig();

} // namespace System
