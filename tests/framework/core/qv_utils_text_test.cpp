/*
 * Checks the text helpers of QVUtils: numbered names, replacing, splitting, parsing, list copies
 * and path pieces. Most tests run a table of inputs and expected results through one loop, and
 * print the input when a case fails. The tables pin down the edge cases, such as empty text,
 * missing separators and numbers wider than their field. Helpers that append to a list are given
 * one that already has an entry, to show that it is kept.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/QVUtils.h"

namespace {

using Strings = std::vector<std::string>;

TEST(QVUtilsNames, CreateFileNamePadsTheNumberAndCopiesTheExtension) {
    struct Case {
        const char* prefix;
        int number;
        int width;
        const char* extension;
        const char* expected;
    };
    // Widths of one digit pad with zeros and the width of 10 pads with spaces, while a number that
    // is too long is kept whole. The minus sign uses up one place, so -7 in width 3 is "-07". A
    // null extension means ".png", but an empty one adds nothing.
    const Case cases[] = {
        {"item/", 7, 3, nullptr, "item/007.png"},
        {"item/", 7, 10, nullptr, "item/         7.png"},
        {"item/", 7, 0, nullptr, "item/7.png"},
        {"item/", 7, 1, nullptr, "item/7.png"},
        {"item/", 1234, 3, nullptr, "item/1234.png"},
        {"item/", -7, 3, nullptr, "item/-07.png"},
        {"voice", 12, 3, ".mp3", "voice012.mp3"},
        {"a", 5, 2, "", "a05"},
        // The extension is text, never a format: "%" and "%d" stay as they are.
        {"p", 1, 3, "%d.png", "p001%d.png"},
        {"p", 1, 3, "%s%n%%", "p001%s%n%%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QVUtils::createFileName(c.prefix, c.number, c.width, c.extension), c.expected)
            << c.prefix << " " << c.number << " " << c.width;
    }
}

TEST(QVUtilsNames, LongNamesAreNeverCut) {
    const std::string prefix(200, 'x');
    // The result is 200 + 3 + 50 = 253 characters long, so a short fixed buffer would not hold it.
    EXPECT_EQ(QVUtils::createFileName(prefix, 3, 3, std::string(50, 'e').c_str()),
              prefix + "003" + std::string(50, 'e'));
    // Width 25 is padded with spaces: 24 of them and the digit.
    EXPECT_EQ(QVUtils::stringAddInt("k", 5, 25), "k" + std::string(24, ' ') + "5");

    // The arguments after the prefix are the count, the first number and the width. Starting at 9
    // makes the second name move to two digits within the same width.
    char** list = QVUtils::createFileList(prefix, 2, 9, 3);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(std::string(list[0]), prefix + "009.png");
    EXPECT_EQ(std::string(list[1]), prefix + "010.png");
    // The list does not carry its length, so the count used to create it has to be passed again.
    QVUtils::deleteFileList(list, 2);
}

TEST(QVUtilsNames, NumberedKeysAndLists) {
    EXPECT_EQ(QVUtils::stringAddInt("game", 1, 3), "game001");
    EXPECT_EQ(QVUtils::stringAddInt("gameBool", 4, 1), "gameBool4");
    EXPECT_EQ(QVUtils::stringAddInt("n", 42, 0), "n42");
    std::string key = "friendMood";
    // This overload appends to the string it is given instead of returning a new one.
    QVUtils::stringAddInt(key, 8, 3);
    EXPECT_EQ(key, "friendMood008");

    EXPECT_EQ(QVUtils::createFileNameSuffix("s/", 2, 13, 2), "s/02-13.png");

    char** list = QVUtils::createFileList("eye/", 3, 1, 3);
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list[0], "eye/001.png");
    EXPECT_STREQ(list[2], "eye/003.png");
    QVUtils::deleteFileList(list, 3);
    QVUtils::deleteFileList(nullptr, 0);
}

TEST(QVUtilsText, ReplaceAndReplaceAll) {
    std::string text = "a-b-c";
    // Only the first match is replaced. The result tells whether there was one, and without a
    // match the text stays as it was.
    EXPECT_TRUE(QVUtils::replace(text, "-", "+"));
    EXPECT_EQ(text, "a+b-c");
    EXPECT_FALSE(QVUtils::replace(text, "x", "y"));
    EXPECT_EQ(text, "a+b-c");
    // The overload that takes the text by value returns the changed copy, again with only the
    // first match replaced.
    EXPECT_EQ(QVUtils::replace(std::string("a/b/c"), "/", "_"), "a_b/c");

    struct Case {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* expected;
    };
    const Case cases[] = {
        {"a/b/c", "/", "_", "a_b_c"},
        {"aaa", "a", "", ""},
        {"abc", "x", "y", "abc"},
        // A replacement that holds the pattern ends: the search resumes after the inserted text.
        {"a.b", ".", "..", "a..b"},
        {"xx", "x", "xx", "xxxx"},
        {"abab", "ab", "b", "bb"},
        // An empty pattern changes nothing.
        {"abc", "", "z", "abc"},
    };
    for (const Case& c : cases) {
        std::string t = c.text;
        // The result is true even when the pattern does not occur or is empty, so it cannot be
        // used to tell whether the text changed.
        EXPECT_TRUE(QVUtils::replaceAll(t, c.pattern, c.replacement));
        EXPECT_EQ(t, c.expected) << c.text << " / " << c.pattern;
    }
}

TEST(QVUtilsText, SplitTreatsSeparatorsAsACharacterSet) {
    struct Case {
        const char* text;
        const char* separators;
        Strings expected;
    };
    // A run of separators counts as one and a trailing one adds nothing, but a leading one gives
    // an empty first token: ",a,,b," becomes "", "a", "b". Empty text and text made only of
    // separators both give a single empty token.
    const Case cases[] = {
        {",a,,b,", ",", {"", "a", "b"}},    {"", ",", {""}},    {"a", ",", {"a"}}, {"a,b", ",", {"a", "b"}},
        {"a,|b|,c", ",|", {"a", "b", "c"}}, {",,,", ",", {""}},
    };
    for (const Case& c : cases) {
        Strings out{"kept"};
        QVUtils::split(c.text, c.separators, out);
        Strings expected{"kept"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(out, expected) << "'" << c.text << "'";
    }
}

TEST(QVUtilsText, StartWithEndWithEquals) {
    struct Case {
        const char* text;
        const char* affix;
        bool starts;
        bool ends;
    };
    // An empty affix matches any text, even empty text, while an affix longer than the text
    // matches nothing.
    const Case cases[] = {
        {"abcabc", "abc", true, true},  // a true suffix test, whatever the first occurrence
        {"a.png", ".png", false, true}, {"x.png.png", ".png", false, true},
        {"png", ".png", false, false},  {"abc", "", true, true},
        {"", "", true, true},           {"", "a", false, false},
        {"hello", "hel", true, false},  {"Android4", "Android", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QVUtils::startWith(c.text, c.affix), c.starts) << c.text << " / " << c.affix;
        EXPECT_EQ(QVUtils::endWith(c.text, c.affix), c.ends) << c.text << " / " << c.affix;
    }
    EXPECT_TRUE(QVUtils::equals("Y", "Y"));
    EXPECT_FALSE(QVUtils::equals("Y", "y"));
    EXPECT_FALSE(QVUtils::equals("Y", "Yes"));
}

TEST(QVUtilsParse, PositionPairs) {
    struct Case {
        const char* text;
        float x, y;
    };
    // The comma separates the two numbers, and a side with no digits is read as 0. In "{7," the
    // comma is itself the last character, so x is 7 and y is 0.
    const Case cases[] = {
        {"{3,4}", 3, 4},     {"{-1.5,  2.25}", -1.5f, 2.25f},
        {"[10,20]", 10, 20},  // first and last characters are skipped whatever they are
        {"{,}", 0, 0},       {",", 0, 0},
        {"{7,", 7, 0},
    };
    for (const Case& c : cases) {
        // Starting from 99 shows that the zeros expected in the table are really written.
        float x = 99, y = 99;
        QVUtils::parsePositionCString(c.text, x, y);
        EXPECT_FLOAT_EQ(x, c.x) << c.text;
        EXPECT_FLOAT_EQ(y, c.y) << c.text;
    }
    float x = 5, y = 6;
    // Without a comma, neither output is touched, so both keep their starting values. The same
    // holds for empty text.
    QVUtils::parsePositionCString("{3 4}", x, y);
    QVUtils::parsePositionCString("", x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
}

TEST(QVUtilsParse, ColorsNeedTwoBars) {
    struct Case {
        const char* text;
        engine::Color3B expected;
    };
    // Fewer than two bars give black, even if the first number is valid. A channel wraps at 256,
    // so 300 becomes 44, and a fourth field is ignored.
    const Case cases[] = {
        {"255|0", {0, 0, 0}}, {"300|2|3", {44, 2, 3}}, {"10|20|30", {10, 20, 30}},
        {"||", {0, 0, 0}},    {"", {0, 0, 0}},         {"1|2|3|4", {1, 2, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QVUtils::parseColorString(std::string(c.text)), c.expected) << c.text;
}

TEST(QVUtilsParse, IntListsKeepEmptyTokensAsZero) {
    struct Case {
        const char* text;
        std::vector<int> expected;
    };
    // An empty token in front or in the middle counts as 0, but a trailing comma adds no entry:
    // ",5" gives 0 and 5, while "1," gives only 1. Text that is not a number is also read as 0.
    const Case cases[] = {
        {"1,,2", {1, 0, 2}}, {",5", {0, 5}},           {"", {}}, {"7", {7}}, {"1,2,3", {1, 2, 3}},
        {"1,", {1}},         {"-3,x,12", {-3, 0, 12}},
    };
    for (const Case& c : cases) {
        std::vector<int> out{9};
        QVUtils::parseIntString(c.text, out);
        std::vector<int> expected{9};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(out, expected) << "'" << c.text << "'";
    }
}

TEST(QVUtilsText, ListCopies) {
    Strings texts{"a", "bb"};
    // The array needs room for as many pointers as the list has texts, because the call is not
    // told its size.
    const char* array[2] = {};
    QVUtils::vectorToArray(texts, array);
    EXPECT_STREQ(array[0], "a");
    EXPECT_STREQ(array[1], "bb");

    const char* source[] = {"x", nullptr, "z"};
    Strings out{"first"};
    // A null entry becomes an empty string, so later entries keep their index.
    QVUtils::arrayToVector(source, 3, out);
    EXPECT_EQ(out, (Strings{"first", "x", "", "z"}));

    Strings destination{"1", "2"};
    // The flag chooses the end: true appends the source, false puts it in front. Either way its
    // own order is kept.
    QVUtils::vectorCopy({"a", "b"}, destination, true);
    EXPECT_EQ(destination, (Strings{"1", "2", "a", "b"}));
    QVUtils::vectorCopy({"c", "d"}, destination, false);
    EXPECT_EQ(destination, (Strings{"c", "d", "1", "2", "a", "b"}));
}

TEST(QVUtilsPaths, PathPieces) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        int number;
    };
    // The folder keeps its final "/", so folder plus name gives the path back. The number is
    // decimal despite leading zeros: "012" is 12. Paths with no "/" or with no "." anywhere give
    // -1, while a name that is not a number, such as "x.png", gives 0.
    const Case cases[] = {
        {"a/007.png", "a/", "007.png", 7},
        {"007.png", "", "007.png", -1},
        {"a/b/c", "a/b/", "c", -1},
        {"girl/waist/012.png", "girl/waist/", "012.png", 12},
        {"a.b/3", "a.b/", "3", 3},
        {"a/x.png", "a/", "x.png", 0},
        {"", "", "", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QVUtils::getFilePath(c.path), c.folder) << c.path;
        EXPECT_EQ(QVUtils::getFileName(c.path), c.name) << c.path;
        EXPECT_EQ(QVUtils::getFileNameNo(c.path), c.number) << c.path;
    }
}

TEST(QVUtilsPaths, PictureVariantSuffixes) {
    struct Case {
        const char* file;
        const char* removed;
        const char* opened;  // addFileSuffix(file, "_", "opened")
    };
    // The suffix starts at the last "_" of the file name, so "music_def_on" loses only "_on", and
    // an underscore in the folder is ignored. Adding replaces an existing suffix: "menu_pressed"
    // becomes "menu_opened", not "menu_pressed_opened". A name without a dot is returned unchanged
    // by both helpers.
    const Case cases[] = {
        {"button/menu_opened.png", "button/menu.png", "button/menu_opened.png"},
        {"button/menu.png", "button/menu.png", "button/menu_opened.png"},
        {"button/menu_pressed.png", "button/menu.png", "button/menu_opened.png"},
        {"a_b/c.png", "a_b/c.png", "a_b/c_opened.png"},
        {"music_def_on.png", "music_def.png", "music_def_opened.png"},
        {"name.png_x", "name.png", "name_opened.png"},
        {"nodot_x", "nodot_x", "nodot_x"},
        {"plain", "plain", "plain"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QVUtils::removeFileSuffix(c.file, "_"), c.removed) << c.file;
        EXPECT_EQ(QVUtils::addFileSuffix(c.file, "_", std::string("opened")), c.opened) << c.file;
    }
    // The overload for a number writes it without padding.
    EXPECT_EQ(QVUtils::addFileSuffix("b/frame.png", "_", 3), "b/frame_3.png");
}

}  // namespace
