/*
 * Builds the pack-description text of a fixed-width font: a glyph asset with its code-point map,
 * metrics and texture rectangles, and a font record naming that asset and the texture. ParseLine
 * gathers the lines in one Font, where Add hands out atlas cells; Check then tests what no single
 * line can show, and BuildFontBlobs lays out the result. Instructions may come in any order, but
 * the order of the characters decides their cells.
 */
#include "tools/FontDescription.h"

#include "tools/DescriptionLines.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

namespace FontTool {

namespace {

// The glyph map's entries are 16 bits, 0xFFFF meaning none: code points and glyphs stay below it.
constexpr uint64_t kMaxCodePoint = 0xFFFE;
// Cell sizes are written as s16 metrics, so they must stay within 32767.
constexpr uint64_t kMaxPixels = 0x7FFF;

// Zero stands for a value not given yet, which is why ParseLine refuses zeros. Check insists on
// all of them but `height`, which falls back to the cell's.
struct Font {
    uint64_t font = 0, glyphs = 0, texture = 0;
    uint64_t atlasW = 0, atlasH = 0, cellW = 0, cellH = 0, height = 0;
    std::map<uint32_t, int> cells;  ///< code point -> cell index, or -1 for a space
    int nextCell = 0;
};

// Only drawn characters use up a cell: 65, 66, space 32, then 67 get cells 0, 1, -1 and 2.
std::string Add(Font& f, uint64_t cp, bool space) {
    if (cp > kMaxCodePoint) return "code point " + std::to_string(cp) + " lies beyond the glyph map's 0xFFFE";
    if (f.cells.count(static_cast<uint32_t>(cp))) return "code point " + std::to_string(cp) + " is given twice";
    f.cells[static_cast<uint32_t>(cp)] = space ? -1 : f.nextCell++;
    return "";
}

std::string ParseLine(Font& f, const std::string& raw) {
    const std::string line = raw.substr(0, raw.find('#'));
    std::istringstream in(line);
    std::string op;
    if (!(in >> op)) return "";
    using DescriptionLines::ReadWhole;
    std::string extra;
    if (op == "font" || op == "glyphs" || op == "texture") {
        uint64_t& id = op == "font" ? f.font : op == "glyphs" ? f.glyphs : f.texture;
        if (!ReadWhole(in, id) || id == 0) return op + " takes a non-zero id";
    } else if (op == "atlas" || op == "cell") {
        uint64_t& w = op == "atlas" ? f.atlasW : f.cellW;
        uint64_t& h = op == "atlas" ? f.atlasH : f.cellH;
        if (!ReadWhole(in, w, kMaxPixels) || !ReadWhole(in, h, kMaxPixels) || w == 0 || h == 0) return op + " takes a width and a height from 1 to 32767";
    } else if (op == "height") {
        if (!ReadWhole(in, f.height, 0xFFFF) || f.height == 0) return "height takes a number from 1 to 65535";
    } else if (op == "chars") {
        uint64_t first = 0, last = 0;
        if (!ReadWhole(in, first) || !ReadWhole(in, last) || last < first) return "chars takes a first and a last code point";
        // A huge last code point does not make this run on: Add refuses the first one above
        // 0xFFFE, which also ends the loop before `cp` could wrap.
        for (uint64_t cp = first; cp <= last; ++cp) {
            if (std::string why = Add(f, cp, false); !why.empty()) return why;
        }
    } else if (op == "char" || op == "space") {
        uint64_t cp = 0;
        int n = 0;
        while (ReadWhole(in, cp)) {
            if (std::string why = Add(f, cp, op == "space"); !why.empty()) return why;
            ++n;
        }
        if (n == 0 || !in.eof()) return op + " takes code points";
        return "";
    } else {
        return "unknown instruction '" + op + "'";
    }
    if (in >> extra) return "'" + extra + "' is more than " + op + " takes";
    return "";
}

std::string Hex(uint64_t id) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%016llX", static_cast<unsigned long long>(id));
    return buf;
}

// Writes numbers of one field type, sixteen to a line.
void Numbers(std::ostringstream& out, const char* type, const std::vector<std::string>& values) {
    for (size_t i = 0; i < values.size(); i += 16) {
        out << "  " << type;
        for (size_t j = i; j < values.size() && j < i + 16; ++j) out << ' ' << values[j];
        out << '\n';
    }
}

std::string Check(const Font& f) {
    if (!f.font || !f.glyphs || !f.texture) return "font, glyphs and texture ids are all needed";
    if (f.font == f.glyphs) return "the font and its glyph asset need ids of their own";
    // One side of each pair is enough to test, as ParseLine accepts a width only with a height.
    // This also keeps the divisions below from dividing by zero.
    if (!f.atlasW || !f.cellW) return "atlas and cell are both needed";
    if (f.cellW > f.atlasW || f.cellH > f.atlasH) return "a cell is larger than the atlas";
    // Only whole cells count: a 130 by 64 atlas with 8 by 16 cells has 16 * 4 = 64, leaving two
    // pixel columns unused.
    const uint64_t cells = (f.atlasW / f.cellW) * (f.atlasH / f.cellH);
    if (static_cast<uint64_t>(f.nextCell) > cells) return std::to_string(f.nextCell) + " characters need more than the atlas's " + std::to_string(cells) + " cells";
    if (f.cells.empty()) return "the font has no characters";
    return "";
}

} // namespace

bool BuildFontBlobs(const std::string& text, const std::string& name, std::string& blobs, std::string& error) {
    Font f;
    if (!DescriptionLines::ReadEach(text, name, error, [&](const std::string& line) { return ParseLine(f, line); })) return false;
    if (std::string why = Check(f); !why.empty()) {
        error = name + ": " + why;
        return false;
    }
    // The map is indexed by code point, so it reaches to the highest one, the last key. Check has
    // ruled out an empty font, and the 0xFFFE limit keeps the size within its u16.
    const uint32_t mapSize = f.cells.rbegin()->first + 1;
    const uint32_t glyphCount = static_cast<uint32_t>(f.cells.size());
    // The header takes 16 bytes and each map entry 2, rounded up to a multiple of 4: 127 entries
    // end at 270, so the glyphs start at 272.
    const uint32_t glyphArrayOffset = (16 + 2 * mapSize + 3) & ~3u;
    const uint64_t height = f.height ? f.height : f.cellH;
    const uint64_t columns = f.atlasW / f.cellW;

    // Glyphs in code-point order; a space's glyph draws nothing and advances a cell's width.
    std::vector<std::string> map(mapSize, "0xFFFF"), metrics, rects;
    uint32_t index = 0;
    for (const auto& [cp, cell] : f.cells) {
        // Code points without a glyph keep the 0xFFFF the map was filled with.
        map[cp] = std::to_string(index++);
        const uint64_t w = cell < 0 ? 0 : f.cellW;
        // With 8 by 16 cells a character gives 0 8 0 16 0 0 and a space 0 0 8 16 0 0.
        for (uint64_t v : {uint64_t{0}, w, cell < 0 ? f.cellW : 0, f.cellH, uint64_t{0}, uint64_t{0}}) metrics.push_back(std::to_string(v));
        const uint64_t col = cell < 0 ? 0 : static_cast<uint64_t>(cell) % columns, row = cell < 0 ? 0 : static_cast<uint64_t>(cell) / columns;
        // (u0, v0) at the lower-left corner, (u1, v1) at the upper-right; v grows downwards.
        const double u0 = static_cast<double>(col * f.cellW) / f.atlasW, u1 = static_cast<double>((col + 1) * f.cellW) / f.atlasW;
        // In a 128 by 64 atlas of 8 by 16 cells, cell 17 is column 1, row 1: u runs from 0.0625 to
        // 0.125, v from 0.25 to 0.5.
        const double vTop = static_cast<double>(row * f.cellH) / f.atlasH, vBottom = static_cast<double>((row + 1) * f.cellH) / f.atlasH;
        // A space still writes four zeros, so rectangles stay in step with glyph indices.
        for (double v : {u0, vBottom, u1, vTop}) rects.push_back(DescriptionLines::Float(cell < 0 ? 0.0 : v));
    }

    std::ostringstream out;
    out << "# The glyph asset of font " << Hex(f.font) << ": " << glyphCount << " glyphs, a map of " << mapSize << " code points.\n";
    out << "blob " << Hex(f.glyphs) << " FontAssetBlob\n";
    out << "  u16 " << mapSize << ' ' << glyphCount << "\n  u32 " << glyphArrayOffset << "\n  u16 " << height << ' ' << f.cellH << "\n  pad 4\n";
    Numbers(out, "u16", map);
    // Fills the gap the rounding left: 2 bytes for an odd map size, none for an even one.
    if (glyphArrayOffset > 16 + 2 * mapSize) out << "  pad " << glyphArrayOffset - (16 + 2 * mapSize) << '\n';
    Numbers(out, "s16", metrics);
    Numbers(out, "f32", rects);
    out << "# The font: its glyph asset and its texture.\n";
    out << "blob " << Hex(f.font) << " Font\n  u64 " << Hex(f.glyphs) << "\n  u64 " << Hex(f.texture) << '\n';
    blobs = out.str();
    return true;
}

} // namespace FontTool
