// Waits for Text, UI widgets and HUD: the inline texture tags (their arguments, the picture's
// handles and its quad); until then a texture tag takes one font width of room and draws nothing.
#include "Engine/Core/x/xTextBoxTagText.h"

namespace xTextBoxTags {

namespace {
void RenderTex(const jot&, const xtextbox&, float, float) {}
constexpr xtextbox::callback kTexCb{&RenderTex, nullptr, nullptr};
} // namespace

void parse_tag_tex(jot& j, const xtextbox& working, const xtextbox&, const split_tag&) {
    j.flag[0] = 0;
    j.flag[1] = 0;
    j.bounds = basic_rect{0.0f, 0.0f, working.font.width, 0.0f};
    j.cb = &kTexCb;
}

} // namespace xTextBoxTags
