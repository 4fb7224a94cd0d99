#pragma once
// Level-logic objects in a current scene, made from pack descriptions that a test puts together from
// records and links, and the events they send as the `events` trace shows them.

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Core/x/xrand.h"
#include "Platform/Host/Harness.h"
#include "tests/Engine/Game/SceneObjectTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

class LogicTest : public LevelSceneObjectTest {
protected:
    void TearDown() override {
        StopEvents();
        LevelSceneObjectTest::TearDown();
        // The tests feed and seed the game's generator: leave it unseeded, as a program starts.
        std::fill(std::begin(xRandNS::state), std::end(xRandNS::state), 0u);
        xRandNS::next = xRandNS::state;
        xRandNS::left = 1;
        xRandNS::initf = 0;
    }

    /// A counter record: its count and, after the link header, the record's last four bytes.
    static TestRecord Counter(uint64_t id, int value, std::vector<TestLink> links = {}, int flags = 1) {
        return {id, "Counter", flags, "s16 " + std::to_string(value) + "\n  pad 2", "pad 4", std::move(links), ""};
    }
    /// A timer record: its seconds and their randomness (description numbers), and whether it runs in a pause.
    static TestRecord Timer(uint64_t id, const std::string& seconds, const std::string& randomness, std::vector<TestLink> links = {}, int flags = 1,
                            int runsInPause = 0) {
        return {id, "Timer", flags, "f32 " + seconds + " " + randomness + "\n  u8 " + std::to_string(runsInPause) + " 0 0 0", "pad 4", std::move(links), ""};
    }

    /// Starts recording the `events` trace.
    void StartEvents() {
        testing::internal::CaptureStdout();
        Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Events));
        capturing_ = true;
    }
    /// Stops recording; the trace lines since StartEvents.
    std::vector<std::string> StopEvents() {
        std::vector<std::string> lines;
        if (!capturing_) return lines;
        Host::GetHarness().SetTraces(0);
        capturing_ = false;
        // A closing line keeps the capture from being empty, which the framework reads as a block of no bytes.
        std::fputs("end\n", stdout);
        std::fflush(stdout);
        std::istringstream out(testing::internal::GetCapturedStdout());
        for (std::string line; std::getline(out, line);) lines.push_back(line);
        lines.pop_back();
        return lines;
    }
    /// Runs `send` and returns the events it caused.
    template <typename Send>
    std::vector<std::string> EventsOf(Send send) {
        StartEvents();
        send();
        return StopEvents();
    }

    /// An event as the trace names it: its name without blanks, or its id while the name is unknown.
    static std::string Ev(unsigned int id) {
        if (const char* name = xWMLTypesEventName(id)) return name;
        char text[16];
        std::snprintf(text, sizeof text, "0x%08X", id);
        return text;
    }

    /// The trace line of an event: ids as the trace prints them, then the name and the rest.
    static std::string Line(uint64_t from, uint64_t to, const std::string& rest) {
        char ids[48];
        std::snprintf(ids, sizeof ids, "0x%016llX 0x%016llX ", static_cast<unsigned long long>(from), static_cast<unsigned long long>(to));
        return "event " + std::string(ids) + rest;
    }

private:
    bool capturing_ = false;
};
