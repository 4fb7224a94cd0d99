#pragma once
// A load query: given a section key, makes sure the pack file's master table and the domain's table
// are loaded (queueing their loads, one step per frame) and answers with the matching entry, the
// pack file path and its sector size.

#include "Source/Engine/AssetManager/Loader/LoadErrorCB.h"
#include "Source/Engine/AssetManager/Loader/PackFormat.h"
#include "Source/Engine/IO/MediaFile.h"

#include <cstdint>

namespace Loader {

struct TableTrack;

/// What a query looks for.
struct SectionKey {
    static constexpr int kNameBytes = 128;
    int32_t sectionTypeID;
    char sectionName[kNameBytes]; ///< the domain name
    uint16_t packLangID;
    int32_t userKey; ///< negative: any key
    enParcelType parcelType;
    char fromDomainName[kNameBytes]; ///< the source domain of a from-domain parcel
};

/// A query's answer.
struct QueryResults {
    const TableEntry* tableEntry;
    TableTrack* tableContext; ///< the domain table
    IO::enMediaTarget onMediaTarget;
    const char* packfileName;
    int32_t sectorSize;
};

/// The asker of a query: told the answer or the error.
class QueryAnswerCB : public LoadErrorCB {
public:
    virtual void QueryDone(SectionKey* key, QueryResults* results) = 0;

protected:
    ~QueryAnswerCB() = default;
};

class QueryData {
public:
    enum enStatus : int { STATUS_READY = 0, STATUS_LOADING_MST = 1, STATUS_LOADING_DST = 2, STATUS_DONE = 3 };

    /// One step of the query; STATUS_DONE once it has answered or failed.
    void Process();
    /// Finds the key in a loaded domain table and answers (or reports LOADERROR_NO_SECTION_ENTRY).
    void ExamineTable(TableTrack* dst, SectionKey* key);
    /// The loaded master table of a pack file path, or null.
    static TableTrack* ScanLoadedForMST(const char* path);
    /// The loaded domain table of a domain name, or null.
    static TableTrack* ScanLoadedForDST(const char* name);

    QueryAnswerCB* userAnswerCB;
    SectionKey userSectionKey;
    QueryResults queryResults;
    enStatus status;
};

} // namespace Loader
