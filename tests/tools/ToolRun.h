/*
 * Calls RunTool with the given words as its argument list and temporary files as its streams, then
 * keeps the status and both texts for a test to compare.
 */
#pragma once
// Runs vyrn-tool in-process with both streams captured.

#include "tools/ToolCommand.h"

#include <cstdio>
#include <string>
#include <vector>

struct ToolRun {
    explicit ToolRun(std::vector<std::string> args) {
        std::vector<char*> argv;
        // The pointers lead into the strings of `args`, a by-value copy that lives until the
        // constructor ends.
        for (std::string& a : args) argv.push_back(a.data());
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        status = RunTool(static_cast<int>(argv.size()), argv.data(), out, err);
        stdoutText = Read(out);
        stderrText = Read(err);
    }
    static std::string Read(std::FILE* f) {
        std::string text;
        std::rewind(f);
        for (int c; (c = std::fgetc(f)) != EOF;) text.push_back(static_cast<char>(c));
        std::fclose(f);
        return text;
    }
    int status;
    std::string stdoutText;
    std::string stderrText;
};
