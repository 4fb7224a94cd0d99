#pragma once
// Test support: the lines of the host's trace that a piece of code prints.

#include "Platform/Host/Harness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

/// The lines `run` prints with the trace categories `traces` on, those beginning with `prefix` only.
template <typename Run>
std::vector<std::string> TraceLinesOf(uint64_t traces, std::string_view prefix, Run run) {
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(traces);
    run();
    Host::GetHarness().SetTraces(0);
    // A closing line keeps the capture from being empty, which the engine's allocator answers with no block.
    std::fputs("end\n", stdout);
    std::fflush(stdout);
    std::istringstream out(testing::internal::GetCapturedStdout());
    std::vector<std::string> lines;
    for (std::string line; std::getline(out, line);)
        if (line.starts_with(prefix)) lines.push_back(line);
    return lines;
}
