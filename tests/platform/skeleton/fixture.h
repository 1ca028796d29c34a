// A small hand-made skeleton for the runtime's tests: bones root -> arm -> hand, slots "body"
// (on arm) and "hat" (on hand, additive), a default skin and skin "b", an event kind and a few
// short animations, with an atlas of four regions on one page (no texture).
#pragma once

#include <memory>
#include <string>

#include "platform/skeleton/atlas.h"
#include "platform/skeleton/attachment_loader.h"
#include "platform/skeleton/skeleton_json.h"

namespace skeleton::test {

// One 256 x 256 page whose regions do not overlap. "hat" is stored turned, so it covers 10 x 20
// pixels from 0, 100 and ends at x 10, clear of "hat2" at x 20. The tests compare coordinates
// computed from these numbers, so moving a region changes their expected values.
inline const char* kAtlasText =
    "\n"
    "fixture.png\n"
    "size: 256,256\n"
    "format: RGBA8888\n"
    "filter: Linear,Linear\n"
    "repeat: none\n"
    "body\n"
    "  rotate: false\n"
    "  xy: 0, 0\n"
    "  size: 100, 100\n"
    "  orig: 100, 100\n"
    "  offset: 0, 0\n"
    "  index: -1\n"
    "body_b\n"
    "  rotate: false\n"
    "  xy: 100, 0\n"
    "  size: 100, 100\n"
    "  orig: 100, 100\n"
    "  offset: 0, 0\n"
    "  index: -1\n"
    "hat\n"
    "  rotate: true\n"
    "  xy: 0, 100\n"
    "  size: 20, 10\n"
    "  orig: 20, 10\n"
    "  offset: 0, 0\n"
    "  index: -1\n"
    "hat2\n"
    "  rotate: false\n"
    "  xy: 20, 100\n"
    "  size: 20, 10\n"
    "  orig: 20, 10\n"
    "  offset: 0, 0\n"
    "  index: -1\n";

// Keys are relative to the setup pose: the arm stands at 90 degrees, so the 90 in "linear" turns
// it to 180, and the hand's 30 plus the 90 in "other" gives 120. The animations last 1 s except
// "events", which ends with its last key at 0.9 s. One "hit" key sets its own values and the other
// leaves them to the defaults. Skin "b" draws the same slot and attachment name from the region
// "body_b".
inline const char* kSkeletonJson = R"({
  "skeleton": { "width": 200, "height": 200 },
  "bones": [
    { "name": "root", "x": 100, "y": 50 },
    { "name": "arm", "parent": "root", "x": 10, "rotation": 90, "scaleX": 2, "length": 20 },
    { "name": "hand", "parent": "arm", "x": 5, "rotation": 30 }
  ],
  "slots": [
    { "name": "body", "bone": "arm", "color": "ff8040ff", "attachment": "body" },
    { "name": "hat", "bone": "hand", "attachment": "hat", "additive": true }
  ],
  "skins": {
    "default": {
      "body": { "body": { "x": 3, "y": 4, "rotation": 30, "width": 100, "height": 100 } },
      "hat": { "hat": { "width": 20, "height": 10 }, "hat2": { "width": 20, "height": 10 } }
    },
    "b": { "body": { "body": { "name": "body_b", "width": 100, "height": 100 } } }
  },
  "events": { "hit": { "int": 1, "float": 2.5, "string": "default" }, "tick": {} },
  "animations": {
    "linear": { "bones": { "arm": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 90 } ] } } },
    "stepped": { "bones": { "arm": {
      "rotate": [ { "time": 0, "angle": 0, "curve": "stepped" }, { "time": 1, "angle": 90 } ],
      "translate": [ { "time": 0, "x": 0, "y": 0, "curve": "stepped" }, { "time": 1, "x": 40, "y": -20 } ] } } },
    "bezier": { "bones": { "arm": {
      "translate": [ { "time": 0, "x": 0, "y": 0, "curve": [0, 0, 1, 0] }, { "time": 1, "x": 100, "y": 100 } ],
      "scale": [ { "time": 0, "x": 1, "y": 1 }, { "time": 1, "x": 2, "y": 3 } ] } } },
    "looks": { "slots": {
      "hat": { "attachment": [ { "time": 0, "name": "hat2" }, { "time": 0.5, "name": null } ] },
      "body": { "color": [ { "time": 0, "color": "ffffffff" }, { "time": 1, "color": "00000000" } ] } } },
    "events": { "events": [
      { "time": 0.5, "name": "hit", "int": 7, "float": 0.25, "string": "boom" },
      { "time": 0.8, "name": "hit" },
      { "time": 0.9, "name": "tick" } ] },
    "swap": { "drawOrder": [ { "time": 0.5, "offsets": [ { "slot": "body", "offset": 1 } ] }, { "time": 1 } ] },
    "loop": { "bones": { "hand": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 60 } ] } } },
    "other": { "bones": { "hand": { "rotate": [ { "time": 0, "angle": 90 }, { "time": 1, "angle": 90 } ] } } }
  }
})";

struct Fixture {
    // Must stay above data, because members are initialised in declaration order and read() uses
    // the atlas. Destruction runs the other way, so data releases its reference first. The length
    // leaves out the terminating zero.
    std::unique_ptr<Atlas> atlas =
        Atlas::readText(kAtlasText, std::char_traits<char>::length(kAtlasText), "img", Atlas::Textures::Skip);
    engine::RefPtr<SkeletonData> data = read(kSkeletonJson);

    // Builds skeleton data from any JSON against this fixture's atlas, so a test can load its own
    // variant or another scale. The loader is a local that refers to the atlas and is gone on
    // return, so the data must not depend on it afterwards.
    engine::RefPtr<SkeletonData> read(const std::string& json, float scale = 1) {
        AtlasAttachmentLoader loader(*atlas);
        return SkeletonJson(loader, scale).readText(json.data(), json.size());
    }
};

}  // namespace skeleton::test
