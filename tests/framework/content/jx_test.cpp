/*
 * Pins down how the jx readers behave on odd input: absent members, wrong types, overflowing
 * numbers, null objects, cut-off text and trailing data. Most tests turn a literal into an owned
 * document through parse() and read it back through the typed getters, each given a default that
 * differs from zero or false so that "absent" can be told from "present but unusable". The last
 * tests go through real files, which the JxFiles fixture writes into a temporary asset root that
 * _Util_readFile then resolves names against.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "framework/content/jx.h"
#include "platform/engine/base/log.h"
#include "platform/engine/resources/file_utils.h"
#include "support/gl_test_context.h"

namespace {

// Passes the length without the terminator. The returned pointer owns the tree, so callers keep it
// in a local while they read through get().
jx::JsonPtr parse(const char* text) {
    return jx::Json_parse(text, std::strlen(text), "test");
}

TEST(Jx, MembersAreFoundCaseInsensitivelyFirstMatchWinning) {
    // The lookup "zorder" matches the second member exactly, yet the answer is 3: an earlier
    // member that differs in case wins over a later exact one.
    auto json = parse(R"({"ZOrder": 3, "zorder": 9, "Name": "a", "name": "b"})");
    EXPECT_EQ(jx::Json_getInt(json.get(), "zorder", 0), 3);
    EXPECT_EQ(jx::Json_getInt(json.get(), "ZORDER", 0), 3);
    EXPECT_STREQ(jx::Json_getString(json.get(), "name", ""), "a");
}

// One document and what the four getters must return for its member "m".
struct TypedCase {
    const char* json;  // the member "m"
    const char* text;
    float number;
    int integer;
    bool flag;
};

// Defaults: text "d", number 7.5, integer 7, flag true.
TEST(Jx, TypedReadsTakeDefaultsOnlyWhenAbsent) {
    // A member of the wrong type reads as 0 or false, not as the default; text is the exception
    // and falls back to "d" for a non-string. Integers drop the fraction towards zero (-2.75 gives
    // -2), and 1e300, too large for a float, becomes infinity and then INT_MAX.
    const TypedCase cases[] = {
        {R"({})", "d", 7.5f, 7, true},
        {R"({"m": "x"})", "x", 0, 0, false},
        {R"({"m": 2.75})", "d", 2.75f, 2, false},
        {R"({"m": -2.75})", "d", -2.75f, -2, false},
        {R"({"m": 1})", "d", 1, 1, false},
        {R"({"m": true})", "d", 0, 0, true},
        {R"({"m": false})", "d", 0, 0, false},
        {R"({"m": "true"})", "true", 0, 0, false},
        {R"({"m": null})", "d", 0, 0, false},
        {R"({"m": [1]})", "d", 0, 0, false},
        {R"({"m": {"a": 1}})", "d", 0, 0, false},
        {R"({"m": 1e300})", "d", INFINITY, INT_MAX, false},
        {R"({"m": -1e300})", "d", -INFINITY, INT_MIN, false},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.json);
        auto json = parse(c.json);
        ASSERT_TRUE(json);
        EXPECT_STREQ(jx::Json_getString(json.get(), "m", "d"), c.text);
        EXPECT_EQ(jx::Json_getFloat(json.get(), "m", 7.5f), c.number);
        EXPECT_EQ(jx::Json_getInt(json.get(), "m", 7), c.integer);
        EXPECT_EQ(jx::Json_getBool(json.get(), "m", true), c.flag);
    }
}

TEST(Jx, IntegersGoThroughSinglePrecision) {
    // 16777217 has no float of its own: it reads as 16777216.
    auto json = parse(R"({"m": 16777217})");
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold.
    EXPECT_EQ(jx::Json_getInt(json.get(), "m", 0), 16777216);
}

TEST(Jx, ReadsOnNullOrNonObjectsGiveDefaults) {
    auto array = parse("[1, 2]");
    // The array is a valid document without members, so it must answer just as a null pointer
    // does.
    for (const cJSON* object : {static_cast<const cJSON*>(nullptr), static_cast<const cJSON*>(array.get())}) {
        EXPECT_EQ(jx::Json_getItem(object, "m"), nullptr);
        EXPECT_STREQ(jx::Json_getString(object, "m", "d"), "d");
        EXPECT_EQ(jx::Json_getInt(object, "m", 4), 4);
        EXPECT_TRUE(jx::Json_getBool(object, "m", true));
    }
    EXPECT_EQ(jx::Json_getSize(array.get()), 2);
    EXPECT_EQ(jx::Json_getSize(nullptr), 0);
    // The array has two items, so index 2 is the first one past the end.
    EXPECT_EQ(jx::Json_getItemAt(array.get(), 2), nullptr);
    EXPECT_EQ(jx::Json_getItemAt(array.get(), -1), nullptr);
}

TEST(Jx, ParsingStopsAtTheGivenLength) {
    const char text[] = R"({"a": 1}garbage)";
    // The object is exactly 8 characters long, so "garbage" lies outside the given length.
    EXPECT_TRUE(jx::Json_parse(text, 8, "test"));
    EXPECT_FALSE(jx::Json_parse(text, 7, "test"));  // the closing brace is cut off
    EXPECT_FALSE(jx::Json_parse(text, 0, "test"));
    EXPECT_FALSE(jx::Json_parse(nullptr, 3, "test"));
}

TEST(Jx, DataAfterTheDocumentIsLoggedWithTheFileName) {
    std::vector<std::string> lines;
    engine::LogSink previous = engine::setLogSink(
        [&](engine::LogPriority, const std::string&, const std::string& m) { lines.push_back(m); });
    struct Case {
        const char* text;
        bool logged;
    } cases[] = {
        {"{\"a\": 1}", false},
        {"{\"a\": 1} \r\n\t", false},
        {"{\"a\": 1}{\"b\": 2}", true},
        {"{\"a\": 1}\n,", true},
    };
    // Trailing spaces and line ends are accepted silently; other trailing text gives exactly one
    // message.
    for (const Case& c : cases) {
        lines.clear();
        jx::JsonPtr json = jx::Json_parse(c.text, std::strlen(c.text), "ui/menu.json");
        EXPECT_TRUE(json) << c.text;  // the document itself is still used
        ASSERT_EQ(lines.size(), c.logged ? 1u : 0u) << c.text;
        if (c.logged) {
            EXPECT_NE(lines[0].find("ui/menu.json"), std::string::npos) << lines[0];
        }
    }
    engine::setLogSink(previous);
}

class JxFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = gltest::tempFolder();
        engine::FileUtils::shared().setAssetRoot(folder_);
    }
    // FileUtils is shared by the whole process, so the temporary root must not leak into later
    // tests.
    void TearDown() override { engine::FileUtils::shared().reset(); }
    void write(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is read; binary mode keeps byte counts exact.
        std::ofstream(folder_ + name, std::ios::binary) << bytes;
    }
    std::string folder_;
};

TEST_F(JxFiles, ReadFileGivesTheBytesAndTheirCount) {
    write("a.json", R"({"k": "v"})");
    int length = -1;
    auto buffer = jx::_Util_readFile("a.json", &length);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(length, 10);
    EXPECT_EQ(std::string(buffer.get(), static_cast<size_t>(length)), R"({"k": "v"})");
}

// Both cases report length 0, so the buffer is what tells them apart: null for a missing file,
// non-null for an empty one.
TEST_F(JxFiles, MissingAndEmptyFiles) {
    int length = -1;
    EXPECT_FALSE(jx::_Util_readFile("missing.json", &length));
    EXPECT_EQ(length, 0);
    write("empty.json", "");
    auto buffer = jx::_Util_readFile("empty.json", &length);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(length, 0);
    EXPECT_FALSE(jx::Json_parse(buffer.get(), 0, "empty.json"));
}

}  // namespace
