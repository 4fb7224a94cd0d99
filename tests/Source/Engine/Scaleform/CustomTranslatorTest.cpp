// The movies' translator: "=KEY" becomes the table string of the key's 16-bit hash, decoded from
// UTF-8 without reading past it; anything else stays as the movie has it.
#include "Source/Engine/Scaleform/CustomTranslator.h"

#include "Platform/UIMovie/GAllocator.h"
#include "Source/Engine/Scaleform/HeapAllocator.h"
#include "Source/Engine/TRC/GameStrings.h"
#include "TestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The table the translator reads: TITLE, one key whose text is set per case.
uint32_t gKeyHash = 0;
const char* gText = nullptr;
const char* LookUp(uint32_t hash, uint32_t* length) {
    if (hash != gKeyHash || !gText) return nullptr;
    if (length) *length = static_cast<uint32_t>(std::strlen(gText));
    return gText;
}

class CustomTranslatorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        heap_.Create();
        previousAllocator_ = GMemory::GetAllocator();
        GMemory::SetAllocator(&heap_);
        saved_ = TRC::RegisterGameStrings(&LookUp);
        // The key hash by hand: h * 131 + c over "TITLE".
        gKeyHash = 0;
        for (const char c : std::string("TITLE")) gKeyHash = gKeyHash * 131u + static_cast<uint32_t>(c);
        gText = "Jungle";
    }
    void TearDown() override {
        TRC::RegisterGameStrings(saved_);
        GMemory::SetAllocator(previousAllocator_);
        heap_.Destroy();
        EngineTest::TearDown();
    }
    std::vector<uint32_t> Translated(const wchar_t* key) {
        GFxWStringBuffer dest;
        if (!translator_.Translate(&dest, key)) return {};
        std::vector<uint32_t> out;
        for (const wchar_t* c = dest.GetBuffer(); *c; ++c) out.push_back(static_cast<uint32_t>(*c));
        return out;
    }
    static std::vector<uint32_t> Codes(const char* ascii) { return std::vector<uint32_t>(ascii, ascii + std::strlen(ascii)); }

    Scaleform::HeapAllocator heap_;
    GAllocator* previousAllocator_ = nullptr; ///< the program coordinator's, when other tests made it
    Scaleform::CustomTranslator translator_;
    TRC::StringLookup saved_ = nullptr;
};

TEST_F(CustomTranslatorTest, OnlyAnEqualsKeyTheTablesKnowIsTranslated) {
    EXPECT_EQ(translator_.GetCaps(), 2u);
    EXPECT_EQ(Translated(L"=TITLE"), Codes("Jungle"));
    EXPECT_EQ(Translated(L"=TITLE\rmore text"), Codes("Jungle")); // the key ends at a carriage return
    EXPECT_TRUE(Translated(L"TITLE").empty());
    EXPECT_TRUE(Translated(L"=title").empty());
    EXPECT_TRUE(Translated(L"").empty());
    GFxWStringBuffer dest;
    EXPECT_FALSE(translator_.Translate(&dest, nullptr));
    gText = "";
    EXPECT_TRUE(Translated(L"=TITLE").empty()); // a zero length counts as not found
}

TEST_F(CustomTranslatorTest, MarkupIsStrippedAndTheVisibleTextCutTo255Bytes) {
    gText = "Go {c=FF0000}now{}";
    EXPECT_EQ(Translated(L"=TITLE"), Codes("Go now{"));
    const std::string longText = "{w=0}" + std::string(300, 'a');
    gText = longText.c_str();
    EXPECT_EQ(Translated(L"=TITLE"), Codes(std::string(255, 'a').c_str()));
    const std::string plain(300, 'b');
    gText = plain.c_str();
    EXPECT_EQ(Translated(L"=TITLE").size(), 300u); // without markup nothing is cut
}

TEST_F(CustomTranslatorTest, TheKitsKeyIsNotChanged) {
    wchar_t key[] = L"=TITLE\rX";
    EXPECT_EQ(Translated(key), Codes("Jungle"));
    EXPECT_EQ(std::wstring(key), std::wstring(L"=TITLE\rX"));
}

TEST_F(CustomTranslatorTest, Utf8SequencesBecomeOneCharacterEachAndFourBytesAPair) {
    const struct {
        const char* text;
        std::vector<uint32_t> codes;
    } cases[] = {
        {"caf\xC3\xA9", {'c', 'a', 'f', 0xE9}},
        {"\xE2\x82\xAC" "5", {0x20AC, '5'}},
        {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}}, // U+1F600
        {"\xF0\x90\x80\x80", {0xD800, 0xDC00}}, // U+10000
        // Sequences cut short by the text's end are taken byte by byte, nothing read past it.
        {"a\xE2\x82", {'a', 0xE2, 0x82}},
        {"\xF0\x9F\x98", {0xF0, 0x9F, 0x98}},
        {"\xC3", {0xC3}},
    };
    for (const auto& c : cases) {
        gText = c.text;
        EXPECT_EQ(Translated(L"=TITLE"), c.codes) << c.text;
    }
}

TEST_F(CustomTranslatorTest, KeyCharactersCountWithSixteenBits) {
    // A key character beyond 0x7F enters the hash as its 16-bit code, not as a signed byte.
    gKeyHash = 0x20ACu;
    EXPECT_EQ(Translated(L"=\x20AC"), Codes("Jungle"));
    EXPECT_EQ(Scaleform::CustomTranslator::KeyHash(L"\xE9"), 0xE9u);
}

} // namespace
