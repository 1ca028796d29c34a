// Reading accessors over the cJSON parser for the game's JSON assets (layout files, their
// animations, skeleton widgets' properties): whole-file reads through the engine's file utilities
// and typed member reads with defaults. Member names are matched case-insensitively (ASCII), the
// first match in document order winning, as cJSON does. Depends on cJSON and the file utilities.
#pragma once

#include <cjson/cJSON.h>

#include <memory>
#include <string>

namespace jx {

// The whole file named `path` (resolved by the engine's file utilities) and its byte count; null
// and 0 when it cannot be read. The bytes are not terminated: parse them with
// cJSON_ParseWithLength(buffer, length).
std::unique_ptr<char[]> _Util_readFile(const std::string& path, int* length);

// A parsed document, freed with its owner.
struct JsonDeleter {
    void operator()(cJSON* json) const { cJSON_Delete(json); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDeleter>;
// Parses exactly `length` bytes; null (with a log line naming `nameForLog`) when they are not JSON.
JsonPtr Json_parse(const char* text, size_t length, const char* nameForLog);

// The member `key` of `object` (null when `object` is null or not an object, or has no such member).
const cJSON* Json_getItem(const cJSON* object, const char* key);

// The member's text; the default when it is absent or not a string.
const char* Json_getString(const cJSON* object, const char* key, const char* defaultValue);
// The member's number as a float; the default when absent, 0 when it is not a number.
float Json_getFloat(const cJSON* object, const char* key, float defaultValue);
// The member's number converted to a float and truncated toward zero (clamped to the int range);
// the default when absent, 0 when it is not a number.
int Json_getInt(const cJSON* object, const char* key, int defaultValue);
// True only for the literal true; false for any other present member; the default when absent.
bool Json_getBool(const cJSON* object, const char* key, bool defaultValue);

// Array helpers that accept null and non-arrays (size 0, item null).
int Json_getSize(const cJSON* array);
const cJSON* Json_getItemAt(const cJSON* array, int index);

}  // namespace jx
