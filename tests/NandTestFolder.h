#pragma once
// A NAND folder of the test's own: a fresh temporary directory that the harness points the NAND
// layer at, removed again after the test; plus helpers that look at its files from the host side.

#include "Platform/Console/NAND/NAND.h"
#include "TestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class NandTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "vyrn-nand-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        Host::GetHarness().SetNandPath(folder_.c_str());
        NANDInit();
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        EngineTest::TearDown();
    }

    /// The host path of a NAND path.
    std::string HostPath(const std::string& nandPath) const { return folder_ + nandPath; }
    bool Exists(const std::string& nandPath) const { return std::filesystem::exists(HostPath(nandPath)); }
    /// The file's bytes, none when it cannot be read. Read in one call: the cases read whole save
    /// files after every step of their sweeps, and a byte at a time that was most of their time.
    std::vector<uint8_t> ReadFile(const std::string& nandPath) const {
        std::ifstream in(HostPath(nandPath), std::ios::binary | std::ios::ate);
        const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
        if (size <= 0) return {};
        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(bytes.data()), size);
        bytes.resize(static_cast<size_t>(in.gcount()));
        return bytes;
    }
    void WriteFile(const std::string& nandPath, const std::vector<uint8_t>& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(HostPath(nandPath)).parent_path());
        std::ofstream out(HostPath(nandPath), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    /// Files left in the folder of unfinished safe writes.
    int SafeLeftovers() const {
        int n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder_ + "/.safe")) ++n;
        return n;
    }
    /// Runs the NAND callbacks that are due, as the next retrace does.
    static void DeliverCallbacks() { OSFireDueAlarms(); }

    std::string folder_;
};
