// The sound module's frame with 128 playing 3-D sounds that move every frame and four listeners.

#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zSoundAsset.h"
#include "Engine/Game/zSoundAssetRegistry.h"
#include "Engine/Game/zSoundBank.h"
#include "Engine/Game/zSoundModule.h"
#include "Engine/Core/x/xST.h"
#include "Platform/Console/DVD/DVDControls.h"
#include "Platform/Host/Harness.h"
#include "Platform/Sound/SoundProjectWriter.h"
#include "Source/Engine/System/Globals.h"
#include "Source/Engine/System/StartupConfig.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Equals the two events of the project times their 64 instances; raising it alone would ask for
// more sounds than the project's instance settings name.
constexpr int kBenchSounds = 128;
const char kBenchProject[] = "project BNCs\ngroup All\nevent All/hum loop 3d max=1000 instances=64 ms=100\n"
                             "event All/buzz loop 3d max=1000 instances=64 ms=100\n";

void BM_SoundModuleUpdate128Sounds4Listeners(benchmark::State& state) {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/vyrn-bench-XXXXXX";
    if (!mkdtemp(name)) std::abort();
    const std::string root = name;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!Sound::BuildSoundProject(kBenchProject, std::strlen(kBenchProject), bytes, error)) std::abort();
    std::filesystem::create_directories(root + "/media/EN_US");
    // The stream is a temporary that closes at the end of the statement, so the whole file is on
    // disk before LoadSoundBank runs.
    std::ofstream(root + "/media/EN_US/BNCs.fev", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    System::LoadDefaultStartupConfig();
    Host::GetHarness().Disc().SetRoot(root.c_str());
    xSTSetLocalizationCode("EN_US");
    zSoundModule* sound = GlobalGetSoundModule();
    sound->Startup(2);
    if (!LoadSoundBank(1, "BNCs.fdp")) std::abort();
    auto assets = std::make_unique<zSoundAsset[]>(kBenchSounds);
    auto places = std::make_unique<xVec3[]>(kBenchSounds);
    for (int i = 0; i < kBenchSounds; ++i) {
        // The last element alternates between 0 and 1, which gives 64 sounds to each value.
        const int32_t path[] = {2, 0, i % 2};
        assets[i].Init("BNCs.fdp", path, false);
        assets[i].Play(0, -1, nullptr);
        places[i] = {static_cast<float>(i), 0.0f, 0.0f};
        // Hands over the address of the place. The timed loop writes only places[i], so the array
        // must stay alive and unmoved while the sounds update.
        assets[i].SetPosition(&places[i]);
    }
    for (int k = 0; k < 4; ++k) globals.sound3DListenerPosition[k][0] = 10.0f * static_cast<float>(k);
    Globals::dt = 1.0f / 60.0f;
    // The sign flips each frame, so y goes 2, 0, 2, 0 and the scene doesn't drift however many
    // iterations run.
    float step = 2.0f;
    for (auto _ : state) {
        // Every sound moves far enough to be placed again.
        for (int i = 0; i < kBenchSounds; ++i) places[i].y += step;
        step = -step;
        sound->Update(2);
    }
    ReleaseSoundBankByIndex(0);
    zSoundAssetRegistry::Get().Clear();
    sound->Shutdown(0);
    // The directory is removed last, after the bank loaded from it has been released and the
    // module shut down.
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_SoundModuleUpdate128Sounds4Listeners);

} // namespace
