// Reading the picture tags' arguments. The first entry names the picture; "rot", "src", "dst", "off"
// and "scale" follow in any order, the first of each name counting and only with '=' and the
// right number of numbers.
#include "Engine/Core/x/xTextBoxTagArgs.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xTextBoxReadTag.h"
#include "Engine/Core/x/xUIDMgr.h"

#include <cstring>

constinit tex_args def_tex_args = kDefaultTexArgs;
constinit model_args def_model_args = kDefaultModelArgs;

// Named, not anonymous: the unity build puts this file beside other tag files' helpers.
namespace xTextBoxTagArgsParts {

using entry = xtextbox::tag_entry;
using entry_list = xtextbox::tag_entry_list;

constexpr unsigned long kNumberBytes = 64;
constexpr unsigned long kHexIdLength = 10;

template <unsigned long N>
constexpr substr Name(const char (&text)[N]) {
    return substr{text, N - 1};
}

/// The decimal number an argument starts with; 0 when none parses.
float Number(const substr& arg) {
    char buffer[kNumberBytes];
    const unsigned long n = arg.size < kNumberBytes - 1 ? arg.size : kNumberBytes - 1;
    std::memcpy(buffer, arg.text, n);
    buffer[n] = '\0';
    return xStrParseFloat(buffer);
}

/// The arguments of the first entry after the name entry with this name, when it has op '=' and
/// `count` arguments; null otherwise.
const substr* Numbers(const entry_list& list, const substr& name, unsigned long count) {
    for (unsigned long i = 1; i < list.size; ++i) {
        const entry& e = list.entries[i];
        if (icompare(e.name, name) != 0) continue;
        return e.op == '=' && e.args_size == count ? e.args : nullptr;
    }
    return nullptr;
}

/// Reads the entry's `count` numbers into `out`; false, writing nothing, when the entry does not count.
bool LoadNumbers(const entry_list& list, const substr& name, float* out, unsigned long count) {
    const substr* args = Numbers(list, name, count);
    if (!args) return false;
    for (unsigned long i = 0; i < count; ++i) out[i] = Number(args[i]);
    return true;
}

void LoadRect(const entry_list& list, const substr& name, basic_rect& r) {
    float v[4];
    if (LoadNumbers(list, name, v, 4)) r = basic_rect{v[0], v[1], v[2], v[3]};
}

void LoadVec2(const entry_list& list, const substr& name, xVec2& r) {
    float v[2];
    if (LoadNumbers(list, name, v, 2)) r = xVec2{v[0], v[1]};
}

/// The word of the "scale" entry, when it has op '=' and one argument.
const substr* ScaleWord(const entry_list& list) { return Numbers(list, Name("scale"), 1); }

/// The picture's name or id: the first entry's argument when it has op ':' or exactly one argument.
const substr* PictureArg(const entry_list& list) {
    if (list.size == 0) return nullptr;
    const entry& first = list.entries[0];
    if (first.args_size == 0 || (first.op != ':' && first.args_size != 1)) return nullptr;
    return &first.args[0];
}

uint64_t IdOfName(const substr& name) { return xUIDMgrFindUID(xStrHash(name.text, name.size)); }

void LoadTex(tex_args& args, const substr& tag) {
    const entry_list list = xtextbox::read_tag(tag);
    if (list.size == 0) return;
    if (const substr* picture = PictureArg(list)) {
        unsigned long digits = 0;
        const bool hexId = picture->size == kHexIdLength && picture->text[0] == '0' && (picture->text[1] | 0x20) == 'x';
        args.textureID = hexId ? atox(*picture, digits) : IdOfName(*picture);
    }
    LoadNumbers(list, Name("rot"), &args.rot, 1);
    LoadRect(list, Name("src"), args.src);
    LoadRect(list, Name("dst"), args.dst);
    LoadVec2(list, Name("off"), args.off);
    if (const substr* word = ScaleWord(list)) {
        static constexpr substr kWords[] = {Name("font"),      Name("screen"),      Name("size"),         Name("font_width"),
                                            Name("font_height"), Name("screen_width"), Name("screen_height")};
        args.scale = SCALE_FONT;
        for (uint32_t s = 0; s < sizeof kWords / sizeof kWords[0]; ++s)
            if (icompare(*word, kWords[s]) == 0) args.scale = s;
    }
}

void LoadModel(model_args& args, const substr& tag) {
    const entry_list list = xtextbox::read_tag(tag);
    if (list.size == 0) return;
    if (const substr* picture = PictureArg(list)) args.model = load_model(IdOfName(*picture));
    float rot[3];
    if (LoadNumbers(list, Name("rot"), rot, 3)) args.rot = xVec3{rot[0], rot[1], rot[2]};
    LoadRect(list, Name("dst"), args.dst);
    LoadVec2(list, Name("off"), args.off);
    if (const substr* word = ScaleWord(list)) args.scale = icompare(*word, Name("screen")) == 0 ? SCALE_SCREEN : SCALE_FONT;
}

} // namespace xTextBoxTagArgsParts

void reset_tag_args() {
    def_tex_args = kDefaultTexArgs;
    def_model_args = kDefaultModelArgs;
}

void load_tex_args(tex_args& args, const substr& tag) { xTextBoxTagArgsParts::LoadTex(args, tag); }

void load_model_args(model_args& args, const substr& tag) { xTextBoxTagArgsParts::LoadModel(args, tag); }

// Text keeps no model instances of its own, so every model tag finds none and is without effect.
xModelInstance* load_model(unsigned long long) { return nullptr; }
