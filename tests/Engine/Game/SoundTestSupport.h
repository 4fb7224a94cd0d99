#pragma once
// A disc with event projects, and the sound module started over the audio kit: the fixture of tests
// that play sounds. Everything the kit and the module hold is given back after each test.

#include "Engine/Core/x/xST.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zSoundAssetRegistry.h"
#include "Engine/Game/zSoundBank.h"
#include "Engine/Game/zSoundCategory.h"
#include "Engine/Game/zSoundModule.h"
#include "Platform/Console/DVD/DiscTestSupport.h"
#include "Platform/Sound/SoundProjectWriter.h"
#include "Source/Engine/System/Game.h"

#include <cstring>
#include <string>
#include <vector>

/// The file of a project description (the test fails on a malformed one).
inline std::string SoundProjectFile(const char* description) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(Sound::BuildSoundProject(description, std::strlen(description), bytes, error)) << error;
    return std::string(bytes.begin(), bytes.end());
}

/// Starts the module and loads the banks named (their files written to the disc before).
inline zSoundModule* SoundTestStart(std::initializer_list<const char*> banks) {
    xSTSetLocalizationCode("EN_US");
    zSoundModule* sound = GlobalGetSoundModule();
    sound->Startup(2);
    uint64_t id = 1;
    for (const char* bank : banks) EXPECT_TRUE(LoadSoundBank(id++, bank)) << bank;
    return sound;
}

/// Forgets every registered sound, releases the banks and shuts the kit down.
inline void SoundTestStop() {
    // The tests' sounds have gone with their scopes: the registry forgets them before the banks go.
    zSoundAssetRegistry::Get().Clear();
    while (SoundBankCount() > 0) ReleaseSoundBankByIndex(0);
    if (zGetFMODEventSystem()) GlobalGetSoundModule()->Shutdown(0);
    System::gSoundReadyToExit = System::gSysForceExit = false;
}

/// A disc of its own for tests without one: a temporary folder made the drive's disc, holding the
/// event-project files written to it; removed when it goes.
class SoundDisc {
public:
    SoundDisc() {
        System::LoadDefaultStartupConfig();
        char name[] = "/tmp/vyrn-sound-XXXXXX";
        EXPECT_NE(mkdtemp(name), nullptr);
        root_ = name;
        EXPECT_TRUE(Host::GetHarness().Disc().SetRoot(root_.c_str()));
    }
    ~SoundDisc() { std::filesystem::remove_all(root_); }
    void WriteProject(const char* description) {
        const char* name = std::strstr(description, "project ") + 8;
        const std::filesystem::path p = std::filesystem::path(root_) / "media/EN_US" / (std::string(name, std::strcspn(name, "\n")) + ".fev");
        std::filesystem::create_directories(p.parent_path());
        const std::string bytes = SoundProjectFile(description);
        std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::string root_;
};

class SoundTest : public DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        zSoundAssetRegistry::Get().Clear();
        zSoundCategory::ResetAll();
        globals.NoMusic = globals.NoSoundFX = false;
        xSTSetLocalizationCode("EN_US");
    }
    void TearDown() override {
        SoundTestStop();
        globals.NoMusic = false;
        DiscTest::TearDown();
    }
    /// Writes a project description's file into the disc's media folder of the language.
    void WriteProject(const char* description, const std::string& language = "EN_US") {
        const char* name = std::strstr(description, "project ") + 8;
        Write("media/" + language + "/" + std::string(name, std::strcspn(name, "\n")) + ".fev", SoundProjectFile(description));
    }
    /// Starts the module and loads the banks named.
    zSoundModule* StartSound(std::initializer_list<const char*> banks) { return SoundTestStart(banks); }
};
