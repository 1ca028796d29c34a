// The demo asset pack's manifest: text files under assets/manifest/ naming every generated file
// (pictures, sounds, the font copy), the text assets that must be there, and the pack-wide rules
// that names must keep. The generator writes what it names; the pack's check reads it back.
// Depends on the standard library only.
//
// One entry a line, "#" comments:
//   picture PATH WxH [options]             one picture
//   pictures PATTERN FIRST-LAST WxH [opts] a numbered family: PATTERN holds one printf number
//                                          ("%03d", "%d"), e.g. show/street/street/%03d.png 1-16
//   sound PATH SECONDS                     silent MPEG audio frames (.mp3) or PCM (.wav)
//   sounds PATTERN FIRST-LAST SECONDS      a numbered family of sounds
//   font PATH SOURCE                       a copy of the system font file SOURCE
//   text PATH                              a text asset kept under assets/ that must be there
//   skeleton JSON ATLAS                    a skeleton and its atlas (both text assets)
//   rule suffix PATH SUFFIX                PATH takes "_"+SUFFIX: no "_" in its base name and the
//                                          variant is in the pack
//   rule no-underscore PREFIX              no path below PREFIX holds "_"
// Picture options: clear (transparent ground), rgb (no alpha channel), shape=rect|disc|brush|
// corner|frame|blank|atlas|sheet|glyphs, anchor=AX,AY (marked with a cross), colour=RRGGBB,
// atlas=PATH (draws the atlas's regions), sheet=PATH (draws the frames of a sprite-sheet property
// list), glyphs=TEXT (one glyph a cell, cells side by side), box=X,Y,W,H[,RRGGBB] (a filled
// rectangle drawn over the shape, in picture pixels from the lower-left corner as the game's node
// space counts them; cut at the edges; darker than the picture unless coloured; repeatable).
#pragma once

#include <string>
#include <vector>

namespace assetpack {

enum class Kind { Picture, Sound, Font, Text, Skeleton };

// A rectangle drawn on a picture: a door on its house, a target area on a room.
struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    bool hasColour = false;
    unsigned colour = 0;  // 0xRRGGBB
};

struct Entry {
    Kind kind = Kind::Picture;
    std::string path;    // relative to the asset root
    std::string source;  // fonts: the system file; skeletons: the atlas
    int width = 0, height = 0;
    double seconds = 0;
    bool clear = false, rgb = false;
    std::string shape = "rect";
    bool hasAnchor = false;
    float anchorX = 0.5f, anchorY = 0.5f;
    bool hasColour = false;
    unsigned colour = 0;  // 0xRRGGBB
    std::string atlas;    // shape=atlas: the atlas whose regions are drawn; shape=sheet: the sheet
    std::string glyphs;   // shape=glyphs
    std::vector<Box> boxes;
    std::string origin;  // "file:line", for messages
};

struct Rule {
    std::string kind;  // "suffix" or "no-underscore"
    std::string path, suffix;
    std::string origin;
};

struct Manifest {
    std::vector<Entry> entries;
    std::vector<Rule> rules;
};

// Reads every *.txt of `folder` in name order. False with `error` ("file:line: ...") on a bad line.
bool readManifest(const std::string& folder, Manifest& out, std::string& error);
// Reads one manifest text; `name` is used in messages.
bool parseManifest(const std::string& text, const std::string& name, Manifest& out, std::string& error);
// Checks the pack-wide rules: every path relative and plain (no leading "/", no ":" second, no
// "..", no backslash), no path twice, and each rule. One message per fault.
std::vector<std::string> checkManifest(const Manifest& manifest);

}  // namespace assetpack
