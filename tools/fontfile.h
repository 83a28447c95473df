// Fonts for data images: glyph files (the readable source format, see
// docs/data-image.md) and BDF bitmap fonts, both turned into the FH7 format.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A font as rows of '#' (ink) and '.' per character code; every glyph is
// `height` rows of one width, which is also its advance.
struct GlyphSet {
    int height = 0;
    int cell = 0;   // the terminal's column pitch; 0: the widest glyph
    std::map<int, std::vector<std::string>> glyphs;
    std::map<int, int> lines;   // where each glyph came from, for errors
};

// A glyph file's text; `name` names it in errors ("name:LINE: message",
// thrown as SourceError).
GlyphSet ReadGlyphFile(const std::string& text, const std::string& name);

// A BDF font's glyphs with codes first..last (codes beyond 0..255 are left
// out), each placed by its bounding box so that all share the font's
// baseline, cut to its advance width and the font's ascent and descent.
GlyphSet ReadBdf(const std::string& text, const std::string& name, int first = 0, int last = 255);

// The glyph file that describes `font`, headed by `comment` lines.
std::string GlyphFileText(const GlyphSet& font, const std::string& comment);

// The font in the FH7 format.
std::vector<uint8_t> EncodeFh7(const GlyphSet& font);
