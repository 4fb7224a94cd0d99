// The picture tags' arguments: the picture named by id or by name, the numbers of "rot", "src",
// "dst" and "off", the scale words, and what is left alone.
#include "Engine/Core/x/xTextBoxTagArgs.h"

#include "tests/Engine/Core/x/TextBoxTestSupport.h"

#include <cstring>

namespace xTextBoxTagArgsTest {

using xTextBoxTest::TextBoxTest;

substr Text(const char* text) { return substr{text, std::strlen(text)}; }

// Loads one tag over the defaults, so a field that the tag does not set, or sets wrongly, reads as
// its default.
tex_args Tex(const char* tag) {
    tex_args a = kDefaultTexArgs;
    load_tex_args(a, Text(tag));
    return a;
}

// Pictures are listed by name in the fixture's font_. The tests further down that do without it
// use TEST with the suite name xTextBoxTagArgs, because googletest does not allow TEST and TEST_F
// in one suite.
class xTextBoxTagArgsTest : public TextBoxTest {};

TEST_F(xTextBoxTagArgsTest, ZeroXAndEightHexDigitsIsAnIdAndAnyOtherArgumentAName) {
    // The name looks like a number but stands for another id, so the result tells which way the
    // argument was read: 0x5151 as a name, 0xABCD as a number.
    ASSERT_TRUE(font_->ListName("0xABCD", 0x5151));
    // This id needs more than 32 bits and must come back whole.
    ASSERT_TRUE(font_->ListName("ButtonA", 0x00000046ABCD0001ull));
    EXPECT_EQ(Tex("{tex:0x0000ABCD}").textureID, 0xABCDull);
    EXPECT_EQ(Tex("{tex:0X0000abcd}").textureID, 0xABCDull);
    EXPECT_EQ(Tex("{tex:0xABCD}").textureID, 0x5151ull) << "six characters: a name";
    EXPECT_EQ(Tex("{tex:ButtonA}").textureID, 0x00000046ABCD0001ull);
    EXPECT_EQ(Tex("{tex:Unknown}").textureID, 0ull);
    EXPECT_EQ(Tex("{tex=0x00001234}").textureID, 0x1234ull) << "one argument names the picture whatever the operator";
}

TEST_F(xTextBoxTagArgsTest, MoreThanOneArgumentWithAnOperatorOtherThanColonNamesNoTexture) {
    tex_args a = kDefaultTexArgs;
    // A value that no tag here gives, so that a texture left alone can be told from one that was
    // set.
    a.textureID = 7;
    load_tex_args(a, Text("{tex=0x00001234,0x00005678}"));
    EXPECT_EQ(a.textureID, 7ull);
    EXPECT_EQ(Tex("{tex:0x00001234,0x00005678}").textureID, 0x1234ull);
}

// Names match in any case, as ROT and Dst show.
TEST(xTextBoxTagArgs, TheNumbersOfEachNameComeFromItsFirstEntryWithEqualsAndTheRightCount) {
    const tex_args a = Tex("{tex:x; ROT=1.5; src=0.25,0.5,0.5,0.25; Dst=1,2,3,4; off=2,3}");
    EXPECT_FLOAT_EQ(a.rot, 1.5f);
    EXPECT_EQ(a.src.x, 0.25f);
    EXPECT_EQ(a.src.h, 0.25f);
    EXPECT_EQ(a.dst.x, 1.0f);
    EXPECT_EQ(a.dst.h, 4.0f);
    EXPECT_EQ(a.off.x, 2.0f);
    EXPECT_EQ(a.off.y, 3.0f);
    // A first entry with the wrong count or operator hides any later one of its name.
    const tex_args b = Tex("{tex:x; dst=1,2,3; dst=5,6,7,8; rot+1; rot=2; off=abc,4}");
    // The first dst has three numbers and the first rot a '+', so both keep their defaults, and
    // the correct entries after them are not looked at.
    EXPECT_EQ(b.dst.x, 0.0f);
    EXPECT_EQ(b.dst.w, 1.0f);
    EXPECT_EQ(b.rot, 0.0f);
    EXPECT_EQ(b.off.x, 0.0f) << "a number that does not parse reads 0";
    EXPECT_EQ(b.off.y, 4.0f);
}

TEST(xTextBoxTagArgs, FieldsTheTagDoesNotGiveKeepTheirValues) {
    // Each field starts with a value unlike the default or the tag's, so an overwritten one would
    // show.
    tex_args a{9, 0.5f, {1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3}, SCALE_SCREEN};
    // Here tex has no argument, so it names no picture and the id stays 9.
    load_tex_args(a, Text("{tex; dst=0,0,1,1}"));
    EXPECT_EQ(a.textureID, 9ull);
    EXPECT_EQ(a.rot, 0.5f);
    EXPECT_EQ(a.src.x, 1.0f);
    EXPECT_EQ(a.dst.x, 0.0f);
    EXPECT_EQ(a.off.x, 3.0f);
    EXPECT_EQ(a.scale, uint32_t{SCALE_SCREEN});
    // An empty text has no entries, so the width of 1 given by the load before stays.
    load_tex_args(a, Text(""));
    EXPECT_EQ(a.dst.w, 1.0f);
}

// Besides an unknown word, the last row gives two arguments where one is needed, and it reads 0 as
// well.
TEST(xTextBoxTagArgs, TheScaleWordsGiveTheSevenModesAndAnyOtherWordTheFont) {
    const struct {
        const char* tag;
        uint32_t scale;
    } cases[] = {{"{tex:x; scale=font}", 0},        {"{tex:x; scale=screen}", 1},        {"{tex:x; scale=size}", 2},
                 {"{tex:x; scale=font_width}", 3},  {"{tex:x; scale=font_height}", 4},   {"{tex:x; scale=screen_width}", 5},
                 {"{tex:x; scale=screen_height}", 6}, {"{tex:x; scale=huge}", 0},         {"{tex:x; scale=size,size}", 0}};
    for (const auto& c : cases) {
        tex_args a = kDefaultTexArgs;
        a.scale = 0;
        load_tex_args(a, Text(c.tag));
        EXPECT_EQ(a.scale, c.scale) << c.tag;
    }
}

TEST(xTextBoxTagArgs, ModelTagsTakeThreeDegreesOfTurnAndKnowOnlyTheScreenScale) {
    model_args a = kDefaultModelArgs;
    load_model_args(a, Text("{model:Thing; rot=10,20,30; dst=1,2,3,4; off=2,3; scale=screen}"));
    EXPECT_EQ(a.model, nullptr) << "text keeps no model instances";
    EXPECT_EQ(a.rot.x, 10.0f);
    EXPECT_EQ(a.rot.z, 30.0f);
    EXPECT_EQ(a.dst.y, 2.0f);
    EXPECT_EQ(a.off.y, 3.0f);
    EXPECT_EQ(a.scale, uint32_t{SCALE_SCREEN});
    // Loaded over the result of the first tag. A turn needs three numbers, so the old one stays,
    // but the scale does not: "size" is no word for models, and it replaces the screen scale with
    // the font scale.
    load_model_args(a, Text("{model:Thing; rot=5; scale=size}"));
    EXPECT_EQ(a.rot.x, 10.0f) << "one number is not a turn";
    EXPECT_EQ(a.scale, uint32_t{SCALE_FONT});
}

} // namespace xTextBoxTagArgsTest
