#pragma once
// Render-resource blobs written in vyrn-tool's pack description syntax and registered in the entity
// manager as a loaded domain would register them, with the engine's own create callbacks.

#include "Source/Engine/World/WorldTestSupport.h"
#include "tools/PackDescription.h"

#include <string>

class RenderResourceTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        for (const Util::RTTID_Create& row : Util::g_rttidCreateTable) Util::g_rttidDataTable[row.tid].createCB = row.createCB;
    }

    /// Registers every blob of `blobs` (lines from `blob UID TYPE` on); false when the description
    /// or a record's fixup is refused.
    bool Register(const std::string& blobs) {
        PackTool::Pack pack;
        std::string error;
        if (!PackTool::ParsePackDescription("domain d\nparcel P\n" + blobs, ".", "test", pack, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        for (const PackTool::Blob& b : pack.domains[0].parcels[0].groups[0].blobs) {
            if (!Register(b.uid, b.wmlTypeID, b.data)) return false;
        }
        return true;
    }
    /// Registers one blob of the bytes under the type hash.
    bool Register(uint64_t uid, uint32_t wmlType, const std::vector<unsigned char>& bytes) {
        World::EntityHandleBase* h = Mgr().InsertHandle(uid);
        Domains::BlobAddArg arg = Blob(wmlType, bytes);
        return h && h->InitForBlobloid(&arg);
    }
    static World::EntityHandleBase* H(uint64_t uid) { return Mgr().FindHandle(uid); }
    /// Activates the handle of `uid`; its entity, or null.
    static World::Entity* Activate(uint64_t uid) {
        World::EntityHandleBase* h = H(uid);
        h->Activate(Util::Referrer{});
        return h->entity;
    }
    template <typename T>
    static T* As(uint64_t uid) {
        return static_cast<T*>(H(uid)->entity);
    }
};
