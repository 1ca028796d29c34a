#include <gtest/gtest.h>

#include "platform/host/jni_helper.h"
#include "platform/host/utf16.h"

namespace {

TEST(Utf16, WellFormedTextsRoundTrip) {
    const std::string cases[] = {
        "",
        "Y",
        "title|message",
        "caf\xC3\xA9",                   // é, two bytes
        "\xE5\x9B\xBE\xE7\x89\x87",      // 图片, three bytes each
        "smile \xF0\x9F\x98\x80 done",   // U+1F600, a surrogate pair in Java
        std::string("nul\0inside", 10),  // an embedded zero byte survives
        "\xEF\xBF\xBF\xF4\x8F\xBF\xBF",  // U+FFFF and U+10FFFF, the edges
    };
    for (const std::string& text : cases) {
        EXPECT_EQ(host::utf16ToUtf8(host::utf8ToUtf16(text)), text) << text;
    }
    EXPECT_EQ(host::utf8ToUtf16("\xF0\x9F\x98\x80"), std::u16string(u"\xD83D\xDE00"));
}

TEST(Utf16, MalformedUtf8BecomesReplacementMarks) {
    struct Case {
        std::string given;
        std::u16string expected;
    } cases[] = {
        {"a\x80"
         "b",
         u"a\xFFFD"
         "b"},                    // stray continuation byte
        {"\xC0\xAF", u"\xFFFD"},  // overlong "/"
        {"\xE2\x82", u"\xFFFD"},  // cut short at the end
        {"\xE2\x82"
         "x",
         u"\xFFFD"
         "x"},                            // cut short before a plain byte
        {"\xED\xA0\x80", u"\xFFFD"},      // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\xFFFD"},  // past U+10FFFF
        {"\xF5\x80", u"\xFFFD\xFFFD"},    // impossible lead, then a stray byte
        {"\xFF", u"\xFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::utf8ToUtf16(c.given), c.expected) << c.given;
    }
}

TEST(Utf16, UnpairedSurrogatesBecomeReplacementMarks) {
    EXPECT_EQ(host::utf16ToUtf8(std::u16string(u"a\xD800")), "a\xEF\xBF\xBD");
    EXPECT_EQ(host::utf16ToUtf8(std::u16string(u"\xDC00x")), "\xEF\xBF\xBDx");
    EXPECT_EQ(host::utf16ToUtf8(std::u16string(u"\xD800\xD800\xDC00")), "\xEF\xBF\xBD\xF0\x90\x80\x80");
}

// Without a Java virtual machine (desktop, tests) every call fails cleanly.
TEST(JniHelper, WithoutVirtualMachineCallsFailAndReadNothing) {
    ASSERT_EQ(host::jni::javaVM(), nullptr);
    EXPECT_EQ(host::jni::currentEnv(), nullptr);
    EXPECT_FALSE(host::jni::callStaticVoid("qv/utils/QVUtils", "cpp_actionvoid", 1, "x"));
    EXPECT_FALSE(host::jni::callStaticVoidTagged("qv/utils/QVUtils", "cpp_actionvoid_callback", 3, 7, "x"));
    std::string out = "stale";
    EXPECT_FALSE(host::jni::callStaticString("qv/utils/QVUtils", "cpp_action_retstring", 33, "", out));
    EXPECT_EQ(out, "");
    EXPECT_EQ(host::jni::toString(nullptr, nullptr), "");
    host::jni::StaticMethod method;
    EXPECT_FALSE(
        host::jni::findStaticMethod(method, "qv/utils/QVUtils", "cpp_actionvoid", "(ILjava/lang/String;)V"));
}

}  // namespace
