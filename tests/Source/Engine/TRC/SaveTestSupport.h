#pragma once
// What the tests of the save system share: slot names, payloads and file images, and a fixture that
// runs the save data frame by frame over a NAND folder of the test's own.

#include "NandTestFolder.h"
#include "Platform/Console/VI/VI.h"
#include "Source/Engine/TRC/MsgBoxManager.h"
#include "Source/Engine/TRC/SaveData.h"
#include "Source/Engine/TRC/SaveFile.h"
#include "Source/Engine/TRC/TRCModule.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace savetest {


using TRC::g_saveData;
using TRC::SaveDataHeader;

/// The results the callbacks got, in order.
inline std::vector<int> gResults;
inline void RecordResult(int result) { gResults.push_back(result); }

inline std::string SlotPath(int slot) { return "/title/vyrn/data/default" + std::to_string(slot) + ".sav"; }
inline std::string SlotName(int slot) { return "default" + std::to_string(slot) + ".sav"; }
inline const std::string kBannerPath = "/title/vyrn/data/banner.bin";

/// A payload of the serializer's size, different for each seed.
inline std::vector<uint8_t> Payload(int seed) {
    std::vector<uint8_t> p(TRC::kSavePayloadSize);
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i * 7 + static_cast<size_t>(seed));
    return p;
}

inline uint32_t Crc(const uint8_t* data, size_t n) { return static_cast<uint32_t>(crc32(0L, data, static_cast<uInt>(n))); }

/// The header the save front end gives a save of this payload.
inline SaveDataHeader HeaderFor(const std::vector<uint8_t>& payload, uint8_t scene) {
    SaveDataHeader h{};
    h.version = 2;
    h.sceneIdx = scene;
    h.percentComplete = 40;
    h.data[3] = 9;
    h.saveDataCRC = Crc(payload.data(), payload.size());
    return h;
}

inline std::vector<uint8_t> HeaderBytes(const SaveDataHeader& h) {
    const auto* b = reinterpret_cast<const uint8_t*>(&h);
    return {b, b + sizeof h};
}

inline const std::vector<uint8_t> kEmptyHeader = {2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

/// A slot without a save: the empty header, then zeros.
inline std::vector<uint8_t> EmptyImage() {
    std::vector<uint8_t> image(TRC::kSaveFileSize, 0);
    std::copy(kEmptyHeader.begin(), kEmptyHeader.end(), image.begin());
    return image;
}

/// A NAND folder of the test's own and the save data with the buffers the front end's start-up gives it.
class SaveTest : public NandTest {
protected:
    void SetUp() override {
        NandTest::SetUp();
        TRC::trcModule->saveLoad.Startup();
        gResults.clear();
    }

    // Frames of the save front end: one step, then the retrace. True when the request ended.
    static bool RunUntilIdle(int maxFrames = 400) {
        for (int i = 0; i < maxFrames; ++i) {
            g_saveData.Update(0.0f);
            if (!TRC::IsSaveSystemBusy()) return true;
            VIWaitForRetrace();
        }
        return false;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            g_saveData.Update(0.0f);
            VIWaitForRetrace();
        }
    }

    void Boot() {
        gResults.clear();
        g_saveData.StartBootupCheck(RecordResult);
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_EQ(gResults, std::vector<int>{0});
        gResults.clear();
    }
    void StartSave(int slot, const std::vector<uint8_t>& payload, uint8_t scene = 3) {
        g_saveData.ForceNextSave();
        g_saveData.Write(SlotName(slot).c_str(), slot, HeaderFor(payload, scene), payload.data(), static_cast<int>(payload.size()), RecordResult, nullptr);
    }
    void Save(int slot, const std::vector<uint8_t>& payload, int expected = 0) {
        gResults.clear();
        StartSave(slot, payload);
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_EQ(gResults, std::vector<int>{expected});
    }
    std::vector<uint8_t> FileImage(const std::vector<uint8_t>& payload, uint8_t scene = 3) const {
        std::vector<uint8_t> image(TRC::kSaveFileSize, 0);
        const SaveDataHeader header = HeaderFor(payload, scene);
        std::memcpy(image.data(), &header, sizeof header);
        std::memcpy(image.data() + sizeof header, payload.data(), payload.size());
        return image;
    }
    static bool BoxQueued() { return TRC::MsgBoxManager::Instance().Contains(&g_saveData.saveErrorMsgBox); }
    // The type of the save-error box waiting in the queue (-1: none), taken out so that the next
    // error can queue it again.
    static int TakeBox() {
        if (!BoxQueued()) return -1;
        TRC::MsgBoxManager::Instance().Remove(&g_saveData.saveErrorMsgBox);
        return g_saveData.saveErrorMsgBox.type;
    }
    static bool SavingEnabled() { return TRC::trcModule->saveLoad.saveEnabled; }
};

} // namespace savetest
