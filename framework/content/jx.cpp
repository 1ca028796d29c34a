/*
 * Turns a file into a cJSON tree and lets callers read typed values without checking each step.
 * _Util_readFile gives the bytes and their count, Json_parse makes an owning pointer of them, and
 * the getters, which go through Json_getItem, accept a null or wrong-typed node and fall back to a
 * default, zero or null. Texts and nodes found in the tree belong to it, so they are valid only
 * while its JsonPtr lives.
 */
#include "framework/content/jx.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/engine/base/log.h"
#include "platform/engine/resources/file_utils.h"

namespace jx {

// An empty file gives a non-null buffer with length 0, so test the pointer, not the length, for
// failure.
std::unique_ptr<char[]> _Util_readFile(const std::string& path, int* length) {
    if (length) *length = 0;
    std::vector<unsigned char> bytes;
    const std::string full = engine::FileUtils::shared().fullPathFor(path);
    if (!engine::FileUtils::shared().readFile(full, bytes)) return nullptr;
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        ENGINE_LOG("jx: %s is too large to read", path.c_str());
        return nullptr;
    }
    // One byte more so that an empty file still gives a buffer; the count excludes it.
    std::unique_ptr<char[]> buffer(new char[bytes.size() + 1]);
    if (!bytes.empty()) std::memcpy(buffer.get(), bytes.data(), bytes.size());
    buffer[bytes.size()] = '\0';
    if (length) *length = static_cast<int>(bytes.size());
    return buffer;
}

JsonPtr Json_parse(const char* text, size_t length, const char* nameForLog) {
    if (!text) return nullptr;
    const char* name = nameForLog ? nameForLog : "text";
    const char* parsedTo = nullptr;
    JsonPtr json(cJSON_ParseWithLengthOpts(text, length, &parsedTo, false));
    if (!json) {
        ENGINE_LOG("jx: %s is not valid JSON", name);
        return json;
    }
    // The document is used as read; what follows it is most likely a damaged or joined file.
    const char* end = text + length;
    // Blanks are skipped first, so a trailing newline logs nothing, while {"a":1} followed by a
    // space and an x is reported from byte 8.
    while (parsedTo && parsedTo < end &&
           (*parsedTo == ' ' || *parsedTo == '\t' || *parsedTo == '\r' || *parsedTo == '\n'))
        ++parsedTo;
    if (parsedTo && parsedTo < end)
        ENGINE_LOG("jx: %s has data after the end of its JSON, from byte %zu, ignored", name,
                   size_t(parsedTo - text));
    return json;
}

const cJSON* Json_getItem(const cJSON* object, const char* key) {
    if (!object || !key || !cJSON_IsObject(object)) return nullptr;
    return cJSON_GetObjectItem(object, key);
}

const char* Json_getString(const cJSON* object, const char* key, const char* defaultValue) {
    const cJSON* item = Json_getItem(object, key);
    if (!item || !cJSON_IsString(item) || !item->valuestring) return defaultValue;
    return item->valuestring;
}

// A present member of the wrong type does not get the default: with default 1, a missing scaleX
// reads 1, but a scaleX written as the text "2" reads 0.
float Json_getFloat(const cJSON* object, const char* key, float defaultValue) {
    const cJSON* item = Json_getItem(object, key);
    if (!item) return defaultValue;
    if (!cJSON_IsNumber(item)) return 0;
    return static_cast<float>(item->valuedouble);
}

int Json_getInt(const cJSON* object, const char* key, int defaultValue) {
    const cJSON* item = Json_getItem(object, key);
    if (!item) return defaultValue;
    if (!cJSON_IsNumber(item)) return 0;
    const float value = std::trunc(static_cast<float>(item->valuedouble));
    // Out-of-range conversions are undefined: pin them to the ends of the range.
    if (!(value > static_cast<float>(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    // 2147483647 rounds up to 2147483648 as a float, so a value strictly below it is sure to fit
    // an int. The tests are negated so that a NaN fails the first one and ends at the minimum.
    if (!(value < static_cast<float>(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

bool Json_getBool(const cJSON* object, const char* key, bool defaultValue) {
    const cJSON* item = Json_getItem(object, key);
    if (!item) return defaultValue;
    return cJSON_IsTrue(item);
}

int Json_getSize(const cJSON* array) {
    if (!array || !cJSON_IsArray(array)) return 0;
    return cJSON_GetArraySize(array);
}

const cJSON* Json_getItemAt(const cJSON* array, int index) {
    if (!array || !cJSON_IsArray(array) || index < 0) return nullptr;
    return cJSON_GetArrayItem(array, index);
}

}  // namespace jx
