#include "Engine/Core/x/xString.h"
#include "Engine/Schema/FixWmlType.h"
#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/WmlTypeID.h"
#include "Engine/Schema/xBaseAsset.h"
#include "Platform/Console/Memory/EngineAddress.h"
#include "Source/Engine/Util/RTTID.h"
#include "FixupTestSupport.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Zozu;

// A record of our own with every kind of member: base, always and optional pointers, an array of
// elements that have a pointer of their own, a typed pointer, links and a union chosen by `kind`.
struct Item {
    Pointer32<char> label;
    BE<uint32_t> value;
    static bool Fix(Fixup& f, uint32_t at) { return f.Always(at + offsetof(Item, label), "items.label"); }
};

struct TestRecord {
    xBaseAsset base;
    Pointer32<char> name;
    Pointer32<char> optional;
    ArrayMember items;
    TypedPointer event;
    LinkAsset links;
    uint8_t kind;
    uint8_t pad[3];
    Pointer32<char> points; // only when kind is 1

    static bool Fix(Fixup& f, uint32_t at) {
        uint32_t kind = 0;
        return xBaseAsset::Fix(f, at) && f.Always(at + offsetof(TestRecord, name), "name") &&
               f.Optional(at + offsetof(TestRecord, optional), "optional") &&
               f.Array(at + offsetof(TestRecord, items), sizeof(Item), &Item::Fix, "items.data") &&
               f.Typed(at + offsetof(TestRecord, event), "event.v") && LinkAsset::Fix(f, at + offsetof(TestRecord, links)) &&
               f.Read(at + offsetof(TestRecord, kind), 1, "kind", kind) && (kind != 1 || f.Always(at + offsetof(TestRecord, points), "points"));
    }
};
static_assert(sizeof(TestRecord) == 56 && offsetof(TestRecord, name) == 16 && offsetof(TestRecord, items) == 24 &&
              offsetof(TestRecord, event) == 32 && offsetof(TestRecord, links) == 40 && offsetof(TestRecord, points) == 52);

constexpr uint32_t kPlatformTid = 73;
constexpr uint32_t kWallNetTid = 85;

// The blob: the record, two items, a text-box parameter record, two links, and a name.
struct Blob {
    TestRecord record;   // 0
    Item items[2];       // 56
    Pointer32<char> textboxText; // 72: parameter record of "Textbox On"
    LinkAssetBaseNew links[2];   // 76
    char text[20];               // 156
    xBaseAsset other;            // 176
};
constexpr uint32_t kItems = offsetof(Blob, items), kTextbox = offsetof(Blob, textboxText), kLinks = offsetof(Blob, links),
                   kText = offsetof(Blob, text), kOther = offsetof(Blob, other);

Blob GoodBlob() {
    Blob b{};
    b.record.base.id = 0x1234;
    b.record.base.baseType = xStrHash("Platform");
    b.record.name.SetWord(kText);
    b.record.optional.SetWord(0);
    b.record.items.count = 2;
    b.record.items.data.SetWord(kItems);
    b.items[0].label.SetWord(kText);
    b.items[1].label.SetWord(kText + 4);
    b.record.event.type = static_cast<int32_t>(WmlTypeID("Textbox On"));
    b.record.event.v.SetWord(kTextbox);
    b.textboxText.SetWord(kText + 8);
    b.record.links.EventLinksArray.count = 2;
    b.record.links.EventLinksArray.data.SetWord(kLinks);
    b.links[0].srcEvent.type = static_cast<int32_t>(WmlTypeID("Enable"));
    b.links[0].srcEvent.v.SetWord(kText);
    b.links[0].dstEvent.type = 0;
    b.links[0].dstEvent.v.SetWord(kText + 12);
    b.links[1].srcEvent.type = 0x7FFF1234;
    b.links[1].srcEvent.v.SetWord(kText + 16);
    b.links[1].dstEvent.type = static_cast<int32_t>(WmlTypeID("xBaseAsset"));
    b.links[1].dstEvent.v.SetWord(kOther);
    b.other.baseType = xStrHash("Counter");
    b.record.kind = 1;
    b.record.points.SetWord(kText);
    std::memcpy(b.text, "name.text.param.", 16);
    return b;
}

// The first link sends "Hit" with the parameter record at `at`.
void HitParams(Blob& b, uint32_t at) {
    b.links[0].dstEvent.type = static_cast<int32_t>(WmlTypeID("Hit"));
    b.links[0].dstEvent.v.SetWord(at);
}

class FixupTest : public FixupTestBase {
protected:
    static uint32_t Word(const unsigned char* p, uint32_t at) { return Shared::LoadBE<uint32_t>(p + at); }
};

TEST_F(FixupTest, EveryKindOfMemberIsRelocatedFromTheTopLevelRecord) {
    const Blob b = GoodBlob();
    unsigned char* p = Place(&b, sizeof b);
    Fixup check(p, sizeof b, "TestRecord", Fixup::Mode::Check);
    ASSERT_TRUE(TestRecord::Fix(check, 0)) << check.Error();
    EXPECT_EQ(std::memcmp(p, &b, sizeof b), 0); // the check pass writes nothing
    Fixup apply(p, sizeof b, "TestRecord", Fixup::Mode::Apply);
    const Util::RTTID_FixCB fix = &Util::RTTID_Fix<TestRecord>; // the registry's form of the record's fix
    ASSERT_TRUE(fix(apply, 0)) << apply.Error();
    const uint32_t base = Console::EngineAddressOf(p);
    EXPECT_EQ(apply.Base(), base);
    const auto& r = *reinterpret_cast<const Blob*>(p);
    EXPECT_EQ(r.record.base.baseType, kPlatformTid);
    EXPECT_EQ(r.record.name.Word(), base + kText);
    EXPECT_STREQ(std::string(r.record.name.Get(), 4).c_str(), "name");
    EXPECT_EQ(r.record.optional.Word(), 0u);
    EXPECT_EQ(r.record.items.data.Word(), base + kItems);
    EXPECT_EQ(r.items[1].label.Word(), base + kText + 4);
    EXPECT_EQ(r.record.event.v.Word(), base + kTextbox);
    EXPECT_EQ(r.textboxText.Word(), base + kText + 8); // fixed through the typed pointer's type
    EXPECT_EQ(r.record.links.EventLinksArray.data.Word(), base + kLinks);
    EXPECT_EQ(r.links[0].srcEvent.v.Word(), base + kText);
    EXPECT_EQ(r.links[0].dstEvent.v.Word(), base + kText + 12);
    EXPECT_EQ(r.links[1].srcEvent.v.Word(), base + kText + 16);
    EXPECT_EQ(r.links[1].dstEvent.v.Word(), base + kOther);
    EXPECT_EQ(r.other.baseType, 64u); // fixed through the typed pointer
    EXPECT_EQ(r.record.points.Word(), base + kText);
    EXPECT_TRUE(GuardIntact(p, sizeof b));
}

TEST_F(FixupTest, StoredZerosArraysOfNothingAndUnchosenArms) {
    Blob b = GoodBlob();
    b.record.base.baseType = 0;           // "Unknown" is a registered id
    b.record.name.SetWord(0);             // always relocated: the record's own address
    b.record.optional.SetWord(kText);     // optional and set
    b.record.items.count = 0;             // data still relocated, no element visited
    b.items[0].label.SetWord(0xFFFFFFF0); // would be refused if visited
    b.record.kind = 0;
    b.record.points.SetWord(0xFFFFFFF0); // the other arm: left as stored
    b.record.links.EventLinksArray.count = 1;
    b.links[1].dstEvent.type = 0;
    unsigned char* p = Place(&b, sizeof b);
    Fixup apply(p, sizeof b, "TestRecord", Fixup::Mode::Apply);
    ASSERT_TRUE(TestRecord::Fix(apply, 0)) << apply.Error();
    const uint32_t base = Console::EngineAddressOf(p);
    const auto& r = *reinterpret_cast<const Blob*>(p);
    EXPECT_EQ(r.record.base.baseType, 1u);
    EXPECT_EQ(r.record.name.Word(), base);
    EXPECT_EQ(r.record.optional.Word(), base + kText);
    EXPECT_EQ(r.record.items.data.Word(), base + kItems);
    EXPECT_EQ(r.items[0].label.Word(), 0xFFFFFFF0u);
    EXPECT_EQ(r.record.points.Word(), 0xFFFFFFF0u);
    EXPECT_EQ(r.links[1].srcEvent.v.Word(), kText + 16); // past the link count: untouched
}

TEST_F(FixupTest, ARecordThatDoesNotFitIsRefusedNamingItsMember) {
    const struct {
        const char* what;
        void (*mutate)(Blob&);
        uint32_t size;
        const char* message;
        bool checkOnly = false; // found by the check pass; the apply pass runs only after it
    } cases[] = {
        {"offset past the end", [](Blob& b) { b.record.name.SetWord(sizeof(Blob) + 1); }, sizeof(Blob),
         "TestRecord: name (+16) holds offset 0xC1, past the blob's end (192 bytes)"},
        {"offset at the end", [](Blob& b) { b.record.name.SetWord(sizeof(Blob)); }, sizeof(Blob), nullptr},
        {"blob cut inside the record", [](Blob&) {}, 16, "TestRecord: name (+16) lies past the blob's end (16 bytes)"},
        {"too many elements", [](Blob& b) { b.record.items.count = 32; }, sizeof(Blob),
         "TestRecord: items.data (+24) holds 32 elements of 8 bytes at 0x38, past the blob's end (192 bytes)"},
        {"count that overflows", [](Blob& b) { b.record.items.count = 0x80000000u; }, sizeof(Blob), "holds 2147483648 elements"},
        {"element pointer past the end", [](Blob& b) { b.items[1].label.SetWord(0x1000); }, sizeof(Blob),
         "TestRecord: items.label (+64) holds offset 0x1000"},
        {"typed target past the end", [](Blob& b) { b.record.event.v.SetWord(0x2000); }, sizeof(Blob), "TestRecord: event.v (+36) holds offset 0x2000"},
        {"typed record cut by the end", [](Blob& b) { b.record.event.v.SetWord(sizeof(Blob) - 2); }, sizeof(Blob),
         "TestRecord: Text (+190) lies past the blob's end"},
        {"a record reached again", [](Blob& b) { b.links[1].dstEvent.v.SetWord(0); }, sizeof(Blob), "TestRecord: baseType (+8) is reached twice", true},
        {"two paths to one record", [](Blob& b) { b.links[0].srcEvent.type = static_cast<int32_t>(WmlTypeID("Textbox On")); b.links[0].srcEvent.v.SetWord(kTextbox); },
         sizeof(Blob), "TestRecord: Text (+72) is reached twice", true},
        {"overlapping words",
         [](Blob& b) {
             b.record.name.SetWord(0);
             b.record.items.count = 1;
             b.record.items.data.SetWord(18);
         },
         sizeof(Blob), "TestRecord: items.label (+18) is reached twice", true},
        {"link list past the end", [](Blob& b) { b.record.links.EventLinksArray.data.SetWord(sizeof(Blob) - 40); }, sizeof(Blob),
         "TestRecord: EventLinksArray.data (+40) holds 2 elements of 40 bytes"},
        // "Hit" carries damage, source, knock-back and a flag at byte 20: a record 20 bytes from the
        // end lacks its flag; one 24 bytes from it fits.
        {"parameter record cut by the end", [](Blob& b) { HitParams(b, sizeof(Blob) - 20); }, sizeof(Blob),
         "TestRecord: dstEvent.v (+88) holds a record of "},
        {"parameter record at the end", [](Blob& b) { HitParams(b, sizeof(Blob) - 24); }, sizeof(Blob), nullptr},
        // An event without parameters still shows the first word of its record in the event trace.
        {"first word cut by the end", [](Blob& b) { b.links[0].srcEvent.v.SetWord(sizeof(Blob) - 2); }, sizeof(Blob),
         "TestRecord: srcEvent.v (+80) holds a record of 4 bytes at 0xBE"},
    };
    for (const auto& c : cases) {
        Blob b = GoodBlob();
        c.mutate(b);
        for (Fixup::Mode mode : {Fixup::Mode::Check, Fixup::Mode::Apply}) {
            if (c.checkOnly && mode == Fixup::Mode::Apply) continue;
            unsigned char* p = Place(&b, c.size);
            Fixup f(p, c.size, "TestRecord", mode);
            const bool ok = TestRecord::Fix(f, 0);
            EXPECT_EQ(ok, c.message == nullptr) << c.what;
            EXPECT_EQ(f.Ok(), ok) << c.what;
            if (c.message) {
                EXPECT_NE(std::string(f.Error()).find(c.message), std::string::npos) << c.what << ": " << f.Error();
            }
            EXPECT_TRUE(GuardIntact(p, c.size)) << c.what;
        }
    }
}

// A record that is nothing but a typed pointer to the next one.
bool FixChainLink(Fixup& f, uint32_t at) { return f.Typed(at, "next"); }
// An element that only reads.
bool FixReadOnly(Fixup& f, uint32_t at) {
    uint32_t v;
    return f.Read(at, 1, "byte", v);
}

TEST_F(FixupTest, DeepChainsAndEndlessWorkAreRefused) {
    Util::g_rttidDataTable[kPlatformTid].fixCB = &FixChainLink;
    const uint32_t platform = xStrHash("Platform");
    for (uint32_t length : {64u, 65u}) {
        std::vector<unsigned char> bytes(8 * (length + 1));
        for (uint32_t i = 0; i <= length; ++i) {
            Shared::StoreBE<uint32_t>(&bytes[8 * i], i < length ? platform : 0);
            Shared::StoreBE<uint32_t>(&bytes[8 * i + 4], i < length ? 8 * (i + 1) : 0);
        }
        Fixup f(Place(bytes.data(), bytes.size()), static_cast<uint32_t>(bytes.size()), "Chain", Fixup::Mode::Check);
        const bool ok = FixChainLink(f, 0);
        EXPECT_EQ(ok, length == 64) << length << ": " << f.Error();
        if (!ok) {
            EXPECT_NE(std::string(f.Error()).find("nests typed records deeper than 64"), std::string::npos);
        }
    }
    // Three arrays over the same 4,000 one-byte elements read far more than the blob can need.
    std::vector<unsigned char> bytes(4000);
    for (uint32_t i = 0; i < 3; ++i) {
        Shared::StoreBE<uint32_t>(&bytes[8 * i], 4000);
        Shared::StoreBE<uint32_t>(&bytes[8 * i + 4], 0);
    }
    Fixup f(Place(bytes.data(), bytes.size()), 4000, "Arrays", Fixup::Mode::Check);
    EXPECT_FALSE(f.Array(0, 1, &FixReadOnly, "a") && f.Array(8, 1, &FixReadOnly, "b") && f.Array(16, 1, &FixReadOnly, "c"));
    EXPECT_NE(std::string(f.Error()).find("takes more fixing than a blob of 4000 bytes can need"), std::string::npos) << f.Error();
}

TEST_F(FixupTest, LargeBlobsAreCheckedWithABitmapFromTheHeap) {
    std::vector<unsigned char> bytes(1 << 16);
    for (uint32_t at = 0; at < bytes.size(); at += 4) Shared::StoreBE<uint32_t>(&bytes[at], at);
    unsigned char* p = Place(bytes.data(), bytes.size());
    Fixup check(p, static_cast<uint32_t>(bytes.size()), "Big", Fixup::Mode::Check);
    for (uint32_t at = 0; at < bytes.size(); at += 4) ASSERT_TRUE(check.Always(at, "word")) << check.Error();
    EXPECT_FALSE(check.Always(0xFFFC, "word"));
    EXPECT_NE(std::string(check.Error()).find("word (+65532) is reached twice"), std::string::npos);
}

// A record of relocations only: two pointers, an optional one left at 0, and the items.
bool FixRelocationsOnly(Fixup& f, uint32_t at) {
    return f.Always(at, "first") && f.Optional(at + 4, "unset") && f.Always(at + 8, "second") &&
           f.Array(at + 12, sizeof(Item), &Item::Fix, "items.data");
}

TEST_F(FixupTest, ACheckOfRelocationsOnlyMakesTheWritesItselfWhereverTheBytesWent) {
    std::vector<unsigned char> bytes(48);
    const uint32_t stored[] = {40, 0, 44, 2, 24, 0, 32, 0, 36, 0};
    for (uint32_t i = 0; i < 10; ++i) Shared::StoreBE<uint32_t>(&bytes[4 * i], stored[i]);
    unsigned char* checked = Place(bytes, bytes.size());
    unsigned char* moved = Place(bytes, bytes.size());
    Fixup check(checked, 48, "Relocations", Fixup::Mode::Check);
    ASSERT_TRUE(FixRelocationsOnly(check, 0)) << check.Error();
    ASSERT_TRUE(check.RelocationsOnly());
    check.ApplyRelocations(moved);
    EXPECT_EQ(std::memcmp(checked, bytes.data(), bytes.size()), 0); // the checked bytes stay as stored
    const uint32_t base = Console::EngineAddressOf(moved);
    const uint32_t expected[] = {base + 40, 0, base + 44, 2, base + 24, 0, base + 32, 0, base + 36, 0};
    for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(Word(moved, 4 * i), expected[i]) << "word " << i;
    EXPECT_TRUE(GuardIntact(moved, bytes.size()));

    // Other writes, unaligned words and refusals leave the writes to the apply pass.
    Fixup typed(checked, 48, "Relocations", Fixup::Mode::Check);
    EXPECT_TRUE(typed.Cleared(40, "cleared") && !typed.RelocationsOnly());
    Fixup unaligned(checked, 48, "Relocations", Fixup::Mode::Check);
    Shared::StoreBE<uint32_t>(checked + 26, 8);
    EXPECT_TRUE(unaligned.Always(26, "unaligned") && !unaligned.RelocationsOnly());
    Fixup refused(checked, 40, "Relocations", Fixup::Mode::Check);
    EXPECT_FALSE(FixRelocationsOnly(refused, 0) || refused.RelocationsOnly());
    Fixup apply(moved, 48, "Relocations", Fixup::Mode::Apply);
    EXPECT_FALSE(apply.RelocationsOnly());
}

// A record that reads back, as a count, a word it has relocated before.
bool FixReadingBack(Fixup& f, uint32_t at) {
    uint32_t count = 0;
    return f.Always(at, "first") && f.Read(at, 4, "first as a count", count) && f.List(at + 4, count, 4, nullptr, "list");
}

TEST_F(FixupTest, ACheckInPlaceWritesWhatTheApplyPassWouldAndLeavesRefusedOrOtherRecordsAsStored) {
    std::vector<unsigned char> bytes(48);
    const uint32_t stored[] = {40, 0, 44, 2, 24, 0, 32, 0, 36, 0};
    for (uint32_t i = 0; i < 10; ++i) Shared::StoreBE<uint32_t>(&bytes[4 * i], stored[i]);

    // Relocations only: the check makes every write, the same as the apply pass makes.
    unsigned char* inPlace = Place(bytes, bytes.size());
    unsigned char* applied = Place(bytes, bytes.size());
    Fixup check(inPlace, 48, "Relocations", Fixup::Mode::Check);
    check.WriteProvenInPlace();
    ASSERT_TRUE(FixRelocationsOnly(check, 0)) << check.Error();
    EXPECT_TRUE(check.WroteInPlace());
    Fixup apply(applied, 48, "Relocations", Fixup::Mode::Apply);
    ASSERT_TRUE(FixRelocationsOnly(apply, 0)) << apply.Error();
    for (unsigned char* fixed : {inPlace, applied}) {
        const uint32_t base = Console::EngineAddressOf(fixed);
        const uint32_t expected[] = {base + 40, 0, base + 44, 2, base + 24, 0, base + 32, 0, base + 36, 0};
        for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(Word(fixed, 4 * i), expected[i]) << "word " << i;
    }
    check.Revert(); // a blob refused after its check gets its stored bytes back
    EXPECT_FALSE(check.WroteInPlace());
    EXPECT_EQ(std::memcmp(inPlace, bytes.data(), bytes.size()), 0);
    EXPECT_TRUE(GuardIntact(inPlace, bytes.size()));

    // A refusal, another kind of write or an unaligned word leaves the bytes as stored, and the
    // check goes on to the same verdict as a check that writes nothing.
    struct Case {
        const char* name;
        uint32_t bytes;
        bool (*fix)(Fixup&, uint32_t);
        bool passes;
    };
    const Case cases[] = {
        {"refused", 40, [](Fixup& f, uint32_t at) { return FixRelocationsOnly(f, at); }, false},
        {"cleared", 48, [](Fixup& f, uint32_t at) { return FixRelocationsOnly(f, at) && f.Cleared(at + 40, "cleared"); }, true},
        {"unaligned", 48, [](Fixup& f, uint32_t at) { return f.Always(at, "first") && f.Always(at + 22, "unaligned"); }, true},
        {"reached twice", 48, [](Fixup& f, uint32_t at) { return f.Always(at, "first") && f.Always(at, "again"); }, false},
    };
    for (const Case& c : cases) {
        unsigned char* record = Place(bytes, bytes.size());
        Fixup plain(Place(bytes, bytes.size()), c.bytes, "Relocations", Fixup::Mode::Check);
        Fixup written(record, c.bytes, "Relocations", Fixup::Mode::Check);
        written.WriteProvenInPlace();
        EXPECT_EQ(c.fix(written, 0), c.passes) << c.name;
        EXPECT_EQ(c.fix(plain, 0), c.passes) << c.name;
        EXPECT_STREQ(written.Error(), plain.Error()) << c.name;
        EXPECT_FALSE(written.WroteInPlace()) << c.name;
        EXPECT_EQ(std::memcmp(record, bytes.data(), bytes.size()), 0) << c.name;
    }

    // A relocated word read back reads as stored: 40 as a count of 4-byte words runs past the blob.
    unsigned char* record = Place(bytes, bytes.size());
    Fixup readBack(record, 48, "Relocations", Fixup::Mode::Check);
    readBack.WriteProvenInPlace();
    EXPECT_FALSE(FixReadingBack(readBack, 0));
    EXPECT_STREQ(readBack.Error(), "Relocations: list (+4) holds 40 elements of 4 bytes at 0x0, past the blob's end (48 bytes)");
    EXPECT_EQ(std::memcmp(record, bytes.data(), bytes.size()), 0);
}

// One rule of a random record: what it does at which offset (and, for lists, with which count word).
struct RandomRule {
    enum Kind { Always, Optional, ReadBack, List, Cleared, Array } kind;
    uint32_t at;
    uint32_t countAt;
};
const std::vector<RandomRule>* gRandomRules = nullptr;

bool FixRandomRecord(Fixup& f, uint32_t at) {
    for (const RandomRule& r : *gRandomRules) {
        uint32_t count = 0;
        bool ok = true;
        switch (r.kind) {
        case RandomRule::Always: ok = f.Always(at + r.at, "always"); break;
        case RandomRule::Optional: ok = f.Optional(at + r.at, "optional"); break;
        case RandomRule::ReadBack: ok = f.Read(at + r.at, 1 + r.countAt % 4, "read", count); break;
        case RandomRule::List: ok = f.Read(at + r.countAt, 4, "count", count) && f.List(at + r.at, count, 4, nullptr, "list"); break;
        case RandomRule::Cleared: ok = f.Cleared(at + r.at, "cleared"); break;
        case RandomRule::Array: ok = f.Array(at + r.at, sizeof(Item), &Item::Fix, "array"); break;
        }
        if (!ok) return false;
    }
    return true;
}

// Fixes the record at `record` the way a blob that keeps its block is fixed (`inPlace`), or with a
// check that writes nothing and then the apply pass; returns the check's verdict and message.
std::string FixAsLoaded(unsigned char* record, uint32_t bytes, bool inPlace) {
    Fixup check(record, bytes, "Random", Fixup::Mode::Check);
    if (inPlace) check.WriteProvenInPlace();
    if (!FixRandomRecord(check, 0)) return check.Error();
    if (check.WroteInPlace()) return "passed in place";
    if (check.RelocationsOnly()) {
        check.ApplyRelocations(record);
        return "passed";
    }
    Fixup apply(record, bytes, "Random", Fixup::Mode::Apply);
    return FixRandomRecord(apply, 0) ? "passed" : std::string("apply refused: ") + apply.Error();
}

TEST_F(FixupTest, RandomRecordsFixedInPlaceEndAsACheckAndAnApplyPassLeaveThem) {
    std::mt19937 random(16);
    int inPlaceCount = 0, refused = 0;
    for (int trial = 0; trial < 4000; ++trial) {
        const uint32_t bytes = 16 + 4 * (random() % 24);
        std::vector<unsigned char> stored(bytes);
        for (uint32_t i = 0; i + 4 <= bytes; i += 4) {
            // Mostly offsets into the record, some zeros, a few words past its end.
            const uint32_t pick = random() % 10;
            Shared::StoreBE<uint32_t>(&stored[i], pick < 6 ? static_cast<uint32_t>(random() % bytes) : pick < 9 ? 0u : static_cast<uint32_t>(random()));
        }
        std::vector<RandomRule> rules(1 + random() % 8);
        for (RandomRule& r : rules) {
            const uint32_t kind = random() % 16;
            r.kind = kind < 8 ? RandomRule::Always : kind < 10 ? RandomRule::Optional : kind < 12 ? RandomRule::ReadBack :
                     kind < 13 ? RandomRule::List : kind < 14 ? RandomRule::Cleared : RandomRule::Array;
            // Mostly aligned words of the record, now and then an unaligned one or one past the end.
            r.at = random() % 8 == 0 ? static_cast<uint32_t>(random() % (bytes + 8)) : 4 * static_cast<uint32_t>(random() % (bytes / 4));
            r.countAt = 4 * static_cast<uint32_t>(random() % (bytes / 4));
        }
        gRandomRules = &rules;
        unsigned char* record = Place(stored, bytes);
        const std::string plain = FixAsLoaded(record, bytes, false);
        const std::vector<unsigned char> plainBytes(record, record + bytes);
        std::memcpy(record, stored.data(), bytes);
        const std::string written = FixAsLoaded(record, bytes, true);
        gRandomRules = nullptr;
        ASSERT_EQ(written == "passed in place" ? "passed" : written, plain) << "trial " << trial;
        ASSERT_EQ(std::memcmp(record, plainBytes.data(), bytes), 0) << "trial " << trial << ": " << written;
        ASSERT_TRUE(GuardIntact(record, bytes)) << "trial " << trial;
        inPlaceCount += written == "passed in place";
        refused += plain != "passed";
    }
    // The cases are mixed: records fixed in place, records left to the apply pass, refused ones.
    EXPECT_GT(inPlaceCount, 400);
    EXPECT_GT(refused, 400);
    EXPECT_GT(4000 - inPlaceCount - refused, 100);
}

TEST_F(FixupTest, TheDispatchFixesOnlyItsOwnKeys) {
    // A registry type's key fixes through the registry's callback; a registry type outside the
    // dispatch (WallNet) is left alone even with a callback.
    bool platformFixed = false, wallNetFixed = false;
    static bool* sPlatform;
    static bool* sWallNet;
    sPlatform = &platformFixed;
    sWallNet = &wallNetFixed;
    Util::g_rttidDataTable[kPlatformTid].fixCB = [](Fixup&, uint32_t) { return *sPlatform = true; };
    Util::g_rttidDataTable[kWallNetTid].fixCB = [](Fixup&, uint32_t) { return *sWallNet = true; };
    unsigned char bytes[16] = {};
    Fixup f(Place(bytes, sizeof bytes), sizeof bytes, "T", Fixup::Mode::Apply);
    EXPECT_TRUE(FixWmlType(f, static_cast<int>(0x9D5F550F), 0));
    EXPECT_TRUE(platformFixed);
    EXPECT_TRUE(FixWmlType(f, static_cast<int>(xStrHash("WallNet")), 0));
    EXPECT_FALSE(wallNetFixed);
    const struct {
        const char* name;
        uint32_t id;
        bool dispatched;
    } keys[] = {{"Platform", 0, true},   {"BoskLever", 0xB76D6258, true}, {"VyrnQuestCard", 0xF67BB513, true},
                {"WallNet", 0, false},   {"Texture", 0, false},           {"xBaseAsset", 0, true},
                {"xEntAsset", 0, true},  {"Scene Package", 0, true},      {"Action_NPC_Flee", 0, true},
                {"", 0xCCEA304B, true},  {"Set Active Players", 0, true}, {"Enable", 0, false},
                {"EventActionOneString", 0, false}, {"", 0, false}};
    for (const auto& k : keys) {
        const uint32_t id = k.id ? k.id : WmlTypeID(k.name);
        EXPECT_EQ(WmlTypeIsDispatched(static_cast<int>(id)), k.dispatched) << k.name;
    }
}

TEST_F(FixupTest, BaseRecordsAndParameterRecordsOfTheDispatch) {
    const struct {
        const char* key;
        uint32_t at;       // the word that changes, or none
        uint32_t expected; // its new value, relative to the record's address when relative
        bool relative;
    } cases[] = {
        {"xBaseAsset", 8, 72, false},  // baseType "Platform" becomes 73, nothing else moves
        {"zUIMessageTarget", 8, 72, false},
        {"Textbox On", 0, 32, true},
        {"EventActionTextboxSetString", 0, 32, true},
        {"EventActionInvokeASFunc", 0, 32, true},
        {"Stop Sound by Name", 0, 32, true},
        {"AttackObjectiveAsset", 8, 32, true},
        {"ObjectiveTargetList", 8, 32, true},
    };
    for (const auto& c : cases) {
        unsigned char bytes[40] = {};
        Shared::StoreBE<uint32_t>(bytes + 0, 32);
        Shared::StoreBE<uint32_t>(bytes + 8, c.at == 8 && c.relative ? 32 : xStrHash("Platform"));
        unsigned char* p = Place(bytes, sizeof bytes);
        Fixup f(p, sizeof bytes, "T", Fixup::Mode::Apply);
        ASSERT_TRUE(FixWmlType(f, static_cast<int>(WmlTypeID(c.key)), 0)) << c.key;
        const uint32_t base = Console::EngineAddressOf(p);
        for (uint32_t at : {0u, 8u}) {
            const uint32_t stored = Shared::LoadBE<uint32_t>(bytes + at);
            const uint32_t want = at == c.at ? (c.relative ? base + c.expected : c.expected + 1) : stored;
            EXPECT_EQ(Word(p, at), want) << c.key << " +" << at;
        }
    }
    // The type-hash search covers the whole table: the first and the last hash are found.
    unsigned char first[16] = {}, last[16] = {};
    Shared::StoreBE<uint32_t>(first + 8, Util::g_rttidHash.front().wmlTypeID);
    Shared::StoreBE<uint32_t>(last + 8, Util::g_rttidHash.back().wmlTypeID);
    for (auto* bytes : {first, last}) {
        unsigned char* p = Place(bytes, 16);
        Fixup f(p, 16, "T", Fixup::Mode::Apply);
        ASSERT_TRUE(xBaseAsset::Fix(f, 0));
        EXPECT_EQ(Word(p, 8), bytes == first ? Util::g_rttidHash.front().tid : Util::g_rttidHash.back().tid);
    }
}

} // namespace
