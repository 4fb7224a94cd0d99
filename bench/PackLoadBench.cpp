// Loading a generated pack into a domain and unloading it again, each beside a plain host read of
// the same file: the section tables, two parcels read through the media thread into MAIN, sliced,
// every blob registered, its record of pointer words fixed and the domain activated; then the
// unload, frame by frame. Three packs: the benchmark pack (about 20 MiB, 8,000 blobs) and two of
// small blobs, 2,000 and 12,282, so that the times of the two show how the cost grows with the
// count. 12,282 is the most that load at once: every blob takes one of the entity manager's 12,288
// handles, and every blob with bytes one of MAIN's 12,288 allocation entries, which the free blocks
// and the slice being cut share (a 'PFST' blob gives its entry back, but keeps its handle; other
// domains draw on the same handles and entries).
// Every run writes its pack into a folder of its own, brings the loader up over it and restores
// the disc folder and the type table as it found them.

#include "Engine/Schema/Fixup.h"
#include "Platform/Console/DVD/DVDControls.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/AssetManager/Domains/DomainMgr.h"
#include "Source/Engine/AssetManager/Domains/DomainModule.h"
#include "Source/Engine/AssetManager/Loader/LSPoolModule.h"
#include "Source/Engine/AssetManager/Loader/MSTQueryModule.h"
#include "Source/Engine/AssetManager/Loader/PackFormat.h"
#include "Source/Engine/AssetManager/Memory/DynaMemModule.h"
#include "Source/Engine/IO/MediaModules.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/System/ModuleManager.h"
#include "Source/Engine/System/StartupConfig.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/World/EntityMgrModule.h"
#include "Source/Engine/World/WorldModule.h"
#include "tools/PackWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kRawBlobTid = 4;
constexpr int kPointers = 32;

bool FixRecord(Zozu::Fixup& f, uint32_t at) {
    for (uint32_t i = 0; i < kPointers; ++i) {
        if (!f.Always(at + 4 * i, "pointer")) return false;
    }
    return true;
}

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A disc folder of its own with one pack of `blobs` blobs of `blobBytes` bytes (half in a texture
// parcel, half in a data parcel), and the loader started as the program starts it. Everything it
// changes is put back when it goes.
class PackDisc {
public:
    PackDisc(int blobs, int blobBytes) : blobCount(blobs) {
        char name[] = "/tmp/vyrn-bench-XXXXXX";
        if (!mkdtemp(name)) std::abort();
        root = name;
        Memory::InitializePhysicalMemory();
        Util::RTTID_TableInit();
        savedFix = Util::g_rttidDataTable[kRawBlobTid].fixCB;
        Util::g_rttidDataTable[kRawBlobTid].fixCB = &FixRecord;
        WriteDisc(blobBytes);
        savedRoot = Host::GetHarness().Disc().Root();
        System::LoadDefaultStartupConfig();
        Host::GetHarness().Disc().SetRoot(root.c_str());
        if (!System::ModuleManager::StartModules(
                {Domains::domainModule, Loader::lsPoolModule, World::entityMgrModule, World::worldModule, IO::mediaDeviceLFSModule}))
            std::abort();
        // Touched once, so that no run pays for the first use of its pages.
        buffer = static_cast<char*>(std::aligned_alloc(32, static_cast<size_t>(packBytes + 31) & ~size_t(31)));
        std::memset(buffer, 0, static_cast<size_t>(packBytes));
    }
    ~PackDisc() {
        std::free(buffer);
        System::ModuleManager::StopModules();
        Host::GetHarness().Disc().SetRoot(savedRoot.c_str());
        Util::g_rttidDataTable[kRawBlobTid].fixCB = savedFix;
        std::filesystem::remove_all(root);
    }
    PackDisc(const PackDisc&) = delete;
    PackDisc& operator=(const PackDisc&) = delete;

    void WriteDisc(int blobBytes) {
        PackTool::Pack pack;
        PackTool::Domain domain;
        domain.name = "bench";
        const int perParcel = blobCount / 2;
        for (uint32_t kind : {Loader::kSectionTexture, Loader::kSectionParcel}) {
            PackTool::Parcel parcel;
            parcel.kind = kind;
            parcel.groups.emplace_back();
            for (int i = 0; i < perParcel; ++i) {
                PackTool::Blob b;
                b.uid = static_cast<uint64_t>(kind == Loader::kSectionParcel ? perParcel : 0) + static_cast<uint64_t>(i) + 1;
                b.wmlTypeID = Util::g_rttidDataTable[kRawBlobTid].wmlType;
                b.flags = 0;
                b.data.assign(static_cast<size_t>(blobBytes), 0);
                for (int p = 0; p < kPointers; ++p) Shared::StoreBE<uint32_t>(b.data.data() + 4 * p, static_cast<uint32_t>(4 * kPointers + 8 * (p % 4)));
                parcel.groups.back().blobs.push_back(std::move(b));
            }
            domain.parcels.push_back(std::move(parcel));
        }
        pack.domains.push_back(std::move(domain));
        Save("bench.PQ", PackTool::WritePack(pack));
        Save("domainUID.dir", PackTool::WriteDomainDirectory({{"bench", "bench.PQ"}}));
        const std::string boot = "[Default]\n";
        Save("boot.ini", std::vector<unsigned char>(boot.begin(), boot.end()));
        packBytes = static_cast<long>(std::filesystem::file_size(root + "/bench.PQ"));
    }
    void Save(const char* name, const std::vector<unsigned char>& bytes) {
        std::FILE* f = std::fopen((root + "/" + name).c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
        std::fclose(f);
    }

    /// One frame of the loader's modules; returns the time its work took. The wait for the media
    /// thread's turn after it is added to `waited`.
    Clock::duration Frame() {
        const Clock::time_point start = Clock::now();
        Domains::dynaMemModule->Update(0);
        Loader::mstQueryModule->Update(0);
        Loader::lsPoolModule->Update(0);
        Domains::domainModule->Update(0);
        const Clock::duration spent = Clock::now() - start;
        Host::GetHarness().WaitForWorkers();
        waited += Clock::now() - start - spent;
        ++frames;
        return spent;
    }

    // Loads and unloads stay out of line, so that a profiler can count one of them by its name
    // (valgrind --tool=callgrind --toggle-collect='*PackDisc::Unload*').

    /// Loads, fixes and activates the domain; null (with the benchmark stopped) when it fails.
    [[gnu::noinline]] Domains::Domain* LoadAndActivate(benchmark::State& state) {
        Domains::Domain* d = Domains::GetDomainMgr()->CreateDomain("bench");
        d->domainPriv->StartLoad(0);
        while (d->domStatus != Domains::Domain::LOADED) Frame();
        d->domainPriv->QueueActivation();
        while (d->domStatus != Domains::Domain::ACTIVE) Frame();
        if (d->GetAssetCount() != blobCount) {
            state.SkipWithError("blobs missing");
            return nullptr;
        }
        return d;
    }

    /// Unloads the domain; the time of its frames' work, and the longest frame in `longest`.
    [[gnu::noinline]] Clock::duration Unload(Domains::Domain* d, Clock::duration& longest) {
        Domains::DomainMgr* mgr = Domains::GetDomainMgr();
        // Queueing the unload gives back the references of the domain's registration at once: the
        // frame that asks for the unload pays for it.
        const Clock::time_point asked = Clock::now();
        d->domainPriv->QueueUnload();
        Clock::duration queued = Clock::now() - asked;
        Clock::duration all{};
        // The frame after the last one that sees the domain merges the freed blocks: it is part of it.
        bool gone = false;
        while (!gone) {
            gone = !mgr->FindDomain("bench");
            const Clock::duration spent = Frame() + queued;
            queued = {};
            all += spent;
            longest = std::max(longest, spent);
        }
        return all;
    }

    int blobCount;
    std::string root;
    long packBytes = 0;
    char* buffer = nullptr;
    std::string savedRoot;
    Util::RTTID_FixCB savedFix = nullptr;
    Clock::duration waited{}; ///< spent waiting for the media thread at the ends of frames
    long frames = 0;
};

void SetCounters(benchmark::State& state, const PackDisc& disc) {
    state.SetBytesProcessed(state.iterations() * disc.packBytes);
    state.SetItemsProcessed(state.iterations() * disc.blobCount);
}

void BM_LoadFixAndActivatePack(benchmark::State& state) {
    PackDisc disc(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // How much of a load is the wait for the media thread (the reads among it), and in how many frames.
    Clock::duration waited{};
    long frames = 0;
    for (auto _ : state) {
        disc.waited = {};
        disc.frames = 0;
        Domains::Domain* d = disc.LoadAndActivate(state);
        waited += disc.waited;
        frames += disc.frames;
        if (!d) break;
        state.PauseTiming();
        Clock::duration longest{};
        disc.Unload(d, longest);
        state.ResumeTiming();
    }
    if (state.iterations() > 0) {
        state.counters["media_wait_ms"] = Seconds(waited) * 1e3 / static_cast<double>(state.iterations());
        state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    }
    SetCounters(state, disc);
}

void BM_UnloadPack(benchmark::State& state) {
    PackDisc disc(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // The longest frame of every run, of the run whose frames were all shortest, and of the median
    // run: on a busy machine the first also counts the times the thread was put aside.
    Clock::duration longest{};
    Clock::duration quietest = Clock::duration::max();
    std::vector<Clock::duration> runLongests;
    for (auto _ : state) {
        Domains::Domain* d = disc.LoadAndActivate(state);
        if (!d) break;
        Clock::duration runLongest{};
        state.SetIterationTime(Seconds(disc.Unload(d, runLongest)));
        longest = std::max(longest, runLongest);
        quietest = std::min(quietest, runLongest);
        runLongests.push_back(runLongest);
    }
    state.counters["longest_frame_ms"] = Seconds(longest) * 1e3;
    state.counters["quiet_longest_frame_ms"] = Seconds(quietest) * 1e3;
    if (!runLongests.empty()) {
        const auto middle = runLongests.begin() + static_cast<std::ptrdiff_t>(runLongests.size() / 2);
        std::nth_element(runLongests.begin(), middle, runLongests.end());
        state.counters["median_longest_frame_ms"] = Seconds(*middle) * 1e3;
    }
    SetCounters(state, disc);
}

void BM_PlainReadOfThePack(benchmark::State& state) {
    PackDisc disc(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const std::string path = disc.root + "/bench.PQ";
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f || std::fread(disc.buffer, 1, static_cast<size_t>(disc.packBytes), f) != static_cast<size_t>(disc.packBytes)) {
            state.SkipWithError("read failed");
        }
        if (f) std::fclose(f);
        benchmark::DoNotOptimize(disc.buffer[disc.packBytes - 1]);
    }
    SetCounters(state, disc);
}

// {blobs, bytes per blob}: the benchmark pack, then two packs of small blobs.
void Packs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"blobs", "bytes"})->Args({8000, 2560})->Args({2000, 256})->Args({12282, 256})->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_LoadFixAndActivatePack)->Apply(Packs)->UseRealTime();
BENCHMARK(BM_UnloadPack)->Apply(Packs)->UseManualTime();
BENCHMARK(BM_PlainReadOfThePack)->Apply(Packs)->UseRealTime();

} // namespace
