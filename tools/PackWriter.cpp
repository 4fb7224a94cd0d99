/*
 * Builds the bytes of a pack file from a description of its domains, parcels and blobs, and those
 * of a domain directory from names and paths. WritePack goes in passes: it builds each parcel's
 * slices and each table's strings and slice records, then gives everything a place on a sector
 * boundary, and last fills the entries and copies it all into one buffer. That order is needed
 * because entries hold places, and places depend on final sizes. Strings and slice records are
 * found by offsets within their own table, while tables and parcels are found by sector number
 * within the file.
 */
#include "tools/PackWriter.h"

#include "Source/Engine/AssetManager/Loader/DomainDirMgr.h"
#include "Source/Engine/AssetManager/Loader/PackFormat.h"
#include "Source/Engine/AssetManager/NameHash.h"

#include <cstring>

namespace PackTool {

namespace {

using namespace Loader;

// Meant for v of zero or more and a positive step. A value already on a multiple stays put: with a
// step of 2048, 2048 gives 2048 and 2049 gives 4096.
int64_t RoundUp(int64_t v, int64_t to) { return (v + to - 1) / to * to; }

// Changes the ASCII letters A to Z only, so the result does not depend on the locale and other
// bytes pass through untouched.
std::string Lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return out;
}

// Bytes an element of a blob occupies in its data slice.
int32_t ElementSize(size_t blobBytes) { return static_cast<int32_t>(RoundUp(static_cast<int64_t>(blobBytes), 16)); }

// The buffer must already hold sizeof(T) bytes at `at`, as nothing grows here. Callers spell out T
// so that the width written follows the field and not the type of the argument.
template <typename T>
void Put(std::vector<unsigned char>& out, size_t at, T value) {
    Shared::StoreBE<T>(out.data() + at, value);
}

// A table image under construction: header and entries first, then strings and meta records.
struct TableImage {
    // The vector starts zeroed and exactly as long as the header and its entries, so whatever is
    // appended later lands behind the last entry and fields not written stay 0.
    explicit TableImage(int entries) : bytes(sizeof(SectionTableHeader) + sizeof(TableEntry) * static_cast<size_t>(entries)) {
        Put<int32_t>(bytes, 4, entries);
        Put<int32_t>(bytes, 0x0C, -1);
        Put<int32_t>(bytes, 0x14, -1);
    }
    size_t Entry(int i) const { return sizeof(SectionTableHeader) + sizeof(TableEntry) * static_cast<size_t>(i); }
    // Gives the string's offset from the start of the table. Appending may move the bytes in
    // memory, so callers keep offsets rather than pointers. Equal strings are stored again each
    // time.
    int32_t AddString(const std::string& s) {
        const auto at = static_cast<int32_t>(bytes.size());
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
        return at;
    }
    // Pads with zeros to a multiple of 4 before taking the offset: after 70 bytes of table the
    // record starts at 72.
    int32_t AddAligned(const std::vector<unsigned char>& record) {
        bytes.resize(static_cast<size_t>(RoundUp(static_cast<int64_t>(bytes.size()), 4)));
        const auto at = static_cast<int32_t>(bytes.size());
        bytes.insert(bytes.end(), record.begin(), record.end());
        return at;
    }
    std::vector<unsigned char> bytes;
};

// One entry with the fields every entry shares.
void FillEntry(TableImage& t, int i, uint32_t kind, uint16_t lang, uint8_t parcelType, int32_t key, const std::string& name, int32_t namePtr,
               int64_t sector, int64_t size, int32_t align, bool disabled) {
    const size_t e = t.Entry(i);
    Put<uint32_t>(t.bytes, e + 0x00, kind);
    Put<uint16_t>(t.bytes, e + 0x04, lang);
    t.bytes[e + 0x06] = parcelType;
    Put<int32_t>(t.bytes, e + 0x08, key);
    // The hash is of the spelling passed in, so callers hand over the lower-cased name, the same
    // one the name offset leads to.
    Put<uint32_t>(t.bytes, e + 0x0C, AssetManager::PackNameHash(name.c_str()));
    Put<int32_t>(t.bytes, e + 0x10, namePtr);
    Put<int32_t>(t.bytes, e + 0x18, -1);
    // The place is a sector number while the sizes below are bytes: with 2048-byte sectors, data
    // at byte 6144 is stored as 3.
    Put<int32_t>(t.bytes, e + 0x1C, static_cast<int32_t>(sector));
    Put<int32_t>(t.bytes, e + 0x20, static_cast<int32_t>(size));
    Put<int32_t>(t.bytes, e + 0x24, static_cast<int32_t>(size));
    Put<int32_t>(t.bytes, e + 0x28, align);
    Put<uint32_t>(t.bytes, e + 0x2C, disabled ? kEntryDisabled : 0u);
    // These last fields are defaults for an entry without a slice record. WritePack overwrites
    // 0x34 and 0x38 for parcels and leaves them for the master table's entries.
    Put<int32_t>(t.bytes, e + 0x30, -1);
    Put<int32_t>(t.bytes, e + 0x34, 0);
    Put<int32_t>(t.bytes, e + 0x38, -1);
}

// A parcel's slices: their types and bytes in order.
struct ParcelImage {
    std::vector<int32_t> types;
    std::vector<std::vector<unsigned char>> slices;
    // Slices lie back to back with no gaps, so their plain sum is the room WritePack must reserve.
    int64_t Size() const {
        int64_t n = 0;
        for (const auto& s : slices) n += static_cast<int64_t>(s.size());
        return n;
    }
};

// A group becomes either one slice of zeros or a pair, its table of contents followed by its data.
// `at` runs along as the offset from the parcel's start, because the rows store element places
// counted from there.
ParcelImage BuildParcel(const Parcel& p) {
    ParcelImage img;
    int64_t at = 0;
    for (const Group& g : p.groups) {
        if (g.dropBytes < 0 && g.blobs.empty()) continue;
        // A drop size of 0 still yields a slice, an empty one. When a drop size is set, the
        // group's blobs are not looked at.
        if (g.dropBytes >= 0) {
            img.types.push_back(kSliceDropped);
            img.slices.emplace_back(static_cast<size_t>(g.dropBytes), 0);
            at += g.dropBytes;
            continue;
        }
        std::vector<unsigned char> toc(sizeof(TOCHeader) + sizeof(TOCEntry) * g.blobs.size());
        std::vector<unsigned char> data;
        Put<int32_t>(toc, 0, static_cast<int32_t>(g.blobs.size()));
        // The first element follows the table of contents directly, which is why that table's full
        // size must be known before its rows are filled.
        int64_t element = at + static_cast<int64_t>(toc.size());
        for (size_t i = 0; i < g.blobs.size(); ++i) {
            const Blob& b = g.blobs[i];
            const size_t row = sizeof(TOCHeader) + sizeof(TOCEntry) * i;
            const int32_t size = ElementSize(b.data.size());
            // A row holds both the padded and the true size: a blob of 20 bytes gets 32 here and
            // 20 at 0x08, and the next element starts 32 bytes further on.
            Put<int32_t>(toc, row + 0x00, size);
            Put<int32_t>(toc, row + 0x04, static_cast<int32_t>(element));
            Put<int32_t>(toc, row + 0x08, static_cast<int32_t>(b.data.size()));
            Put<int32_t>(toc, row + 0x0C, 16);
            Put<uint64_t>(toc, row + 0x10, b.uid);
            Put<uint32_t>(toc, row + 0x18, b.wmlTypeID);
            Put<int16_t>(toc, row + 0x1C, b.subType);
            Put<int16_t>(toc, row + 0x1E, b.flags);
            data.insert(data.end(), b.data.begin(), b.data.end());
            // Zeros fill the element up to its padded size, 12 of them after a 20-byte blob,
            // keeping `data` in step with `element`.
            data.resize(data.size() + static_cast<size_t>(size) - b.data.size());
            element += size;
        }
        // The loader skips empty slices: blobs of no bytes still need a data slice to be read.
        if (data.empty()) data.resize(16, 0);
        // Must come after the filler above, so that it is counted, and before the moves below,
        // which give the vectors away.
        at += static_cast<int64_t>(toc.size() + data.size());
        img.types.push_back(kSliceTOC);
        img.slices.push_back(std::move(toc));
        img.types.push_back(kSliceData);
        img.slices.push_back(std::move(data));
    }
    return img;
}

// Offsets in the record are running sums from the parcel's start: slices of 64 and 32 bytes get 0
// and 64. Types and slices are matched by index, so BuildParcel has to push to both lists
// together.
std::vector<unsigned char> SliceList(const ParcelImage& img) {
    std::vector<unsigned char> psl(sizeof(MetaParcelSlicesHeader) + sizeof(MetaParcelSlicesEntry) * img.slices.size());
    Put<uint32_t>(psl, 0, kMetaPSL);
    Put<int32_t>(psl, 4, static_cast<int32_t>(psl.size()));
    Put<int32_t>(psl, 8, static_cast<int32_t>(img.slices.size()));
    int64_t at = 0;
    for (size_t i = 0; i < img.slices.size(); ++i) {
        const size_t s = sizeof(MetaParcelSlicesHeader) + sizeof(MetaParcelSlicesEntry) * i;
        Put<int32_t>(psl, s + 0x0, img.types[i]);
        Put<int32_t>(psl, s + 0x4, static_cast<int32_t>(at));
        Put<int32_t>(psl, s + 0x8, static_cast<int32_t>(img.slices[i].size()));
        Put<int32_t>(psl, s + 0xC, 16);
        at += static_cast<int64_t>(img.slices[i].size());
    }
    return psl;
}

} // namespace

// The sector size must be above zero, since places are rounded to it and divided by it.
std::vector<unsigned char> WritePack(const Pack& pack, PackLayout* layout) {
    const int64_t sector = pack.sectorSize;
    PackLayout where;
    // Sizes first: every table's bytes are known before any section is placed.
    struct DomainPlan {
        std::string name;
        std::vector<ParcelImage> parcels;
        // Only a placeholder, as TableImage needs an entry count; it is replaced once the domain's
        // number of parcels is known.
        TableImage table{0};
        int32_t namePtr = -1;
        std::vector<int32_t> psl;
        std::vector<int32_t> fromPtr;
    };
    std::vector<DomainPlan> plans(pack.domains.size());
    TableImage master(static_cast<int>(pack.domains.size()));
    std::vector<int32_t> masterNames;
    for (size_t d = 0; d < pack.domains.size(); ++d) {
        const Domain& dom = pack.domains[d];
        DomainPlan& plan = plans[d];
        plan.name = Lower(dom.name);
        masterNames.push_back(master.AddString(plan.name));
        plan.table = TableImage(static_cast<int>(dom.parcels.size()));
        plan.namePtr = plan.table.AddString(plan.name);
        // All strings go in before the first slice record. The list keeps one element per parcel,
        // -1 where there is no source domain, so that it can be indexed by parcel later.
        for (const Parcel& p : dom.parcels) {
            plan.fromPtr.push_back(p.parcelType == PARCEL_TYPE_FROMDOMAIN ? plan.table.AddString(Lower(p.fromDomain)) : -1);
        }
        for (const Parcel& p : dom.parcels) {
            plan.parcels.push_back(BuildParcel(p));
            plan.psl.push_back(plan.table.AddAligned(SliceList(plan.parcels.back())));
        }
    }
    // Then places: header, master table, and each domain's table followed by its parcels.
    int64_t next = RoundUp(kPackHeaderBytes, sector);
    where.masterTable = next;
    where.masterSize = static_cast<int64_t>(master.bytes.size());
    // Every place is rounded up from the end of the thing before it: a master table of 300 bytes
    // at 2048 ends at 2348, so the first domain's table goes to 4096.
    next = RoundUp(next + where.masterSize, sector);
    std::vector<int64_t> tableAt(plans.size());
    std::vector<std::vector<int64_t>> parcelAt(plans.size());
    for (size_t d = 0; d < plans.size(); ++d) {
        tableAt[d] = next;
        next = RoundUp(next + static_cast<int64_t>(plans[d].table.bytes.size()), sector);
        for (const ParcelImage& img : plans[d].parcels) {
            parcelAt[d].push_back(next);
            // A parcel of no bytes does not move `next`, so it shares its start with whatever is
            // placed after it.
            next = RoundUp(next + img.Size(), sector);
        }
    }
    // The file is a whole number of sectors long, and the gaps between sections stay zero.
    std::vector<unsigned char> file(static_cast<size_t>(next), 0);
    Put<uint32_t>(file, 0x40, static_cast<uint32_t>(sector));
    Put<uint32_t>(file, 0x44, static_cast<uint32_t>(where.masterTable / sector));
    Put<uint32_t>(file, 0x48, static_cast<uint32_t>(where.masterSize));
    for (size_t d = 0; d < plans.size(); ++d) {
        const Domain& dom = pack.domains[d];
        DomainPlan& plan = plans[d];
        DomainLayout dl;
        dl.sectEntry = where.masterTable + static_cast<int64_t>(master.Entry(static_cast<int>(d)));
        dl.table = tableAt[d];
        dl.tableSize = static_cast<int64_t>(plan.table.bytes.size());
        // A master entry describes the domain's table, by its sector and its size in bytes, and
        // not the parcels behind it.
        FillEntry(master, static_cast<int>(d), kSectionSECT, 0, PARCEL_TYPE_UNDEFINED, 0, plan.name, masterNames[d], tableAt[d] / sector, dl.tableSize, 0,
                  dom.disabled);
        for (size_t i = 0; i < dom.parcels.size(); ++i) {
            const Parcel& p = dom.parcels[i];
            const ParcelImage& img = plan.parcels[i];
            // Parcel entries carry the name and hash of their domain. This call also resets the
            // fields set below, so it has to come first.
            FillEntry(plan.table, static_cast<int>(i), p.kind, p.lang, p.parcelType, p.userKey, plan.name, plan.namePtr, parcelAt[d][i] / sector, img.Size(),
                      p.align, p.disabled);
            const size_t e = plan.table.Entry(static_cast<int>(i));
            Put<int32_t>(plan.table.bytes, e + 0x34, 1);
            Put<int32_t>(plan.table.bytes, e + 0x38, plan.psl[i]);
            if (p.parcelType == PARCEL_TYPE_FROMDOMAIN) {
                Put<uint32_t>(plan.table.bytes, e + 0x14, AssetManager::PackNameHash(Lower(p.fromDomain).c_str()));
                Put<int32_t>(plan.table.bytes, e + 0x18, plan.fromPtr[i]);
            }
            ParcelLayout pl;
            pl.entry = dl.table + static_cast<int64_t>(e);
            pl.psl = dl.table + plan.psl[i];
            pl.start = parcelAt[d][i];
            pl.size = img.Size();
            // The layout gets file offsets here, while the slice record in the table holds offsets
            // from the parcel's start.
            int64_t at = pl.start;
            for (const auto& s : img.slices) {
                pl.slices.push_back(at);
                std::memcpy(file.data() + at, s.data(), s.size());
                at += static_cast<int64_t>(s.size());
            }
            dl.parcels.push_back(pl);
        }
        // The table is copied only now because the loop above was still writing its entries. The
        // master table waits until after the last domain for the same reason.
        std::memcpy(file.data() + tableAt[d], plan.table.bytes.data(), plan.table.bytes.size());
        where.domains.push_back(dl);
    }
    std::memcpy(file.data() + where.masterTable, master.bytes.data(), master.bytes.size());
    if (layout) *layout = where;
    return file;
}

// Fixed records come first and the strings behind them, so a record's place does not depend on the
// length of names. Offsets count from the start of the directory.
std::vector<unsigned char> WriteDomainDirectory(const std::vector<DirectoryEntry>& entries) {
    std::vector<unsigned char> out(sizeof(DomainDirHeader) + sizeof(DomainDirRecord) * entries.size(), 0);
    Put<uint32_t>(out, 0, static_cast<uint32_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t r = sizeof(DomainDirHeader) + sizeof(DomainDirRecord) * i;
        // The size before the insert is where the string will begin: a name \"ab\" takes 3 bytes
        // with its zero, so its path starts 3 bytes after it.
        Put<uint32_t>(out, r + 0x08, static_cast<uint32_t>(out.size()));
        out.insert(out.end(), entries[i].name.begin(), entries[i].name.end());
        out.push_back(0);
        Put<uint32_t>(out, r + 0x0C, static_cast<uint32_t>(out.size()));
        out.insert(out.end(), entries[i].path.begin(), entries[i].path.end());
        out.push_back(0);
    }
    return out;
}

} // namespace PackTool
