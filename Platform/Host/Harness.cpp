/*
 * Turns command-line options into the state a run works from, keeps the console's clock, and
 * carries trace text, debug output and the exit. ParseOptions fills the single Harness object and
 * passes other values on to the disc drive, the sound controls and the input script. The frame
 * loop then ends each frame in WaitForRetrace, which either sleeps on the host clock or waits for
 * the registered workers and advances a virtual one. Clock scripts and settings are parsed whole
 * before they replace what is in force. Reset puts the defaults back here and in the modules it
 * calls.
 */
#include "Platform/Host/Harness.h"

#include "Platform/Console/DVD/DVDControls.h"
#include "Platform/Console/Speaker/Speaker.h"
#include "Platform/Sound/SoundControls.h"
#include "Platform/Console/GX/GXCallLog.h"
#include "Platform/Console/GX/GXWorkers.h"
#include "Platform/Console/VI/VIControls.h"
#include "Platform/Host/DumpFrom.h"
#include "Platform/Host/FrontEnd.h"
#include "Platform/Host/HostFile.h"
#include "Platform/Host/InputScript.h"
#include "Platform/Host/TextReader.h"
#include "Source/Shared/TextTrim.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace Host {
namespace {

// The list of options comes in two parts, with the trace categories between them, printed from the
// table the option's parser reads, so that the list names every category the parser takes.
const char kUsageHead[] =
    "Options of vyrn (the game's own arguments, such as -path=DIR, are passed to the game):\n"
    "  --frames=N            leave through the orderly shut-down path after N frames\n"
    "  --clock=virtual|real  the console clock: one retrace per frame (default) or the host clock\n"
    "  --clock-script=FILE   frame durations in seconds, one per line, repeated from the top\n"
    "  --trace=LIST          comma-separated trace categories:";
// PrintUsage puts a line break before this part, because the category list ends in the middle of a
// line. The text is kept by hand: an option added to ParseOptions appears in the help only once it
// is written here too.
const char kUsageTail[] =
    "  --nand=DIR            the console's NAND folder (default $XDG_DATA_HOME/vyrn/nand)\n"
    "  --input=FILE          controller script (remotes, buttons, motion, reset and power presses)\n"
    "  --press=LIST          console button presses: reset@FRAME or power@FRAME, comma-separated\n"
    "  --settings=FILE       console settings (language, aspect, progressive, sound, video, dtv, scan)\n"
    "  --dump-frames=DIR[,EVERY]  write every (EVERY-th) frame shown as DIR/frame-NNNNNN.png\n"
    "  --dump-from=N         write no frame shown before frame N\n"
    "  --sound-fail=CALL=RESULT[,TIMES]  the audio kit's call CALL (as Class::method) returns RESULT, TIMES times\n"
    "  --window              show the picture in a window; keyboard and game controllers are the remotes\n"
    "                        (only in a build configured with -DVYRN_WINDOW=ON)\n"
    "  --help                print this list\n";

struct TraceName {
    const char* name;
    Trace trace;
};
// ParseTraceList and PrintUsage both walk this table, so a category without an entry can be
// neither switched on by name nor listed. The parser splits at commas and ORs the values into one
// mask, so a name must not be empty or hold a comma.
constexpr TraceName kTraceNames[] = {
    {"frame", Trace::Frame}, {"modules", Trace::Modules}, {"load", Trace::Load}, {"state", Trace::State},
    {"events", Trace::Events}, {"video", Trace::Video}, {"scene", Trace::Scene},
    {"ent", Trace::Ent}, {"motion", Trace::Motion}, {"render", Trace::Render}, {"physics", Trace::Physics},
    {"anim", Trace::Anim}, {"camera", Trace::Camera}, {"player", Trace::Player}, {"combat", Trace::Combat}, {"rumble", Trace::Rumble}, {"input", Trace::Input}, {"hud", Trace::Hud}, {"ctx", Trace::Ctx}, {"switch", Trace::Switch}, {"inventory", Trace::Inventory}, {"biplane", Trace::Biplane},
    {"fade", Trace::Fade}, {"device", Trace::Device},
    {"bt", Trace::Bt}, {"bb", Trace::Bb}, {"npc", Trace::Npc}, {"ai", Trace::Ai}, {"path", Trace::Path},
    {"sound", Trace::Sound}, {"speaker", Trace::Speaker}, {"proj", Trace::Proj}, {"bomb", Trace::Bomb},
    {"hazard", Trace::Hazard}, {"drive", Trace::Drive}, {"fx", Trace::Fx}, {"movie", Trace::Movie},
    {"level", Trace::Level},
    {"pickup", Trace::Pickup}, {"ui", Trace::Ui}, {"text", Trace::Text}};

// Goes to standard output for --help and to standard error after a bad option. The separator
// starts as a blank and becomes a comma after the first name, giving " frame, modules, load" with
// no comma left at the end.
void PrintUsage(FILE* to) {
    std::fputs(kUsageHead, to);
    const char* separator = " ";
    for (const TraceName& t : kTraceNames) {
        std::fprintf(to, "%s%s", separator, t.name);
        separator = ", ";
    }
    std::fprintf(to, "\n%s", kUsageTail);
}

// One second, 1,000,000,000 ns, becomes 60,750,000 ticks. The product needs the 128-bit type: in
// 64 bits it would overflow after about 152 seconds of uptime. The steady clock does not jump when
// the host's time of day is set.
int64_t HostMonotonicTicks() {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch()).count();
    // ns * 60.75e6 / 1e9 without overflow for centuries of uptime.
    return static_cast<int64_t>(static_cast<__int128>(ns) * Harness::TicksPerSecond() / 1000000000);
}

// Prints the error and the list of options; always false.
bool UsageError(const char* format, const char* value) {
    // The format goes to fprintf with one argument, so it must hold exactly one %s and no other
    // conversion. A message without a value of its own is passed as the value of a plain "%s", as
    // OpenWindow does.
    std::fprintf(stderr, "vyrn: ");
    std::fprintf(stderr, format, value);
    std::fputc('\n', stderr);
    PrintUsage(stderr);
    return false;
}

// Parses a whole decimal number in [1, 2^32); false for anything else.
bool ParseFrameCount(const char* text, uint32_t& out) {
    // strtoull would itself accept leading blanks and a sign, and would wrap "-1" round to a huge
    // number, so the first character must be a digit. "12x" fails because the parse stops before
    // the terminator, and a number too long for 64 bits fails through errno. On failure the output
    // keeps its old value.
    if (*text < '0' || *text > '9') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0' || v == 0 || v > 0xFFFFFFFFull) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

// Why frames cannot be written into the folder (a format naming it), or null when they can.
const char* FolderFault(const char* folder) {
    struct stat st;
    if (::stat(folder, &st) != 0) return "--dump-frames: there is no folder '%s'";
    if (!S_ISDIR(st.st_mode)) return "--dump-frames: '%s' is not a folder";
    // Creating a file in a folder takes both the write and the search permission.
    if (::access(folder, W_OK | X_OK) != 0) return "--dump-frames: the folder '%s' cannot be written";
    return nullptr;
}

bool ParseTraceList(const char* list, uint64_t& mask) {
    // Starting from zero makes a second --trace replace the first one instead of adding to it.
    mask = 0;
    const char* p = list;
    while (true) {
        const char* comma = std::strchr(p, ',');
        // For "frame,load" the first pass compares five characters and the second starts at
        // "load". Comparing lengths first keeps a mere prefix such as "mod" from matching
        // "modules". An empty name, as left by "frame,", matches nothing, so the list is refused.
        const size_t len = comma ? static_cast<size_t>(comma - p) : std::strlen(p);
        bool known = false;
        for (const TraceName& t : kTraceNames) {
            if (std::strlen(t.name) == len && std::strncmp(t.name, p, len) == 0) {
                mask |= static_cast<uint64_t>(t.trace);
                known = true;
            }
        }
        if (!known) return false;
        if (!comma) return true;
        p = comma + 1;
    }
}

} // namespace

// These words end up in the "vyrn: exit" line that Exit prints. The switch has no default, so a
// compiler's switch warnings can point out a kind added without a name; a value outside the list
// reaches "unknown".
const char* ExitKindName(ExitKind kind) {
    switch (kind) {
    case ExitKind::None: return "none";
    case ExitKind::Orderly: return "orderly";
    case ExitKind::Restart: return "restart";
    case ExitKind::SystemMenu: return "menu";
    case ExitKind::DataManager: return "data-manager";
    case ExitKind::PowerOff: return "power-off";
    case ExitKind::Panic: return "panic";
    }
    return "unknown";
}

// Defined only in a fuzz target's program.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) __attribute__((weak));

namespace {
// The program's first thread runs the frame loop; static initialisation happens on it.
const std::thread::id gFrameLoopThread = std::this_thread::get_id();
} // namespace

Harness& GetHarness() {
    // Placement into static storage: the harness must not depend on the heaps it serves.
    alignas(Harness) static unsigned char storage[sizeof(Harness)];
    // Built on the first call; if several threads arrive together, the language lets one construct
    // it while the others wait. Nothing runs its destructor, so it can still be used while other
    // static objects are being destroyed.
    static Harness* harness = new (storage) Harness();
    return *harness;
}

// Options take effect in the order given and are removed from argv; the rest slide down in place.
// From {vyrn, --frames=5, -path=disc, x} the game sees {vyrn, -path=disc, x} and argc 3. False
// means the error is already printed; options before the bad one stay in effect and argc keeps its
// old count.
bool Harness::ParseOptions(int& argc, char** argv) {
    int kept = argc > 0 ? 1 : 0;
    for (int i = 1; i < argc; ++i) {
        char* arg = argv[i];
        if (std::strncmp(arg, "--", 2) != 0) {
            // The game's content root is the folder that the disc drive reads.
            if (std::strncmp(arg, "-path=", 6) == 0) Disc().SetRoot(arg + 6);
            argv[kept++] = arg;
            continue;
        }
        // Only the part before the first '=' is the name, and it must match in full:
        // "--clock=real" has a name of 7 characters, so it cannot be taken for "--clock-script"
        // with its 14.
        const char* eq = std::strchr(arg, '=');
        const size_t nameLen = eq ? static_cast<size_t>(eq - arg) : std::strlen(arg);
        const char* value = eq ? eq + 1 : nullptr;
        auto is = [&](const char* name) { return std::strlen(name) == nameLen && std::strncmp(arg, name, nameLen) == 0; };
        if (is("--help")) {
            PrintUsage(stdout);
            std::exit(0);
        }
        // The window opens here, while the options are still being read, so a host that cannot
        // show one ends the parse with the reason.
        if (is("--window")) {
            if (value) return UsageError("--window takes no value, not '%s'", value);
            if (!OpenWindow()) return false;
            continue;
        }
        // An option that takes a value needs an entry here and a branch below. The --dump-frames
        // branch comes last and does not test the name, so an entry without a branch of its own
        // would have its value read as a dump folder.
        static const char* const kValued[] = {"--frames", "--clock", "--clock-script", "--trace", "--nand", "--input", "--press", "--settings", "--dump-frames", "--dump-from", "--sound-fail"};
        bool known = false;
        for (const char* name : kValued) known = known || is(name);
        if (!known) return UsageError("unknown option '%s'", arg);
        if (!value || !*value) return UsageError("option %s needs a value", arg);
        if (is("--frames")) {
            if (!ParseFrameCount(value, frameLimit_)) return UsageError("--frames needs a whole number of frames of at least 1, not '%s'", value);
        } else if (is("--clock")) {
            if (std::strcmp(value, "virtual") == 0) SetClockMode(ClockMode::Virtual);
            else if (std::strcmp(value, "real") == 0) SetClockMode(ClockMode::Real);
            else return UsageError("--clock is 'virtual' or 'real', not '%s'", value);
        } else if (is("--clock-script")) {
            if (!LoadClockScript(value)) return UsageError("bad clock script '%s'", value);
        } else if (is("--trace")) {
            if (!ParseTraceList(value, traceMask_)) return UsageError("unknown trace category in '%s'", value);
        } else if (is("--nand")) {
            // Only the pointer into the argument is kept, so the argument's text must stay alive
            // for as long as the path is used.
            nandPath_ = value;
        } else if (is("--input")) {
            if (!GetInputScript().Load(value)) return UsageError("bad controller script '%s'", value);
        } else if (is("--press")) {
            if (!GetInputScript().AddPresses(value)) return UsageError("--press takes reset@FRAME or power@FRAME, comma-separated, not '%s'", value);
        } else if (is("--sound-fail")) {
            if (!Sound().ParseFailure(value)) return UsageError("--sound-fail takes CALL=RESULT or CALL=RESULT,TIMES, not '%s'", value);
        } else if (is("--dump-from")) {
            uint32_t from = 0;
            // Zero is refused because it already stands for no lower limit. The number is stored
            // apart from the dump folder, so --dump-from and --dump-frames may come in either
            // order.
            if (ParseFrameCount(value, from)) SetDumpFramesFrom(from);
            else return UsageError("--dump-from needs a frame number of at least 1, not '%s'", value);
        } else if (is("--settings")) {
            if (!LoadSettings(value)) return UsageError("bad settings file '%s'", value);
        } else if (!ParseDumpFrames(value)) {
            return UsageError("--dump-frames takes DIR or DIR,EVERY with EVERY a whole number of at least 1, not '%s'", value);
        } else if (const char* fault = FolderFault(dumpFramesDir_)) {
            // ParseDumpFrames has already switched the dumps on by the time the folder is checked,
            // so they are switched off again. The message still takes the folder's name from the
            // harness's own buffer.
            SetDumpFrames(nullptr, 1);
            return UsageError(fault, dumpFramesDir_);
        }
    }
    argc = kept;
    // The vector must have room for argc + 1 pointers, as the one given to main does: when no
    // option was removed, this writes to the slot just past the last argument.
    if (argv) argv[kept] = nullptr; // terminated like the C runtime's vector
    return true;
}

// The front end must have been installed before the options are parsed, which static
// initialisation sees to. A second --window finds the window open and does not open another.
// OpenFrontEnd hands the front end out only once the flag is set here.
bool Harness::OpenWindow() {
    const FrontEnd* frontEnd = BuiltFrontEnd();
    if (!frontEnd) return UsageError("%s", "--window: this build has no window (configure it with -DVYRN_WINDOW=ON)");
    char why[256] = {};
    if (!windowOpen_ && !frontEnd->open(why, sizeof why)) return UsageError("--window: the window cannot be opened: %s", why);
    windowOpen_ = true;
    return true;
}

bool Harness::ParseDumpFrames(const char* value) {
    // Splitting at the last comma lets a folder's name contain commas, provided EVERY follows:
    // "a,b,5" is folder "a,b" at every 5th frame, while "a,b" alone is refused because "b" is no
    // number. The name is copied, and must leave room for its terminator.
    const char* comma = std::strrchr(value, ',');
    uint32_t every = 1;
    if (comma && !ParseFrameCount(comma + 1, every)) return false;
    const size_t length = comma ? static_cast<size_t>(comma - value) : std::strlen(value);
    if (length == 0 || length >= sizeof dumpFramesDir_) return false;
    std::memcpy(dumpFramesDir_, value, length);
    dumpFramesDir_[length] = '\0';
    SetDumpFrames(dumpFramesDir_, every);
    return true;
}

// Rounds to the nearest tick: 1/60 of a second is 1,012,500 ticks.
int64_t Harness::SecondsToTicks(double seconds) { return std::llround(seconds * static_cast<double>(TicksPerSecond())); }

// Real time counts from the moment SetClockMode chose the real clock. The acquire load pairs with
// the update in AdvanceClock, so a thread that sees the new virtual time also sees what was
// written before the clock moved.
int64_t Harness::Now() {
    if (clockMode_ == ClockMode::Real) return HostMonotonicTicks() - realStart_;
    return virtualTicks_.load(std::memory_order_acquire);
}

void Harness::WaitForRetrace() {
    const double retrace = settings_.pal ? kRetraceSecondsPal : kRetraceSecondsNtsc;
    if (clockMode_ == ClockMode::Real) {
        const int64_t period = SecondsToTicks(retrace);
        const int64_t now = Now();
        // Deadlines lie a fixed period apart, so time spent on the frame shortens the sleep. With
        // a period of 1000, a first call at 100 sleeps until 1100 and sets 2100; a call at 1400
        // then waits 700. A call at 2300 has missed its deadline and counts afresh to 3300, with
        // no burst of short frames to catch up.
        if (nextRealRetrace_ <= now) nextRealRetrace_ = now + period;
        const int64_t waitTicks = nextRealRetrace_ - now;
        // The wait is at most about one retrace, so the product fits in 64 bits: 1,012,500 ticks
        // times 1,000,000,000 is about 1.0e15, and gives 16,666,666 ns.
        std::this_thread::sleep_for(std::chrono::nanoseconds(waitTicks * 1000000000 / TicksPerSecond()));
        nextRealRetrace_ += period;
        return;
    }
    // Only the frame loop's retrace ends a frame and waits for the workers: another thread showing a
    // picture (the disc-error screen) may be what a worker waits for.
    if (std::this_thread::get_id() == gFrameLoopThread) WaitForWorkers();
    double seconds = retrace;
    // A script replaces the retrace's own length and wraps round: entries 0.01 and 0.02 give
    // frames of 0.01, 0.02, 0.01 and so on. The real clock returned above and never reads it.
    if (clockScriptCount_ > 0) {
        seconds = clockScript_[clockScriptNext_];
        clockScriptNext_ = (clockScriptNext_ + 1) % clockScriptCount_;
    }
    AdvanceClock(SecondsToTicks(seconds));
}

// A slot with a null test counts as free, so the test passed in must not be null. False means that
// every slot is taken and the frame loop will not wait for this worker.
bool Harness::AddRetraceBarrier(IdleTest idle, void* context) {
    std::lock_guard<std::mutex> lock(barrierLock_);
    for (RetraceBarrier& b : barriers_) {
        if (!b.idle) {
            b = {idle, context};
            return true;
        }
    }
    return false;
}

// Both test and context must match, since several workers may share one test. WaitForWorkers holds
// the same lock while it polls, so once this returns the test is no longer called with that
// context, which may then be freed. For the same reason an idle test must not add or remove
// barriers itself: it would wait for a lock its own thread holds.
void Harness::RemoveRetraceBarrier(IdleTest idle, void* context) {
    std::lock_guard<std::mutex> lock(barrierLock_);
    for (RetraceBarrier& b : barriers_)
        if (b.idle == idle && b.context == context) b = {};
}

void Harness::WaitForWorkers() {
    // No host-time bound: a frame ends once each worker has served every request it was given, or
    // waits on a drive that only a test control can release (its next poll proves it waits there).
    // A worker that hangs is a fault for the test's own time limit to catch.
    std::lock_guard<std::mutex> lock(barrierLock_);
    // The count is taken before the first test, so that only a poll made during this wait counts
    // as proof. If it is 7 here, a held poll that makes it 8 ends the wait for the current barrier
    // and for those after it.
    const uint64_t heldPolls = Disc().HeldPolls();
    for (const RetraceBarrier& b : barriers_) {
        while (b.idle && !b.idle(b.context) && Disc().HeldPolls() == heldPolls) std::this_thread::yield();
    }
}

void Harness::AdvanceClock(int64_t ticks) {
    // Does nothing under the real clock, which moves by itself.
    if (clockMode_ == ClockMode::Virtual) virtualTicks_.fetch_add(ticks, std::memory_order_acq_rel);
}

// Choosing the real clock makes this moment its zero, and the cleared deadline makes the next
// WaitForRetrace count a full period from its own call. Going back to the virtual clock resumes at
// the ticks it had reached.
void Harness::SetClockMode(ClockMode mode) {
    clockMode_ = mode;
    if (mode == ClockMode::Real) {
        realStart_ = HostMonotonicTicks();
        nextRealRetrace_ = 0;
    }
}

// The durations are copied, so the caller's array may go away afterwards. A count of 0 turns the
// script off, and a count out of range changes nothing. A new script starts at its first entry.
bool Harness::SetClockScript(const double* seconds, int count) {
    if (count < 0 || count > kMaxClockScriptEntries) return false;
    for (int i = 0; i < count; ++i) clockScript_[i] = seconds[i];
    clockScriptCount_ = count;
    clockScriptNext_ = 0;
    return true;
}

namespace {

constexpr size_t kMaxTextFileBytes = 1 << 20;

// Reads a whole option file into host memory; false with a message when it cannot be had.
bool ReadTextFile(const char* path, const char* what, HostFile& file) {
    if (file.Read(path, kMaxTextFileBytes)) return true;
    std::fprintf(stderr, "vyrn: %s: %s\n", what, file.Why());
    return false;
}

// Returns false so that a parser can print the reader's error and fail in one statement.
bool Refuse(const TextReader& reader) {
    std::fprintf(stderr, "vyrn: %s\n", reader.Error());
    return false;
}

} // namespace

bool Harness::ParseClockScript(const char* text, size_t length, const char* name) {
    // Durations gather here first, so a bad line leaves the script in force untouched. The array
    // is static and shared between calls, so two threads must not parse clock scripts at once.
    static double entries[kMaxClockScriptEntries];
    int count = 0;
    TextReader reader(text, length, name);
    while (reader.NextLine()) {
        double v = 0;
        if (reader.WordCount() != 1 || !WordToReal(reader.Word(0), 3600.0, v)) {
            reader.Fail("expected a frame duration in seconds, found '%s'", reader.Content());
            break;
        }
        // Tested before the store, so the index stays inside the array; a script of exactly the
        // maximum length is still accepted.
        if (count == kMaxClockScriptEntries) {
            reader.Fail("more than %d frame durations", kMaxClockScriptEntries);
            break;
        }
        entries[count++] = v;
    }
    if (!reader.Failed() && count == 0) reader.FailText("no frame durations");
    if (reader.Failed()) return Refuse(reader);
    return SetClockScript(entries, count);
}

bool Harness::LoadClockScript(const char* path) {
    HostFile file;
    return ReadTextFile(path, "clock script", file) && ParseClockScript(file.Data(), file.Size(), path);
}

bool Harness::ParseSettings(const char* text, size_t length, const char* name) {
    // Starts from the defaults, not from the settings in force, so a key the file leaves out goes
    // back to its default. When a key appears twice, the later line wins.
    ConsoleSettings s;
    TextReader reader(text, length, name);
    while (reader.NextLine()) {
        const char* content = reader.Content();
        const char* eq = std::strchr(content, '=');
        if (!eq) {
            reader.Fail("expected key=value");
            break;
        }
        const char* keyBegin = content;
        const char* keyEnd = eq;
        // Moves both ends inwards, so "language = 3" gives the key "language". The key has no
        // terminator of its own and is therefore held as a view, while the value can be compared
        // as a C string.
        Shared::TrimRange(keyBegin, keyEnd, Shared::IsLineBlank);
        const std::string_view key(keyBegin, static_cast<size_t>(keyEnd - keyBegin));
        // The content ends trimmed, so the value runs to its terminator.
        const char* value = eq + 1;
        while (Shared::IsLineBlank(*value)) ++value;
        auto is = [](const char* a, const char* b) { return std::strcmp(a, b) == 0; };
        auto number = [&](int lo, int hi, int& out) {
            int64_t v = 0;
            if (!WordToInteger(value, lo, hi, v)) return false;
            out = static_cast<int>(v);
            return true;
        };
        int n = 0;
        // A known key with a bad value fails its own test and falls through to the last branch:
        // "language=256" gets the same message as a misspelt key. The number is parsed only after
        // the key has matched.
        if (key == "language" && number(0, 255, n)) s.language = static_cast<uint8_t>(n);
        else if (key == "aspect" && (is(value, "4:3") || is(value, "16:9"))) s.wideScreen = is(value, "16:9");
        else if (key == "progressive" && number(0, 1, n)) s.progressive = n != 0;
        else if (key == "sound" && is(value, "mono")) s.soundMode = 0;
        else if (key == "sound" && is(value, "stereo")) s.soundMode = 1;
        else if (key == "sound" && is(value, "surround")) s.soundMode = 2;
        else if (key == "video" && (is(value, "ntsc") || is(value, "pal"))) s.pal = is(value, "pal");
        else if (key == "busy" && number(0, 1000000, n)) s.busyPolls = n;
        else if (key == "dtv" && number(0, 1, n)) s.dtv = n != 0;
        else if (key == "scan" && (is(value, "interlaced") || is(value, "progressive")))
            s.scan = is(value, "interlaced") ? StartScan::Interlaced : StartScan::Progressive;
        else {
            reader.Fail("unknown key or bad value '%.*s=%s'", static_cast<int>(key.size()), key.data(), value);
            break;
        }
    }
    if (reader.Failed()) return Refuse(reader);
    // Reached only when every line was accepted, so a refused file changes no setting.
    settings_ = s;
    return true;
}

bool Harness::LoadSettings(const char* path) {
    HostFile file;
    return ReadTextFile(path, "settings", file) && ParseSettings(file.Data(), file.Size(), path);
}

void Harness::DebugWrite(const char* text, size_t length) {
    std::lock_guard<std::mutex> lock(outputLock_);
    if (!capturing_) {
        // Debug output is unbuffered, like the console's serial line.
        ssize_t ignored = ::write(2, text, length);
        (void)ignored;
        return;
    }
    // One byte is held back for the terminator. With 10 bytes of room a text of 25 keeps its first
    // 10, and once the buffer is full later text is dropped until ClearCaptured empties it.
    const size_t room = kCaptureBytes - 1 - captureLength_;
    const size_t n = length < room ? length : room;
    std::memcpy(capture_ + captureLength_, text, n);
    captureLength_ += n;
    capture_[captureLength_] = '\0';
}

// Switching capture off keeps the text already gathered; only ClearCaptured discards it.
void Harness::SetCapture(bool on) {
    std::lock_guard<std::mutex> lock(outputLock_);
    capturing_ = on;
}

void Harness::ClearCaptured() {
    std::lock_guard<std::mutex> lock(outputLock_);
    captureLength_ = 0;
    capture_[0] = '\0';
}

void Harness::Exit(ExitKind kind, int status) {
    lastExit_ = kind;
    std::fflush(stdout);
    // Captured debug output is the record of how the program got here: it is not lost at the exit.
    if (capturing_ && captureLength_ > 0) std::fwrite(capture_, 1, captureLength_, stderr);
    std::fprintf(stderr, "vyrn: exit %s\n", ExitKindName(kind));
    std::fflush(stderr);
    // An input that ends a fuzz target's program is a finding: the abort lets the fuzzer save the
    // input and print the stack, which a quiet exit would lose.
    if (LLVMFuzzerTestOneInput) std::abort();
    // Ends the process without running destructors or exit handlers and without flushing the C
    // streams, which is why both streams are flushed by hand above.
    std::_Exit(status);
}

// Notes the orderly end without leaving, for a path on which Exit is not what ends the program.
void Harness::RecordOrderlyExit() { lastExit_ = ExitKind::Orderly; }

namespace {
// Kept outside the Harness object, so Reset has to clear it through its setter.
uint32_t gDumpFramesFrom = 0;
} // namespace

uint32_t DumpFramesFrom() { return gDumpFramesFrom; }
void SetDumpFramesFrom(uint32_t frame) { gDumpFramesFrom = frame; }

void Harness::Reset() {
    frameLimit_ = 0;
    traceMask_ = 0;
    nandPath_ = dumpFramesPath_ = nullptr;
    dumpFramesEvery_ = 1;
    SetDumpFramesFrom(0);
    frameNumber_ = 0;
    // From here OpenFrontEnd returns null, so its callers no longer reach the window.
    windowOpen_ = false;
    settings_ = ConsoleSettings();
    nand_ = NandPlan();
    clockMode_ = ClockMode::Virtual;
    virtualTicks_ = 0;
    clockScriptCount_ = clockScriptNext_ = 0;
    // Capture goes off before the buffer is emptied, so text another thread writes between the two
    // calls goes to standard error instead of into the cleared buffer.
    SetCapture(false);
    ClearCaptured();
    lastExit_ = ExitKind::None;
    Disc().Reset();
    GXCalls().SetOn(false);
    GXCalls().SetRecordOnly(false);
    GXCalls().Clear();
    GXWorkers().Reset();
    Sound().Reset();
    SpeakerTestReset();
    VIResetOutput();
    GetInputScript().Clear();
}

bool TraceOn(Trace t) { return GetHarness().TraceOn(t); }

// The category is tested before anything is formatted, so a trace that is off costs little more
// than its arguments. The newline is added here, so formats should not end in one.
void TracePrint(Trace t, const char* format, ...) {
    if (!GetHarness().TraceOn(t)) return;
    char line[4096];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(line, sizeof line - 1, format, args);
    va_end(args);
    if (n < 0) return;
    // vsnprintf returns the length the full text would have had, which may exceed the buffer. A
    // message of 5000 characters is stored as 4094; the cap puts the newline over the terminator,
    // and 4095 bytes go out. One write for text and newline keeps lines from different threads
    // whole.
    if (static_cast<size_t>(n) > sizeof line - 2) n = sizeof line - 2;
    line[n++] = '\n';
    std::fwrite(line, 1, static_cast<size_t>(n), stdout);
}

} // namespace Host
