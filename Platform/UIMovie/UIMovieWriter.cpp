/*
 * Turns a text description of a UI movie into the bytes of a movie file. BuildUIMovie cuts the
 * text into lines and words, MovieParser gathers them in one MovieDesc, and WriteMovie gives each
 * table and data block its place and writes it out. Order matters in the text: 'movie' comes
 * first, a bitmap or font comes before whatever names it, and vertices and triangles join the
 * latest shape or mask. The first fault ends the build with a message that begins with a line
 * number, or with 0 for faults found after the last line.
 */
#include "Platform/UIMovie/UIMovieWriter.h"

#include "Platform/UIMovie/UIMovieFormat.h"
#include "Platform/UIMovie/UIMovieReader.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace UIMovie {

namespace {

// A bitmap as the parser collects it. Its index in MovieDesc::bitmaps is the number that fonts and
// fills store, so entries are only appended, never reordered. For an imported bitmap data stays
// empty and the record's sizes stay 0.
struct BitmapDesc {
    std::string name;
    MovieBitmap record{};
    std::vector<uint8_t> data;
};

struct FontDesc {
    MovieFont record{};
    std::vector<MovieGlyph> glyphs;
};

// One entry of a frame's display list. The geometry is kept apart from the record because its
// place in the file is not known until WriteMovie, which then sets the record's counts and
// offsets. Text fields and mask ends leave both lists empty.
struct ItemDesc {
    MovieItem record{};
    std::vector<MovieVertex> vertices;
    std::vector<uint16_t> indices;
};

struct ActionDesc {
    MovieAction record{};
    std::string callee;  // a call's function, resolved once every function is known
    // Set by BuildUIMovie once the parser has accepted the line. A call to an unknown function is
    // noticed only in WriteMovie, which needs this number for its message.
    int line = 0;
};

// What frames and functions share, so that an 'action' line can go to either through
// MovieDesc::block.
struct BlockDesc {
    std::vector<ActionDesc> actions;
};

struct FrameDesc : BlockDesc {
    std::vector<ItemDesc> items;
};

// A named function or a key handler. The first has a name and a keyCode of 0; the second has a
// keyCode and an empty name.
struct FunctionDesc : BlockDesc {
    std::string name;
    MovieFunction record{};
};

// Everything read so far, plus the parser's place in it. The parser fills it line by line and
// WriteMovie completes its records in place.
struct MovieDesc {
    bool started = false;
    MovieHeader header{};
    // Starts with a single NUL, so offset 0 is the empty string. Records that never set a text
    // field therefore refer to a valid, empty text.
    std::string strings{'\0'};
    std::map<std::string, uint32_t> stringOffsets;
    std::vector<BitmapDesc> bitmaps;
    // Runs parallel to fonts: the index of a name here is the index of its font there, so both
    // must grow together.
    std::vector<std::string> fontNames;
    std::vector<FontDesc> fonts;
    std::vector<FrameDesc> frames;
    std::vector<FunctionDesc> functions;
    // The frame or function that takes the next action. It points into the last element of frames
    // or functions, and each append to either vector sets it again, because growth may move the
    // elements.
    BlockDesc* block = nullptr;
    // The shape or mask that takes the next vertex, triangle or rect; null when there is none. It
    // points into the last frame's items, so any code that appends an item must set or clear it
    // afterwards.
    ItemDesc* geometry = nullptr;

    // Returns the offset of a text in the string table, adding it on first use, so equal texts
    // share one copy. With an empty table "play" gets offset 1 and the next new text gets 6: four
    // letters and a NUL later.
    uint32_t Intern(const std::string& text)
    {
        if (text.empty())
            return 0;
        const auto found = stringOffsets.find(text);
        if (found != stringOffsets.end())
            return found->second;
        const uint32_t offset = uint32_t(strings.size());
        strings += text;
        strings += '\0';
        stringOffsets.emplace(text, offset);
        return offset;
    }
};

// The position of a name is the number stored in the item, so "multiply" is 3. ItemOption searches
// from 0 through kMaxBlendMode, so this list needs an entry for every value up to that constant.
constexpr const char* kBlendNames[] = {"none", "normal", "layer", "multiply", "screen", "lighten", "darken",
    "difference", "add", "subtract", "invert", "alpha", "erase", "overlay", "hardlight"};

/// Splits a line into words; a double-quoted text is one word (quotes removed); '#' starts a comment.
bool SplitMovieLine(const std::string& line, std::vector<std::string>& words)
{
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // '\r' counts as a blank, so text with CRLF line ends reads the same as text with LF.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            // '#' and '"' have their meaning only where a word begins: a#b is one word, and
            // name="a b" splits into name="a and b". To give an option a value with blanks, quote
            // the whole word: "name=a b".
            break;
        } else if (c == '"') {
            // There is no escape for a quote inside a quoted text; the next '"' ends it. An empty
            // pair of quotes gives an empty word.
            const size_t end = line.find('"', i + 1);
            if (end == std::string::npos)
                return false;
            words.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r')
                ++end;
            words.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

// Reads a whole word as a number from 0 to limit. Base 0 accepts decimal, 0x hexadecimal and,
// after a leading 0, octal, so "010" is 8. The value is written only on success, which lets
// callers preset a default.
bool ParseMovieUnsigned(const std::string& text, uint64_t limit, uint32_t& value)
{
    // strtoull accepts a minus sign and wraps the result, so signs are turned away first. An empty
    // text would otherwise pass as 0, since its end is reached at once.
    if (text.empty() || text[0] == '-' || text[0] == '+')
        return false;
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(text.c_str(), &end, 0);
    // Anything left after the digits fails the word. A number too large for strtoull comes back as
    // the largest unsigned long long, which is above every limit used here.
    if (*end != '\0' || parsed > limit)
        return false;
    value = uint32_t(parsed);
    return true;
}

bool ParseMovieFloat(const std::string& text, float& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    // An overflowing number becomes infinity in strtof, and "nan" and "inf" are accepted by it;
    // isfinite keeps all of these out of the movie.
    return *end == '\0' && std::isfinite(value);
}

bool ParseMovieInt16(const std::string& text, int16_t& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 0);
    if (*end != '\0' || parsed < -32768 || parsed > 32767)
        return false;
    value = int16_t(parsed);
    return true;
}

// Reads exactly count numbers separated by commas, without blanks. On failure the earlier values
// may already be overwritten, which is harmless because the build then stops.
bool ParseMovieFloatList(const std::string& text, BE<float>* values, size_t count)
{
    size_t start = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t comma = text.find(',', start);
        // A comma must be missing after the last number and present after each other one. With
        // count 3, "1,2" fails at the second number and "1,2,3,4" at the third.
        if ((comma == std::string::npos) != (i + 1 == count))
            return false;
        float value = 0.0f;
        // For the last number comma is npos, and substr cuts the huge length down to the rest of
        // the text.
        if (!ParseMovieFloat(text.substr(start, comma - start), value))
            return false;
        values[i] = value;
        start = comma + 1;
    }
    return true;
}

// Reads "WxH" with both sides at most limit. Zero passes, so callers that need a real size test
// for it themselves. The first 'x' is the separator, so only the height can be hexadecimal:
// "640x0x1E0" is 640 by 480, while "0x10" is 0 by 10.
bool ParseMovieSize(const std::string& text, uint32_t limit, uint32_t& width, uint32_t& height)
{
    const size_t x = text.find('x');
    return x != std::string::npos && ParseMovieUnsigned(text.substr(0, x), limit, width)
        && ParseMovieUnsigned(text.substr(x + 1), limit, height);
}

/// Splits "key=value"; false when there is no '='.
bool SplitMovieOption(const std::string& word, std::string& key, std::string& value)
{
    // The split is at the first '=', so a value may hold more of them: "name=a=b" gives the value
    // "a=b".
    const size_t eq = word.find('=');
    if (eq == std::string::npos)
        return false;
    key = word.substr(0, eq);
    value = word.substr(eq + 1);
    return true;
}

// Copies a record's memory as it stands, so the record must already have the layout and byte order
// of the file.
void AppendMovieRecord(std::vector<uint8_t>& out, const void* record, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(record);
    out.insert(out.end(), bytes, bytes + size);
}

void AlignMovieTo4(std::vector<uint8_t>& out)
{
    while (out.size() % 4 != 0)
        out.push_back(0);
}

/// The pattern's value at a texel: one of two colours, or a blend between them.
struct BitmapPattern {
    // What a bitmap line's solid=, checker= or gradient= asks for. Colours are 0xAARRGGBB, or
    // 0..255 in the low byte for a8; without any of the three options the bitmap is solid with all
    // bits set.
    enum Kind { Solid, Checker, Gradient } kind = Solid;
    uint32_t first = 0xFFFFFFFF;
    uint32_t second = 0xFFFFFFFF;
    uint32_t cell = 1;

    uint32_t At(uint32_t x, uint32_t y, uint32_t width, uint32_t cellSize) const
    {
        switch (kind) {
        case Solid: return first;
        // The parity of the cell's column plus its row picks the colour. With cells of 8 texels,
        // (8, 0) is in cell 1 + 0 and takes the second colour, while (8, 8) takes the first again.
        case Checker: return ((x / cellSize + y / cellSize) % 2 == 0) ? first : second;
        case Gradient: break;
        }
        uint32_t out = 0;
        // Dividing by width - 1 makes the last column exactly the second colour. A level one texel
        // wide would divide by zero, so it uses 1 and shows the first colour.
        const uint32_t span = width > 1 ? width - 1 : 1;
        for (int shift = 0; shift < 32; shift += 8) {
            // Each 8-bit channel is blended by itself in signed arithmetic, since the second
            // colour may be the smaller. From 0 to 255 over 5 columns, column 2 gives 255 * 2 / 4
            // = 127.
            const int a = int(first >> shift & 0xFF);
            const int b = int(second >> shift & 0xFF);
            out |= uint32_t(a + (b - a) * int(x) / int(span)) << shift;
        }
        return out;
    }
};

// Keeps the top 5, 6 and 5 bits of red, green and blue and drops the alpha: 0xFFFF8000 becomes
// 0xFC00.
uint16_t PackRgb565(uint32_t argb)
{
    return uint16_t((argb >> 8 & 0xF800) | (argb >> 5 & 0x07E0) | (argb >> 3 & 0x001F));
}

// Appends one mip level to data, so levels must be drawn from the largest down. The caller passes
// the level's own size and an already reduced cell size, which must not be 0.
void DrawBitmapLevel(const BitmapPattern& pattern, uint32_t format, uint32_t width, uint32_t height, uint32_t cellSize,
    std::vector<uint8_t>& data)
{
    if (format == kBitmapDXT1) {
        // Palette indices for the four quarters of a gradient from left to right. DXT1 keeps the
        // first colour at index 0 and the second at index 1, with the blends at 2 and 3, hence the
        // order.
        static constexpr uint8_t kGradientIndex[4] = {0, 2, 3, 1};
        // Block counts round up, so a 1x1 level still takes one whole block of 8 bytes: two
        // colours and four rows of indices.
        for (uint32_t by = 0; by < (height + 3) / 4; ++by) {
            for (uint32_t bx = 0; bx < (width + 3) / 4; ++bx) {
                const uint16_t c0 = PackRgb565(pattern.first);
                const uint16_t c1 = PackRgb565(pattern.second);
                // DXT1 stores its two colours low byte first, unlike the big-endian indices
                // WriteMovie stores for shapes.
                data.push_back(uint8_t(c0));
                data.push_back(uint8_t(c0 >> 8));
                data.push_back(uint8_t(c1));
                data.push_back(uint8_t(c1 >> 8));
                for (uint32_t row = 0; row < 4; ++row) {
                    uint8_t bits = 0;
                    for (uint32_t column = 0; column < 4; ++column) {
                        const uint32_t x = bx * 4 + column;
                        const uint32_t y = by * 4 + row;
                        // Index 0, the first colour, also serves the solid pattern. In a gradient
                        // the quarter is x * 4 / width: at width 8, x = 6 gives 3, the second
                        // colour. The final % 4 keeps padding columns, whose x lies beyond the
                        // width, inside the table.
                        uint8_t index = 0;
                        if (pattern.kind == BitmapPattern::Checker)
                            index = ((x / cellSize + y / cellSize) % 2 == 0) ? 0 : 1;
                        else if (pattern.kind == BitmapPattern::Gradient)
                            index = kGradientIndex[x * 4 / (width > 0 ? width : 1) % 4];
                        // The leftmost texel goes to the lowest two bits. A row with indices 0, 1,
                        // 0, 1 becomes 0x44.
                        bits = uint8_t(bits | index << (column * 2));
                    }
                    data.push_back(bits);
                }
            }
        }
        return;
    }
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t value = pattern.At(x, y, width, cellSize);
            if (format == kBitmapA8) {
                data.push_back(uint8_t(value));
                continue;
            }
            // Stored as red, green, blue and, for argb only, alpha, so the byte order in the data
            // differs from the 0xAARRGGBB of the text.
            data.push_back(uint8_t(value >> 16));
            data.push_back(uint8_t(value >> 8));
            data.push_back(uint8_t(value));
            if (format == kBitmapARGB)
                data.push_back(uint8_t(value >> 24));
        }
    }
}

// Turns lines into entries of a MovieDesc. Handlers return static text on a fault and may leave
// half-made entries behind, so after a message the movie must be dropped, as BuildUIMovie does.
class MovieParser {
public:
    explicit MovieParser(MovieDesc& movie) : movie_(movie) {}

    /// Handles one line; null when it is well formed, else what is wrong.
    const char* Line(const std::vector<std::string>& words);
    // Needed after the last line: an open mask is otherwise noticed only when another frame
    // begins.
    bool MasksClosed() const { return maskDepth_ == 0; }
    /// Null when the last art bitmap has all its rows, else what is missing.
    const char* ArtDone() const;

private:
    const char* Movie(const std::vector<std::string>& words);
    const char* Bitmap(const std::vector<std::string>& words);
    const char* Font(const std::vector<std::string>& words);
    const char* Glyph(const std::vector<std::string>& words);
    const char* Shape(const std::vector<std::string>& words, uint8_t kind);
    const char* Text(const std::vector<std::string>& words);
    const char* Vertex(const std::vector<std::string>& words);
    const char* Triangle(const std::vector<std::string>& words);
    const char* Rect(const std::vector<std::string>& words);
    const char* Action(const std::vector<std::string>& words);
    const char* ItemOption(MovieItem& item, const std::string& key, const std::string& value);
    ItemDesc& NewItem(uint8_t kind);
    int FindBitmap(const std::string& name) const;
    const char* ArtRow(const std::vector<std::string>& words);

    MovieDesc& movie_;
    // Masks open in the current frame. Shape raises it, 'endmask' lowers it, and a new frame is
    // refused unless it is 0.
    int maskDepth_ = 0;
    // The art bitmap whose rows are being given: its index, texels per character, rows given.
    int artBitmap_ = -1;
    uint32_t artScale_ = 0;
    uint32_t artRows_ = 0;
};

const char* MovieParser::ArtDone() const
{
    if (artBitmap_ < 0)
        return nullptr;
    const MovieBitmap& record = movie_.bitmaps[size_t(artBitmap_)].record;
    // Each row of characters covers artScale_ rows of texels: at art=4 a bitmap 16 texels high is
    // complete after 4 rows.
    return artRows_ * artScale_ == record.height ? nullptr : "an art bitmap lacks rows";
}

const char* MovieParser::ArtRow(const std::vector<std::string>& words)
{
    if (artBitmap_ < 0 || ArtDone() == nullptr)
        return "an art row follows an art bitmap that lacks rows";
    BitmapDesc& bitmap = movie_.bitmaps[size_t(artBitmap_)];
    const uint32_t width = bitmap.record.width;
    // With art=4 a bitmap 32 texels wide needs 8 characters. The row is one word, so it must be
    // quoted if it holds blanks or begins with '#'.
    if (words.size() != 2 || words[1].size() * artScale_ != width)
        return "an art row has one character for each art=N texels of the bitmap's width";
    // Every character becomes a square of artScale_ by artScale_ texels: repeated across by the
    // insert and down by this loop. 'X' is 255 and any other character 0.
    for (uint32_t y = 0; y < artScale_; ++y)
        for (const char c : words[1])
            bitmap.data.insert(bitmap.data.end(), artScale_, uint8_t(c == 'X' ? 255 : 0));
    ++artRows_;
    return nullptr;
}

int MovieParser::FindBitmap(const std::string& name) const
{
    for (size_t i = 0; i < movie_.bitmaps.size(); ++i)
        if (movie_.bitmaps[i].name == name)
            return int(i);
    return -1;
}

// The order of the tests here is what enforces the order of lines. words must not be empty;
// BuildUIMovie skips blank lines before calling.
const char* MovieParser::Line(const std::vector<std::string>& words)
{
    const std::string& op = words[0];
    if (op == "movie")
        return Movie(words);
    if (!movie_.started)
        return "the first instruction must be 'movie'";
    if (op == "art")
        return ArtRow(words);
    // Once an art bitmap is open, nothing but art rows is accepted until it is full, so its data
    // cannot be left short by a later instruction.
    if (const char* why = ArtDone())
        return why;
    if (op == "bitmap")
        return Bitmap(words);
    if (op == "font")
        return Font(words);
    if (op == "glyph")
        return Glyph(words);
    if (op == "frame") {
        if (maskDepth_ != 0)
            return "a frame begins inside a mask";
        movie_.frames.emplace_back();
        // Set after the append, which may have moved every frame.
        movie_.block = &movie_.frames.back();
        movie_.geometry = nullptr;
        return nullptr;
    }
    if (op == "function" || op == "key") {
        if (words.size() != 2)
            return "'function' and 'key' take one name or key code";
        FunctionDesc function;
        if (op == "function") {
            function.name = words[1];
            function.record.name = movie_.Intern(words[1]);
        } else {
            uint32_t code = 0;
            // 0 is refused because it is what a named function holds in keyCode; a handler with it
            // would have neither a name nor a key.
            if (!ParseMovieUnsigned(words[1], 0xFFFFFFFF, code) || code == 0)
                return "a key code is a number above 0";
            function.record.keyCode = code;
        }
        movie_.functions.push_back(std::move(function));
        movie_.block = &movie_.functions.back();
        movie_.geometry = nullptr;
        return nullptr;
    }
    // Handled before the frame test below, since functions and keys take actions too. It leaves
    // geometry alone, so vertices may go on after an action within a frame.
    if (op == "action")
        return Action(words);
    // After a 'function' or 'key' line, block no longer points to the last frame, so items are
    // refused until the next 'frame'. NewItem relies on this test when it appends to the last
    // frame.
    if (movie_.block == nullptr || movie_.frames.empty() || movie_.block != &movie_.frames.back())
        return "items belong to a frame";
    if (op == "shape")
        return Shape(words, kItemShape);
    if (op == "mask")
        return Shape(words, kItemMaskBegin);
    if (op == "endmask") {
        if (words.size() != 1 || maskDepth_ == 0)
            return "'endmask' without an open mask";
        --maskDepth_;
        // The end of a mask is an item of its own, so a frame's list shows the nesting in order:
        // mask, the shapes inside it, mask end.
        NewItem(kItemMaskEnd);
        movie_.geometry = nullptr;
        return nullptr;
    }
    if (op == "text")
        return Text(words);
    if (op == "v")
        return Vertex(words);
    if (op == "t")
        return Triangle(words);
    if (op == "rect")
        return Rect(words);
    return "unknown instruction";
}

const char* MovieParser::Movie(const std::vector<std::string>& words)
{
    if (movie_.started)
        return "'movie' comes once";
    movie_.started = true;
    MovieHeader& header = movie_.header;
    // Defaults for options that are not given: a 640x480 stage at 30 frames per second with an
    // opaque black background.
    uint32_t width = 640;
    uint32_t height = 480;
    float rate = 30.0f;
    uint32_t background = 0xFF000000;
    std::string key, value;
    for (size_t i = 1; i < words.size(); ++i) {
        if (!SplitMovieOption(words[i], key, value))
            return "movie options are key=value";
        if (key == "stage") {
            if (!ParseMovieSize(value, kMaxStageSide, width, height) || width == 0 || height == 0)
                return "stage=WxH with sides 1..4096";
        } else if (key == "rate") {
            if (!ParseMovieFloat(value, rate) || rate <= 0.0f || rate > 240.0f)
                return "rate is a number within 0..240";
        } else if (key == "background") {
            if (!ParseMovieUnsigned(value, 0xFFFFFFFF, background))
                return "background is a colour 0xAARRGGBB";
        } else {
            return "unknown movie option";
        }
    }
    header.stageWidth = width;
    header.stageHeight = height;
    header.frameRate = rate;
    header.background = background;
    return nullptr;
}

const char* MovieParser::Bitmap(const std::vector<std::string>& words)
{
    if (words.size() < 3)
        return "bitmap NAME FORMAT ...";
    if (FindBitmap(words[1]) >= 0)
        return "a bitmap of that name exists";
    // Line lets a bitmap through only when the previous art is complete, so its state can be
    // dropped. artScale_ must return to 0, because below it tells whether this bitmap is drawn
    // from art.
    artBitmap_ = -1;
    artScale_ = 0;
    bool patterned = false;
    BitmapDesc bitmap;
    bitmap.name = words[1];
    bitmap.record.name = movie_.Intern(words[1]);
    const std::string& format = words[2];
    if (format == "import") {
        if (words.size() != 3)
            return "an imported bitmap takes no options";
        bitmap.record.format = kBitmapImported;
        movie_.bitmaps.push_back(std::move(bitmap));
        return nullptr;
    }
    uint32_t code = 0;
    if (format == "argb")
        code = kBitmapARGB;
    else if (format == "rgb")
        code = kBitmapRGB;
    else if (format == "a8")
        code = kBitmapA8;
    else if (format == "dxt1")
        code = kBitmapDXT1;
    else
        return "bitmap formats are argb, rgb, a8, dxt1 and import";
    uint32_t width = 0;
    uint32_t height = 0;
    if (words.size() < 4 || !ParseMovieSize(words[3], kMaxBitmapSide, width, height) || width == 0 || height == 0)
        return "a bitmap's size is WxH with sides 1..4096";
    uint32_t mips = 1;
    BitmapPattern pattern;
    const uint64_t valueLimit = code == kBitmapA8 ? 0xFF : 0xFFFFFFFF;
    std::string key, value;
    for (size_t i = 4; i < words.size(); ++i) {
        if (!SplitMovieOption(words[i], key, value))
            return "bitmap options are key=value";
        if (key == "mips") {
            if (!ParseMovieUnsigned(value, kMaxMipLevels, mips) || mips == 0)
                return "mips is 1..13";
            continue;
        }
        if (key == "art") {
            uint32_t scale = 0;
            // The scale must divide both sides, or no whole number of characters and rows could
            // fill the bitmap.
            if (code != kBitmapA8 || !ParseMovieUnsigned(value, 16, scale) || scale == 0 || width % scale != 0
                || height % scale != 0)
                return "art=N (1..16, dividing both sides) draws an a8 bitmap from the art rows below it";
            artScale_ = scale;
            continue;
        }
        std::vector<std::string> parts;
        // Cuts the value at its commas: "0xFF,0,8" gives three parts. A value without commas gives
        // one part, even when empty, so parts[0] always exists.
        size_t start = 0;
        for (size_t comma; (comma = value.find(',', start)) != std::string::npos; start = comma + 1)
            parts.push_back(value.substr(start, comma - start));
        parts.push_back(value.substr(start));
        // The number of parts each pattern takes: one colour, two colours and a cell size, or two
        // colours. 0 marks a key that is no pattern.
        const size_t wanted = key == "solid" ? 1 : key == "checker" ? 3 : key == "gradient" ? 2 : 0;
        if (wanted == 0)
            return "unknown bitmap option";
        if (parts.size() != wanted || !ParseMovieUnsigned(parts[0], valueLimit, pattern.first)
            || (wanted > 1 && !ParseMovieUnsigned(parts[1], valueLimit, pattern.second)))
            return "a bitmap pattern's values are malformed (a8 takes 0..255)";
        if (wanted == 3 && (!ParseMovieUnsigned(parts[2], kMaxBitmapSide, pattern.cell) || pattern.cell == 0))
            return "a checker's cell is 1..4096 texels";
        patterned = true;
        pattern.kind = key == "solid" ? BitmapPattern::Solid
            : key == "checker"        ? BitmapPattern::Checker
                                      : BitmapPattern::Gradient;
    }
    if (artScale_ != 0 && (mips != 1 || patterned))
        return "an art bitmap has one level and no pattern";
    bitmap.record.format = code;
    bitmap.record.width = width;
    bitmap.record.height = height;
    bitmap.record.mipLevels = mips;
    if (artScale_ != 0) {
        // Its texels come with the art rows.
        artBitmap_ = int(movie_.bitmaps.size());
        artRows_ = 0;
        movie_.bitmaps.push_back(std::move(bitmap));
        return nullptr;
    }
    uint32_t levelWidth = width;
    uint32_t levelHeight = height;
    for (uint32_t level = 0; level < mips; ++level) {
        // The cell shrinks with the level so that the checker looks alike at every size, but stays
        // at least 1 because it is a divisor: 4 gives 4, 2, 1, 1.
        const uint32_t cell = pattern.cell >> level > 0 ? pattern.cell >> level : 1;
        DrawBitmapLevel(pattern, code, levelWidth, levelHeight, cell, bitmap.data);
        // The chain ends at 1x1, so asking for more levels is a fault. An 8x4 bitmap has 8x4, 4x2,
        // 2x1 and 1x1: mips=4 passes and mips=5 is refused after the fourth.
        if (levelWidth == 1 && levelHeight == 1 && level + 1 < mips)
            return "mips is longer than the bitmap's chain";
        levelWidth = levelWidth > 1 ? levelWidth / 2 : 1;
        levelHeight = levelHeight > 1 ? levelHeight / 2 : 1;
    }
    movie_.bitmaps.push_back(std::move(bitmap));
    return nullptr;
}

const char* MovieParser::Font(const std::vector<std::string>& words)
{
    if (words.size() != 4 && words.size() != 5)
        return "font NAME atlas=BITMAP em=H [glyphs=FONT]";
    FontDesc font;
    font.record.name = movie_.Intern(words[1]);
    std::string key, value;
    bool haveAtlas = false;
    bool haveEm = false;
    for (size_t i = 2; i < words.size(); ++i) {
        if (!SplitMovieOption(words[i], key, value))
            return "font options are key=value";
        if (key == "atlas") {
            const int atlas = FindBitmap(value);
            // Glyph checks its rectangles against this bitmap, so the atlas must already exist
            // with its size; an imported bitmap has none and fails the format test.
            if (atlas < 0 || movie_.bitmaps[size_t(atlas)].record.format != kBitmapA8)
                return "a font's atlas is an a8 bitmap declared before it";
            font.record.atlas = uint32_t(atlas);
            haveAtlas = true;
        } else if (key == "em") {
            float em = 0.0f;
            if (!ParseMovieFloat(value, em) || em <= 0.0f)
                return "em is a positive number";
            font.record.emHeight = em;
            haveEm = true;
        } else if (key == "glyphs") {
            size_t other = 0;
            // Finds the first font of that name.
            while (other < movie_.fontNames.size() && movie_.fontNames[other] != value)
                ++other;
            if (other == movie_.fontNames.size())
                return "glyphs= names a font declared before it";
            // Takes a copy, to which this font's own glyph lines are added. The source cannot gain
            // glyphs afterwards, since they go to the last font only.
            font.glyphs = movie_.fonts[other].glyphs;
        } else {
            return "unknown font option";
        }
    }
    if (!haveAtlas || !haveEm)
        return "a font needs atlas= and em=";
    movie_.fontNames.push_back(words[1]);
    movie_.fonts.push_back(std::move(font));
    return nullptr;
}

const char* MovieParser::Glyph(const std::vector<std::string>& words)
{
    if (movie_.fonts.empty())
        return "a glyph belongs to a font";
    if (words.size() != 7)
        return "glyph CODE X Y W H ADVANCE";
    FontDesc& font = movie_.fonts.back();
    if (font.glyphs.size() >= kMaxGlyphs)
        return "a font has at most 1024 glyphs";
    uint32_t code = 0;
    // A single character stands for itself, so 7 is the digit's code 55, not 7; write 0x7 for
    // that. The cast keeps bytes above 127 from turning negative.
    if (words[1].size() == 1)
        code = uint8_t(words[1][0]);
    else if (!ParseMovieUnsigned(words[1], 0x10FFFF, code))
        return "a glyph's code is one character or a number of two or more digits";
    uint32_t box[4] = {};
    for (int i = 0; i < 4; ++i)
        if (!ParseMovieUnsigned(words[size_t(2 + i)], 0xFFFF, box[i]))
            return "a glyph's rectangle is 4 numbers 0..65535";
    const MovieBitmap& atlas = movie_.bitmaps[font.record.atlas].record;
    // The sums of two numbers up to 65535 fit 32 bits, so this test cannot wrap. A rectangle may
    // touch the atlas's right and bottom edges.
    if (box[0] + box[2] > atlas.width || box[1] + box[3] > atlas.height)
        return "a glyph lies outside its font's atlas";
    float advance = 0.0f;
    if (!ParseMovieFloat(words[6], advance))
        return "a glyph's advance is a number";
    MovieGlyph glyph{};
    glyph.code = code;
    glyph.x = uint16_t(box[0]);
    glyph.y = uint16_t(box[1]);
    glyph.width = uint16_t(box[2]);
    glyph.height = uint16_t(box[3]);
    glyph.advance = advance;
    font.glyphs.push_back(glyph);
    return nullptr;
}

// Appends an item that changes nothing by default: identity matrices, colour multipliers of 1 with
// additions of 0, and opaque white. The reference holds only until the next item of the frame,
// which may move the list.
ItemDesc& MovieParser::NewItem(uint8_t kind)
{
    std::vector<ItemDesc>& items = movie_.frames.back().items;
    items.emplace_back();
    MovieItem& record = items.back().record;
    record.kind = kind;
    // Two rows of three in the order A,B,TX,C,D,TY of the matrix option, so the ones stand at 0
    // and 4.
    const float identity[6] = {1, 0, 0, 0, 1, 0};
    const float cxform[8] = {1, 0, 1, 0, 1, 0, 1, 0};
    for (int i = 0; i < 6; ++i) {
        record.matrix[i] = identity[i];
        record.fillMatrix[i] = identity[i];
    }
    for (int i = 0; i < 8; ++i)
        record.cxform[i] = cxform[i];
    record.color = 0xFFFFFFFF;
    return items.back();
}

// Options common to shapes, masks and text fields. Shape and Text try their own keys first and
// pass the rest here, so an unknown key is reported from here.
const char* MovieParser::ItemOption(MovieItem& item, const std::string& key, const std::string& value)
{
    if (key == "matrix")
        return ParseMovieFloatList(value, item.matrix, 6) ? nullptr : "matrix=A,B,TX,C,D,TY";
    if (key == "cxform")
        return ParseMovieFloatList(value, item.cxform, 8) ? nullptr : "cxform=RM,RA,GM,GA,BM,BA,AM,AA";
    if (key == "color") {
        uint32_t color = 0;
        if (!ParseMovieUnsigned(value, 0xFFFFFFFF, color))
            return "color is 0xAARRGGBB";
        item.color = color;
        return nullptr;
    }
    if (key == "blend") {
        for (uint8_t i = 0; i <= kMaxBlendMode; ++i) {
            if (value == kBlendNames[i]) {
                item.blend = i;
                return nullptr;
            }
        }
        return "unknown blend mode";
    }
    if (key == "name") {
        item.name = movie_.Intern(value);
        return nullptr;
    }
    return "unknown item option";
}

// Handles 'shape' and 'mask'. A mask names no primitive and is always triangles, so its options
// start one word earlier; its fill, bitmap, wrap and fillmatrix keys fall through to ItemOption,
// which refuses them.
const char* MovieParser::Shape(const std::vector<std::string>& words, uint8_t kind)
{
    size_t first = 1;
    uint8_t primitive = kPrimitiveTriangles;
    if (kind == kItemShape) {
        if (words.size() < 2 || (words[1] != "triangles" && words[1] != "lines"))
            return "shape triangles|lines ...";
        primitive = words[1] == "lines" ? kPrimitiveLineStrip : kPrimitiveTriangles;
        first = 2;
    } else if (++maskDepth_ > int(kMaxMaskDepth)) {
        return "masks nest deeper than 32";
    }
    ItemDesc& item = NewItem(kind);
    item.record.primitive = primitive;
    std::string key, value;
    for (size_t i = first; i < words.size(); ++i) {
        if (!SplitMovieOption(words[i], key, value))
            return "item options are key=value";
        if (kind == kItemShape && key == "fill") {
            if (value == "solid")
                item.record.fill = kFillSolid;
            else if (value == "gradient")
                item.record.fill = kFillGradient;
            else if (value == "bitmap")
                item.record.fill = kFillBitmap;
            else
                return "fills are solid, gradient and bitmap";
        } else if (kind == kItemShape && key == "bitmap") {
            const int bitmap = FindBitmap(value);
            if (bitmap < 0)
                return "a bitmap fill names a bitmap declared before it";
            item.record.resource = uint32_t(bitmap);
        } else if (kind == kItemShape && key == "wrap") {
            if (value != "repeat" && value != "clamp")
                return "wrap is repeat or clamp";
            item.record.wrap = value == "clamp" ? 1 : 0;
        } else if (kind == kItemShape && key == "fillmatrix") {
            if (!ParseMovieFloatList(value, item.record.fillMatrix, 6))
                return "fillmatrix=A,B,TX,C,D,TY";
        } else if (const char* why = ItemOption(item.record, key, value)) {
            return why;
        }
    }
    // Set last: from here on 'v', 't' and 'rect' lines add to this item until another item, frame
    // or function begins.
    movie_.geometry = &item;
    return nullptr;
}

const char* MovieParser::Text(const std::vector<std::string>& words)
{
    if (words.size() < 2)
        return "text NAME font=FONT size=S ...";
    ItemDesc& item = NewItem(kItemText);
    // NewItem may have moved the items, so the old pointer must go; a text field takes no vertices
    // either.
    movie_.geometry = nullptr;
    MovieItem& record = item.record;
    record.name = movie_.Intern(words[1]);
    bool haveFont = false;
    bool haveSize = false;
    // Remembers the flag apart from record.align, because align= replaces that field. Both
    // "multiline align=center" and the reverse order end with the two values joined.
    uint32_t multiline = 0;
    std::string key, value;
    for (size_t i = 2; i < words.size(); ++i) {
        if (words[i] == "multiline") {
            multiline = kTextMultiline;
            record.align = record.align | kTextMultiline;
            continue;
        }
        // Apart from 'multiline', a word without '=' is the field's text, and it may stand only at
        // the end of the line.
        if (!SplitMovieOption(words[i], key, value)) {
            if (i + 1 != words.size())
                return "a text field's text comes last";
            record.text = movie_.Intern(words[i]);
            continue;
        }
        if (key == "font") {
            size_t font = 0;
            while (font < movie_.fontNames.size() && movie_.fontNames[font] != value)
                ++font;
            if (font == movie_.fontNames.size())
                return "a text field names a font declared before it";
            record.resource = uint32_t(font);
            haveFont = true;
        } else if (key == "size") {
            float size = 0.0f;
            if (!ParseMovieFloat(value, size) || size <= 0.0f)
                return "size is a positive number";
            record.fontSize = size;
            haveSize = true;
        } else if (key == "box") {
            uint32_t width = 0;
            uint32_t height = 0;
            if (!ParseMovieSize(value, kMaxStageSide, width, height))
                return "box=WxH";
            record.textWidth = float(width);
            record.textHeight = float(height);
        } else if (key == "align") {
            if (value == "left")
                record.align = kAlignLeft;
            else if (value == "center")
                record.align = kAlignCenter;
            else if (value == "right")
                record.align = kAlignRight;
            else if (value == "justify")
                record.align = kAlignJustify;
            else
                return "align is left, center, right or justify";
            record.align = record.align | multiline;
        } else if (const char* why = ItemOption(record, key, value)) {
            return why;
        }
    }
    if (!haveFont || !haveSize)
        return "a text field needs font= and size=";
    return nullptr;
}

const char* MovieParser::Vertex(const std::vector<std::string>& words)
{
    if (movie_.geometry == nullptr)
        return "a vertex belongs to a shape or mask";
    if (words.size() != 3 && words.size() != 4)
        return "v X Y [C]";
    if (movie_.geometry->vertices.size() >= kMaxItemVertices)
        return "a shape has at most 65535 vertices";
    int16_t x = 0;
    int16_t y = 0;
    // A vertex without a colour takes the item's colour, which is settled by then because options
    // stand on the shape or mask line.
    uint32_t color = movie_.geometry->record.color;
    if (!ParseMovieInt16(words[1], x) || !ParseMovieInt16(words[2], y))
        return "a vertex's coordinates are -32768..32767";
    if (words.size() == 4 && !ParseMovieUnsigned(words[3], 0xFFFFFFFF, color))
        return "a vertex's colour is 0xAARRGGBB";
    MovieVertex vertex{};
    vertex.x = x;
    vertex.y = y;
    vertex.color = color;
    movie_.geometry->vertices.push_back(vertex);
    return nullptr;
}

const char* MovieParser::Triangle(const std::vector<std::string>& words)
{
    if (movie_.geometry == nullptr || movie_.geometry->record.primitive != kPrimitiveTriangles)
        return "a triangle belongs to a triangle shape or mask";
    if (words.size() != 4)
        return "t I J K";
    for (size_t i = 1; i < 4; ++i) {
        uint32_t index = 0;
        // Only vertices already given can be named, so "t 0 1 2" needs three 'v' lines, or a rect,
        // before it.
        if (!ParseMovieUnsigned(words[i], 0xFFFF, index) || index >= movie_.geometry->vertices.size())
            return "a triangle's index names no vertex of its shape";
        movie_.geometry->indices.push_back(uint16_t(index));
    }
    if (movie_.geometry->indices.size() > kMaxItemIndices)
        return "a shape has at most 65535 indices";
    return nullptr;
}

const char* MovieParser::Rect(const std::vector<std::string>& words)
{
    if (movie_.geometry == nullptr || movie_.geometry->record.primitive != kPrimitiveTriangles)
        return "a rect belongs to a triangle shape or mask";
    if (words.size() != 5 && words.size() != 9)
        return "rect X Y W H [C C C C]";
    int16_t box[4] = {};
    for (int i = 0; i < 4; ++i)
        if (!ParseMovieInt16(words[size_t(1 + i)], box[i]))
            return "a rect's numbers are -32768..32767";
    // Corners run from X,Y along the width, then down the height, and the four optional colours
    // follow the same order. The sums are ints, so X = 30000 with W = 5000 shows as 35000 and is
    // refused below instead of wrapping.
    const int corners[4][2] = {{box[0], box[1]}, {box[0] + box[2], box[1]}, {box[0] + box[2], box[1] + box[3]},
        {box[0], box[1] + box[3]}};
    ItemDesc& item = *movie_.geometry;
    const size_t base = item.vertices.size();
    // Room for the whole rect is tested before anything is added; it also keeps base + 3 within a
    // 16-bit index.
    if (base + 4 > kMaxItemVertices || item.indices.size() + 6 > kMaxItemIndices)
        return "a shape has at most 65535 vertices and indices";
    for (int i = 0; i < 4; ++i) {
        if (corners[i][0] > 32767 || corners[i][1] > 32767)
            return "a rect reaches past 32767";
        uint32_t color = item.record.color;
        if (words.size() == 9 && !ParseMovieUnsigned(words[size_t(5 + i)], 0xFFFFFFFF, color))
            return "a rect's colours are 0xAARRGGBB";
        MovieVertex vertex{};
        vertex.x = int16_t(corners[i][0]);
        vertex.y = int16_t(corners[i][1]);
        vertex.color = color;
        item.vertices.push_back(vertex);
    }
    // Two triangles sharing the diagonal from corner 0 to corner 2. A second rect in the same
    // shape has base 4 and adds 4, 5, 6, 4, 6, 7.
    for (const int corner : {0, 1, 2, 0, 2, 3})
        item.indices.push_back(uint16_t(base + size_t(corner)));
    return nullptr;
}

const char* MovieParser::Action(const std::vector<std::string>& words)
{
    if (movie_.block == nullptr)
        return "an action belongs to a frame, function or key";
    if (words.size() < 2)
        return "action OPERATION ...";
    const std::string& op = words[1];
    ActionDesc action;
    MovieAction& record = action.record;
    // Fills the operations that carry one or two texts, from words 2 and 3. A missing second text
    // is stored as 0, the offset of the empty string.
    const auto texts = [&](uint32_t code, bool secondRequired) -> const char* {
        if (words.size() < (secondRequired ? 4u : 3u) || words.size() > 4)
            return "the action's texts are missing or too many";
        record.op = code;
        record.a = movie_.Intern(words[2]);
        record.b = words.size() == 4 ? movie_.Intern(words[3]) : 0;
        return nullptr;
    };
    const char* why = nullptr;
    if (op == "fscommand") {
        why = texts(kActionFsCommand, false);
    } else if (op == "external") {
        why = texts(kActionExternalCall, false);
    } else if (op == "set") {
        why = texts(kActionSetVariable, true);
    } else if (op == "call") {
        if (words.size() != 3)
            return "action call FUNCTION";
        record.op = kActionCall;
        // Only the name is kept, so a block may call a function declared further down. WriteMovie
        // puts the function's index into the record.
        action.callee = words[2];
    } else if (op == "goto") {
        uint32_t frame = 0;
        if (words.size() != 3 || !ParseMovieUnsigned(words[2], kMaxFrames, frame) || frame == 0)
            return "action goto FRAME (frames count from 1)";
        record.op = kActionGotoFrame;
        // Frames count from 1 in the text and from 0 in the file: "goto 3" stores 2.
        record.a = frame - 1;
    } else if (op == "stop" || op == "play") {
        if (words.size() != 2)
            return "'stop' and 'play' take nothing";
        record.op = op == "stop" ? kActionStop : kActionPlay;
    } else {
        return "actions are fscommand, external, set, call, goto, stop and play";
    }
    if (why != nullptr)
        return why;
    movie_.block->actions.push_back(std::move(action));
    return nullptr;
}

/// Lays the movie out: header, tables, string table, then the data area.
bool WriteMovie(MovieDesc& movie, std::vector<uint8_t>& out, std::string& error)
{
    MovieHeader& header = movie.header;
    std::memcpy(header.magic, kMovieMagic, 4);
    header.version = kMovieVersion;

    std::vector<MovieAction> actions;
    // Appends a block's actions to the single action table and notes where they begin and how many
    // there are. If the first frame has 2 actions and the second 1, they begin at 0 and 2. Calls
    // are resolved here, when all functions are known.
    const auto placeActions = [&](BlockDesc& block, BE<uint32_t>& first, BE<uint32_t>& count) -> bool {
        first = uint32_t(actions.size());
        count = uint32_t(block.actions.size());
        for (ActionDesc& action : block.actions) {
            if (action.record.op == kActionCall) {
                size_t index = 0;
                while (index < movie.functions.size() && movie.functions[index].name != action.callee)
                    ++index;
                if (index == movie.functions.size()) {
                    error = std::to_string(action.line) + ": a call names no function of the movie";
                    return false;
                }
                action.record.a = uint32_t(index);
            }
            actions.push_back(action.record);
        }
        return true;
    };
    std::vector<MovieFrame> frames(movie.frames.size());
    for (size_t i = 0; i < movie.frames.size(); ++i)
        if (!placeActions(movie.frames[i], frames[i].firstAction, frames[i].actionCount))
            return false;
    for (FunctionDesc& function : movie.functions)
        if (!placeActions(function, function.record.firstAction, function.record.actionCount))
            return false;
    // Tested before any offset is worked out and before out is touched, so a movie that is too
    // large leaves no partial file.
    if (actions.size() > kMaxActions || movie.bitmaps.size() > kMaxBitmaps || movie.fonts.size() > kMaxFonts
        || movie.functions.size() > kMaxFunctions || movie.frames.size() > kMaxFrames) {
        error = "0: a table holds more than its limit";
        return false;
    }

    uint32_t offset = sizeof(MovieHeader);
    // Gives a table the next free place and moves offset past it. The calls below must keep the
    // order in which the records are appended to out at the end, or the header would point at the
    // wrong tables.
    const auto place = [&offset](BE<uint32_t>& count, BE<uint32_t>& at, size_t n, size_t recordSize) {
        count = uint32_t(n);
        at = offset;
        offset += uint32_t(n * recordSize);
    };
    place(header.bitmapCount, header.bitmapOffset, movie.bitmaps.size(), sizeof(MovieBitmap));
    place(header.fontCount, header.fontOffset, movie.fonts.size(), sizeof(MovieFont));
    place(header.frameCount, header.frameOffset, frames.size(), sizeof(MovieFrame));
    place(header.functionCount, header.functionOffset, movie.functions.size(), sizeof(MovieFunction));
    place(header.actionCount, header.actionOffset, actions.size(), sizeof(MovieAction));
    header.stringOffset = offset;
    header.stringSize = uint32_t(movie.strings.size());
    offset += uint32_t(movie.strings.size());
    // Rounds up to a multiple of 4, so 101 becomes 104. AlignMovieTo4(out) adds the same padding
    // after the strings, which makes the data begin exactly here.
    offset = (offset + 3) & ~3u;
    header.dataOffset = offset;

    std::vector<uint8_t> data;
    // Pads the data, then gives the file offset where the next block starts. Because dataOffset is
    // a multiple of 4, aligning data alone also aligns the place in the file. Call it before
    // appending the block.
    const auto dataAt = [&]() {
        AlignMovieTo4(data);
        return offset + uint32_t(data.size());
    };
    for (BitmapDesc& bitmap : movie.bitmaps) {
        // The offset is taken before the copy. An imported bitmap has no data and gets a size of
        // 0.
        bitmap.record.dataOffset = dataAt();
        bitmap.record.dataSize = uint32_t(bitmap.data.size());
        data.insert(data.end(), bitmap.data.begin(), bitmap.data.end());
    }
    for (FontDesc& font : movie.fonts) {
        font.record.glyphOffset = dataAt();
        font.record.glyphCount = uint32_t(font.glyphs.size());
        for (const MovieGlyph& glyph : font.glyphs)
            AppendMovieRecord(data, &glyph, sizeof(glyph));
    }
    for (size_t i = 0; i < movie.frames.size(); ++i) {
        for (ItemDesc& item : movie.frames[i].items) {
            // These have no geometry; their counts and offsets stay 0 from the record's
            // initialisation.
            if (item.record.kind == kItemMaskEnd || item.record.kind == kItemText)
                continue;
            item.record.vertexCount = uint32_t(item.vertices.size());
            item.record.vertexOffset = dataAt();
            for (const MovieVertex& vertex : item.vertices) {
                // A line strip stores only the first sizeof(MovieLineVertex) bytes of each vertex,
                // so MovieVertex must begin with the fields of a MovieLineVertex.
                if (item.record.primitive == kPrimitiveLineStrip)
                    AppendMovieRecord(data, &vertex, sizeof(MovieLineVertex));
                else
                    AppendMovieRecord(data, &vertex, sizeof(vertex));
            }
            item.record.indexCount = uint32_t(item.indices.size());
            item.record.indexOffset = dataAt();
            for (const uint16_t index : item.indices) {
                const BE<uint16_t> stored(index);
                AppendMovieRecord(data, &stored, sizeof(stored));
            }
        }
        frames[i].itemCount = uint32_t(movie.frames[i].items.size());
        // The item records come after the geometry of their frame, because each one holds the
        // offsets set in the loop above.
        frames[i].itemOffset = dataAt();
        for (const ItemDesc& item : movie.frames[i].items)
            AppendMovieRecord(data, &item.record, sizeof(item.record));
    }
    AlignMovieTo4(data);
    header.dataSize = uint32_t(data.size());

    // From here nothing fails. The header goes first but could not be written earlier, as dataSize
    // was known only now.
    out.clear();
    AppendMovieRecord(out, &header, sizeof(header));
    for (const BitmapDesc& bitmap : movie.bitmaps)
        AppendMovieRecord(out, &bitmap.record, sizeof(bitmap.record));
    for (const FontDesc& font : movie.fonts)
        AppendMovieRecord(out, &font.record, sizeof(font.record));
    for (const MovieFrame& frame : frames)
        AppendMovieRecord(out, &frame, sizeof(frame));
    for (const FunctionDesc& function : movie.functions)
        AppendMovieRecord(out, &function.record, sizeof(function.record));
    for (const MovieAction& action : actions)
        AppendMovieRecord(out, &action, sizeof(action));
    out.insert(out.end(), movie.strings.begin(), movie.strings.end());
    AlignMovieTo4(out);
    out.insert(out.end(), data.begin(), data.end());
    return true;
}

} // namespace

// Builds a movie file from text of the given length, which needs no NUL at its end. On false, out
// is empty and error reads "LINE: message".
bool BuildUIMovie(const char* text, size_t length, std::vector<uint8_t>& out, std::string& error)
{
    out.clear();
    MovieDesc movie;
    MovieParser parser(movie);
    std::vector<std::string> words;
    size_t start = 0;
    int number = 0;
    while (start < length) {
        const char* newline = static_cast<const char*>(std::memchr(text + start, '\n', length - start));
        // The last line may lack a newline; start then moves past length and ends the loop.
        const size_t end = newline != nullptr ? size_t(newline - text) : length;
        const std::string line(text + start, end - start);
        start = end + 1;
        ++number;
        // Texts in the string table end at a NUL, so one inside a name or text would cut it short.
        if (line.find('\0') != std::string::npos) {
            error = std::to_string(number) + ": the line holds a NUL byte";
            return false;
        }
        if (!SplitMovieLine(line, words)) {
            error = std::to_string(number) + ": a quoted text is not closed";
            return false;
        }
        if (words.empty())
            continue;
        // Noted so that, after the call, a new action can be told from other lines. The pointer is
        // compared too, because a 'frame' or 'function' line moves to another block, whose count
        // says nothing about this one.
        const size_t actionsBefore = movie.block != nullptr ? movie.block->actions.size() : 0;
        BlockDesc* blockBefore = movie.block;
        if (const char* why = parser.Line(words)) {
            error = std::to_string(number) + ": " + why;
            return false;
        }
        if (movie.block == blockBefore && movie.block != nullptr && movie.block->actions.size() > actionsBefore)
            movie.block->actions.back().line = number;
    }
    if (!movie.started) {
        error = "0: no 'movie' line";
        return false;
    }
    if (movie.frames.empty()) {
        error = "0: a movie needs a frame";
        return false;
    }
    if (const char* why = parser.ArtDone()) {
        error = std::string("0: ") + why;
        return false;
    }
    if (!parser.MasksClosed()) {
        error = "0: the last frame ends inside a mask";
        return false;
    }
    // A shape's vertices come on the lines after it, so whether it has enough is known only now.
    // Triangle items need at least one triangle, and a line strip two vertices for its first
    // segment.
    for (const FrameDesc& frame : movie.frames) {
        for (const ItemDesc& item : frame.items) {
            const bool geometry = item.record.kind == kItemShape || item.record.kind == kItemMaskBegin;
            if (geometry && item.vertices.empty()) {
                error = "0: a shape or mask has no vertices";
                return false;
            }
            if (geometry && item.record.primitive == kPrimitiveTriangles && item.indices.empty()) {
                error = "0: a triangle shape or mask has no triangles";
                return false;
            }
            if (item.record.kind == kItemShape && item.record.primitive == kPrimitiveLineStrip
                && item.vertices.size() < 2) {
                error = "0: a line strip needs 2 vertices";
                return false;
            }
        }
    }
    return WriteMovie(movie, out, error);
}

} // namespace UIMovie
