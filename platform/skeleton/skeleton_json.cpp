/*
 * Turns skeleton JSON into SkeletonData. The text becomes a cJSON tree, which a one-shot Reader
 * walks section by section in a fixed order, turning names into indexes or pointers to what was
 * read before. Each step returns false on failure, and the first message travels up to be logged
 * and kept as the loader's error. Absent members take defaults, while an attachment of an
 * unsupported type or without a picture is skipped and the rest still loads. Distances are
 * multiplied by the scale as they are read.
 */
#include "platform/skeleton/skeleton_json.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/engine/base/log.h"
#include "platform/skeleton/attachment_loader.h"
#include "platform/skeleton/file_source.h"

namespace skeleton {

namespace {

// Lets a unique_ptr free the whole tree on each way out of readText.
struct JsonDeleter {
    void operator()(cJSON* json) const { cJSON_Delete(json); }
};

// One reading pass; the first failure stops it with a message.
class Reader {
  public:
    // The loader is held by reference and must outlive the Reader.
    Reader(AttachmentLoader& loader, float scale) : loader_(loader), scale_(scale) {}

    bool read(const cJSON* root, SkeletonData& data);
    const std::string& error() const { return error_; }

  private:
    bool fail(const std::string& message) {
        // The first message is kept because it comes from the innermost, most exact place. The
        // false result lets callers write `return fail(...)`.
        if (error_.empty()) error_ = message;
        return false;
    }

    // Absent members take the default; present ones must be of the right kind.
    bool number(const cJSON* object, const char* key, float fallback, float& out, const std::string& where);
    bool integer(const cJSON* object, const char* key, int fallback, int& out, const std::string& where);
    bool boolean(const cJSON* object, const char* key, bool fallback, bool& out, const std::string& where);
    // A string member; null or absent gives the fallback with `present` false.
    bool text(const cJSON* object, const char* key, const std::string& fallback, std::string& out,
              const std::string& where, bool* present = nullptr);
    bool color(const cJSON* object, const char* key, float out[4], const std::string& where);
    bool objectMember(const cJSON* object, const char* key, const cJSON*& out, const std::string& where);
    bool arrayMember(const cJSON* object, const char* key, const cJSON*& out, const std::string& where);

    bool readBones(const cJSON* root, SkeletonData& data);
    bool readSlots(const cJSON* root, SkeletonData& data);
    bool readSkins(const cJSON* root, SkeletonData& data);
    bool readAttachment(const cJSON* map, Skin& skin, int slot, const std::string& name,
                        const std::string& where);
    bool readEvents(const cJSON* root, SkeletonData& data);
    bool readAnimation(const cJSON* map, SkeletonData& data);
    bool readCurve(const cJSON* key, Curves& curves, size_t index, const std::string& where);
    bool readBoneTimelines(const cJSON* bones, SkeletonData& data,
                           std::vector<std::unique_ptr<Timeline>>& out, const std::string& where);
    bool readSlotTimelines(const cJSON* slots, SkeletonData& data,
                           std::vector<std::unique_ptr<Timeline>>& out, const std::string& where);
    bool readEventTimeline(const cJSON* keys, SkeletonData& data, std::vector<std::unique_ptr<Timeline>>& out,
                           const std::string& where);
    bool readDrawOrderTimeline(const cJSON* keys, SkeletonData& data,
                               std::vector<std::unique_ptr<Timeline>>& out, const std::string& where);

    AttachmentLoader& loader_;
    float scale_;
    std::string error_;
};

bool Reader::number(const cJSON* object, const char* key, float fallback, float& out,
                    const std::string& where) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
    if (!item) {
        out = fallback;
        return true;
    }
    // An explicit JSON null counts as present and fails here, whereas text() treats null as
    // absent.
    if (!cJSON_IsNumber(item)) return fail(where + ": \"" + key + "\" is not a number");
    double value = item->valuedouble;
    // The limit lies a little below the largest float, about 3.4e38, so the cast below cannot
    // overflow.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e38)
        return fail(where + ": \"" + key + "\" is out of range");
    out = static_cast<float>(value);
    return true;
}

// Built on number(), so values pass through a float: a fraction is cut toward zero (2.9 gives 2,
// -2.9 gives -2), and whole numbers are exact up to 16777216.
bool Reader::integer(const cJSON* object, const char* key, int fallback, int& out, const std::string& where) {
    float value;
    if (!number(object, key, static_cast<float>(fallback), value, where)) return false;
    // Both bounds are exact as floats. -2147483648 fits an int and 2147483648 does not, hence `<`
    // on one side and `>=` on the other; outside them the cast would be undefined.
    if (value < -2147483648.0f || value >= 2147483648.0f)
        return fail(where + ": \"" + key + "\" is out of range");
    out = static_cast<int>(value);
    return true;
}

bool Reader::boolean(const cJSON* object, const char* key, bool fallback, bool& out,
                     const std::string& where) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
    if (!item) {
        out = fallback;
        return true;
    }
    // Numbers are refused, so 0 and 1 do not pass for false and true.
    if (!cJSON_IsBool(item)) return fail(where + ": \"" + key + "\" is not true or false");
    out = cJSON_IsTrue(item);
    return true;
}

bool Reader::text(const cJSON* object, const char* key, const std::string& fallback, std::string& out,
                  const std::string& where, bool* present) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
    // Cleared before any return, so the caller's flag is defined even when this fails.
    if (present) *present = false;
    if (!item || cJSON_IsNull(item)) {
        out = fallback;
        return true;
    }
    if (!cJSON_IsString(item)) return fail(where + ": \"" + key + "\" is not a string");
    // Copied out, because the tree is freed when readText ends.
    out = item->valuestring;
    if (present) *present = true;
    return true;
}

// An absent or null colour leaves `out` untouched, so callers must fill in their default before
// calling. On a bad digit, earlier components may already have been written.
bool Reader::color(const cJSON* object, const char* key, float out[4], const std::string& where) {
    std::string hex;
    bool present;
    if (!text(object, key, "", hex, where, &present)) return false;
    if (!present) return true;
    if (hex.size() != 8) return fail(where + ": colour \"" + hex + "\" is not RRGGBBAA");
    for (int i = 0; i < 4; ++i) {
        // Two hex digits make one component: "80" gives 8 * 16 + 0 = 128, then 128 / 255, about
        // 0.502; "FF" gives exactly 1.
        int value = 0;
        for (int j = 0; j < 2; ++j) {
            char c = hex[i * 2 + j];
            int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
            if (digit < 0) return fail(where + ": colour \"" + hex + "\" is not RRGGBBAA");
            value = value * 16 + digit;
        }
        out[i] = value / 255.0f;
    }
    return true;
}

// An absent member succeeds with `out` null. cJSON_ArrayForEach runs no rounds on null, so callers
// can loop over the result without testing it.
bool Reader::objectMember(const cJSON* object, const char* key, const cJSON*& out, const std::string& where) {
    out = cJSON_GetObjectItemCaseSensitive(object, key);
    if (out && !cJSON_IsObject(out)) return fail(where + ": \"" + key + "\" is not an object");
    return true;
}

// Absence is treated as in objectMember; callers that need the array must test for null
// themselves.
bool Reader::arrayMember(const cJSON* object, const char* key, const cJSON*& out, const std::string& where) {
    out = cJSON_GetObjectItemCaseSensitive(object, key);
    if (out && !cJSON_IsArray(out)) return fail(where + ": \"" + key + "\" is not an array");
    return true;
}

bool Reader::read(const cJSON* root, SkeletonData& data) {
    if (!cJSON_IsObject(root)) return fail("the skeleton is not a JSON object");
    const cJSON* header;
    if (!objectMember(root, "skeleton", header, "skeleton")) return false;
    if (header && !(number(header, "width", 0, data.width, "skeleton") &&
                    number(header, "height", 0, data.height, "skeleton")))
        return false;
    // The && chain stops at the first failure and fixes the order: slots name bones, skins name
    // slots, and animations name bones, slots and events. Moving a section ahead of one it names
    // would make its look-ups fail.
    return readBones(root, data) && readSlots(root, data) && readSkins(root, data) &&
           readEvents(root, data) && [&] {
               const cJSON* animations;
               if (!objectMember(root, "animations", animations, "skeleton")) return false;
               const cJSON* map;
               cJSON_ArrayForEach(map, animations) if (!readAnimation(map, data)) return false;
               return true;
           }();
}

bool Reader::readBones(const cJSON* root, SkeletonData& data) {
    const cJSON* bones;
    if (!arrayMember(root, "bones", bones, "skeleton")) return false;
    // Bones are the one section that must be there and not be empty.
    if (!bones || cJSON_GetArraySize(bones) == 0) return fail("the skeleton has no bones");
    const cJSON* map;
    cJSON_ArrayForEach(map, bones) {
        BoneData bone;
        // Messages give the bone's index until its name is known.
        std::string where = "bone " + std::to_string(data.bones.size());
        bool hasName;
        if (!cJSON_IsObject(map)) return fail(where + " is not an object");
        if (!text(map, "name", "", bone.name, where, &hasName)) return false;
        if (!hasName) return fail(where + " has no name");
        where = "bone " + bone.name;
        std::string parent;
        bool hasParent;
        if (!text(map, "parent", "", parent, where, &hasParent)) return false;
        if (hasParent) {
            // Only bones already read are searched, so a parent must be listed before its children
            // and a bone cannot be its own parent. Skeleton relies on this order when it takes
            // parent addresses and when it updates world transforms in one pass.
            bone.parent = data.findBone(parent);
            if (bone.parent < 0) return fail(where + ": parent bone " + parent + " not found");
        }
        if (!(number(map, "length", 0, bone.length, where) && number(map, "x", 0, bone.x, where) &&
              number(map, "y", 0, bone.y, where) && number(map, "rotation", 0, bone.rotation, where) &&
              number(map, "scaleX", 1, bone.scaleX, where) && number(map, "scaleY", 1, bone.scaleY, where) &&
              boolean(map, "inheritScale", true, bone.inheritScale, where) &&
              boolean(map, "inheritRotation", true, bone.inheritRotation, where)))
            return false;
        // Only distances are scaled. The rotation is an angle and scaleX and scaleY are ratios, so
        // they are the same at any size.
        bone.length *= scale_;
        bone.x *= scale_;
        bone.y *= scale_;
        data.bones.push_back(std::move(bone));
    }
    return true;
}

bool Reader::readSlots(const cJSON* root, SkeletonData& data) {
    const cJSON* slots;
    // Slots are optional: without them the loop does nothing and the skeleton has bones only.
    if (!arrayMember(root, "slots", slots, "skeleton")) return false;
    const cJSON* map;
    cJSON_ArrayForEach(map, slots) {
        SlotData slot;
        std::string where = "slot " + std::to_string(data.slots.size());
        bool hasName;
        if (!cJSON_IsObject(map)) return fail(where + " is not an object");
        if (!text(map, "name", "", slot.name, where, &hasName)) return false;
        if (!hasName) return fail(where + " has no name");
        where = "slot " + slot.name;
        std::string bone;
        if (!text(map, "bone", "", bone, where)) return false;
        // The bone is stored as an index, which Skeleton later uses on its own bone vector without
        // a check; the test below is what makes that valid.
        slot.bone = data.findBone(bone);
        if (slot.bone < 0) return fail(where + ": bone " + bone + " not found");
        // Opaque white stands when the slot gives no colour.
        float rgba[4] = {1, 1, 1, 1};
        if (!color(map, "color", rgba, where)) return false;
        slot.r = rgba[0], slot.g = rgba[1], slot.b = rgba[2], slot.a = rgba[3];
        std::string blend;
        // The attachment name is not checked here, since skins are read later. A name that no skin
        // has leaves the slot empty in the setup pose.
        if (!(text(map, "attachment", "", slot.attachmentName, where) &&
              boolean(map, "additive", false, slot.additive, where) && text(map, "blend", "", blend, where)))
            return false;
        // Either form turns additive drawing on, the boolean or the blend name. Other blend names
        // are accepted and change nothing.
        if (blend == "additive") slot.additive = true;
        data.slots.push_back(std::move(slot));
    }
    return true;
}

bool Reader::readSkins(const cJSON* root, SkeletonData& data) {
    const cJSON* skins;
    if (!objectMember(root, "skins", skins, "skeleton")) return false;
    const cJSON* skinMap;
    cJSON_ArrayForEach(skinMap, skins) {
        // cJSON keeps a member's key in `string`, which elements of an array lack. The object
        // checks before each of these nested loops are therefore needed before the keys are used.
        std::string where = std::string("skin ") + skinMap->string;
        if (!cJSON_IsObject(skinMap)) return fail(where + " is not an object");
        auto skin = std::make_unique<Skin>(skinMap->string);
        const cJSON* slotMap;
        cJSON_ArrayForEach(slotMap, skinMap) {
            int slot = data.findSlot(slotMap->string);
            // One unknown slot fails the whole file, unlike an attachment that cannot be made.
            if (slot < 0) return fail(where + ": slot " + slotMap->string + " not found");
            if (!cJSON_IsObject(slotMap))
                return fail(where + ": slot " + slotMap->string + " is not an object");
            const cJSON* attachmentMap;
            cJSON_ArrayForEach(attachmentMap, slotMap) {
                if (!readAttachment(attachmentMap, *skin, slot, attachmentMap->string,
                                    where + " attachment " + attachmentMap->string))
                    return false;
            }
        }
        // The raw pointer stays valid after the move below: only ownership passes to the vector,
        // the Skin itself does not move.
        if (skin->name() == "default") data.defaultSkin = skin.get();
        data.skins.push_back(std::move(skin));
    }
    return true;
}

bool Reader::readAttachment(const cJSON* map, Skin& skin, int slot, const std::string& key,
                            const std::string& where) {
    if (!cJSON_IsObject(map)) return fail(where + " is not an object");
    std::string name, path, type;
    // The fallbacks chain, so the order of these calls matters: the name defaults to the key and
    // the path to the name. With key "head", name "head-red" and no path, the path is "head-red",
    // while the attachment is still stored under "head".
    if (!(text(map, "name", key, name, where) && text(map, "path", name, path, where) &&
          text(map, "type", "region", type, where)))
        return false;
    // Success is returned so that the other attachments still load; looking this one up later
    // simply finds nothing in this skin.
    if (type != "region") {
        ENGINE_LOG("skeleton: %s: attachments of type %s are not supported", where.c_str(), type.c_str());
        return true;
    }
    // These have no initial values; number() fills each one, with its default if need be, before
    // they are used.
    float x, y, sx, sy, rotation, width, height, rgba[4] = {1, 1, 1, 1};
    if (!(number(map, "x", 0, x, where) && number(map, "y", 0, y, where) &&
          number(map, "scaleX", 1, sx, where) && number(map, "scaleY", 1, sy, where) &&
          number(map, "rotation", 0, rotation, where) && number(map, "width", 32, width, where) &&
          number(map, "height", 32, height, where) && color(map, "color", rgba, where)))
        return false;
    std::unique_ptr<RegionAttachment> region = loader_.newRegionAttachment(skin, name, path);
    if (!region) return true;  // the loader logged it; the slot simply lacks this picture
    // Position and size are distances and take the loader's scale; the region's own scale factors
    // and rotation do not.
    region->x = x * scale_;
    region->y = y * scale_;
    region->scaleX = sx;
    region->scaleY = sy;
    region->rotation = rotation;
    region->width = width * scale_;
    region->height = height * scale_;
    region->r = rgba[0], region->g = rgba[1], region->b = rgba[2], region->a = rgba[3];
    // Called after the fields above are filled in; keep any new assignment before it.
    region->updateOffset();
    // Stored under the key, not the name, because slots look attachments up by the key.
    skin.addAttachment(slot, key, std::move(region));
    return true;
}

bool Reader::readEvents(const cJSON* root, SkeletonData& data) {
    const cJSON* events;
    if (!objectMember(root, "events", events, "skeleton")) return false;
    const cJSON* map;
    cJSON_ArrayForEach(map, events) {
        // Each event kind is allocated on its own, so the pointers that event keys take to it stay
        // valid while the vector grows.
        auto event = std::make_unique<EventData>();
        event->name = map->string;
        std::string where = "event " + event->name;
        if (!cJSON_IsObject(map)) return fail(where + " is not an object");
        // These values are also the defaults for the keys that fire this event, as read in
        // readEventTimeline.
        if (!(integer(map, "int", 0, event->intValue, where) &&
              number(map, "float", 0, event->floatValue, where) &&
              text(map, "string", "", event->stringValue, where, &event->hasString)))
            return false;
        data.events.push_back(std::move(event));
    }
    return true;
}

// `index` must be the key whose values are being read, as the curve is stored by key number.
bool Reader::readCurve(const cJSON* key, Curves& curves, size_t index, const std::string& where) {
    const cJSON* curve = cJSON_GetObjectItemCaseSensitive(key, "curve");
    // With no curve, or with "linear", nothing is set and the key keeps what Curves starts with.
    if (!curve) return true;
    if (cJSON_IsString(curve)) {
        std::string kind = curve->valuestring;
        if (kind == "stepped")
            curves.setStepped(index);
        else if (kind != "linear")
            return fail(where + ": unknown curve " + kind);
        return true;
    }
    // The exact count is checked first, so the item look-ups below cannot give null.
    if (!cJSON_IsArray(curve) || cJSON_GetArraySize(curve) != 4)
        return fail(where + ": curve is not [cx1, cy1, cx2, cy2]");
    float c[4];
    for (int i = 0; i < 4; ++i) {
        const cJSON* item = cJSON_GetArrayItem(curve, i);
        // The accepted range, up to 1e6 either way, is much narrower than number()'s. Values
        // beyond it get the same message as ones that are not numbers. The file's scale is not
        // applied to curve values.
        if (!cJSON_IsNumber(item) || !std::isfinite(item->valuedouble) || std::fabs(item->valuedouble) > 1e6)
            return fail(where + ": curve value is not a number");
        c[i] = static_cast<float>(item->valuedouble);
    }
    curves.setBezier(index, c[0], c[1], c[2], c[3]);
    return true;
}

// Keys of a timeline: an array of objects, each with a time.
static bool keyArray(const cJSON* keys, const std::string& where, std::string& error) {
    // Run before a timeline is made, so the callers can size it by the array's length and treat
    // each key as an object. The message goes out through `error` because this function is outside
    // Reader and cannot call fail().
    if (!cJSON_IsArray(keys)) {
        error = where + " is not an array of keys";
        return false;
    }
    const cJSON* key;
    cJSON_ArrayForEach(key, keys) if (!cJSON_IsObject(key)) {
        error = where + ": a key is not an object";
        return false;
    }
    return true;
}

bool Reader::readBoneTimelines(const cJSON* bones, SkeletonData& data,
                               std::vector<std::unique_ptr<Timeline>>& out, const std::string& where) {
    const cJSON* boneMap;
    cJSON_ArrayForEach(boneMap, bones) {
        int bone = data.findBone(boneMap->string);
        std::string at = where + " bone " + boneMap->string;
        // An animation for an unknown bone is an error, while an unknown kind of timeline on a
        // known bone is skipped below.
        if (bone < 0) return fail(at + " not found");
        if (!cJSON_IsObject(boneMap)) return fail(at + " is not an object");
        const cJSON* keys;
        cJSON_ArrayForEach(keys, boneMap) {
            std::string name = keys->string;
            BoneTimeline::Kind kind;
            if (name == "rotate")
                kind = BoneTimeline::kRotate;
            else if (name == "translate")
                kind = BoneTimeline::kTranslate;
            else if (name == "scale")
                kind = BoneTimeline::kScale;
            else
                continue;  // timelines this runtime does not play (flips)
            std::string what = at + " " + name;
            std::string error;
            if (!keyArray(keys, what, error)) return fail(error);
            size_t count = static_cast<size_t>(cJSON_GetArraySize(keys));
            // An empty array makes no timeline at all, so each stored timeline has at least one
            // key.
            if (count == 0) continue;
            auto timeline = std::make_unique<BoneTimeline>(kind, bone, count);
            size_t i = 0;
            const cJSON* key;
            cJSON_ArrayForEach(key, keys) {
                // v2 stays 0 for a rotation, which has a single value.
                float time, v1, v2 = 0;
                if (!number(key, "time", 0, time, what)) return false;
                if (kind == BoneTimeline::kRotate) {
                    if (!number(key, "angle", 0, v1, what)) return false;
                } else {
                    // A missing x or y means "no change": 1 for a scale, 0 for a translation.
                    float unit = kind == BoneTimeline::kScale ? 1 : 0;
                    if (!(number(key, "x", unit, v1, what) && number(key, "y", unit, v2, what))) return false;
                    // Only translations are distances: with a scale of 0.5, an x of 20 is stored
                    // as 10.
                    if (kind == BoneTimeline::kTranslate) v1 *= scale_, v2 *= scale_;
                }
                timeline->setKey(i, time, v1, v2);
                if (!readCurve(key, timeline->curves(), i, what)) return false;
                // Counted by hand, since cJSON arrays are linked lists and fetching a key by
                // number would walk the list again each time.
                ++i;
            }
            // Stored only when each of its keys was read; an early return frees the partly filled
            // timeline.
            out.push_back(std::move(timeline));
        }
    }
    return true;
}

bool Reader::readSlotTimelines(const cJSON* slots, SkeletonData& data,
                               std::vector<std::unique_ptr<Timeline>>& out, const std::string& where) {
    const cJSON* slotMap;
    cJSON_ArrayForEach(slotMap, slots) {
        int slot = data.findSlot(slotMap->string);
        std::string at = where + " slot " + slotMap->string;
        if (slot < 0) return fail(at + " not found");
        if (!cJSON_IsObject(slotMap)) return fail(at + " is not an object");
        const cJSON* keys;
        cJSON_ArrayForEach(keys, slotMap) {
            std::string name = keys->string;
            // Other names are passed over before their contents are looked at, so a malformed
            // timeline of another kind does no harm.
            if (name != "attachment" && name != "color") continue;
            std::string what = at + " " + name;
            std::string error;
            if (!keyArray(keys, what, error)) return fail(error);
            size_t count = static_cast<size_t>(cJSON_GetArraySize(keys));
            if (count == 0) continue;
            size_t i = 0;
            const cJSON* key;
            if (name == "color") {
                auto timeline = std::make_unique<ColorTimeline>(slot, count);
                cJSON_ArrayForEach(key, keys) {
                    // Set afresh for each key, so a key without a colour means opaque white and
                    // not the colour of the key before.
                    float time, c[4] = {1, 1, 1, 1};
                    if (!(number(key, "time", 0, time, what) && color(key, "color", c, what))) return false;
                    timeline->setKey(i, time, c[0], c[1], c[2], c[3]);
                    if (!readCurve(key, timeline->curves(), i, what)) return false;
                    ++i;
                }
                out.push_back(std::move(timeline));
            } else {
                // No curve is read for these keys, as attachments are switched and not blended.
                auto timeline = std::make_unique<AttachmentTimeline>(slot, count);
                cJSON_ArrayForEach(key, keys) {
                    float time;
                    std::string attachment;
                    bool present;
                    if (!(number(key, "time", 0, time, what) &&
                          text(key, "name", "", attachment, what, &present)))
                        return false;
                    // An absent or null name is passed as a null pointer, which keeps it apart
                    // from an empty string. Names are not checked against the skins.
                    timeline->setKey(i++, time, present ? &attachment : nullptr);
                }
                out.push_back(std::move(timeline));
            }
        }
    }
    return true;
}

bool Reader::readEventTimeline(const cJSON* keys, SkeletonData& data,
                               std::vector<std::unique_ptr<Timeline>>& out, const std::string& where) {
    std::string error;
    if (!keyArray(keys, where + " events", error)) return fail(error);
    size_t count = static_cast<size_t>(cJSON_GetArraySize(keys));
    if (count == 0) return true;
    auto timeline = std::make_unique<EventTimeline>(count);
    size_t i = 0;
    // Starting from 0 also makes a negative time on the first key fail the order test below.
    float lastTime = 0;
    const cJSON* key;
    cJSON_ArrayForEach(key, keys) {
        std::string name;
        if (!text(key, "name", "", name, where + " event")) return false;
        // The key keeps a pointer into data.events, so events must have been read before
        // animations.
        const EventData* kind = data.findEvent(name);
        if (!kind) return fail(where + ": event " + name + " not found");
        std::string what = where + " event " + name;
        Event event;
        event.data = kind;
        // What a key leaves out comes from its event kind: if the kind's int is 5 and the key
        // gives none, the event carries 5.
        if (!(number(key, "time", 0, event.time, what) &&
              integer(key, "int", kind->intValue, event.intValue, what) &&
              number(key, "float", kind->floatValue, event.floatValue, what) &&
              text(key, "string", kind->stringValue, event.stringValue, what, &event.hasString)))
            return false;
        // Without a string of its own the key has just taken the kind's text, so it takes the
        // kind's flag as well.
        if (!event.hasString) event.hasString = kind->hasString;
        // Equal times pass, so several events can fire at the same moment.
        if (event.time < lastTime) return fail(what + ": keys are not in time order");
        lastTime = event.time;
        timeline->setKey(i++, std::move(event));
    }
    out.push_back(std::move(timeline));
    return true;
}

bool Reader::readDrawOrderTimeline(const cJSON* keys, SkeletonData& data,
                                   std::vector<std::unique_ptr<Timeline>>& out, const std::string& where) {
    std::string what = where + " draw order";
    std::string error;
    if (!keyArray(keys, what, error)) return fail(error);
    size_t count = static_cast<size_t>(cJSON_GetArraySize(keys));
    if (count == 0) return true;
    int slotCount = static_cast<int>(data.slots.size());
    auto timeline = std::make_unique<DrawOrderTimeline>(count);
    size_t i = 0;
    const cJSON* key;
    cJSON_ArrayForEach(key, keys) {
        float time;
        const cJSON* offsets;
        if (!(number(key, "time", 0, time, what) && arrayMember(key, "offsets", offsets, what))) return false;
        // Stays empty when the key has no "offsets". An empty offsets array is different: it
        // produces the setup order written out in full.
        std::vector<int> order;
        if (offsets) {
            // Each listed slot moves by its offset; the others keep their relative order in the
            // places left over. Slots must be listed in setup order.
            order.assign(slotCount, -1);
            // `order` maps each place to a slot index, -1 marking a free place. With four slots
            // and slot 1 moved by 2, slot 0 goes to `unchanged`, slot 1 to place 3, then slots 2
            // and 3 to `unchanged`. Filling from the back puts 3 in place 2, 2 in place 1 and 0 in
            // place 0, giving 0, 2, 3, 1.
            std::vector<int> unchanged;
            int original = 0;
            const cJSON* move;
            cJSON_ArrayForEach(move, offsets) {
                std::string slotName;
                int offset;
                if (!cJSON_IsObject(move)) return fail(what + ": an offset is not an object");
                if (!(text(move, "slot", "", slotName, what) && integer(move, "offset", 0, offset, what)))
                    return false;
                int slot = data.findSlot(slotName);
                if (slot < 0) return fail(what + ": slot " + slotName + " not found");
                // `original` is the next slot not yet dealt with, so this also catches a slot
                // listed twice. Without it the loop below would start beyond `slot` and miss its
                // stopping point.
                if (slot < original) return fail(what + ": slots are not in setup order");
                while (original != slot) unchanged.push_back(original++);
                // Added in 64 bits, so a huge offset cannot overflow an int before the range test.
                int64_t target = static_cast<int64_t>(original) + offset;
                // The range is tested before `order` is indexed; the last test refuses two slots
                // sent to the same place.
                if (target < 0 || target >= slotCount || order[target] != -1)
                    return fail(what + ": offset of slot " + slotName + " is out of range");
                order[target] = original++;
            }
            while (original < slotCount) unchanged.push_back(original++);
            // Going from the last place down while taking from the back of `unchanged` keeps the
            // unmoved slots in their relative order.
            for (int j = slotCount - 1; j >= 0; --j) {
                if (order[j] != -1) continue;
                // Each slot was either placed or put in `unchanged`, so there is one for each free
                // place; the test guards back() and pop_back() against an empty vector.
                if (unchanged.empty()) return fail(what + ": offsets overlap");
                order[j] = unchanged.back();
                unchanged.pop_back();
            }
        }
        timeline->setKey(i++, time, std::move(order));
    }
    out.push_back(std::move(timeline));
    return true;
}

bool Reader::readAnimation(const cJSON* map, SkeletonData& data) {
    std::string where = std::string("animation ") + map->string;
    if (!cJSON_IsObject(map)) return fail(where + " is not an object");
    // Collected locally and handed to the animation at the end, so a failure on the way adds
    // nothing to data.animations.
    std::vector<std::unique_ptr<Timeline>> timelines;
    const cJSON* bones;
    const cJSON* slots;
    if (!(objectMember(map, "bones", bones, where) && objectMember(map, "slots", slots, where))) return false;
    if (bones && !readBoneTimelines(bones, data, timelines, where)) return false;
    if (slots && !readSlotTimelines(slots, data, timelines, where)) return false;
    // Fetched without a type check, since keyArray refuses anything but an array.
    if (const cJSON* events = cJSON_GetObjectItemCaseSensitive(map, "events"))
        if (!readEventTimeline(events, data, timelines, where)) return false;
    const cJSON* drawOrder = cJSON_GetObjectItemCaseSensitive(map, "drawOrder");
    // Both spellings are read; "drawOrder" wins when a file has the two.
    if (!drawOrder) drawOrder = cJSON_GetObjectItemCaseSensitive(map, "draworder");
    if (drawOrder && !readDrawOrderTimeline(drawOrder, data, timelines, where)) return false;
    float duration = 0;
    // The animation lasts as long as its longest timeline: lengths of 0.5 and 1.2 give 1.2, and no
    // timelines give 0.
    for (const auto& timeline : timelines) duration = std::max(duration, timeline->duration());
    data.animations.push_back(std::make_unique<Animation>(map->string, std::move(timelines), duration));
    return true;
}

}  // namespace

engine::RefPtr<SkeletonData> SkeletonJson::readText(const char* json, size_t length,
                                                    const std::string& name) {
    // Drops the message of an earlier read, so after a success the error is empty.
    error_.clear();
    const std::string what = name.empty() ? "skeleton" : name;
    const char* parsedTo = nullptr;
    // The length bounds the parse, so the text needs no terminating zero. The final `false` lets
    // parsing succeed with more bytes after the value, and `parsedTo` says where it stopped. Null
    // text skips the parser and is reported as invalid JSON.
    std::unique_ptr<cJSON, JsonDeleter> root(json ? cJSON_ParseWithLengthOpts(json, length, &parsedTo, false)
                                                  : nullptr);
    if (root && parsedTo) {
        const char* end = json + length;
        // White space after the value is normal and passed over quietly. `end` is tested first, so
        // nothing beyond the buffer is read. In "{} x" the parse stops at byte 2 and the message
        // names byte 3.
        while (parsedTo < end &&
               (*parsedTo == ' ' || *parsedTo == '\t' || *parsedTo == '\r' || *parsedTo == '\n'))
            ++parsedTo;
        if (parsedTo < end)
            ENGINE_LOG("skeleton: %s: data after the end of the JSON, from byte %zu, is ignored",
                       what.c_str(), size_t(parsedTo - json));
    }
    if (!root) {
        error_ = "the skeleton is not valid JSON";
    } else {
        auto* data = new SkeletonData();
        engine::RefPtr<SkeletonData> held(data);
        data->release();  // `held` is now the only reference
        Reader reader(loader_, scale_);
        // On failure `held` goes out of scope at the end of this block and drops the half-filled
        // data, so callers get either a complete skeleton or null.
        if (reader.read(root.get(), *data)) return held;
        error_ = reader.error();
    }
    // Added only for named input; readFile passes the file name, so its messages say which file
    // was at fault.
    if (!name.empty()) error_ = name + ": " + error_;
    ENGINE_LOG("skeleton: %s", error_.c_str());
    return nullptr;
}

engine::RefPtr<SkeletonData> SkeletonJson::readFile(const std::string& file) {
    std::vector<unsigned char> bytes;
    if (!readWholeFile(file, bytes)) {
        // This message already contains the file name, so it needs no prefix like the one readText
        // adds.
        error_ = "cannot read " + file;
        ENGINE_LOG("skeleton: %s", error_.c_str());
        return nullptr;
    }
    return readText(reinterpret_cast<const char*>(bytes.data()), bytes.size(), file);
}

// The attachment loader and the SkeletonJson, with its error text, last only for this call.
// Callers see a failure as a null result, and the reason is found in the log. The atlas must stay
// alive during the read.
engine::RefPtr<SkeletonData> readSkeletonFile(const std::string& file, const Atlas& atlas, float scale) {
    AtlasAttachmentLoader loader(atlas);
    return SkeletonJson(loader, scale).readFile(file);
}

}  // namespace skeleton
