// The user string: characters added and removed by events within its maximum, the maximum capped by
// the buffer's room, strings copied in from the tables, and the empty and full signals to itself.
#include "Engine/Game/zUIUserString.h"

#include "Engine/Schema/EventActionLegacy.h"
#include "tests/Engine/Game/UITextTestSupport.h"

#include <cmath>
#include <limits>

namespace zUIUserStringTest {

using namespace UITextTest;

// The helpers send real events instead of calling methods, and each fills the one parameter its
// event reads: the character in param0, the maximum in param1, the string's id in
// paramWidgetAssetID.
class zUIUserStringTest : public TextWidgetTest {
protected:
    static void Add(TestUserString& s, float code) {
        Zozu::EventActionLegacy p{};
        p.param0 = code;
        s.DoHandleEvent(nullptr, kEventUIAddChar, &p);
    }
    static void SetMax(TestUserString& s, float maximum) {
        Zozu::EventActionLegacy p{};
        p.param1 = maximum;
        s.DoHandleEvent(nullptr, kEventUISetMaxChars, &p);
    }
    static void SetText(TestUserString& s, const char* key) {
        Zozu::EventActionLegacy p{};
        p.paramWidgetAssetID = xTextKeyHash(key);
        s.DoHandleEvent(nullptr, kEventSetText, &p);
    }
};

TEST_F(zUIUserStringTest, ASoftMaximumOfThreeKeepsThreeOfFourCharactersAndSaysFullOnce) {
    // The first number is the buffer's room in characters, the second the soft maximum from which
    // the widget starts.
    TestUserString s(8, 3);
    for (char c : {'a', 'b', 'c', 'd'}) Add(s, static_cast<float>(c));
    EXPECT_STREQ(s.textBuffer, "abc");
    EXPECT_EQ(s.length, 3);
    EXPECT_EQ(s.Count(kEventUIStringFull), 1);
    EXPECT_EQ(s.Count(kEventUIStringEmpty), 0);
}

TEST_F(zUIUserStringTest, TheMaximumIsCappedByTheBuffersRoomAndALowerOneCutsTheText) {
    TestUserString s(8, 3);
    SetMax(s, 10.0f);
    EXPECT_EQ(s.maxLength, 8);
    for (char c : {'a', 'b', 'c', 'd'}) Add(s, static_cast<float>(c));
    // The fraction is cut off, not rounded, so 2.7 allows two characters, and "abcd" is shortened
    // at once to match.
    SetMax(s, 2.7f);
    EXPECT_EQ(s.maxLength, 2);
    EXPECT_EQ(s.length, 2);
    EXPECT_STREQ(s.textBuffer, "ab");
    // Values that cannot be used as a length give 0. Note 1e30: unlike 10 it is not capped to the
    // room of 8. Converting such a float to an integer is undefined in C++, so the range has to be
    // checked before the conversion.
    for (float bad : {-5.0f, std::numeric_limits<float>::quiet_NaN(), 1e30f}) {
        SetMax(s, bad);
        EXPECT_EQ(s.maxLength, 0) << bad;
        EXPECT_EQ(s.length, 0) << bad;
    }
}

TEST_F(zUIUserStringTest, DeletingSaysEmptyWhenTheLastCharacterGoesAndDoesNothingOnAnEmptyString) {
    TestUserString s(8, 8);
    Add(s, 'x');
    Add(s, 'y');
    s.DoHandleEvent(nullptr, kEventUIDelChar, nullptr);
    EXPECT_EQ(s.Count(kEventUIStringEmpty), 0);
    s.DoHandleEvent(nullptr, kEventUIDelChar, nullptr);
    // The string is already empty here, so this third delete must neither take the length below 0
    // nor signal again.
    s.DoHandleEvent(nullptr, kEventUIDelChar, nullptr);
    EXPECT_EQ(s.Count(kEventUIStringEmpty), 1);
    EXPECT_EQ(s.length, 0);
    EXPECT_STREQ(s.textBuffer, "");
}

TEST_F(zUIUserStringTest, SetTextCopiesATablesStringAsFarAsTheBufferHoldsAndAMissingOneEmptiesIt) {
    TestUserString s(8, 6);
    SetText(s, "GREETING");
    EXPECT_STREQ(s.textBuffer, "Hello");
    EXPECT_EQ(s.length, 5);
    EXPECT_EQ(s.Count(kEventUIStringFull), 0);
    // A copied string is bounded by the room of 8 and not by the soft maximum of 6, so the length
    // may exceed maxLength afterwards. At 5 characters the earlier copy stayed below both and gave
    // no full signal.
    SetText(s, "WORLD");
    EXPECT_STREQ(s.textBuffer, "HelloWor");
    EXPECT_EQ(s.length, 8);
    EXPECT_EQ(s.Count(kEventUIStringFull), 1);
    SetText(s, "NO_SUCH_KEY");
    EXPECT_STREQ(s.textBuffer, "");
    EXPECT_EQ(s.Count(kEventUIStringEmpty), 1);
    // Setting an unknown text signals empty even when the string was empty already, which deleting
    // does not do.
    s.DoHandleEvent(nullptr, kEventSetText, nullptr);
    EXPECT_EQ(s.Count(kEventUIStringEmpty), 2) << "without parameters the id is 0";
}

TEST_F(zUIUserStringTest, TheTypedTextShowsAndAResetEmptiesItAndRestoresTheMaximum) {
    TestUserString s(8, 4);
    Add(s, 'h');
    Add(s, 'i');
    s.DoUpdate(0.0f);
    EXPECT_EQ(Shown(s), "hi");
    Add(s, '!');
    s.DoUpdate(0.0f);
    EXPECT_EQ(Shown(s), "hi!") << "each change is handed to the box again";
    // The maximum is moved away from its starting 4 so that the reset has something to restore.
    SetMax(s, 8.0f);
    s.DoReset();
    EXPECT_EQ(s.maxLength, 4);
    EXPECT_EQ(s.length, 0);
    EXPECT_STREQ(s.text, "");
    // The typed text has no string id to sort by, so the key is the widget's own asset id, unlike
    // that of a plain text widget.
    EXPECT_EQ(s.GetSortKey(), s.record.ui.base.id.Get());
}

TEST_F(zUIUserStringTest, AMaximumAboveTheBuffersRoomStopsAtTheRoom) {
    TestUserString s(2, 5);
    // The cap applies to the starting maximum as well, before an event has set one: 5 becomes 2.
    EXPECT_EQ(s.maxLength, 2);
    for (char c : {'a', 'b', 'c'}) Add(s, static_cast<float>(c));
    EXPECT_STREQ(s.textBuffer, "ab");
    EXPECT_EQ(s.Count(kEventUIStringFull), 1);
}

TEST_F(zUIUserStringTest, TheBufferGoesAtExit) {
    TestUserString s(8, 4);
    ASSERT_NE(s.textBuffer, nullptr);
    s.DoExit();
    EXPECT_EQ(s.textBuffer, nullptr);
    // An event can still arrive after the exit. With no buffer and no parameters it has to leave
    // the length at 0.
    s.DoHandleEvent(nullptr, kEventUIAddChar, nullptr);
    EXPECT_EQ(s.length, 0);
}

} // namespace zUIUserStringTest
