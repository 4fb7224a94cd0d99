/*
 * Parses small ini texts and checks the pairs, the sections and the lookups made on the result.
 * Each text goes through a holder that keeps the characters alive as long as the record and
 * destroys the record at the end. Pairs sit in one flat table in text order, and a section is a
 * name with the index of its first pair and a count. The tests therefore check indices as well as
 * strings, and the typed getters search that flat table.
 */
#include "Engine/Core/x/xIni.h"

#include "TestSupport.h"

#include <string>
#include <vector>

namespace {

// Owns a copy of the text (the reader cuts it in place) and the parsed record.
class Parsed {
public:
    explicit Parsed(const std::string& text) : text_(text.begin(), text.end()) {
        text_.push_back('\0'); // never part of len: guards the test, not the reader
        // The length comes from the original text, not from text_, which is already one character
        // longer.
        ini = xIniParse(text_.data(), static_cast<int>(text.size()));
    }
    ~Parsed() { xIniDestroy(ini); }
    // A copy would hold the same record pointer and destroy it a second time.
    Parsed(const Parsed&) = delete;
    Parsed& operator=(const Parsed&) = delete;

    // Reads through ini without a check, so a test has to assert that it is not null first. Key
    // and value are joined again with "=", which lets a whole file be compared as a list of lines.
    std::vector<std::string> Pairs() const {
        std::vector<std::string> out;
        for (int i = 0; i < ini->NumValues; ++i) out.push_back(std::string(ini->Values[i].tok) + "=" + ini->Values[i].val);
        return out;
    }

    xIniFile* ini;

private:
    std::vector<char> text_;
};

using Lines = std::vector<std::string>;

class xIniTest : public EngineTest {};

TEST_F(xIniTest, ParsesPairsAndSections) {
    Parsed p("a=1\r\n[Sec]\r\nb = two # note\r\nc=");
    ASSERT_NE(p.ini, nullptr);
    EXPECT_EQ(p.Pairs(), (Lines{"a=1", "b=two", "c="}));
    ASSERT_EQ(p.ini->NumSections, 1);
    EXPECT_STREQ(p.ini->Sections[0].sec, "Sec");
    // The pair a=1 stands before any section header, so it belongs to none and the section starts
    // at index 1, covering b and c.
    EXPECT_EQ(p.ini->Sections[0].first, 1);
    EXPECT_EQ(p.ini->Sections[0].count, 2);
}

TEST_F(xIniTest, LineRules) {
    struct Case {
        const char* text;
        Lines pairs;
        int sections;
    };
    // A header with a blank name or without its closing bracket makes no section, and the line
    // after it is still read. Lines without "=" or without a key are dropped, while a key whose
    // value is empty or all comment is kept with an empty value.
    const Case cases[] = {
        {"", {}, 0},
        {"x=1=2", {"x=1=2"}, 0},
        {"   # only a comment\n", {}, 0},
        {"[   ]\nk=v", {"k=v"}, 0},
        {"[open\nk=v", {"k=v"}, 0},
        {"no equals sign\n = no key\nk=v", {"k=v"}, 0},
        {"\t key \t=\t value with blanks \t\n", {"key=value with blanks"}, 0},
        {"#k=v\n\n\n\nk2=#all comment", {"k2="}, 0},
        {"[ A ] trailing\n[B]\nk=v\n", {"k=v"}, 2},
        {"whole text without line end=yes", {"whole text without line end=yes"}, 0},
    };
    for (const Case& c : cases) {
        Parsed p(c.text);
        ASSERT_NE(p.ini, nullptr);
        EXPECT_EQ(p.Pairs(), c.pairs) << c.text;
        EXPECT_EQ(p.ini->NumSections, c.sections) << c.text;
    }
    Parsed named("[ A ] trailing\n[B]\nk=v\n");
    EXPECT_STREQ(named.ini->Sections[0].sec, "A");
    // A section directly followed by another header is kept with no pairs, and the text after its
    // bracket is ignored.
    EXPECT_EQ(named.ini->Sections[0].count, 0);
    EXPECT_EQ(named.ini->Sections[1].count, 1);
}

TEST_F(xIniTest, MixedLineEndsFitThePairTable) {
    // Alternating carriage returns and line feeds: either kind alone counts only half the lines.
    // The sections and the copied last line lie right after the pair table in the same block, so
    // an overrun would show in them.
    std::string text = "[First]\r";
    Lines expected;
    // Even pairs end in a carriage return and odd ones in a line feed. With the two headers that
    // makes 21 of each for 43 lines, so a table sized from one kind would be far too small for the
    // 41 pairs.
    for (int i = 0; i < 40; ++i) {
        const std::string pair = "k" + std::to_string(i) + "=" + std::to_string(i * 7);
        text += pair + (i % 2 ? "\n" : "\r");
        expected.push_back(pair);
    }
    text += "[Second]\nlast=tail";
    expected.push_back("last=tail");
    Parsed p(text);
    ASSERT_NE(p.ini, nullptr);
    EXPECT_EQ(p.Pairs(), expected);
    ASSERT_EQ(p.ini->NumSections, 2);
    EXPECT_STREQ(p.ini->Sections[0].sec, "First");
    EXPECT_EQ(p.ini->Sections[0].count, 40);
    EXPECT_STREQ(p.ini->Sections[1].sec, "Second");
    EXPECT_EQ(p.ini->Sections[1].first, 40);
    EXPECT_EQ(p.ini->Sections[1].count, 1);
}

TEST_F(xIniTest, LookupsAreCaseInsensitiveAndIgnoreSections) {
    // Indices in the pair table: a 0, f 1, dup 2, DUP 3, big 4, neg 5. Section S starts at 2 and
    // holds four pairs.
    Parsed p("a=1\nf=2.5\n[S]\ndup=first\nDUP=second\nbig=99999999999\nneg=-12junk\n[t]\n");
    EXPECT_EQ(xIniGetInt(p.ini, "A", 7), 1);
    EXPECT_EQ(xIniGetInt(p.ini, "missing", 7), 7);
    // Reading stops at the first character that is no digit.
    EXPECT_EQ(xIniGetInt(p.ini, "neg", 0), -12);
    // A number too large for an int is held at the largest int instead of wrapping.
    EXPECT_EQ(xIniGetInt(p.ini, "big", 0), 2147483647);
    EXPECT_FLOAT_EQ(xIniGetFloat(p.ini, "F", 0.0f), 2.5f);
    EXPECT_FLOAT_EQ(xIniGetFloat(p.ini, "nope", -1.0f), -1.0f);
    EXPECT_STREQ(xIniGetString(p.ini, "dup", "def"), "first");
    EXPECT_STREQ(xIniGetString(p.ini, "nope", "def"), "def");

    // The index says where the search starts and comes back as the position after the match: found
    // at 2 gives 3, found at 3 gives 4. A search that finds nothing sets it to -1, and a later
    // call with -1 must not start again from the front.
    int idx = 0;
    EXPECT_STREQ(xIniGetString(p.ini, "Dup", "def", idx), "first");
    EXPECT_EQ(idx, 3);
    EXPECT_STREQ(xIniGetString(p.ini, "Dup", "def", idx), "second");
    EXPECT_EQ(idx, 4);
    EXPECT_STREQ(xIniGetString(p.ini, "Dup", "def", idx), "def");
    EXPECT_EQ(idx, -1);
    EXPECT_STREQ(xIniGetString(p.ini, "Dup", "def", idx), "def") << "a finished walk stays finished";
    EXPECT_EQ(idx, -1);

    ASSERT_NE(xIniGetSection(p.ini, "T"), nullptr);
    EXPECT_EQ(xIniGetSection(p.ini, "s")->first, 2);
    EXPECT_EQ(xIniGetSection(p.ini, "s")->count, 4);
    EXPECT_EQ(xIniGetSection(p.ini, "u"), nullptr);
}

TEST_F(xIniTest, NullRecordGivesDefaults) {
    int idx = 0;
    EXPECT_EQ(xIniGetInt(nullptr, "a", 3), 3);
    EXPECT_STREQ(xIniGetString(nullptr, "a", "d", idx), "d");
    EXPECT_EQ(idx, -1);
    EXPECT_EQ(xIniGetSection(nullptr, "a"), nullptr);
    // Must do nothing on null; the holder's destructor relies on this when a parse gives no
    // record.
    xIniDestroy(nullptr);
}

} // namespace
