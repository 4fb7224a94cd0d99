// Every type the engine makes entities of, the engine's own and the game's: a record loads the same
// behind a model-parameter ('FNIM') prefix as without it.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zCamPool.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/AssetManager/Domains/BlobGlob.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/Util/RTTID.h"
#include "tests/Source/Engine/World/RenderResourceTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The prefix `fnim Probe "1"` writes: the tag, no records to skip, one 8-byte entry (the name's
// hash, no extra words, "1"), zero bytes up to 32.
const std::vector<unsigned char> kProbePrefix = {0x46, 0x4E, 0x49, 0x4D, 0, 0, 0, 0, 0, 0, 0, 8, 0,    0,    0,    0,
                                                 0,    0,    0,    0,    0x87, 0x5A, 0xA6, 0xC8, 0, 0x31, 0, 0, 0, 0, 0, 0};

class RecordPrefixTest : public RenderResourceTest {
protected:
    void SetUp() override {
        RenderResourceTest::SetUp();
        savedCreates.Restore(); // the game's create callbacks as well as the engine's
        xMemInitAllocList();
        Memory::CreateFrameAllocators();
    }
    void TearDown() override {
        Memory::DestroyFrameAllocators();
        RenderResourceTest::TearDown();
    }

    // Loads the bytes as a blob of the type, as a parcel does, makes its entity and gives it back:
    // what the load trace and the reports said, the blob's id written as ID.
    std::string LoadAndMake(uint64_t uid, uint32_t type, const std::vector<unsigned char>& bytes) {
        ClearCaptured();
        testing::internal::CaptureStdout();
        // Never an empty capture: the test framework would ask for 0 bytes, which this program's new refuses.
        std::fputs("load\n", stdout);
        Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Load));
        Domains::BlobAddArg arg = Blob(Util::g_rttidDataTable[type].wmlType, bytes);
        if (World::EntityHandleBase* h = Domains::BlobGlob::InsertBlobloid(uid, &arg, 0x4, nullptr)) {
            const int level = xMemPushBase();
            h->Activate(Util::Referrer{});
            h->Release(Util::Referrer{});
            // The pools keep the cameras a placed camera made in this memory: as at a scene's exit,
            // they are emptied before it goes.
            zCamPoolBase::EmptyAllPools();
            xMemPopBase(level);
            h->RemoveEntityFromWorld();
            Mgr().RemoveHandle(h);
        }
        Host::GetHarness().SetTraces(0);
        std::string said = testing::internal::GetCapturedStdout() + Captured();
        char id[24];
        std::snprintf(id, sizeof id, "0x%016llX", static_cast<unsigned long long>(uid));
        for (size_t at = said.find(id); at != std::string::npos; at = said.find(id, at)) said.replace(at, std::strlen(id), "ID");
        return said;
    }
};

TEST_F(RecordPrefixTest, EveryTypesRecordMakesTheSameEntityBehindAParameterPrefix) {
    // Records of 64 words: all zero, and all 0x30 (offsets into the record, counts past its end).
    const std::vector<unsigned char> records[] = {std::vector<unsigned char>(256, 0), [] {
                                                      std::vector<unsigned char> r(256, 0);
                                                      for (size_t at = 3; at < r.size(); at += 4) r[at] = 0x30;
                                                      return r;
                                                  }()};
    int types = 0;
    for (uint32_t type = 0; type < Util::kRTTIDTypeCount; ++type) {
        if (!Util::g_rttidDataTable[type].createCB) continue;
        ++types;
        for (const std::vector<unsigned char>& record : records) {
            SCOPED_TRACE(Util::g_rttidDataTable[type].tidName + std::string(record[3] ? ", words of 0x30" : ", zeros"));
            std::vector<unsigned char> prefixed = kProbePrefix;
            prefixed.insert(prefixed.end(), record.begin(), record.end());
            const std::string plain = LoadAndMake(0x1000, type, record);
            EXPECT_EQ(LoadAndMake(0x2000, type, prefixed), plain);
            EXPECT_NE(plain.find(" ID "), std::string::npos) << plain;
        }
    }
    EXPECT_GT(types, 26) << "the game's create callbacks are in the table as well as the engine's";
}

} // namespace
