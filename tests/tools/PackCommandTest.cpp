/*
 * Builds pack and directory files from text descriptions with the tool, then checks them from two
 * sides: through the engine's loader and through the tool's own list command. The loader tests
 * share one order: write the description, build the pack, build or write the directory that maps a
 * domain name to it, Boot, then load and run frames until a status is reached. Other tests feed
 * faulty descriptions or patched pack bytes and look for the exit status and message, where 1
 * means refused input and 2 means wrong use. Files go under the fixture's root folder, which ties
 * the tool's output to the paths the loader resolves.
 */
#include "Engine/Core/x/xString.h"
#include "Source/Engine/AssetManager/Loader/DomainDirMgr.h"
#include "Source/Engine/AssetManager/LoaderTestSupport.h"
#include "SourceTree.h"
#include "tools/PackDescription.h"
#include "tools/ToolCommand.h"
#include "tools/ToolRun.h"
#include "tools/WholeFile.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Domains::Domain;
using namespace std::string_literals;

// Runs vyrn-tool in-process, its name first.
struct Tool : ToolRun {
    // The command has run by the time the constructor returns, so a temporary Tool can be asked
    // for its status in the same expression.
    explicit Tool(std::vector<std::string> args) : ToolRun(Named(std::move(args))) {}
    static std::vector<std::string> Named(std::vector<std::string> args) {
        args.insert(args.begin(), "vyrn-tool");
        return args;
    }
};

// Adds file paths and blob access to the loader fixture, so that a test can build a pack where the
// loader will look for it.
class PackCommandTest : public LoaderTest {
protected:
    /// A path in the disc folder, its folder made.
    std::string Path(const std::string& relative) const {
        // Making the parent folder here lets a test name "packs/level.PQ" as an output without
        // creating "packs" first.
        const std::filesystem::path p = std::filesystem::path(root_) / relative;
        std::filesystem::create_directories(p.parent_path());
        return p.string();
    }
    // Copies the blobSize bytes of a loaded blob so they can be compared as a whole. The handle is
    // dereferenced at once, so it must not be null.
    static std::vector<unsigned char> Bytes(const World::EntityHandleBase* h) {
        const auto* p = static_cast<const unsigned char*>(h->BlobData());
        return std::vector<unsigned char>(p, p + h->blobSize);
    }
};

// Sends the field instructions through build and load and compares the loaded bytes. The fields
// are big-endian and packed without gaps: the u16 after the one-byte u8 sits at offset 1, and
// padding appears only where align or pad asks for it.
TEST_F(PackCommandTest, ADescribedPackRoundTripsThroughTheLoader) {
    Write("raw.bin", "RAW");
    Write("level.txt", R"(# every kind of field
sector 1024
domain Level
parcel P lang 0
blob 0x10 RawBlob flags 0x01 subtype 3
  u8 1
  u16 0x0203
  u32 0x04050607
  u64 0x08090A0B0C0D0E0F
  s8 -1
  s16 -2
  s32 -3
  f32 1.5
  hash Enable
  type Texture
  align 8
  ptr text
  label text
  str "hi"
  bytes DEAD beef
  pad 2
blob 0x11 Texture
  havk 8
  ptr here
  label here
  file raw.bin
drop 100
blob 0x12 RawAsset flags 0
  u32 7
parcel PTEX lang 0x409 key 1 align 128
blob 0x13 Texture
parcel P lang 0x809
blob 0x14 Texture
)");
    Tool build({"pack", "build", Path("level.txt"), Path("packs/level.PQ")});
    ASSERT_EQ(build.status, 0) << build.stderrText;
    // The directory maps the domain to a path relative to the disc folder. It has to be there
    // before Boot, and the later Load uses the name in lower case.
    WriteDirectory({{"Level", "packs/level.PQ"}});
    Boot();
    // Loading with language 0x409 takes the parcels of language 0 and 0x409 and passes over the
    // one of 0x809. That leaves blobs 0x10 to 0x13, hence a count of 4, and no handle for 0x14.
    Domain* d = Load("level", 0x409);
    ASSERT_TRUE(RunUntilStatus("level", Domain::LOADED));
    EXPECT_EQ(d->GetAssetCount(), 4);
    // u8, u16, u32, u64, s8, s16, s32 and f32; the two hashes; align 8; the pointer; the rest.
    std::vector<unsigned char> want = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFD, 0x3F, 0xC0, 0, 0};
    // The fields up to the f32 take 26 bytes: 15 for the unsigned ones, 7 for the signed ones and
    // 4 for the float. The two 4-byte hashes bring that to 34.
    want.resize(34);
    Shared::StoreBE<uint32_t>(want.data() + 26, xStrHash("Enable"));
    // A type field holds the type's wmlType from the engine's table, not its index there.
    Shared::StoreBE<uint32_t>(want.data() + 30, Util::g_rttidDataTable[kTexture].wmlType);
    // align 8 pads offset 34 up to 40 with zeros, which is where the pointer goes.
    want.resize(40, 0);
    // The pointer at offset 40 holds 44, the offset of the label right behind it. Then come the
    // string with its terminating zero, the four hex bytes and the two bytes of pad.
    want.insert(want.end(), {0, 0, 0, 44, 'h', 'i', 0, 0xDE, 0xAD, 0xBE, 0xEF, 0, 0});
    World::EntityHandleBase* first = Handles().FindHandle(0x10);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Bytes(first), want);
    EXPECT_EQ(first->subType, 3);
    EXPECT_EQ(first->blobFlags, 1);
    // The pointer here holds 4 although the label lies much further from the blob's start. After a
    // havk instruction offsets count from the end of the block it writes, and the label is 4 bytes
    // past that. The contents of raw.bin follow unchanged.
    EXPECT_EQ(Bytes(Handles().FindHandle(0x11)),
              (std::vector<unsigned char>{'H', 'A', 'V', 'K', 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 'R', 'A', 'W'}));
    // The description sets flags 0 explicitly, as a blob without the option gets 0x01. The listing
    // test shows that default.
    EXPECT_EQ(Handles().FindHandle(0x12)->blobFlags, 0);
    EXPECT_EQ(Handles().FindHandle(0x13)->langID, 0x409);
    EXPECT_EQ(Handles().FindHandle(0x14), nullptr);
}

// Link records name their events: the id of each is the name's hash, or the id the game's data
// gives the event where the two differ.
TEST_F(PackCommandTest, EventsAreWrittenAsTheirIds) {
    // An event line takes several names and writes one 4-byte id for each in the order given, so
    // five names fill 20 bytes.
    Write("events.txt", "domain Events\nparcel P\nblob 0x20 RawBlob\n"
                        "  event \"Enable\" \"Bug Spawn by Osric\" \"count is\" \"Quib Summon\" \"EventActionTeleportPlayer\"\n");
    Tool build({"pack", "build", Path("events.txt"), Path("packs/events.PQ")});
    ASSERT_EQ(build.status, 0) << build.stderrText;
    WriteDirectory({{"Events", "packs/events.PQ"}});
    Boot();
    Load("events", 0);
    ASSERT_TRUE(RunUntilStatus("events", Domain::LOADED));
    const World::EntityHandleBase* h = Handles().FindHandle(0x20);
    ASSERT_NE(h, nullptr);
    std::vector<unsigned char> want(20);
    // The ids are written out as numbers instead of being computed with xStrHash, which would not
    // give the right value for a name whose id differs from its hash. Stored big-endian, the first
    // becomes 2C 9D 06 83.
    const uint32_t ids[] = {0x2C9D0683, 0x388176EA, 0xC7296509, 0x29B5A4C6, 0xA22F2B84};
    for (int i = 0; i < 5; ++i) Shared::StoreBE<uint32_t>(want.data() + 4 * i, ids[i]);
    EXPECT_EQ(Bytes(h), want);
}

// Pins the whole listing, so a change to the pack layout or to the wording shows up here. The
// names print in lower case whatever the description used, and a type given as a number prints as
// that number.
TEST_F(PackCommandTest, ListPrintsSectionsParcelsSlicesAndBlobs) {
    // The flags value 0x102 is listed as 0x02, since only its low byte is kept. The drop between
    // the blobs closes the first table and data slices, so the second blob gets a new pair.
    Write("small.txt", "domain Small\nparcel P\nblob 0x2A RawBlob subtype 2\n u32 1\ndrop 8\nblob 7 0x12345678 flags 0x102\n"
                       "parcel PTEX lang 0x9 key 1 shared disabled\nparcel P from Small\n");
    ASSERT_EQ(Tool({"pack", "build", Path("small.txt"), Path("small.PQ")}).status, 0);
    Tool list({"pack", "list", Path("small.PQ")});
    EXPECT_EQ(list.status, 0) << list.stderrText;
    // The first parcel's 168 bytes are the sum of its slices: 64 + 16 + 8 + 64 + 16. It starts at
    // sector 3 and fits in one sector of 2048, so the next parcel starts at sector 4. That one is
    // empty and takes no space, so the last parcel has sector 4 as well.
    EXPECT_EQ(list.stdoutText, "pack " + Path("small.PQ") + " sector 2048 master sector 1 bytes 102\n"
                               "domain small table sector 2 bytes 364\n"
                               "  parcel 'P   ' lang 0x0000 key 0 exclusive sector 3 bytes 168 align 64\n"
                               "    slice toc bytes 64\n"
                               "    slice data bytes 16\n"
                               "      blob 0x000000000000002A RawBlob bytes 4 subtype 2 flags 0x01\n"
                               "    slice dropped bytes 8\n"
                               "    slice toc bytes 64\n"
                               "    slice data bytes 16\n"
                               "      blob 0x0000000000000007 0x12345678 bytes 0 subtype 0 flags 0x02\n"
                               "  parcel 'PTEX' lang 0x0009 key 1 shared sector 4 bytes 0 align 64 disabled\n"
                               "  parcel 'P   ' lang 0x0000 key 0 from small sector 4 bytes 0 align 64\n");
    EXPECT_EQ(list.stderrText, "");
}

TEST_F(PackCommandTest, DescriptionFaultsNameTheirLine) {
    const struct {
        // A std::string and not a C string, because one case has a zero byte inside a line and
        // would otherwise be cut short there.
        std::string text;
        // Part of the expected message, compared as a substring, so the tool's prefix and the
        // folder before "desc.txt" need not be spelled out.
        const char* error;
    } cases[] = {
        {"parcel P\n", "desc.txt:1: parcel before any domain"},
        {"domain d\nblob 1 RawBlob\n", "desc.txt:2: blob before any parcel"},
        {"domain d\nparcel Q\n", "desc.txt:2: parcel takes a kind: P, PTEX or PFST"},
        {"domain d\nparcel P lang 0x10000\n", "desc.txt:2: bad parcel option 'lang'"},
        {"domain d\nparcel P align 100\n", "desc.txt:2: bad parcel option 'align'"},
        {"domain d\nparcel P\nblob 1 NoSuchType\n", "desc.txt:3: unknown type 'NoSuchType'"},
        {"domain d\nparcel P\nblob -1 RawBlob\n", "desc.txt:3: usage: blob UID TYPE"},
        {"domain d\nparcel P\nblob 1 RawBlob\n u8 256\n", "desc.txt:4: '256' is not a u8 value"},
        {"domain d\nparcel P\nblob 1 RawBlob\n s8 -129\n", "desc.txt:4: '-129' is not a s8 value"},
        {"domain d\nparcel P\nblob 1 RawBlob\n ptr nowhere\n", "desc.txt: no label 'nowhere' for the ptr of line 4"},
        {"domain d\nparcel P\nblob 1 RawBlob\n ptr x\nblob 2 RawBlob\n", "desc.txt:5: no label 'x' for the ptr of line 4"},
        {"domain d\nparcel P\nblob 1 RawBlob\n u8 1\n havk 4\n", "desc.txt:5: havk comes first in a blob"},
        {"domain d\nparcel P\nblob 1 RawBlob\n u8 1\n physics\n", "desc.txt:5: physics comes first in a blob"},
        {"domain d\nparcel P\nblob 1 RawBlob\n physics\n  sphere s 1\n", "desc.txt:4: the physics block has no `end`"},
        {"domain d\nparcel P\nblob 1 RawBlob\n physics\n  box b 1 1\n end\n", "desc.txt:5: usage: box NAME HX HY HZ [radius R]"},
        {"domain d\nparcel P\nblob 1 RawBlob\n physics\n  sphere s 0\n end\n",
         "desc.txt:6: the engine would refuse this physics data: shape 0 has a radius of 0"},
        {"u32 1\n", "desc.txt:1: 'u32' outside a blob"},
        {"sector 100\n", "desc.txt:1: sector takes a size that is a multiple of 32"},
        {"domain d\nparcel P\nblob 1 RawBlob\n str \"open\n", "desc.txt:4: unterminated string"},
        {"domain d\nparcel P\nblob 1 RawBlob\n bytes 0G\n", "desc.txt:4: '0G' is not hex"},
        {"domain d\nparcel P\nblob 1 RawBlob\n file missing.bin\n", "cannot read"},
        {"domain d\nparcel P\nblob 1 RawBlob\n frob 1\n", "desc.txt:4: unknown instruction 'frob'"},
        {"domain d\nparcel P\nblob 1 RawBlob\n event \"Bug Spawn by Nobody\"\n", "desc.txt:4: unknown event 'Bug Spawn by Nobody'"},
        {"domain d\nparcel P\nblob 1 RawBlob\n event \"Enable\" Disable\n", "desc.txt:4: event takes \"quoted\" event names"},
        {"domain d\nparcel P\nblob 1 RawBlob\n event\n", "desc.txt:4: event takes \"quoted\" event names"},
        // The loader's own refusals are the description's faults, each with its line.
        {"domain d\nparcel P\nblob 1 RawBlob\n hash na\0me\n"s, "desc.txt:4: not a text line"},
        {"domain d\nparcel P from e\nparcel P from D\n", "desc.txt:2: parcel from 'e': the description defines no such domain"},
        {"domain d\nparcel P\nblob 1 RawBlob\nblob 2 RawBlob\nblob 0x1 RawBlob\n", "desc.txt:5: blob 0x1 is already in this parcel"},
        {"domain d\nparcel P\nblob 1 RawBlob\ndrop 8\nblob 1 RawBlob\n", "desc.txt:5: blob 1 is already in this parcel"},
        {"", "desc.txt: the description defines no domain"},
        {"# nothing but a comment\n\n", "desc.txt: the description defines no domain"},
        // A disc file's offsets are 32-bit: what cannot fit one is refused before it is built.
        {"domain d\nparcel P\ndrop 1100000000\ndrop 1100000000\n", "desc.txt:4: the pack would be larger than a disc file can be (2147483616 bytes)"},
    };
    for (const auto& c : cases) {
        Write("desc.txt", c.text);
        Tool run({"pack", "build", Path("desc.txt"), Path("out.PQ")});
        EXPECT_EQ(run.status, 1) << c.text;
        // The description is printed with a failure, since the cases share this line and could not
        // be told apart otherwise.
        EXPECT_NE(run.stderrText.find(c.error), std::string::npos) << c.text << "\n" << run.stderrText;
    }
}

// Starts from a good pack and spoils one field, so the refusal can only come from that field. The
// rest covers a file that does not exist and wrong uses.
TEST_F(PackCommandTest, ListRefusesWhatTheLoaderRefuses) {
    Write("d.txt", "domain d\nparcel P\nblob 1 RawBlob\n");
    ASSERT_EQ(Tool({"pack", "build", Path("d.txt"), Path("d.PQ")}).status, 0);
    std::vector<unsigned char> bytes;
    ASSERT_EQ(ReadWholeFile(Path("d.PQ"), bytes), FileRead::Ok);
    // The default sector size 2048 is 0x0800 and is stored big-endian. Its one nonzero byte is at
    // 0x42, so clearing that byte makes the whole field 0.
    bytes[0x42] = 0; // sector size 0
    // The string is built from a range and so keeps the zero bytes that a pack is full of.
    Write("bad.PQ", std::string(bytes.begin(), bytes.end()));
    Tool bad({"pack", "list", Path("bad.PQ")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.stderrText.find("sector size 0 is not a multiple of 32"), std::string::npos) << bad.stderrText;
    Tool missing({"pack", "list", Path("none.PQ")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.stderrText.find("cannot read"), std::string::npos);
    // No verb, no file, an unknown verb, and a verb that dir does not have. The last shows that a
    // wrong dir use prints the pack usage too.
    for (std::vector<std::string> use : {std::vector<std::string>{"pack"}, {"pack", "list"}, {"pack", "make", "a", "b"}, {"dir", "list", "x"}}) {
        Tool run(use);
        EXPECT_EQ(run.status, 2) << use.size();
        EXPECT_NE(run.stderrText.find("pack build DESC OUT.PQ | list FILE"), std::string::npos);
    }
}

// Patches the size in a blob's table row without touching its data, to find the boundary at which
// list starts to report a fault.
TEST_F(PackCommandTest, ListFlagsABlobWhoseSizeTheLoaderRefuses) {
    Write("d.txt", "domain d\nparcel P\nblob 1 RawBlob\n u32 1\n");
    ASSERT_EQ(Tool({"pack", "build", Path("d.txt"), Path("d.PQ")}).status, 0);
    std::vector<unsigned char> bytes;
    ASSERT_EQ(ReadWholeFile(Path("d.PQ"), bytes), FileRead::Ok);
    // The parcel starts at sector 3 of 2048 bytes with its table of contents: a 32-byte header, then
    // the blob's row, whose size is its third word. The blob's element holds 16 bytes.
    const size_t sizeWord = 3 * 2048 + 32 + 8;
    const struct {
        uint32_t size;
        // A null fault marks the size that is accepted. 16 fills the element exactly, 17 is one
        // byte too many, and 0xFFFFFFFF is read as a signed number and reported as -1.
        const char* fault;
    } cases[] = {{16, nullptr}, {17, "blob 0x0000000000000001 of 17 bytes does not fit its element of 16"},
                 {0xFFFFFFFF, "blob 0x0000000000000001 of -1 bytes does not fit its element of 16"}};
    for (const auto& c : cases) {
        // Stores the size with its high byte first: 17 becomes 00 00 00 11. Each case overwrites
        // the same four bytes, so the buffer needs no reset in between.
        for (int i = 0; i < 4; ++i) bytes[sizeWord + i] = static_cast<unsigned char>(c.size >> (24 - 8 * i));
        Write("sized.PQ", std::string(bytes.begin(), bytes.end()));
        Tool list({"pack", "list", Path("sized.PQ")});
        EXPECT_EQ(list.status, c.fault ? 1 : 0) << c.size;
        if (c.fault) {
            EXPECT_NE(list.stderrText.find(c.fault), std::string::npos) << list.stderrText;
        }
    }
}

// On Linux a folder can be opened like a file and fails only when it is read, so the commands have
// to report the failed read instead of taking the input as empty.
TEST_F(PackCommandTest, AFolderIsNoInput) {
    // Path makes only the parent of what it names, so the folder itself is created here.
    std::filesystem::create_directories(Path("folder"));
    for (std::vector<std::string> use : {std::vector<std::string>{"pack", "list", Path("folder")}, {"pack", "build", Path("folder"), Path("o.PQ")},
                                         {"dir", "build", Path("folder"), Path("o.dir")}}) {
        Tool run(use);
        EXPECT_EQ(run.status, 1) << use[0];
        EXPECT_NE(run.stderrText.find("cannot read '" + Path("folder") + "'"), std::string::npos) << run.stderrText;
    }
}

// Builds a directory file and looks it up through the engine's own directory manager. The text
// mixes spaces and a tab as separators and has a blank line, a comment line and a trailing
// comment.
TEST_F(PackCommandTest, ADescribedDirectoryIsReadByTheBootStrap) {
    Write("dir.txt", "# the domains\nLevel01   packs/level01.PQ\n\nMenu\tpacks/menu.PQ  # trailing\n");
    // The output goes to the name the engine reads at start, so the build has to come before Boot.
    Tool build({"dir", "build", Path("dir.txt"), Path("domainUID.dir")});
    ASSERT_EQ(build.status, 0) << build.stderrText;
    Boot();
    EXPECT_STREQ(Loader::DomainDirectoryManager()->PackFilePath("level01"), "packs/level01.PQ");
    // Lookup ignores case: the description says "Menu" and the query "MENU".
    EXPECT_STREQ(Loader::DomainDirectoryManager()->PackFilePath("MENU"), "packs/menu.PQ");
    Write("bad.txt", "Level01 packs/a.PQ\nMenu\n");
    Tool bad({"dir", "build", Path("bad.txt"), Path("out.dir")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.stderrText.find("bad.txt:2: a line holds a domain name and a pack path"), std::string::npos) << bad.stderrText;
}

// Takes the demo from the source tree through the whole way: build its directory and pack, boot,
// let the coordinator load the first domain, and check that it is active with its entities made.
TEST_F(PackCommandTest, TheDemoLoadsItsFirstDomainAtStartAndStaysActive) {
    const std::string demo = std::string(SourceTreeDir()) + "/demo";
    // The boot settings, the directory and the pack have to be in the disc folder before Boot
    // reads them.
    std::filesystem::copy_file(demo + "/boot.ini", Path("boot.ini"));
    ASSERT_EQ(Tool({"dir", "build", demo + "/domains.txt", Path("domainUID.dir")}).status, 0);
    Tool build({"pack", "build", demo + "/demo.pack.txt", Path("packs/demo.PQ")});
    ASSERT_EQ(build.status, 0) << build.stderrText;
    // The demo's entities as the game makes them: the engine's own create callbacks.
    for (const Util::RTTID_Create& row : Util::g_rttidCreateTable) Util::g_rttidDataTable[row.tid].createCB = row.createCB;
    Boot();
    // The coordinator's first update queues the start domain, so one load set must exist
    // afterwards.
    Overseer::coordinatorModule->FirstUpdate(0);
    ASSERT_EQ(Overseer::GetCoordinator()->loadSetList.size, 1);
    // A reference into the pool and not a copy, so the wait below sees the status change as frames
    // run.
    Overseer::LoadSet& set = Util::PoolList<Overseer::LoadSet>::Value(Overseer::GetCoordinator()->loadSetList.First());
    ASSERT_TRUE(RunUntil([&] { return set.status == Overseer::LSTAT_STANDBY; }));
    // Further frames after standby show that the domain remains active and is not unloaded again.
    for (int i = 0; i < 10; ++i) Frame();
    Domain* first = Mgr()->FindDomain("FirstDomain");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->domStatus, Domain::ACTIVE);
    EXPECT_EQ(first->GetAssetCount(), 10);
    // Raw data, the texture and its image, the shader, effect and material, the light kit and the
    // scene's light-kit set: each activated blob has its entity; the unflagged raw blob has none.
    for (uint64_t low : {0x02, 0x10, 0x11, 0x20, 0x21, 0x22, 0x23, 0x24}) {
        // The demo's ids have 1 in their upper 32 bits; the loop supplies the lower half, so 0x02
        // stands for 0x0000000100000002.
        const World::EntityHandleBase* h = World::GetEntityManager()->FindHandle(0x0000000100000000ull | low);
        ASSERT_NE(h, nullptr) << low;
        EXPECT_NE(h->entity, nullptr) << low;
    }
    EXPECT_EQ(World::GetEntityManager()->FindHandle(0x0000000100000003ull)->entity, nullptr);
}

} // namespace
