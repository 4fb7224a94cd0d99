// Loading a generated pack of about 20 MiB and 8000 blobs into a domain: the section tables, two
// parcels read through the media thread into MAIN, sliced, every blob registered and its record of
// 32 pointer words fixed. Next to it, a plain host read of the same file. The pack is written in a
// temporary folder at start and removed at exit.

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

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr uint32_t kRawBlobTid = 4;
constexpr int kBlobsPerParcel = 4000;
constexpr int kBlobBytes = 2560;
constexpr int kPointers = 32;

bool FixRecord(Zozu::Fixup& f, uint32_t at) {
    for (uint32_t i = 0; i < kPointers; ++i) {
        if (!f.Always(at + 4 * i, "pointer")) return false;
    }
    return true;
}

// The disc folder with its pack and directory, and the loader started as the program starts it.
class Bench {
public:
    Bench() {
        char name[] = "/tmp/vyrn-bench-XXXXXX";
        if (!mkdtemp(name)) std::abort();
        root = name;
        Memory::InitializePhysicalMemory();
        Util::RTTID_TableInit();
        Util::g_rttidDataTable[kRawBlobTid].fixCB = &FixRecord;
        WriteDisc();
        System::LoadDefaultStartupConfig();
        Host::GetHarness().Disc().SetRoot(root.c_str());
        if (!System::ModuleManager::StartModules(
                {Domains::domainModule, Loader::lsPoolModule, World::entityMgrModule, World::worldModule, IO::mediaDeviceLFSModule}))
            std::abort();
        buffer = static_cast<char*>(std::aligned_alloc(32, static_cast<size_t>(packBytes + 31) & ~size_t(31)));
    }
    ~Bench() {
        std::free(buffer);
        System::ModuleManager::StopModules();
        std::filesystem::remove_all(root);
    }

    void WriteDisc() {
        PackTool::Pack pack;
        PackTool::Domain domain;
        domain.name = "bench";
        for (uint32_t kind : {Loader::kSectionTexture, Loader::kSectionParcel}) {
            PackTool::Parcel parcel;
            parcel.kind = kind;
            parcel.groups.emplace_back();
            for (int i = 0; i < kBlobsPerParcel; ++i) {
                PackTool::Blob b;
                b.uid = static_cast<uint64_t>(kind == Loader::kSectionParcel ? kBlobsPerParcel : 0) + static_cast<uint64_t>(i) + 1;
                b.wmlTypeID = Util::g_rttidDataTable[kRawBlobTid].wmlType;
                b.flags = 0;
                b.data.assign(kBlobBytes, 0);
                for (int p = 0; p < kPointers; ++p) Shared::StoreBE<uint32_t>(b.data.data() + 4 * p, static_cast<uint32_t>(4 * kPointers + 8 * p));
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

    static void Frame() {
        Domains::dynaMemModule->Update(0);
        Loader::mstQueryModule->Update(0);
        Loader::lsPoolModule->Update(0);
        Domains::domainModule->Update(0);
        Host::GetHarness().WaitForWorkers();
    }

    std::string root;
    long packBytes = 0;
    char* buffer = nullptr;
};

Bench& TheBench() {
    static Bench bench;
    return bench;
}

void BM_LoadAndFixPack(benchmark::State& state) {
    Bench& bench = TheBench();
    Domains::DomainMgr* mgr = Domains::GetDomainMgr();
    for (auto _ : state) {
        Domains::Domain* d = mgr->CreateDomain("bench");
        d->domainPriv->StartLoad(0);
        while (d->domStatus != Domains::Domain::LOADED) Bench::Frame();
        state.PauseTiming();
        if (d->GetAssetCount() != 2 * kBlobsPerParcel) state.SkipWithError("blobs missing");
        d->domainPriv->QueueUnload();
        while (mgr->FindDomain("bench")) Bench::Frame();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bench.packBytes);
    state.SetItemsProcessed(state.iterations() * 2 * kBlobsPerParcel);
}
BENCHMARK(BM_LoadAndFixPack)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainReadOfThePack(benchmark::State& state) {
    Bench& bench = TheBench();
    const std::string path = bench.root + "/bench.PQ";
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f || std::fread(bench.buffer, 1, static_cast<size_t>(bench.packBytes), f) != static_cast<size_t>(bench.packBytes)) {
            state.SkipWithError("read failed");
        }
        if (f) std::fclose(f);
        benchmark::DoNotOptimize(bench.buffer[bench.packBytes - 1]);
    }
    state.SetBytesProcessed(state.iterations() * bench.packBytes);
    state.SetItemsProcessed(state.iterations() * 2 * kBlobsPerParcel);
}
BENCHMARK(BM_PlainReadOfThePack)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
