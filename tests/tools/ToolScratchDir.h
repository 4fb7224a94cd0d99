#pragma once
// A folder of one test's own for the files a tool reads and writes, removed with everything in it
// when the test ends.

#include "tools/WholeFile.h"

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

class ToolScratchDir {
public:
    explicit ToolScratchDir(const std::string& prefix) : dir_(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_);
    }
    ~ToolScratchDir() { std::filesystem::remove_all(dir_); }
    ToolScratchDir(const ToolScratchDir&) = delete;
    ToolScratchDir& operator=(const ToolScratchDir&) = delete;

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    /// Writes the text as the named file; false when it cannot be written.
    bool Write(const std::string& name, const std::string& text) const {
        return WriteWholeFile(Path(name), std::vector<unsigned char>(text.begin(), text.end()));
    }

private:
    std::filesystem::path dir_;
};
