#pragma once
// The console operating system's calls as the engine uses them: time base, memory arena bounds,
// threads with thread-specific slots, recursive mutexes, condition variables, alarms, reset and power
// callbacks, the exits, debug output and the CRC-32 of save data. Our own types and values.

#include <cstdarg>
#include <cstdint>
#include <pthread.h>

// ---- Start-up ---------------------------------------------------------------------------------
/// Prepares the OS layer; safe to call more than once.
void OSInit();

// ---- Time base ----------------------------------------------------------------------------------
using OSTime = int64_t;  ///< time-base ticks
using OSTick = uint32_t; ///< low 32 bits of the time base
/// The time base: ticks since power-on (virtual or host clock, see the harness).
OSTime OSGetTime();
OSTick OSGetTick();
/// The bus clock in Hz, as the OS reports it in its boot information; the time base runs at a quarter of it.
uint32_t OSGetBusClock();

// ---- Memory arenas ------------------------------------------------------------------------------
void* OSGetMEM1ArenaLo();
void* OSGetMEM1ArenaHi();
void* OSGetMEM2ArenaLo();
void* OSGetMEM2ArenaHi();

// ---- Mutexes and condition variables --------------------------------------------------------------
struct OSThread;

/// A recursive mutex: the owner may lock it again; OSWaitCond releases every level and restores them.
struct OSMutex {
    pthread_mutex_t lock;
    OSThread* owner;
    int32_t count;
};
struct OSCond {
    pthread_cond_t cond;
};
void OSInitMutex(OSMutex* mutex);
void OSLockMutex(OSMutex* mutex);
bool OSTryLockMutex(OSMutex* mutex);
void OSUnlockMutex(OSMutex* mutex);
void OSInitCond(OSCond* cond);
/// Releases the mutex (all levels), waits for a signal, and takes the mutex back at the same level.
void OSWaitCond(OSCond* cond, OSMutex* mutex);
/// Wakes every waiter.
void OSSignalCond(OSCond* cond);

// ---- Threads -------------------------------------------------------------------------------------
using OSThreadStartFunction = void* (*)(void*);
constexpr uint16_t OS_THREAD_ATTR_DETACH = 0x0001;
constexpr int OS_THREAD_SPECIFIC_MAX = 2;
constexpr int32_t OS_PRIORITY_MIN = 0;
constexpr int32_t OS_PRIORITY_MAX = 31;

/// A console thread. The priority is recorded; the host schedules threads as it likes. The given
/// stack block is the console's; the host thread runs on a host stack of its own.
struct OSThread {
    pthread_t handle;
    OSThreadStartFunction function;
    void* parameter;
    void* stackTop;
    uint32_t stackSize;
    int32_t priority;
    uint16_t attributes;
    uint8_t state; ///< 0 unused, 1 created (suspended), 2 started
    void* specific[OS_THREAD_SPECIFIC_MAX];
};
static_assert(sizeof(OSThread) <= 792, "the engine allocates 792 bytes for a thread record");

/// Creates a suspended thread; false when the arguments are invalid.
bool OSCreateThread(OSThread* thread, OSThreadStartFunction function, void* parameter, void* stackTop,
                    uint32_t stackSize, int32_t priority, uint16_t attributes);
/// Starts a created thread; returns the previous suspend count (1 when it started it).
int32_t OSResumeThread(OSThread* thread);
/// Waits for a thread that is not detached to finish.
bool OSJoinThread(OSThread* thread, void** result);
void OSYieldThread();
/// Suspends the calling thread for a span of console ticks. The host sleeps that long; the virtual
/// clock is left to the frame loop, so a sleeping service thread never changes the frame times.
void OSSleepTicks(OSTime ticks);
/// Console ticks in a number of milliseconds.
inline OSTime OSMillisecondsToTicks(OSTime ms) { return ms * (OSGetBusClock() / 4) / 1000; }
inline OSTime OSNanosecondsToTicks(OSTime ns) { return ns * (OSGetBusClock() / 4) / 1000000000; }
/// The calling thread's record (the initial thread and foreign threads get one on first call).
OSThread* OSGetCurrentThread();
void OSSetThreadSpecific(int slot, void* value);
void* OSGetThreadSpecific(int slot);

// ---- Alarms --------------------------------------------------------------------------------------
struct OSAlarm;
struct OSContext;
using OSAlarmHandler = void (*)(OSAlarm* alarm, OSContext* context);
/// An alarm fires when the time base passes its time; handlers run on the thread that advanced the
/// clock (the frame loop's retrace wait), like an interrupt.
struct OSAlarm {
    OSAlarmHandler handler;
    OSTime fire;
    OSTime period; ///< 0 for a one-shot alarm
    OSAlarm* next;
    bool armed;
};
void OSCreateAlarm(OSAlarm* alarm);
void OSSetAlarm(OSAlarm* alarm, OSTime ticks, OSAlarmHandler handler);
void OSSetPeriodicAlarm(OSAlarm* alarm, OSTime start, OSTime period, OSAlarmHandler handler);
void OSCancelAlarm(OSAlarm* alarm);
/// Runs the handlers of every alarm whose time has come (called when the clock advances).
void OSFireDueAlarms();
/// Holds alarm handlers off until the matching restore (the handlers themselves may nest it); returns
/// the level to hand back.
bool OSDisableInterrupts();
void OSRestoreInterrupts(bool level);

// ---- Reset and power buttons, exits ---------------------------------------------------------------
using OSResetCallback = void (*)();
using OSPowerCallback = void (*)();
/// Installs the callbacks; return the previous ones.
OSResetCallback OSSetResetCallback(OSResetCallback callback);
OSPowerCallback OSSetPowerCallback(OSPowerCallback callback);
/// A press of the console's reset or power button (the harness and tests press them).
void OSPressResetButton();
void OSPressPowerButton();
[[noreturn]] void OSRestart(uint32_t resetCode);
[[noreturn]] void OSReturnToMenu();
[[noreturn]] void OSReturnToDataManager();
[[noreturn]] void OSShutdownSystem();

// ---- Debug output ---------------------------------------------------------------------------------
/// Console debug output (the harness captures it in tests).
void OSReport(const char* format, ...) __attribute__((format(printf, 1, 2)));
void OSVReport(const char* format, va_list args);
/// A fatal error of the program: reports the message with its place and ends the process (status 1).
[[noreturn]] void OSPanic(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));

// ---- Data ------------------------------------------------------------------------------------------
/// CRC-32 (the zlib polynomial) of a byte range.
uint32_t OSCalcCRC32(const void* data, uint32_t length);
/// Writes a range of the data cache back to memory (nothing to do on the host).
void DCFlushRange(void* address, uint32_t length);
void DCInvalidateRange(void* address, uint32_t length);

// ---- Boot ROM font ---------------------------------------------------------------------------------
// Our console's built-in font: a small bitmap design of our own for the printable ASCII letters, the
// Latin-1 letters drawn as their base letter with a mark above, every other character a box. Glyphs
// are rendered into 24 x 24 cells of 4-bit intensity texels (the pipe's tiled I4 layout).
constexpr uint16_t OS_FONT_ENCODE_ANSI = 0;
constexpr uint16_t OS_FONT_ENCODE_SJIS = 1;
/// The font's header, at the start of the loaded font data.
struct OSFontHeader {
    uint16_t fontType;
    uint16_t firstChar;
    uint16_t lastChar;
    uint16_t invalChar;
    uint16_t cellWidth;
    uint16_t cellHeight;
    uint16_t advance; ///< every glyph's advance width in texels
    uint16_t rows;    ///< glyph rows stored per character
};
/// The font encoding of the console's language: Shift-JIS for Japanese (language 0), else ANSI.
uint16_t OSGetFontEncode();
/// Builds the font into `fontData` (at least 65,856 bytes) using `temp` as scratch; false on null.
bool OSLoadFont(OSFontHeader* fontData, void* temp);
/// Renders the glyph of the first character of `string` into `image` (an I4 texture `stride` x 4
/// texels wide) at texel column `pos`, stores its advance width and returns the next character.
const char* OSGetFontTexel(const char* string, void* image, int32_t pos, int32_t stride, int32_t* width);
