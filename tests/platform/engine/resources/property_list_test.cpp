/*
 * Checks that property list XML turns into the right tree of Dictionary, Array and String objects,
 * and that bad input yields null with one log line. Most tests wrap a fragment with plist, parse
 * it from memory and compare the text that dump makes of the result. Another writes real files and
 * reads them through the shared FileUtils and its search paths. The fixture redirects the log into
 * log_ and drains the release pool after each test. The closing test covers the text form of
 * points, sizes and rectangles, such as "{1,2}".
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/base/log.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/property_list.h"

namespace {

namespace fs = std::filesystem;
using engine::Array;
using engine::Dictionary;
using engine::PropertyList;
using engine::Ref;
using engine::String;

// A compact picture of a tree: {k=v,...} for dictionaries, [a,b] for arrays, 'text' for leaves.
std::string dump(const Ref* value) {
    // Handled first because every cast below also fails on null, and a failed parse would then
    // come out as "?".
    if (!value) return "null";
    if (auto* s = dynamic_cast<const String*>(value)) return "'" + s->text() + "'";
    std::string out;
    if (auto* d = dynamic_cast<const Dictionary*>(value)) {
        out = "{";
        // The text is longer than its opening brace once an entry has been added, so a comma goes
        // before each entry except the first. Entries appear in the dictionary's own order, which
        // lets the tests check that order.
        for (const auto& entry : *d) out += (out.size() > 1 ? "," : "") + entry.key + "=" + dump(entry.value);
        return out + "}";
    }
    if (auto* a = dynamic_cast<const Array*>(value)) {
        out = "[";
        for (const Ref* item : *a) out += (out.size() > 1 ? "," : "") + dump(item);
        return out + "]";
    }
    return "?";
}

// The body is inserted as it stands, without escaping, so callers can pass broken markup on
// purpose.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

class PropertyListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previousSink_ = engine::setLogSink(
            [this](engine::LogPriority, const std::string&, const std::string& m) { log_.push_back(m); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to be replaced before the fixture goes away.
        engine::setLogSink(previousSink_);
        engine::ReleasePool::shared().drain();
    }
    // The caller owns the result through the RefPtr; a failed parse gives an empty one.
    engine::RefPtr<Ref> parse(const std::string& text) {
        return PropertyList::parse(text.data(), text.size(), "test.plist");
    }

    std::vector<std::string> log_;
    engine::LogSink previousSink_;
};

TEST_F(PropertyListTest, ReadsValuesIntoContainers) {
    struct Case {
        const char* body;
        const char* tree;
    };
    // Every leaf becomes a String. true and false become '1' and '0', numbers lose the spaces
    // around them but keep their digits as written, strings keep all their spaces, and dates and
    // data stay as text, so "AAEC" is not decoded.
    const Case cases[] = {
        {"<dict/>", "{}"},
        {"<array/>", "[]"},
        {"<dict><key>z</key><string>1</string><key>a</key><string>2</string><key>m</key><string>3</string></"
         "dict>",
         "{z='1',a='2',m='3'}"},  // file order, not sorted
        {"<dict><key>on</key><true/><key>off</key><false/></dict>", "{on='1',off='0'}"},
        {"<dict><key>i</key><integer> 007 </integer><key>r</key><real>-1.50</real></dict>",
         "{i='007',r='-1.50'}"},  // numbers keep their text
        {"<dict><key>s</key><string> two  spaces </string><key>e</key><string></string></dict>",
         "{s=' two  spaces ',e=''}"},
        {"<dict><key>amp</key><string>a &amp; b "
         "&lt;c&gt;</string><key>cd</key><string><![CDATA[x<y]]></string></dict>",
         "{amp='a & b <c>',cd='x<y'}"},
        {"<dict><key>d</key><date>2024-01-31T00:00:00Z</date><key>b</key><data>AAEC</data></dict>",
         "{d='2024-01-31T00:00:00Z',b='AAEC'}"},
        {"<dict>\n  <!-- note -->\n  <key>frames</key>\n  <dict>\n    <key>a.png</key>\n    "
         "<dict><key>frame</key>"
         "<string>{{0,0},{10,20}}</string></dict>\n  </dict>\n  <key>list</key>\n  <array><string>x</string>"
         "<array><integer>1</integer></array><dict/></array>\n</dict>",
         "{frames={a.png={frame='{{0,0},{10,20}}'}},list=['x',['1'],{}]}"},
        {"<array><true/><false/><real>2</real></array>", "['1','0','2']"},
        {"<string>bare</string>", "'bare'"},
    };
    for (const Case& c : cases) {
        // The parsed tree is a temporary, but it lives until the end of the whole expression, so
        // dump can walk it without another reference.
        EXPECT_EQ(dump(parse(plist(c.body))), c.tree) << c.body;
        // log_ is not cleared between cases: a line from any of them fails this one and those that
        // follow.
        EXPECT_TRUE(log_.empty()) << c.body;
    }
    // A document without the <plist> wrapper reads the same.
    EXPECT_EQ(dump(parse("<dict><key>k</key><string>v</string></dict>")), "{k='v'}");
}

TEST_F(PropertyListTest, MalformedInputGivesNullAndOneLogLine) {
    // Between them these demand exactly one root value, a value after every key, a key before
    // every value in a dictionary, no key twice, and no unknown element at any depth.
    const std::string cases[] = {
        "",
        "not xml at all",
        plist("<dict><key>a</key><string>1</string>"),  // truncated
        plist(""),
        plist("<dict/><dict/>"),
        plist("<dict><key>a</key></dict>"),
        plist("<dict><key>a</key><key>b</key><string>1</string></dict>"),
        plist("<dict><string>no key</string></dict>"),
        plist("<dict><key>a</key><string>1</string><key>a</key><string>2</string></dict>"),
        plist("<dict><key>a</key><color>red</color></dict>"),
        plist("<array><dict><key>x</key><widget/></dict></array>"),  // deep fault fails the whole file
        std::string(600, '<'),
    };
    for (const std::string& text : cases) {
        log_.clear();
        EXPECT_EQ(parse(text).get(), nullptr) << text;
        // Exactly one line, so a fault deep in the tree must not be reported again by each level
        // around it.
        EXPECT_EQ(log_.size(), 1u) << text;
    }
}

TEST_F(PropertyListTest, HostileNestingIsRefusedWithoutCrashing) {
    std::string deep;
    // Well-formed but 5000 levels deep, so it is the depth alone that gets it refused. The 100
    // levels below must pass; the exact limit between the two is not fixed here.
    for (int i = 0; i < 5000; ++i) deep += "<array>";
    for (int i = 0; i < 5000; ++i) deep += "</array>";
    EXPECT_EQ(parse(plist(deep)).get(), nullptr);
    EXPECT_EQ(log_.size(), 1u);
    std::string fine;
    for (int i = 0; i < 100; ++i) fine += "<array>";
    for (int i = 0; i < 100; ++i) fine += "</array>";
    EXPECT_NE(parse(plist(fine)).get(), nullptr);
}

TEST_F(PropertyListTest, ParsedTreesOwnTheirNodesAndStayOutOfThePool) {
    // Emptied first, so the size checked below counts only what the parse itself put there.
    engine::ReleasePool::shared().drain();
    engine::RefPtr<Ref> root = parse(plist("<dict><key>a</key><array><string>x</string></array></dict>"));
    ASSERT_TRUE(root);
    EXPECT_EQ(engine::ReleasePool::shared().size(), 0u);  // safe to build on a worker thread
    EXPECT_EQ(root->referenceCount(), 1u);
    auto* dict = static_cast<Dictionary*>(root.get());
    // The array is held only by its dictionary and the string only by its array, so releasing the
    // root frees the whole tree.
    EXPECT_EQ(dict->array("a")->referenceCount(), 1u);
    EXPECT_EQ(dict->array("a")->at(0)->referenceCount(), 1u);
}

TEST_F(PropertyListTest, ReadsFilesThroughSearchPathsWithTheRightRoot) {
    char pattern[] = "/tmp/glimora-plist-XXXXXX";
    fs::path root = mkdtemp(pattern);
    fs::create_directories(root / "sheets");
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before it is read.
    std::ofstream(root / "sheets/dict.plist") << plist("<dict><key>k</key><integer>5</integer></dict>");
    std::ofstream(root / "list.plist") << plist("<array><string>a</string></array>");
    std::ofstream(root / "broken.plist") << plist("<dict><key>k</key>");
    engine::FileUtils::shared().setAssetRoot(root.string());
    // dict.plist lies only in this folder and is asked for by its bare name, while list.plist lies
    // in the root, so adding a search path must not stop the root from being searched.
    engine::FileUtils::shared().addSearchPath("sheets");

    // Unlike parse, this returns a plain pointer whose reference belongs to the release pool. It
    // stays valid until the pool drains, so code that keeps it longer must retain it.
    Dictionary* dict = PropertyList::readDictionary("dict.plist");
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ(dict->intValue("k"), 5);
    EXPECT_TRUE(engine::ReleasePool::shared().contains(dict));
    Array* list = PropertyList::readArray("list.plist");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 1u);
    EXPECT_TRUE(log_.empty());

    struct Failing {
        const char* name;
        bool asDictionary;
    };
    // The first two files are sound but have the other kind of root than the one asked for; the
    // third is cut short and the fourth does not exist.
    for (Failing f : {Failing{"list.plist", true}, Failing{"dict.plist", false},
                      Failing{"broken.plist", true}, Failing{"absent.plist", true}}) {
        log_.clear();
        // The two readers return pointers to different classes, so both are cast to Ref to give
        // the conditional one type.
        Ref* got = f.asDictionary ? static_cast<Ref*>(PropertyList::readDictionary(f.name))
                                  : static_cast<Ref*>(PropertyList::readArray(f.name));
        EXPECT_EQ(got, nullptr) << f.name;
        EXPECT_EQ(log_.size(), 1u) << f.name;
    }
    engine::FileUtils::shared().reset();
    fs::remove_all(root);
}

TEST(GeometryText, PointsSizesAndRectangles) {
    struct Case {
        const char* text;
        bool isPoint;
        engine::Point point;
        bool isRect;
        engine::Rect rect;
    };
    // Spaces between the parts and exponents are accepted, so "2e1" reads as 20, but anything
    // after the closing brace, a missing brace or a wrong count of numbers is refused. A point is
    // not a rectangle, nor the other way round.
    const Case cases[] = {
        {"{1,2}", true, {1, 2}, false, {}},
        {" { -1.5 , 2e1 } ", true, {-1.5f, 20}, false, {}},
        {"{{1,2},{30,40}}", false, {}, true, {1, 2, 30, 40}},
        {"{ {0, -0.5}, {768 ,1024} }", false, {}, true, {0, -0.5f, 768, 1024}},
        {"", false, {}, false, {}},
        {"{1}", false, {}, false, {}},
        {"{1,2", false, {}, false, {}},
        {"{1,2}x", false, {}, false, {}},
        {"{a,b}", false, {}, false, {}},
        {"{1,2,3}", false, {}, false, {}},
        {"{{1,2},{3}}", false, {}, false, {}},
        {"{1..2,3}", false, {}, false, {}},
    };
    for (const Case& c : cases) {
        // Starts at a value that no case contains, so the check below can tell that a failed parse
        // left it untouched.
        engine::Point p(9, 9);
        EXPECT_EQ(engine::parsePoint(c.text, p), c.isPoint) << c.text;
        EXPECT_EQ(p, c.isPoint ? c.point : engine::Point(9, 9)) << c.text;
        // This form has no way to report failure: text that is not a point gives the default
        // point, which is what the table holds for those rows.
        EXPECT_EQ(engine::pointFromText(c.text), c.point) << c.text;
        engine::Rect r(9, 9, 9, 9);
        EXPECT_EQ(engine::parseRect(c.text, r), c.isRect) << c.text;
        EXPECT_EQ(engine::rectFromText(c.text), c.rect) << c.text;
    }
    EXPECT_EQ(engine::sizeFromText("{768,1024}"), engine::Size(768, 1024));
    // The braces are required, so two numbers joined by an x give the default size.
    EXPECT_EQ(engine::sizeFromText("768x1024"), engine::Size());
}

}  // namespace
