#pragma once
// Level-logic objects written as pack description text, loaded into a current scene, with the
// events that reach them read back from the events trace.

#include "Platform/Host/Harness.h"
#include "SceneObjectTestSupport.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

/// One link of an object, as a description writes it.
struct LinkText {
    std::string source;      ///< the event that fires it, quoted ("\"True\"")
    std::string destination; ///< the event it sends, quoted
    uint64_t to = 0;
    std::string sourceParams = "0"; ///< a `ptr LABEL` line's label, or "0" for none
    bool checkParams = false;
};

class LogicObjectTest : public SceneObjectTest {
protected:
    static std::string Hex(uint64_t v) {
        char text[24];
        std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(v));
        return text;
    }

    /// A blob's header line and its record base: id, type, no editor link count, flags.
    static std::string Base(uint64_t id, const char* type, int flags) {
        return "blob " + Hex(id) + " " + type + "\n  u64 " + Hex(id) + "\n  type " + type + "\n  u16 0\n  u16 " + std::to_string(flags) + "\n";
    }

    /// A link array header and its records (their labels prefixed with `tag`).
    static std::string Links(const std::string& tag, const std::vector<LinkText>& links) {
        if (links.empty()) return "  u32 0 0\n";
        std::ostringstream out;
        out << "  u32 " << links.size() << "\n  ptr " << tag << "links\n";
        out << "  label " << tag << "links\n";
        for (const LinkText& l : links) {
            out << "  event " << l.source << "\n";
            if (l.sourceParams == "0") out << "  u32 0\n";
            else out << "  ptr " << l.sourceParams << "\n";
            out << "  event " << l.destination << "\n  u32 0\n";
            out << "  u64 " << Hex(l.to) << " 0\n  u8 " << (l.checkParams ? 1 : 0) << " 0\n  pad 6\n";
        }
        return out.str();
    }

    static std::string Pack(const std::string& blobs) { return "domain logic\nparcel P\n" + blobs; }

    /// Runs `action` with the events trace on; its lines.
    template <typename Action>
    static std::vector<std::string> Events(Action action) {
        Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Events));
        testing::internal::CaptureStdout();
        action();
        const std::string out = testing::internal::GetCapturedStdout();
        Host::GetHarness().SetTraces(0);
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("event ", 0) == 0) lines.push_back(line);
        return lines;
    }

    /// The trace line of an event from one object to another (ids in 16 hex digits).
    static std::string Line(uint64_t from, uint64_t to, const std::string& rest) {
        char text[64];
        std::snprintf(text, sizeof text, "event 0x%016llX 0x%016llX ", static_cast<unsigned long long>(from), static_cast<unsigned long long>(to));
        return text + rest;
    }
};
