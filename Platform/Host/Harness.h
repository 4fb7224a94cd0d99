#pragma once
// The host harness: what stands around the console. It owns the host options of `vyrn`, the console
// clock, the captured debug output, the trace switches and the recorded exits. Tests drive the
// platform layers only through this object.

#include "Platform/Host/NandPlan.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

class DVDControls;
class GXCallLog;
class GXWorkerControls;
class SoundControls;

namespace Host {

/// Trace categories of `--trace=LIST`; each prints stable one-line records on standard output.
enum class Trace : uint64_t {
    Frame = 1u << 0,   ///< "frame N dt=... idt=N" once per frame
    Modules = 1u << 1, ///< the dispatch order of every event and stage
    Load = 1u << 2,    ///< pack, domain and entity events
    State = 1u << 3,   ///< game mode and application state changes
    Events = 1u << 4,  ///< every event reaching a receiver
    Video = 1u << 5,   ///< video mode, flips and blanking (Platform/Console/VI/VI.h)
    Scene = 1u << 6,   ///< the current scene's life: init, set-up, reset, exit, saves, switches
    Ent = 1u << 7,     ///< game entity collision state and room visibility
    Motion = 1u << 8,  ///< move-point set-up, entity motion and path travel, cinematics, fly-throughs
    Render = 1u << 9,  ///< the frame's batches, entries and draw runs; viewport rectangles
    Physics = 1u << 10, ///< the physics world's making, its stepping gate and every step
    Anim = 1u << 11,    ///< animation layers entering states and loops wrapping
    Camera = 1u << 12,  ///< viewport rectangles and switches, camera switches and views
    Player = 1u << 13,  ///< players: scene mapping, creation, action switches, states, places
    Combat = 1u << 14,  ///< every hit a player takes or refuses
    Rumble = 1u << 15,  ///< every rumble effect a player plays
    Input = 1u << 16,   ///< the pad manager: joins, drops, the drop box, the second player's port
    Hud = 1u << 17,     ///< announcements to the HUD objects
    Ctx = 1u << 18,     ///< each change of a player's winning context action of a kind
    Switch = 1u << 19,  ///< the character switcher's switches and the character choice's questions
    Inventory = 1u << 20, ///< the party inventory: badges, items, awards, its save record
    Biplane = 1u << 21,   ///< each biplane's flight once a frame
    Fade = 1u << 22,      ///< each state change of a screen fade
    Device = 1u << 23,    ///< the devices' offers to each player and its interaction manager's states
    Bt = 1u << 24,        ///< behaviour trees built at scene init and every task state change
    Bb = 1u << 25,        ///< every blackboard variable write
    Npc = 1u << 26,       ///< NPCs' level-of-detail changes, activations, deactivations and deaths
    Ai = 1u << 27,        ///< the companion AI's pad, chosen command sets and commands given and taken
    Path = 1u << 28,      ///< path searches started and ended, and each change of a path finder's evaluation
    Sound = 1u << 29,     ///< the audio kit's start, project loads, plays and stops, category changes, listeners
    Speaker = 1u << 30,   ///< every block sent to a remote's speaker
    Proj = 1ull << 31,    ///< projectiles emitted and freed
    Bomb = 1ull << 32,    ///< every bomb queued for sphere damage
    Hazard = 1ull << 33,  ///< hazards' and reacting level objects' state changes
    Drive = 1ull << 34,   ///< drive links attached, refused, detached, and the moves they carry
    Fx = 1ull << 35,      ///< effect spawn points, their widgets, the script pool and the particle batch
    Movie = 1ull << 36,   ///< UI movies' life cycle, script calls, input and custom texts
    Level = 1ull << 37,   ///< level set pieces: cinematics, breakaway platforms, hint spheres, spawners
    Pickup = 1ull << 38,  ///< floating collectibles collected and the rewards they grant
    Ui = 1ull << 39,      ///< UI widgets: the signals they send, their positions and opacity
    Text = 1ull << 40,    ///< text layouts made and the layout cache's hits and misses
};

/// The scan mode the video output is in at start (settings `scan`).
enum class StartScan : uint8_t {
    FromSettings, ///< progressive when `progressive` and `dtv` are both on
    Interlaced,
    Progressive,
};

/// How the console's time base advances.
enum class ClockMode : uint8_t {
    Virtual, ///< one retrace (or the next clock-script entry) per frame; the default
    Real,    ///< the host's monotonic clock, retrace waits paced to the wall clock
};

/// The ways a console program can end; recorded by the harness.
enum class ExitKind : uint8_t {
    None,
    Orderly,     ///< the frame loop ended and `main` returned
    Restart,     ///< OSRestart
    SystemMenu,  ///< OSReturnToMenu
    DataManager, ///< OSReturnToDataManager
    PowerOff,    ///< OSShutdownSystem
    Panic,       ///< OSPanic: a fatal error of the program
};

/// Text of an exit kind as the harness prints it ("restart", "menu", ...).
const char* ExitKindName(ExitKind kind);

/// Seconds of one video retrace for the console's video mode.
constexpr double kRetraceSecondsNtsc = 1.0 / 60.0;
constexpr double kRetraceSecondsPal = 1.0 / 50.0;

/// Console settings as the settings file gives them (read by the SC layer).
struct ConsoleSettings {
    uint8_t language = 1;       ///< console language code, 0 Japanese .. 9 and above; 1 English
    bool wideScreen = false;    ///< aspect ratio 16:9
    bool progressive = false;   ///< progressive-scan output
    uint8_t soundMode = 1;      ///< 0 mono, 1 stereo, 2 surround
    bool pal = false;           ///< PAL video (50 Hz retrace)
    int busyPolls = 0;          ///< status polls that report "busy" before the settings are ready
    bool dtv = true;            ///< the cable carries progressive scan
    StartScan scan = StartScan::FromSettings;
};

/// Maximum lines of a clock script.
constexpr int kMaxClockScriptEntries = 4096;

/// Bytes the harness keeps of captured debug output.
constexpr size_t kCaptureBytes = 256 * 1024;

class Harness {
public:
    // ---- Host options ----------------------------------------------------------------------
    /// Reads the harness's own options ("--name=value") out of argv, leaving the rest (the
    /// program name first) in argv and their count in argc. On a bad option or value it prints
    /// the error and the list of options on standard error and returns false.
    bool ParseOptions(int& argc, char** argv);

    /// Frames after which the program leaves through the orderly shut-down path; 0 = no limit.
    uint32_t FrameLimit() const { return frameLimit_; }
    void SetFrameLimit(uint32_t frames) { frameLimit_ = frames; }

    bool TraceOn(Trace t) const { return (traceMask_ & static_cast<uint64_t>(t)) != 0; }
    void SetTraces(uint64_t mask) { traceMask_ = mask; }

    const char* NandPath() const { return nandPath_; }
    /// The NAND folder (tests use a folder of their own); the string must outlive its use.
    void SetNandPath(const char* path) { nandPath_ = path; }
    /// The NAND layer's test controls: capacity, planned results and power cuts.
    NandPlan& Nand() { return nand_; }
    /// The folder of `--dump-frames=DIR[,EVERY]`, or null: the video output writes every EVERY-th
    /// frame shown into it.
    const char* DumpFramesPath() const { return dumpFramesPath_; }
    uint32_t DumpFramesEvery() const { return dumpFramesEvery_; }
    /// The folder must outlive its use; `every` is at least 1.
    void SetDumpFrames(const char* path, uint32_t every) {
        dumpFramesPath_ = path;
        dumpFramesEvery_ = every < 1 ? 1 : every;
    }

    /// Whether `--window` opened the front end's window (Platform/Host/FrontEnd.h); tests set it
    /// to drive a front end of their own.
    bool WindowOpen() const { return windowOpen_; }
    void SetWindowOpen(bool open) { windowOpen_ = open; }

    /// The game's frame number, as the frame loop counts it (frame dumps and video traces name it).
    uint32_t FrameNumber() const { return frameNumber_; }
    void SetFrameNumber(uint32_t frame) { frameNumber_ = frame; }

    /// Console settings; `--settings=FILE` fills them, tests may set them directly.
    const ConsoleSettings& Settings() const { return settings_; }
    void SetSettings(const ConsoleSettings& s) { settings_ = s; }
    /// Reads a settings file of "key=value" lines (language, aspect, progressive, sound, video,
    /// busy); false with a message naming the file and line when malformed.
    bool LoadSettings(const char* path);
    /// The same from text in memory; `name` names the source in messages.
    bool ParseSettings(const char* text, size_t length, const char* name);

    // ---- Clock --------------------------------------------------------------------------------
    /// Console time-base ticks since power-on.
    int64_t Now();
    /// One video retrace: the virtual clock advances by the frame duration (next clock-script
    /// entry, else one retrace of the video mode); the real clock waits for the next retrace.
    void WaitForRetrace();
    /// Advances the virtual clock by some ticks (sleeps and timeouts of the console).
    void AdvanceClock(int64_t ticks);
    /// A worker whose queued requests the virtual clock waits for at every retrace, so that
    /// asynchronous completions land at defined frames: `idle` tells whether it has nothing left.
    /// The wait has no host-time bound; it also ends when the disc drive holds the worker back
    /// until a test control releases it (DVDControls::HeldPolls).
    using IdleTest = bool (*)(void* context);
    static constexpr int kMaxRetraceBarriers = 8;
    /// Adds a worker to wait for; false when there is no room.
    bool AddRetraceBarrier(IdleTest idle, void* context);
    void RemoveRetraceBarrier(IdleTest idle, void* context);
    /// The wait of a virtual retrace without its advance of the clock: for tests that run frames
    /// of their own.
    void WaitForWorkers();
    void SetClockMode(ClockMode mode);
    ClockMode GetClockMode() const { return clockMode_; }
    /// Frame durations in seconds, used in turn and repeated from the first when exhausted.
    /// Returns false (and keeps the old script) for more than kMaxClockScriptEntries entries.
    bool SetClockScript(const double* seconds, int count);
    /// Reads a clock script: one duration in seconds per line; blank lines and lines starting
    /// with '#' are skipped. Returns false with a message naming the file and line when malformed.
    bool LoadClockScript(const char* path);
    /// The same from text in memory; `name` names the source in messages.
    bool ParseClockScript(const char* text, size_t length, const char* name);
    /// Console ticks per second: the bus clock divided by 4.
    static constexpr int64_t TicksPerSecond() { return kBusClockHz / 4; }
    static constexpr int64_t kBusClockHz = 243000000;
    static int64_t SecondsToTicks(double seconds);

    // ---- Debug output ---------------------------------------------------------------------------
    /// Console debug output (OSReport and friends). Captured when capturing, else standard error.
    void DebugWrite(const char* text, size_t length);
    void SetCapture(bool on);
    /// Everything captured since capturing began or the last Clear.
    const char* Captured() const { return capture_; }
    void ClearCaptured();

    // ---- Exits -----------------------------------------------------------------------------------
    /// Ends the process the way the console would: records the exit, writes any captured debug
    /// output and then "vyrn: exit KIND" on standard error, and terminates with `status`; inside a
    /// fuzz target's program it aborts instead, so that the fuzzer keeps the input that did it.
    [[noreturn]] void Exit(ExitKind kind, int status);
    /// Records an orderly end (main returned); the caller returns from main itself.
    void RecordOrderlyExit();
    ExitKind LastExit() const { return lastExit_; }

    /// The disc drive's test controls (Platform/Console/DVD); "-path=DIR" makes DIR the disc.
    DVDControls& Disc();
    /// The graphics pipe's call trace (Platform/Console/GX/GXCallLog.h).
    GXCallLog& GXCalls();
    /// The graphics pipe's drawing workers (Platform/Console/GX/GXWorkers.h).
    GXWorkerControls& GXWorkers();
    /// The audio kit's test controls (Platform/Sound/SoundControls.h).
    SoundControls& Sound();

    /// Puts the harness back into its start state (tests).
    void Reset();

private:
    bool ParseDumpFrames(const char* value);
    bool OpenWindow();

    uint32_t frameLimit_ = 0;
    uint64_t traceMask_ = 0;
    const char* nandPath_ = nullptr;
    const char* dumpFramesPath_ = nullptr;
    uint32_t dumpFramesEvery_ = 1;
    uint32_t frameNumber_ = 0;
    bool windowOpen_ = false;
    char dumpFramesDir_[4096] = {};

    ConsoleSettings settings_;
    NandPlan nand_;

    ClockMode clockMode_ = ClockMode::Virtual;
    std::atomic<int64_t> virtualTicks_ = 0;
    int64_t realStart_ = 0;
    int64_t nextRealRetrace_ = 0;
    double clockScript_[kMaxClockScriptEntries] = {};
    struct RetraceBarrier {
        IdleTest idle;
        void* context;
    };
    RetraceBarrier barriers_[kMaxRetraceBarriers] = {};
    std::mutex barrierLock_;
    int clockScriptCount_ = 0;
    int clockScriptNext_ = 0;

    std::mutex outputLock_;
    bool capturing_ = false;
    size_t captureLength_ = 0;
    char capture_[kCaptureBytes] = {};

    ExitKind lastExit_ = ExitKind::None;
};

/// The one harness of the process (created on first use, before any static initialiser needs it).
Harness& GetHarness();

/// Whether a trace category is on (to skip building a record nobody prints).
bool TraceOn(Trace t);

/// Prints one trace record (a line, the newline is added) when the category is on.
void TracePrint(Trace t, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace Host
