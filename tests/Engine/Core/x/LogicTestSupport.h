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
#include <vector>

/// One link of a record. Events are names without blanks (written as `hash NAME`) or `0x` ids;
/// parameter records are description fields, empty for none.
struct TestLink {
    std::string source;
    std::string destination;
    uint64_t to = 0;
    std::string destinationParams;
    std::string sourceParams;
    uint64_t checkSender = 0;
    bool checkParams = false;
    bool disabled = false;
};

inline TestLink Link(std::string source, std::string destination, uint64_t to, std::string destinationParams = "", std::string sourceParams = "",
                     uint64_t checkSender = 0, bool checkParams = false, bool disabled = false) {
    return {std::move(source), std::move(destination), to, std::move(destinationParams), std::move(sourceParams), checkSender, checkParams, disabled};
}

/// A record: its id, type name, base flags, the fields before and after its link header, and what
/// follows the record (a group's items).
struct TestRecord {
    uint64_t id = 0;
    std::string type;
    int flags = 1;
    std::string before;
    std::string after;
    std::vector<TestLink> links;
    std::string tail;
};

class LogicTest : public SceneObjectTest {
protected:
    void SetUp() override {
        SceneObjectTest::SetUp();
        xMemInitAllocList();
    }
    void TearDown() override {
        StopEvents();
        SceneObjectTest::TearDown();
        // The tests feed and seed the game's generator: leave it unseeded, as a program starts.
        std::fill(std::begin(xRandNS::state), std::end(xRandNS::state), 0u);
        xRandNS::next = xRandNS::state;
        xRandNS::left = 1;
        xRandNS::initf = 0;
    }

    /// One description field naming an event.
    static std::string Event(const std::string& name) { return name.rfind("0x", 0) == 0 ? "u32 " + name : "hash " + name; }

    /// The description of one record with its links and their parameter records.
    static std::string Describe(const TestRecord& r) {
        std::ostringstream d;
        const std::string tag = "r" + std::to_string(r.id);
        d << "blob " << r.id << " " << r.type << "\n  u64 " << r.id << "\n  type " << r.type << "\n  u16 " << r.links.size() << "\n  u16 "
          << r.flags << "\n";
        if (!r.before.empty()) d << "  " << r.before << "\n";
        if (r.links.empty()) d << "  u32 0 0\n";
        else d << "  u32 " << r.links.size() << "\n  ptr " << tag << "links\n";
        if (!r.after.empty()) d << "  " << r.after << "\n";
        if (!r.tail.empty()) d << "  " << r.tail << "\n";
        if (r.links.empty()) return d.str();
        d << "  label " << tag << "links\n";
        for (size_t i = 0; i < r.links.size(); ++i) {
            const TestLink& l = r.links[i];
            const std::string p = tag + "p" + std::to_string(i);
            d << "  " << Event(l.source) << "\n  " << (l.sourceParams.empty() ? "u32 0" : "ptr " + p + "s") << "\n  " << Event(l.destination)
              << "\n  " << (l.destinationParams.empty() ? "u32 0" : "ptr " + p + "d") << "\n  u64 " << l.to << "\n  u64 " << l.checkSender
              << "\n  u8 " << (l.checkParams ? 1 : 0) << " " << (l.disabled ? 1 : 0) << "\n  pad 6\n";
        }
        for (size_t i = 0; i < r.links.size(); ++i) {
            const TestLink& l = r.links[i];
            const std::string p = tag + "p" + std::to_string(i);
            if (!l.sourceParams.empty()) d << "  label " << p << "s\n  " << l.sourceParams << "\n";
            if (!l.destinationParams.empty()) d << "  label " << p << "d\n  " << l.destinationParams << "\n";
        }
        return d.str();
    }

    /// Loads the records into a new current scene.
    bool LoadRecords(const std::vector<TestRecord>& records) {
        std::string description = "domain logic\nparcel P\n";
        for (const TestRecord& r : records) description += Describe(r);
        return LoadScene(description);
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
