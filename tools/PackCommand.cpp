// `pack build DESC OUT.PQ` writes a pack file from its description; `pack list FILE` prints a pack's
// sections, parcels, slices and blobs, checked as the engine's loader checks them.
#include "Platform/Console/DVD/DVD.h"
#include "Source/Engine/AssetManager/Loader/PackFormat.h"
#include "Source/Engine/Util/RTTID.h"
#include "tools/PackDescription.h"
#include "tools/ToolCommand.h"
#include "tools/WholeFile.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Loader;

// The part before the last '/', which the pack parser gets along with the description: "a/b/c.txt"
// gives "a/b", and a bare "c.txt" gives ".".
std::string Folder(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Reports its own failure, so callers only turn the result into a status.
bool WriteFile(const char* path, const std::vector<unsigned char>& bytes, std::FILE* err) {
    if (!WriteWholeFile(path, bytes)) {
        std::fprintf(err, "vyrn-tool: cannot write '%s'\n", path);
        return false;
    }
    return true;
}

// Descriptions larger than this are not ones a person or a script writes: large data comes from
// the files a description names.
constexpr size_t kMaxPackDescriptionBytes = 128u << 20;

// Reads a description; false (after a message) when it cannot be read or is too large to be one.
bool ReadDescription(const char* path, std::vector<unsigned char>& bytes, std::FILE* err) {
    const FileRead read = ReadWholeFile(path, bytes, kMaxPackDescriptionBytes);
    if (read == FileRead::Unreadable) {
        std::fprintf(err, "vyrn-tool: cannot read '%s'\n", path);
        return false;
    }
    if (read == FileRead::TooLarge) {
        std::fprintf(err, "vyrn-tool: '%s' is larger than a description can be (%zu bytes)\n", path, kMaxPackDescriptionBytes);
        return false;
    }
    return true;
}

// Reads a pack to list; false (after a message) when it cannot be read, could not be a disc file or
// starts with no pack's header (which an input without a size is not read past).
bool ReadPack(const char* path, std::vector<unsigned char>& bytes, std::FILE* err) {
    // The header check below fills this through its captured reference, so it must outlive the
    // read; its text is used only when the read was refused.
    PackFault fault;
    // Looks at the sector size alone, once the header's bytes are in. The other header fields wait
    // for ReadPackHeader in Lister::Run, which also knows the file's size.
    const HeadCheck header{sizeof(PackHeader), [&fault](const unsigned char* head) {
                               return CheckSectorSize(reinterpret_cast<const PackHeader*>(head)->sectorSize.Get(), fault);
                           }};
    const FileRead read = ReadWholeFile(path, bytes, DVD_FILE_MAX, &header);
    if (read == FileRead::Unreadable) {
        std::fprintf(err, "vyrn-tool: cannot read '%s'\n", path);
        return false;
    }
    if (read == FileRead::TooLarge) {
        std::fprintf(err, "vyrn-tool: '%s' is larger than a disc file can be (%lld bytes)\n", path, static_cast<long long>(DVD_FILE_MAX));
        return false;
    }
    if (read == FileRead::Refused) {
        std::fprintf(err, "vyrn-tool: %s: %s\n", path, fault.text);
        return false;
    }
    return true;
}

int Build(const char* desc, const char* out, std::FILE* err) {
    std::vector<unsigned char> text;
    if (!ReadDescription(desc, text, err)) return 1;
    PackTool::Pack pack;
    std::string error;
    if (!PackTool::ParsePackDescription(std::string(text.begin(), text.end()), Folder(desc), desc, pack, error)) {
        std::fprintf(err, "vyrn-tool: %s\n", error.c_str());
        return 1;
    }
    const std::vector<unsigned char> file = PackTool::WritePack(pack);
    // The size is known only once the pack is laid out in memory. Testing it before WriteFile
    // leaves an existing output file as it was when the pack is too large.
    if (file.size() > DVD_FILE_MAX) {
        std::fprintf(err, "vyrn-tool: %s: the pack would be %zu bytes, larger than a disc file can be (%lld bytes)\n", out, file.size(),
                     static_cast<long long>(DVD_FILE_MAX));
        return 1;
    }
    return WriteFile(out, file, err) ? 0 : 1;
}

// The result is either a name from the type table or the caller's buffer, so it must not be used
// after that buffer is gone. Eleven characters hold "0x", eight digits and the closing zero. Index
// 0 is taken as a type without a name.
const char* TypeName(uint32_t wmlTypeID, char (&hex)[11]) {
    const uint32_t tid = Util::RTTID_TypeIndex(wmlTypeID);
    if (tid != 0) return Util::g_rttidDataTable[tid].tidName;
    std::snprintf(hex, sizeof hex, "0x%08X", wmlTypeID);
    return hex;
}

// An unknown type is not a fault: it is listed as "undefined" and the parcel is still checked.
const char* ParcelTypeName(uint8_t t) {
    switch (t) {
    case PARCEL_TYPE_EXCLUSIVE: return "exclusive";
    case PARCEL_TYPE_SHARED: return "shared";
    case PARCEL_TYPE_FROMDOMAIN: return "from";
    default: return "undefined";
    }
}

// Lists a pack held in memory; false with the fault when the bytes do not hold.
class Lister {
public:
    Lister(const std::vector<unsigned char>& file, std::FILE* out) : file_(file), out_(out) {}

    // Goes from the header to the master table and then through each domain, printing as it
    // checks. A fault part of the way through therefore leaves the lines before it on the output,
    // and the last of them shows how far the pack held.
    bool Run(const char* path, PackFault& fault) {
        const int64_t size = static_cast<int64_t>(file_.size());
        // Must come before the cast below, so that header fields are read only from bytes the file
        // has.
        if (size < kPackHeaderBytes) return fault.Set("%lld bytes are shorter than its header", static_cast<long long>(size));
        int32_t sector, start, bytes;
        if (!ReadPackHeader(*reinterpret_cast<const PackHeader*>(file_.data()), size, sector, start, bytes, fault)) return false;
        // Domain and Parcel turn sector numbers into byte offsets with this, so it is set before
        // either runs.
        sector_ = sector;
        std::fprintf(out_, "pack %s sector %d master sector %d bytes %d\n", path, sector, start, bytes);
        // Widened before multiplying: sector 2,000,000 of 2048 bytes starts at 4,096,000,000,
        // which a 32-bit int cannot hold.
        const unsigned char* master = Table(int64_t(start) * sector, bytes, "master table", fault);
        if (!master) return false;
        const auto* mt = reinterpret_cast<const SectionTable*>(master);
        for (int i = 0; i < mt->Count(); ++i) {
            const TableEntry& e = mt->Entry(i);
            // Entries of other section types are passed over without a fault.
            if (e.sectionType.Get() != kSectionSECT) continue;
            if (!Domain(master, e, fault)) return false;
        }
        return true;
    }

private:
    // Whether [start, start + bytes) lies inside the file.
    bool Inside(int64_t start, int64_t bytes) const { return start >= 0 && bytes >= 0 && start + bytes <= static_cast<int64_t>(file_.size()); }

    // A checked table of the file, or null.
    const unsigned char* Table(int64_t start, int64_t bytes, const char* what, PackFault& fault) {
        // The range is tested before the pointer is formed, as the table check reads the bytes it
        // is given.
        if (!Inside(start, bytes)) {
            return fault.Set("%s of %lld bytes at %lld lies past the file's end", what, static_cast<long long>(bytes), static_cast<long long>(start)), nullptr;
        }
        // A second fault keeps the inner message apart, so it can be put after the table's name
        // without formatting a buffer into itself.
        PackFault inner;
        if (!SectionTable::Check(file_.data() + start, static_cast<int>(bytes), inner)) return fault.Set("%s: %s", what, inner.text), nullptr;
        return file_.data() + start;
    }

    // Offsets count from the start of the table the entry belongs to, and -1 stands for no name.
    // The result points into the file's bytes and is not a copy.
    static const char* Name(const unsigned char* table, int32_t at) { return at == -1 ? "" : reinterpret_cast<const char*>(table + at); }

    // The domain's line is printed before its table is checked, so a broken one can still be told
    // by name. A disabled domain is marked as such but checked like the others.
    bool Domain(const unsigned char* master, const TableEntry& sect, PackFault& fault) {
        const int64_t start = int64_t(sect.startSector.Get()) * sector_;
        const char* name = Name(master, sect.namePtr.Get());
        std::fprintf(out_, "domain %s table sector %d bytes %d%s\n", name, sect.startSector.Get(), sect.sizeOnDisk.Get(), sect.Disabled() ? " disabled" : "");
        const unsigned char* table = Table(start, sect.sizeOnDisk.Get(), name, fault);
        if (!table) return false;
        const auto* t = reinterpret_cast<const SectionTable*>(table);
        for (int i = 0; i < t->Count(); ++i) {
            if (!Parcel(table, sect.sizeOnDisk.Get(), t->Entry(i), fault)) return false;
        }
        return true;
    }

    // Checks from the outside in: the parcel's range in the file, its meta records, its slice
    // list, then the table of contents of each data slice. Each step reads through offsets or
    // sizes that come from the one before, so the order must stay.
    bool Parcel(const unsigned char* table, int tableBytes, const TableEntry& e, PackFault& fault) {
        char kind[5];
        FourCCText(e.sectionType.Get(), kind);
        std::fprintf(out_, "  parcel '%s' lang 0x%04X key %d %s", kind, e.packLangID.Get(), e.userKey.Get(), ParcelTypeName(e.parcelType));
        if (e.parcelType == PARCEL_TYPE_FROMDOMAIN) {
            // The source's name is not one the loader reads: it is shown only as far as the table goes.
            const int32_t at = e.fromNamePtr.Get();
            // The length is capped by what is left of the table: a name at 90 in a table of 100
            // bytes prints at most 10 characters, even without a closing zero. An offset outside
            // the table prints "?".
            if (at >= 0 && at < tableBytes) std::fprintf(out_, " %.*s", static_cast<int>(strnlen(Name(table, at), static_cast<size_t>(tableBytes - at))), Name(table, at));
            else std::fprintf(out_, " ?");
        }
        std::fprintf(out_, " sector %d bytes %d align %d%s\n", e.startSector.Get(), e.sizeOnDisk.Get(), e.memoryAlignment.Get(), e.Disabled() ? " disabled" : "");
        const int64_t start = int64_t(e.startSector.Get()) * sector_;
        const int64_t bytes = e.sizeOnDisk.Get();
        if (!Inside(start, bytes)) return fault.Set("parcel '%s' lies past the file's end", kind);
        // -1 means no records and has to be caught before it is used as an offset.
        if (e.metaRecord.Get() == -1) return fault.Set("parcel '%s' has no meta records", kind);
        const unsigned char* meta = table + e.metaRecord.Get();
        // The records may reach only to the table's end, hence the limit of the bytes left after
        // their offset. A negative span means the fault is already set.
        const int span = MetaRecordSpan(meta, e.metaBlockCount.Get(), tableBytes - e.metaRecord.Get(), fault);
        if (span < 0) return false;
        const MetaRecordHeader* record = FindMetaRecord(meta, span, kMetaPSL);
        if (!record) return fault.Set("parcel '%s' has no \"PSL\" meta record", kind);
        const MetaParcelSlicesHeader* psl = CheckSliceList(record, bytes, fault);
        if (!psl) return false;
        // Tables of contents seen so far, with their sizes. The first data slice takes the first
        // table, the second takes the second, and so on: toc, toc, data, data pairs 1 with 1 and 2
        // with 2. A table must come before its data.
        std::vector<std::pair<const unsigned char*, int>> tocs;
        size_t data = 0;
        const unsigned char* at = file_.data() + start;
        for (int i = 0; i < psl->sliceCount.Get(); ++i) {
            const int32_t type = Slices(psl)[i].sliceType.Get();
            const int32_t size = Slices(psl)[i].sliceSize.Get();
            // Empty slices take no room in the file and no part in the pairing.
            if (size < 1) continue;
            std::fprintf(out_, "    slice %s bytes %d\n", type == kSliceTOC ? "toc" : type == kSliceData ? "data" : "dropped", size);
            if (type == kSliceTOC) {
                tocs.push_back({at, size});
            } else if (type == kSliceData) {
                if (data >= tocs.size()) return fault.Set("parcel '%s': data slice %zu has no table of contents", kind, data);
                const auto [toc, tocBytes] = tocs[data++];
                // The element count and rows below are read only after this check has accepted the
                // table against the data slice's size.
                if (!CheckTOC(toc, tocBytes, size, fault)) return false;
                const int count = reinterpret_cast<const TOCHeader*>(toc)->elementCount.Get();
                for (int k = 0; k < count; ++k) {
                    const TOCEntry& row = TOCRows(toc)[k];
                    char hex[11];
                    // The row is printed before its size is tested, so a blob that fails is the
                    // last one listed. Masking shows a negative subtype or flags value as its low
                    // byte, -1 as 255.
                    std::fprintf(out_, "      blob 0x%016llX %s bytes %d subtype %d flags 0x%02X\n", static_cast<unsigned long long>(row.uidSelf.Get()),
                                 TypeName(row.wmlTypeID.Get(), hex), row.blobSize.Get(), row.subType.Get() & 0xFF, row.blobFlags.Get() & 0xFF);
                    // The loader refuses a blob whose size its element cannot hold.
                    const int32_t held = row.elementSize.Get() > 0 ? row.elementSize.Get() : 0;
                    // A negative element size counts as 0, so only an empty blob fits it. A blob
                    // of 40 bytes in an element of 32 is refused.
                    if (row.blobSize.Get() < 0 || row.blobSize.Get() > held) {
                        return fault.Set("parcel '%s': blob 0x%016llX of %d bytes does not fit its element of %d", kind,
                                         static_cast<unsigned long long>(row.uidSelf.Get()), row.blobSize.Get(), held);
                    }
                }
            }
            // Dropped slices move the position too, since they still take up room: after slices of
            // 100 and 300 bytes the next starts at 400.
            at += size;
        }
        return true;
    }

    // Held by reference, so the vector must outlive the Lister.
    const std::vector<unsigned char>& file_;
    std::FILE* out_;
    int64_t sector_ = 0;
};

int List(const char* path, std::FILE* out, std::FILE* err) {
    std::vector<unsigned char> file;
    if (!ReadPack(path, file, err)) return 1;
    // TypeName looks names up in this table, so it is set up before the listing starts.
    Util::RTTID_TableInit();
    PackFault fault;
    if (!Lister(file, out).Run(path, fault)) {
        std::fprintf(err, "vyrn-tool: %s: %s\n", path, fault.text);
        return 1;
    }
    return 0;
}

} // namespace

// Each sub-command has its own argument count, tested before its name is compared. Anything else
// gives the usage status, and no file is opened.
int RunPackCommand(int argc, char** argv, std::FILE* out, std::FILE* err) {
    if (argc == 3 && std::strcmp(argv[0], "build") == 0) return Build(argv[1], argv[2], err);
    if (argc == 2 && std::strcmp(argv[0], "list") == 0) return List(argv[1], out, err);
    return kToolUsageStatus;
}

// The output stream has no name because a successful build prints nothing.
int RunDirCommand(int argc, char** argv, std::FILE*, std::FILE* err) {
    if (argc != 3 || std::strcmp(argv[0], "build") != 0) return kToolUsageStatus;
    std::vector<unsigned char> text;
    if (!ReadDescription(argv[1], text, err)) return 1;
    std::vector<PackTool::DirectoryEntry> entries;
    std::string error;
    if (!PackTool::ParseDirectoryDescription(std::string(text.begin(), text.end()), argv[1], entries, error)) {
        std::fprintf(err, "vyrn-tool: %s\n", error.c_str());
        return 1;
    }
    // Reached only when the whole description has parsed, so a faulty one leaves the output file
    // alone.
    return WriteFile(argv[2], PackTool::WriteDomainDirectory(entries), err) ? 0 : 1;
}
