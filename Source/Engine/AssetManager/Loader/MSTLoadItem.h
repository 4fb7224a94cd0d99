#pragma once
// One queued section-table load: a master table, or a domain table found through its master.

#include "Source/Engine/AssetManager/Loader/ExtractMastST.h"
#include "Source/Engine/AssetManager/Loader/ExtractNormST.h"

namespace Loader {

struct TableTrack;

class MSTLoadItem {
public:
    enum enStatus : int { BEGIN = 0, UPDATE = 1, FINISH = 2, DONE = 3 };
    static constexpr int kNameBytes = 256;

    /// Prepares the reader on `file` and starts it.
    void Begin(IO::MediaFile* file);
    /// One step of the reader; true once it has ended.
    bool Step();
    /// Releases the header block and files the table when it was read whole and passes its check;
    /// else releases the table's memory and reports the error to errorCB. Status DONE.
    void Finish();

    /// Keeps the reader's first error; Finish passes it on once the load has ended, so that the
    /// asker learns of it only when nothing of the load is left running.
    class Relay : public LoadErrorCB {
    public:
        void HandleError(enError e) override;
        MSTLoadItem* item;
    };

    enStatus status;
    bool loadingMaster;
    LoadErrorCB* errorCB; ///< the asking query's; null once that query has gone
    TableTrack* parentTrack;
    char tableName[kNameBytes];
    char packfileName[kNameBytes];
    int32_t tableOffset;
    int32_t tableSize;
    int32_t pfSectorSize;
    ExtractMastST masterReader;
    ExtractNormST domainReader;
    Relay relay;
    bool failed;
    enError error;
};

} // namespace Loader
