// The picture tags' argument reader: entries of a name, an operator and arguments, trimmed of blanks,
// empty names and arguments left out, and at most 16 entries and 32 arguments.
#include "Engine/Core/x/xTextBoxReadTag.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace xTextBoxReadTagTest {

// An owning copy of a tag entry, so that whole lists can be compared with ==. The operator is '\0'
// for an entry that has none.
struct Entry {
    std::string name;
    char op;
    std::vector<std::string> args;
    bool operator==(const Entry&) const = default;
};

// Turns the reader's result into entries that own their strings. Names and arguments come as a
// pointer and a size, so each is copied by its size and not up to a terminator.
std::vector<Entry> Read(const char* text) {
    const xtextbox::tag_entry_list list = xtextbox::read_tag(substr{text, std::strlen(text)});
    std::vector<Entry> out;
    for (unsigned long i = 0; i < list.size; ++i) {
        const xtextbox::tag_entry& e = list.entries[i];
        Entry entry{std::string(e.name.text, e.name.size), e.op, {}};
        for (unsigned long k = 0; k < e.args_size; ++k) entry.args.emplace_back(e.args[k].text, e.args[k].size);
        out.push_back(entry);
    }
    return out;
}

TEST(xTextBoxReadTagTest, ATextureTagWithADestinationGivesTwoEntries) {
    EXPECT_EQ(Read("{tex:name; dst=0,0,2,2}"), (std::vector<Entry>{{"tex", ':', {"name"}}, {"dst", '=', {"0", "0", "2", "2"}}}));
}

// The blank between two commas gives no argument, and ";; ;" gives no entries. Tabs and line feeds
// count as blanks too. The second text shows that '+' and '*' are operators like ':' and '=', and
// are handed on as they stand.
TEST(xTextBoxReadTagTest, BlanksAreTrimmedAndEmptyNamesAndArgumentsLeftOut) {
    EXPECT_EQ(Read("{ tex : a , ,\tb ;; ; off = 1 ,2\n}"), (std::vector<Entry>{{"tex", ':', {"a", "b"}}, {"off", '=', {"1", "2"}}}));
    EXPECT_EQ(Read("{x+1; y*2 ; z}"), (std::vector<Entry>{{"x", '+', {"1"}}, {"y", '*', {"2"}}, {"z", '\0', {}}}));
}

// The closing brace ends the reading even when more text follows, so "rot=2" and "more=1" never
// become entries.
TEST(xTextBoxReadTagTest, AnEntryEndedBySemicolonHasNoOperatorAndTheBraceEndsTheList) {
    EXPECT_EQ(Read("{tex:a; flip; rot=1} rot=2"), (std::vector<Entry>{{"tex", ':', {"a"}}, {"flip", '\0', {}}, {"rot", '=', {"1"}}}));
    EXPECT_EQ(Read("{tex:a,b} more=1"), (std::vector<Entry>{{"tex", ':', {"a", "b"}}}));
}

TEST(xTextBoxReadTagTest, WithoutABraceTheTextIsReadFromItsStartToItsEnd) {
    EXPECT_EQ(Read("tex:a; dst=1,2"), (std::vector<Entry>{{"tex", ':', {"a"}}, {"dst", '=', {"1", "2"}}}));
    EXPECT_EQ(Read("tex"), (std::vector<Entry>{{"tex", '\0', {}}}));
    EXPECT_TRUE(Read("").empty());
    const char text[] = "{a=1,2;b=3}";
    // Five characters leave "{a=1,": the comma opens an argument that never comes, so only "1" is
    // counted and b is not reached.
    const xtextbox::tag_entry_list cut = xtextbox::read_tag(substr{text, 5});
    ASSERT_EQ(cut.size, 1ul) << "the size ends the text";
    EXPECT_EQ(cut.entries[0].args_size, 1ul);
}

// Each of the 20 entries has one argument, so the entry limit is met first and e15 is the last one
// kept. The 32 arguments are shared by the whole list: a takes 30, its trailing comma adds none,
// and b gets the 2 that remain of its 4.
TEST(xTextBoxReadTagTest, Past16EntriesOr32ArgumentsTheRestIsLeftOut) {
    std::string many = "{";
    for (int i = 0; i < 20; ++i) many += "e" + std::to_string(i) + "=1;";
    many += "}";
    const std::vector<Entry> entries = Read(many.c_str());
    ASSERT_EQ(entries.size(), 16u);
    EXPECT_EQ(entries[15], (Entry{"e15", '=', {"1"}}));
    std::string args = "{a=";
    for (int i = 0; i < 30; ++i) args += std::to_string(i) + ",";
    args += "; b=x,y,z,w}";
    const std::vector<Entry> cut = Read(args.c_str());
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[0].args.size(), 30u);
    EXPECT_EQ(cut[1], (Entry{"b", '=', {"x", "y"}}));
}

} // namespace xTextBoxReadTagTest
