// Power cuts at every NAND call of the save system's writes: the next boot's check ends, and every
// slot holds its contents from before the interrupted request or from after it.
#include "Source/Engine/TRC/SaveLoad.h"
#include "Source/Engine/TRC/SaveTestSupport.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace savetest;
using Host::NandCall;

class SavePowerCutTest : public SaveTest {
protected:
    /// What a slot may hold after a cut: a file image, each one allowed.
    using Allowed = std::vector<std::vector<uint8_t>>;

    void EmptyFolder() {
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) std::filesystem::remove_all(entry.path());
        NANDInit();
    }

    // Runs `request` (which starts a request of the save data) until it ends; the NAND calls it made.
    static int CallsOf(const std::function<void()>& request) {
        const int before = Host::GetHarness().Nand().CallCount();
        gResults.clear();
        request();
        EXPECT_TRUE(RunUntilIdle());
        return Host::GetHarness().Nand().CallCount() - before;
    }

    // The next boot over the same folder: its check ends with 0, and each slot holds one of the
    // images allowed for it and loads as what it holds.
    void ExpectNextBootFinds(const Allowed (&allowed)[3], const std::string& where) {
        NANDInit();
        gResults.clear();
        g_saveData.StartBootupCheck(RecordResult);
        ASSERT_TRUE(RunUntilIdle()) << where << ": the boot check does not end";
        ASSERT_EQ(gResults, std::vector<int>{0}) << where;
        EXPECT_EQ(SafeLeftovers(), 0) << where;
        for (int slot = 1; slot <= 3; ++slot) {
            const std::vector<uint8_t> file = ReadFile(SlotPath(slot));
            bool found = false;
            for (const std::vector<uint8_t>& image : allowed[slot - 1]) found = found || file == image;
            EXPECT_TRUE(found) << where << ": slot " << slot << " holds " << file.size() << " bytes of neither contents";
            if (!found) continue;
            const std::vector<uint8_t> header(file.begin(), file.begin() + 12);
            EXPECT_EQ(HeaderBytes(g_saveData.headerData[slot - 1]), header) << where << ": slot " << slot;

            std::vector<uint8_t> into(TRC::kSavePayloadSize, 0xAB);
            gResults.clear();
            g_saveData.Read(SlotName(slot).c_str(), TRC::EmptySaveDataHeader(), into.data(), static_cast<int>(into.size()), RecordResult, nullptr);
            ASSERT_TRUE(RunUntilIdle()) << where;
            EXPECT_EQ(gResults, std::vector<int>{0}) << where << ": load of slot " << slot;
            EXPECT_EQ(HeaderBytes(g_saveData.curHeader), header) << where << ": load of slot " << slot;
            EXPECT_EQ(into, std::vector<uint8_t>(file.begin() + 12, file.begin() + 12 + TRC::kSavePayloadSize))
                << where << ": load of slot " << slot;
        }
        EXPECT_EQ(TakeBox(), -1) << where;
    }

    // Sets the folder up with `before`, then cuts the power at each NAND call of `request` in turn
    // and boots again over what the cut left. Counts the cuts that left a slot file too short to
    // hold a header.
    void Sweep(const char* what, const std::function<void()>& before, const std::function<void()>& request, const Allowed (&allowed)[3],
               int* shortFileCuts) {
        *shortFileCuts = 0;
        EmptyFolder();
        before();
        const int calls = CallsOf(request);
        ASSERT_GT(calls, 3) << what;
        for (int cut = 1; cut <= calls; ++cut) {
            const std::string where = std::string(what) + ", power cut at NAND call " + std::to_string(cut) + " of " + std::to_string(calls);
            EmptyFolder();
            before();
            ASSERT_TRUE(Host::GetHarness().Nand().CutPowerAtCall(cut));
            gResults.clear();
            request();
            ASSERT_TRUE(RunUntilIdle()) << where;
            TakeBox();
            for (int slot = 1; slot <= 3; ++slot)
                if (Exists(SlotPath(slot)) && ReadFile(SlotPath(slot)).size() < 12) ++*shortFileCuts;
            ExpectNextBootFinds(allowed, where);
            if (HasFailure()) return;
        }
    }

    void SaveSlot(int slot, int seed) { Save(slot, Payload(seed)); }
    static void StartBoot() { g_saveData.StartBootupCheck(RecordResult); }
};

TEST_F(SavePowerCutTest, FirstBootCreatingTheSlotFilesAndTheBanner) {
    const Allowed empty[3] = {{EmptyImage()}, {EmptyImage()}, {EmptyImage()}};
    int shortFileCuts = 0;
    Sweep("first boot", [] {}, StartBoot, empty, &shortFileCuts);
    EXPECT_EQ(shortFileCuts, 3 * 3); // after each slot file's creation, safe open and write
}

TEST_F(SavePowerCutTest, FirstSaveIntoAnEmptiedSlot) {
    auto savedThree = [this] {
        Boot();
        SaveSlot(1, 1);
        SaveSlot(2, 2);
        SaveSlot(3, 3);
    };
    const Allowed allowed[3] = {{FileImage(Payload(1))}, {EmptyImage(), FileImage(Payload(4))}, {FileImage(Payload(3))}};
    auto saveSlot2 = [this] { StartSave(2, Payload(4)); };
    int shortFileCuts = 0;

    Sweep("save into a deleted slot", [&] {
        savedThree();
        gResults.clear();
        TRC::trcModule->saveLoad.DeleteData(2, RecordResult);
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_EQ(gResults, std::vector<int>{0});
    }, saveSlot2, allowed, &shortFileCuts);
    EXPECT_EQ(shortFileCuts, 0);

    Sweep("save into a slot whose file is gone", [&] {
        savedThree();
        ASSERT_TRUE(std::filesystem::remove(HostPath(SlotPath(2))));
    }, saveSlot2, allowed, &shortFileCuts);
    EXPECT_EQ(shortFileCuts, 3);
}

TEST_F(SavePowerCutTest, OverwritingASave) {
    const Allowed allowed[3] = {{FileImage(Payload(1))}, {FileImage(Payload(2)), FileImage(Payload(5))}, {EmptyImage()}};
    int shortFileCuts = 0;
    Sweep("overwriting a save", [this] {
        Boot();
        SaveSlot(1, 1);
        SaveSlot(2, 2);
    }, [this] { StartSave(2, Payload(5)); }, allowed, &shortFileCuts);
    EXPECT_EQ(shortFileCuts, 0);
}

TEST_F(SavePowerCutTest, ASlotFileShorterThanItsHeaderIsRecreatedEmptyAndTheOtherSlotsAreRead) {
    Boot();
    SaveSlot(1, 1);
    SaveSlot(3, 3);
    const std::vector<uint8_t> saved = FileImage(Payload(2));
    for (const long length : {0L, 12L, 31L}) {
        WriteFile(SlotPath(2), std::vector<uint8_t>(saved.begin(), saved.begin() + length));
        ClearCaptured();
        const Allowed allowed[3] = {{FileImage(Payload(1))}, {EmptyImage()}, {FileImage(Payload(3))}};
        ExpectNextBootFinds(allowed, std::to_string(length) + "-byte slot file");
        EXPECT_NE(Captured().find("default2.sav"), std::string::npos) << Captured();
    }

    // An enumeration outside the boot check reads such a slot as empty and goes on; it writes nothing.
    WriteFile(SlotPath(2), {});
    gResults.clear();
    EXPECT_EQ(TRC::trcModule->saveLoad.EnumerateFiles(RecordResult), 0);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(gResults, std::vector<int>{0});
    EXPECT_EQ(HeaderBytes(g_saveData.headerData[1]), kEmptyHeader);
    EXPECT_EQ(HeaderBytes(g_saveData.headerData[2]), HeaderBytes(HeaderFor(Payload(3), 3)));
    EXPECT_TRUE(ReadFile(SlotPath(2)).empty());
}

} // namespace
