#pragma once
// Test support for text boxes: a box measured in character widths of the fixed-width test font, and
// the lines and visible text of its layout.

#include "Engine/Core/x/xFont.h"
#include "tests/FixedWidthFont.h"
#include "tests/TestSupport.h"

#include <optional>
#include <string>
#include <vector>

namespace xTextBoxTest {

/// One character's width and height in screen fractions.
constexpr float kCharWidth = 0.01f;
constexpr float kCharHeight = 0.02f;

/// A box `chars` characters wide, with its text, wrapping and other flags.
inline xtextbox Box(const char* text, float chars, uint32_t flags = 0) {
    xtextbox box;
    box.font.width = kCharWidth;
    box.font.height = kCharHeight;
    box.bounds = basic_rect{0.0f, 0.0f, chars * kCharWidth, 1.0f};
    box.flags = flags;
    box.set_text(text);
    return box;
}

/// The visible characters of each line of a layout.
inline std::vector<std::string> Lines(const xtextbox::layout& l) {
    std::vector<std::string> lines;
    for (unsigned long n = 0; n < l.lines_size(); ++n) {
        const xtextbox::jot_line& line = l.line_at(n);
        std::string text;
        for (unsigned long i = line.first; i < line.last; ++i) {
            const xtextbox::jot& j = l.jot_at(i);
            if (!(j.flag[0] & (kJotFlag0Ethereal | kJotFlag0Invisible)) && j.s.text) text.append(j.s.text, j.s.size);
        }
        lines.push_back(text);
    }
    return lines;
}

/// The visible text of a whole layout of the box.
inline std::string Visible(const xtextbox& box, unsigned long size = 256) {
    std::vector<char> out(size);
    return box.temp_layout(false).RenderToString(box, 0, -1, out.data(), size);
}

/// Text box tests start and end with an empty layout cache and measure with the fixed-width font.
class TextBoxTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xtextbox::clear_layout_cache();
        font_.emplace();
    }
    void TearDown() override {
        // Layouts let go of the pictures their tags hold before the fixture's blobs go.
        xtextbox::clear_layout_cache();
        font_.reset();
        EngineTest::TearDown();
    }
    std::optional<FixedWidthFontFixture> font_;
};

} // namespace xTextBoxTest
