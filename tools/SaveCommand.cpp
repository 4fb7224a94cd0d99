// `save check FILE`, `save dump FILE` and `save build DESC OUT`: a slot file read through the
// engine's own checks and the serializer's layout, or written from a description.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xSerial.h"
#include "Engine/Game/zCameraFly.h"
#include "Engine/Game/zCinematic.h"
#include "Engine/Game/zMain.h"
#include "Source/Engine/TRC/SaveFile.h"
#include "tools/SaveDescription.h"
#include "tools/ToolCommand.h"
#include "tools/WholeFile.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Larger files are not slot files, nor descriptions of one; reading stops there.
constexpr size_t kReadLimit = 1 << 24;

void PrintId(std::FILE* out, uint32_t id) {
    const char chars[4] = {char(id >> 24), char(id >> 16), char(id >> 8), char(id)};
    bool printable = true;
    for (char c : chars) printable = printable && c >= 0x20 && c <= 0x7E;
    if (printable) std::fprintf(out, "'%.4s'", chars);
    else std::fprintf(out, "0x%08X", id);
}

// Reads and checks a slot file; false (after a message) when it is not one.
bool Check(const char* path, std::vector<unsigned char>& bytes, TRC::SaveFileCheck& check, std::FILE* err) {
    const FileRead read = ReadWholeFile(path, bytes, kReadLimit);
    if (read == FileRead::Unreadable) {
        std::fprintf(err, "vyrn-tool: cannot open '%s'\n", path);
        return false;
    }
    check = TRC::CheckSaveFile(bytes.data(), bytes.size());
    if (read == FileRead::TooLarge || check.status == TRC::SaveFileStatus::WrongSize) {
        std::fprintf(err, "vyrn-tool: '%s' is %s%zu bytes; a slot file has %d\n", path, read == FileRead::TooLarge ? "more than " : "",
                     read == FileRead::TooLarge ? kReadLimit : bytes.size(), TRC::kSaveFileSize);
        return false;
    }
    return true;
}

int RunCheck(const char* path, std::FILE* out, std::FILE* err) {
    std::vector<unsigned char> bytes;
    TRC::SaveFileCheck check;
    if (!Check(path, bytes, check, err)) return 1;
    const TRC::SaveDataHeader& h = check.header;
    std::fprintf(out, "size %zu\nversion %u\nempty %u\nsceneIdx %u\npercentComplete %u\ndata %02X %02X %02X %02X\n", bytes.size(),
                 h.version, h.empty, h.sceneIdx, h.percentComplete, h.data[0], h.data[1], h.data[2], h.data[3]);
    std::fprintf(out, "saveDataCRC 0x%08X\npayloadCRC 0x%08X\n", h.saveDataCRC.Get(), check.dataCRC);
    // A slot without a save carries the empty header, whose checksum is 0 whatever the data holds.
    if (h.empty == 1 && h.saveDataCRC.Get() == TRC::EmptySaveDataHeader().saveDataCRC.Get()) {
        std::fprintf(out, "empty\n");
        return 0;
    }
    if (check.status == TRC::SaveFileStatus::CRCMismatch) {
        std::fprintf(err, "vyrn-tool: '%s': the payload's checksum is not the header's\n", path);
        return 1;
    }
    std::fprintf(out, "ok\n");
    return 0;
}

std::FILE* gDumpOut = nullptr;

// One table of ids at the cursor, entry by entry (0 is empty), on a line of its own after its name.
void DumpIdTable(xSerial* cursor, const char* name, int entries) {
    unsigned long long ids[kCineSkipEntries] = {};
    cursor->Read(ids, entries);
    std::fprintf(gDumpOut, "  %s", name);
    for (int i = 0; i < entries; ++i) {
        if (ids[i]) std::fprintf(gDumpOut, " 0x%llX", ids[i]);
        else std::fputs(" 0", gDumpOut);
    }
    std::fprintf(gDumpOut, "\n");
}

// The global client begins with the table of seen cinematics, then that of played fly-throughs.
void DumpSeenTables(xSerial* cursor) {
    static_assert(kCamFlySkipEntries <= kCineSkipEntries);
    DumpIdTable(cursor, "cinematics", kCineSkipEntries);
    DumpIdTable(cursor, "flythroughs", kCamFlySkipEntries);
}

int DumpClient(uint32_t id, xSerial* cursor) {
    const st_SERIAL_CLIENTINFO* c = cursor->ctxtdata;
    const auto* area = reinterpret_cast<const unsigned char*>(c->membuf);
    int used = c->actsize;
    while (used > 0 && area[used - 1] == 0) --used;
    PrintId(gDumpOut, id);
    std::fprintf(gDumpOut, " offset %d size %d used %d\n", c->trueoff, c->actsize, used);
    for (int line = 0; line < used; line += 16) {
        std::fprintf(gDumpOut, "  %04X ", line);
        for (int i = line; i < line + 16 && i < used; ++i) std::fprintf(gDumpOut, " %02X", area[i]);
        std::fprintf(gDumpOut, "\n");
    }
    if (id == xSerialMakeId("GLBL")) DumpSeenTables(cursor);
    return 1;
}

// Starts the serializer over the game's size table; false (after a message, and shut down again)
// when its buffer is not a slot file's payload.
bool StartSerializer(std::FILE* err) {
    if (g_serinit == 0) xMemInitAllocList();
    xSerialStartup(80, g_xser_sizeinfo);
    if (g_xserdata.buf_bytcnt == TRC::kSavePayloadSize) return true;
    std::fprintf(err, "vyrn-tool: the serializer's buffer is not the payload of a slot file\n");
    xSerialShutdown();
    return false;
}

int RunDump(const char* path, std::FILE* out, std::FILE* err) {
    std::vector<unsigned char> bytes;
    TRC::SaveFileCheck check;
    if (!Check(path, bytes, check, err)) return 1;
    if (!StartSerializer(err)) return 1;
    std::memcpy(static_cast<void*>(g_xserdata.bitbuf), bytes.data() + TRC::kSaveHeaderSize, TRC::kSavePayloadSize);
    gDumpOut = out;
    xSerialTraverse(DumpClient);
    xSerialShutdown();
    if (check.status == TRC::SaveFileStatus::CRCMismatch) {
        std::fprintf(err, "vyrn-tool: '%s': the payload's checksum is not the header's\n", path);
        return 1;
    }
    return 0;
}

int RunBuild(const char* descPath, const char* outPath, std::FILE* out, std::FILE* err) {
    std::vector<unsigned char> text;
    const FileRead read = ReadWholeFile(descPath, text, kReadLimit);
    if (read == FileRead::TooLarge) {
        std::fprintf(err, "vyrn-tool: '%s' is larger than a description can be (%zu bytes)\n", descPath, kReadLimit);
        return 1;
    }
    if (read != FileRead::Ok) {
        std::fprintf(err, "vyrn-tool: cannot read '%s'\n", descPath);
        return 1;
    }
    if (!StartSerializer(err)) return 1;
    std::vector<unsigned char> image;
    std::string error;
    const bool built = SaveTool::BuildSaveFile(std::string(text.begin(), text.end()), descPath, image, error);
    xSerialShutdown();
    if (!built) {
        std::fprintf(err, "vyrn-tool: %s\n", error.c_str());
        return 1;
    }
    if (!WriteWholeFile(outPath, image)) {
        std::fprintf(err, "vyrn-tool: cannot write '%s'\n", outPath);
        return 1;
    }
    std::fprintf(out, "%s: %zu bytes, payload CRC 0x%08X\n", outPath, image.size(), TRC::SavePayloadCRC(image.data(), TRC::kSavePayloadSize));
    return 0;
}

} // namespace

int RunSaveCommand(int argc, char** argv, std::FILE* out, std::FILE* err) {
    if (argc == 3 && std::strcmp(argv[0], "build") == 0) return RunBuild(argv[1], argv[2], out, err);
    if (argc != 2) return kToolUsageStatus;
    if (std::strcmp(argv[0], "check") == 0) return RunCheck(argv[1], out, err);
    if (std::strcmp(argv[0], "dump") == 0) return RunDump(argv[1], out, err);
    return kToolUsageStatus;
}
