// Reading a 64 MiB disc file through the media thread, next to a plain host read of the same file,
// in chunks of 64 KiB, 1 MiB and the whole file. Every run makes the file in a folder of its own and
// restores the disc folder as it found it.

#include "Platform/Console/DVD/DVDControls.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/IO/MediaFile.h"
#include "Source/Engine/IO/MediaModules.h"
#include "Source/Engine/System/ModuleManager.h"
#include "Source/Engine/System/StartupConfig.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

constexpr long kFileBytes = 64l << 20;

// A disc folder of its own with the file, and the media thread serving it.
class Bench {
public:
    Bench() {
        char name[] = "/tmp/vyrn-bench-XXXXXX";
        if (!mkdtemp(name)) std::abort();
        root = name;
        file = root + "/big.bin";
        std::FILE* f = std::fopen(file.c_str(), "wb");
        if (!f) std::abort();
        std::vector<unsigned char> block(1 << 20);
        for (long done = 0; done < kFileBytes; done += static_cast<long>(block.size())) {
            for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<unsigned char>((done + static_cast<long>(i)) * 31);
            std::fwrite(block.data(), 1, block.size(), f);
        }
        std::fclose(f);
        // Touched once, so that no run pays for the first use of its pages.
        buffer = static_cast<char*>(std::aligned_alloc(32, kFileBytes));
        std::memset(buffer, 0, kFileBytes);
        savedRoot = Host::GetHarness().Disc().Root();
        System::LoadDefaultStartupConfig();
        Host::GetHarness().Disc().SetRoot(root.c_str());
        if (!System::ModuleManager::StartModules({IO::mediaDeviceLFSModule})) std::abort();
    }
    ~Bench() {
        System::ModuleManager::StopModules();
        Host::GetHarness().Disc().SetRoot(savedRoot.c_str());
        std::free(buffer);
        std::filesystem::remove_all(root);
    }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    std::string root;
    std::string file;
    char* buffer = nullptr;
    std::string savedRoot;
};

bool Finish(IO::MediaFile& f) {
    IO::enOpStatus status;
    while ((status = f.GetStatus()) == IO::STATUS_BUSY) std::this_thread::yield();
    return status == IO::STATUS_READY;
}

void BM_MediaThreadRead(benchmark::State& state) {
    Bench bench;
    const int chunk = static_cast<int>(state.range(0));
    IO::MediaFile file;
    file.Reset();
    for (auto _ : state) {
        if (!file.OpenAsync("big.bin", 1, IO::MEDIA_TGT_HDLOCAL, IO::MediaObject::PRIORITY_NORMAL) || !Finish(file)) {
            state.SkipWithError("open failed");
            break;
        }
        for (long done = 0; done < kFileBytes; done += chunk) {
            file.ReadAsync(bench.buffer + done, chunk);
            if (!Finish(file)) state.SkipWithError("read failed");
        }
        file.CloseAsync();
        Finish(file);
        benchmark::DoNotOptimize(bench.buffer[kFileBytes - 1]);
    }
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}
BENCHMARK(BM_MediaThreadRead)->Arg(64 << 10)->Arg(1 << 20)->Arg(kFileBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HostRead(benchmark::State& state) {
    Bench bench;
    const size_t chunk = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        std::FILE* f = std::fopen(bench.file.c_str(), "rb");
        if (!f) {
            state.SkipWithError("open failed");
            break;
        }
        for (long done = 0; done < kFileBytes; done += static_cast<long>(chunk)) {
            if (std::fread(bench.buffer + done, 1, chunk, f) != chunk) state.SkipWithError("read failed");
        }
        std::fclose(f);
        benchmark::DoNotOptimize(bench.buffer[kFileBytes - 1]);
    }
    state.SetBytesProcessed(state.iterations() * kFileBytes);
}
BENCHMARK(BM_HostRead)->Arg(64 << 10)->Arg(1 << 20)->Arg(kFileBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
