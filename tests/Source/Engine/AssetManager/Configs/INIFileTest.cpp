/*
 * Checks how text in memory becomes the sections and entries of an INIFile, and how values are
 * looked up again. A test usually passes text to Parse, which builds a fresh file in the fixture,
 * then compares the flattened list from Entries or single answers from GetValue. The fixture holds
 * one file at a time and destroys it in TearDown before the engine state goes. The manager test
 * keeps its file out of the fixture and hands it to the config manager instead.
 */
#include "Source/Engine/AssetManager/Configs/ConfigManager.h"
#include "Source/Engine/AssetManager/NameHash.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "TestSupport.h"

#include <string>
#include <vector>

namespace {

using Configs::INIFile;

class INIFileTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Memory::InitializePhysicalMemory();
    }
    void TearDown() override {
        INIFile::Destroy(file);
        EngineTest::TearDown();
    }
    // Starts from a new file each time, so a loop over cases never sees entries of the case
    // before. The text goes into a member buffer, which outlives the call and gives the parser
    // writable bytes with no terminator counted in the length.
    INIFile* Parse(std::string text) {
        INIFile::Destroy(file);
        file = INIFile::Create("boot.ini");
        buffer.assign(text.begin(), text.end());
        EXPECT_TRUE(file->Parse(buffer.data(), static_cast<int>(buffer.size())));
        return file;
    }
    // "section.key=value" per entry, in file order.
    std::vector<std::string> Entries() {
        std::vector<std::string> out;
        for (Util::NodeHeader* s = file->sectionList.First(); s != file->sectionList.End(); s = s->next) {
            auto* section = Util::NodeList<Configs::INISection>::Of(s);
            for (Util::NodeHeader* e = section->entryList.First(); e != section->entryList.End(); e = e->next) {
                auto* entry = Util::NodeList<Configs::INIEntry>::Of(e);
                // Each walk also checks that the stored hash matches the key text, since lookups
                // go by hash and a wrong one would not show in the strings.
                EXPECT_EQ(entry->keyHash, AssetManager::PackNameHash(entry->keyString));
                out.push_back(std::string(section->name) + "." + entry->keyString + "=" + entry->valueString);
            }
        }
        return out;
    }
    INIFile* file = nullptr;
    std::vector<char> buffer;
};

TEST_F(INIFileTest, LinesBecomeEntriesOfTheirSections) {
    using namespace std::string_literals;
    // A comment mark counts even inside quotes: "a b # c" is cut at the #, and the blank before it
    // is trimmed, leaving a b. A repeated section joins the first one, so c=3 is listed before
    // b=2, while a repeated key stays as a second entry. The last case ends lines with a NUL, a
    // form feed and a lone carriage return.
    const struct {
        std::string text;
        std::vector<std::string> entries;
    } cases[] = {
        {"FirstDomain = Level01 ; the first\n", {"Default.FirstDomain=Level01"}},
        {"[Default]\r\nFirstDomain=\"  spaced  \"\r\n", {"Default.FirstDomain=  spaced  "}},
        {"key = \"a b # c\"\n", {"Default.key=a b"}},
        {"key = \"open\n", {"Default.key=open"}},
        {"[ Sec ]\na=1\n[Other]\nb=2\n[Sec]\nc=3\n", {"Sec.a=1", "Sec.c=3", "Other.b=2"}},
        {"before=1\n[S]\nafter=2", {"Default.before=1", "S.after=2"}},
        {"=value\nkey=\nno equals here\n  \n\t\n", {}},
        {"k=v // comment\nl=w/x\nm=a///b\n", {"Default.k=v", "Default.l=w/x", "Default.m=a/"}},
        {"# whole line\n; another\nk=v#tail\n", {"Default.k=v"}},
        {"k=first\nk=second\n", {"Default.k=first", "Default.k=second"}},
        {"a=1\0b=2\x0c" "c=3\rd=4"s, {"Default.a=1", "Default.b=2", "Default.c=3", "Default.d=4"}},
    };
    for (const auto& c : cases) {
        Parse(c.text);
        EXPECT_EQ(Entries(), c.entries) << c.text;
    }
}

TEST_F(INIFileTest, SectionsAndKeysAreFoundByTheirCaseSensitiveHash) {
    Parse("[Default]\nFirstDomain = Level01\n[default]\nFirstDomain = other\n");
    EXPECT_STREQ(file->GetValue("Default", "FirstDomain"), "Level01");
    EXPECT_STREQ(file->GetValue("default", "FirstDomain"), "other");
    EXPECT_EQ(file->GetValue("Default", "firstdomain"), nullptr);
    EXPECT_EQ(file->GetValue("Missing", "FirstDomain"), nullptr);
}

TEST_F(INIFileTest, OnlyTheGivenLengthIsParsed) {
    file = INIFile::Create("boot.ini");
    // A 33-byte file read as a 64-byte transfer: the rest of the block is not text.
    std::string block = "[Default]\nFirstDomain = Level01\n";
    // The text is 32 bytes, so byte 33 is a single x, a line without an equals sign that yields no
    // entry. The 31 equals signs after it fill the block to 64.
    block.resize(33, 'x');
    block.append(31, '=');
    buffer.assign(block.begin(), block.end());
    ASSERT_TRUE(file->Parse(buffer.data(), 33));
    EXPECT_EQ(Entries(), std::vector<std::string>{"Default.FirstDomain=Level01"});
}

TEST_F(INIFileTest, TheManagerFindsFilesByExactName) {
    ASSERT_TRUE(Configs::CreateConfigManager());
    Configs::ConfigManager* m = Configs::GetConfigManager();
    INIFile* boot = INIFile::Create("boot.ini");
    std::string text = "FirstDomain=Level01\n";
    ASSERT_TRUE(boot->Parse(text.data(), static_cast<int>(text.size())));
    m->Add(boot);
    EXPECT_STREQ(m->GetValue("boot.ini", "Default", "FirstDomain"), "Level01");
    EXPECT_EQ(m->GetValue("BOOT.INI", "Default", "FirstDomain"), nullptr);
    EXPECT_EQ(m->GetValue("boot.ini", "Default", "Other"), nullptr);
    Configs::DestroyConfigManager();
    EXPECT_EQ(Configs::GetConfigManager(), nullptr);
}

TEST_F(INIFileTest, LongNamesAreCutTo63Characters) {
    file = INIFile::Create(std::string(80, 'n').c_str());
    EXPECT_EQ(std::string(file->iniName), std::string(63, 'n'));
}

} // namespace
