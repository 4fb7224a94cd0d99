#pragma once
// A disc for tests: a fresh host folder made the drive's disc, with the start-up configuration
// loaded and the render critical section ready for the disc-error screen.

#include "Platform/Console/DVD/DVDControls.h"
#include "Source/Engine/Graphics/GraphicsModules.h"
#include "Source/Engine/System/StartupConfig.h"
#include "TestSupport.h"

#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>
#include <thread>

class DiscTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        System::LoadDefaultStartupConfig();
        Graphics::RenderModule::InitCriticalSection();
        char name[] = "/tmp/vyrn-disc-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root_ = name;
        ASSERT_TRUE(Disc().SetRoot(root_.c_str()));
    }
    void TearDown() override {
        std::filesystem::remove_all(root_);
        EngineTest::TearDown();
    }

    static DVDControls& Disc() { return Host::GetHarness().Disc(); }

    /// Writes a file of the disc (folders made as needed).
    void Write(const std::string& relative, const std::string& bytes) {
        const std::filesystem::path p = std::filesystem::path(root_) / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    /// The drive's transfer log.
    static std::string Log() {
        char text[8192];
        Disc().CopyLog(text, sizeof text);
        return text;
    }

    /// Waits (yielding) until another thread makes the condition hold. No host-time bound: a
    /// condition that never comes is caught by the test's own time limit.
    template <typename Condition>
    static void Eventually(Condition condition) {
        while (!condition()) std::this_thread::yield();
    }

    std::string root_;
};
