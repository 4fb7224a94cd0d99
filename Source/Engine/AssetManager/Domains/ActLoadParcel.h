#pragma once
// Loads one parcel of a domain: finds it through a load stream, reads it whole into the MAIN volume,
// cuts it into slices and its data slices into blobs, registers every blob. A parcel the domain's
// table does not list, or that fails anywhere, ends the activity without (more) blobs.

#include "Source/Engine/AssetManager/Domains/Activity.h"
#include "Source/Engine/AssetManager/Memory/MemCallbacks.h"

#include <cstdint>

namespace Loader {
class LoadStream;
}

namespace Domains {

struct MemHandle;
class BlobCustomAlloc;

class ActLoadParcel : public Activity {
public:
    enum enStage : int { CONNECTING = 0, DOM_DATA_LOAD = 1, DOM_DATA_LOAD_WAIT = 2, DOM_DATA_PARSE = 3, DISCONNECTING = 4, COMPLETE = 5 };

    void Init(DomainPriv*) override {}
    void Done() override {}
    void Prepare(DomainPriv* domain) override;
    void Execute(DomainPriv* domain) override;
    void Finish(DomainPriv* domain) override;
    void Abort(DomainPriv* domain) override;
    bool IsDone() override { return stage == COMPLETE; }
    /// Where a blob's data is copied to; none keeps it in the parcel's memory.
    virtual BlobCustomAlloc* CreateCustomAlloc() { return nullptr; }
    /// The parcel's section kind.
    virtual uint32_t Kind() const;

    /// Cuts the parcel P (`parcelBytes` of it loaded) into the slices its "PSL" record lists, among
    /// the `metaBytes` bytes of meta records at `meta`, and the data slices into blobs registered
    /// for the domain. Takes P. Returns the blobs registered; -1 when the slice list is refused.
    int SliceAndDice(DomainPriv* domain, MemHandle* parcel, int64_t parcelBytes, const unsigned char* meta, int metaBytes);

    enStage stage = CONNECTING;
    MemHandle* memDomData = nullptr;
    uint16_t parcelLangID = 0;
    int32_t parcelUserKey = 0;
    MemHandle** tocHandles = nullptr;
    int tocArraySize = 0;
    int tocCount = 0;

private:
    /// Cuts a data slice into blobs by its table of contents; takes the slice.
    int SliceDATABlock(DomainPriv* domain, MemHandle* data, MemHandle* toc);
    void Fail(const char* why);
    void Disconnect();

    Loader::LoadStream* stream_ = nullptr;
    int blobs_ = 0;
    const char* failure_ = nullptr;
};

class ActLoadTextureParcel final : public ActLoadParcel {
public:
    uint32_t Kind() const override;
};

class ActLoadMemFastParcel final : public ActLoadParcel {
public:
    BlobCustomAlloc* CreateCustomAlloc() override;
    uint32_t Kind() const override;
};

/// Block owners of a parcel while it is read and parsed, of its slices, and of its blobs.
class MemCB_ParcelLoadAndParse : public MemCallbacks {
public:
    void Relocating(MemHandle* h) override;
    static MemCB_ParcelLoadAndParse instance;
};
class MemCB_ParcelTOC : public MemCallbacks {
public:
    void Relocating(MemHandle* h) override;
    static MemCB_ParcelTOC instance;
};
class MemCB_ParcelDATA : public MemCallbacks {
public:
    void Relocating(MemHandle* h) override;
    static MemCB_ParcelDATA instance;
};
class BlobMemCB : public MemCallbacks {
public:
    /// Blob memory never moves while the blob is registered: its fixed records hold addresses.
    void Relocating(MemHandle*) override {}
    static BlobMemCB instance;
};

} // namespace Domains
