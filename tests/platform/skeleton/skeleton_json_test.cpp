/*
 * Feeds JSON text and files to SkeletonJson and checks the SkeletonData that comes back, the
 * reader's error text and the lines that reach the log. The input is mainly the shared fixture
 * JSON, whole or with one piece swapped by edited(), so that a bad input differs from a good one
 * in a single place. While a test runs, the engine's log sink is replaced by one that collects
 * messages, and the former sink is put back afterwards. Tests that need error() build their own
 * loader and reader on the fixture's atlas; the others go through the fixture's read().
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/base/log.h"
#include "platform/skeleton/skeleton.h"
#include "tests/platform/skeleton/fixture.h"

namespace skeleton {
namespace {

class SkeletonJsonTest : public ::testing::Test, protected test::Fixture {
  protected:
    void SetUp() override {
        // setLogSink hands back the sink it replaces, which TearDown needs. The lambda captures
        // this, so it must be uninstalled before the test object dies, or a later log call would
        // write into a destroyed vector.
        previous = engine::setLogSink(
            [this](engine::LogPriority, const std::string&, const std::string& m) { logLines.push_back(m); });
    }
    void TearDown() override { engine::setLogSink(previous); }

    // The fixture's JSON with one piece of text replaced.
    static std::string edited(const std::string& from, const std::string& to) {
        std::string json = test::kSkeletonJson;
        // The first match is the one replaced, so a piece that occurs more than once has to be
        // given with enough text around it to pick the right spot.
        size_t at = json.find(from);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and would not
        // compile in a function returning a string. After a miss the text comes back unchanged,
        // with the test already marked as failed.
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) json.replace(at, from.size(), to);
        return json;
    }

    std::vector<std::string> logLines;
    engine::LogSink previous;
};

TEST_F(SkeletonJsonTest, ReadsTheWholeFixture) {
    ASSERT_TRUE(data);
    EXPECT_EQ(data->bones.size(), 3u);
    EXPECT_EQ(data->slots.size(), 2u);
    EXPECT_EQ(data->skins.size(), 2u);
    ASSERT_NE(data->defaultSkin, nullptr);
    EXPECT_NE(data->findSkin("b"), nullptr);
    EXPECT_EQ(data->events.size(), 2u);
    EXPECT_EQ(data->animations.size(), 8u);
    EXPECT_FLOAT_EQ(data->findAnimation("linear")->duration(), 1);
    EXPECT_EQ(data->findAnimation("nothing"), nullptr);
    // Bone and slot lookups give positions in the arrays, counted from 0, whereas skins, events
    // and animations come back as pointers.
    EXPECT_EQ(data->findBone("hand"), 2);
    EXPECT_EQ(data->findSlot("hat"), 1);
    EXPECT_EQ(data->findEvent("hit")->stringValue, "default");
    EXPECT_FLOAT_EQ(data->width, 200);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(SkeletonJsonTest, LoadScaleMultipliesPositionsAndSizes) {
    engine::RefPtr<SkeletonData> big = read(test::kSkeletonJson, 2);
    ASSERT_TRUE(big);
    EXPECT_FLOAT_EQ(big->bones[1].x, 20);
    EXPECT_FLOAT_EQ(big->bones[1].length, 40);
    EXPECT_FLOAT_EQ(big->bones[1].scaleX, 2);  // scales are not lengths
    auto* body = static_cast<RegionAttachment*>(big->defaultSkin->attachment(0, "body"));
    EXPECT_FLOAT_EQ(body->width, 200);
    EXPECT_FLOAT_EQ(body->x, 6);
    Skeleton pose(big);
    // Keyed translations are lengths as well, so they are scaled at load: the arm ends at its
    // setup 20 plus a keyed 80, which would be 10 plus 40 at scale 1.
    big->findAnimation("stepped")->apply(pose, -1, 1, false, nullptr);
    EXPECT_FLOAT_EQ(pose.findBone("arm")->x, 20 + 80);
}

TEST_F(SkeletonJsonTest, ARegionMissingFromTheAtlasLeavesOnlyThatAttachmentOut) {
    engine::RefPtr<SkeletonData> partial =
        read(edited(R"("hat": { "width": 20)", R"("hat": { "path": "gone", "width": 20)"));
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->defaultSkin->attachment(1, "hat"), nullptr);
    EXPECT_NE(partial->defaultSkin->attachment(1, "hat2"), nullptr);
    Skeleton pose(partial);
    // The attachment left out is the one the slot shows in its setup pose, so the slot starts with
    // nothing shown instead of pointing at something absent.
    EXPECT_EQ(pose.findSlot("hat")->attachment(), nullptr);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("gone"), std::string::npos);
}

TEST_F(SkeletonJsonTest, UnsupportedAttachmentKindsAreSkipped) {
    engine::RefPtr<SkeletonData> d =
        read(edited(R"("hat2": { "width": 20, "height": 10 })", R"("hat2": { "type": "mesh" })"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->defaultSkin->attachment(1, "hat2"), nullptr);
}

struct MalformedCase {
    const char* what;
    std::string json;
    const char* error;  // a piece of the message
};

TEST_F(SkeletonJsonTest, MalformedSkeletonsGiveNullAndOneLogLine) {
    const std::string full = test::kSkeletonJson;
    // Two rows depend on their numbers. 1e39 is valid JSON and fits a double, but exceeds the
    // largest float, about 3.4e38. A draw order offset of 5 cannot be met with two slots, where
    // body can move from position 0 to 1 at the furthest.
    const MalformedCase cases[] = {
        {"truncated", full.substr(0, full.size() / 2), "not valid JSON"},
        {"empty", "", "not valid JSON"},
        {"not an object", "[1, 2]", "not a JSON object"},
        {"no bones", R"({"slots": []})", "no bones"},
        {"bones not an array", R"({"bones": {"name": "root"}})", "not an array"},
        {"bone without name", R"({"bones": [{"x": 1}]})", "has no name"},
        {"missing parent", edited(R"("parent": "arm")", R"("parent": "leg")"), "parent bone leg not found"},
        {"slot on a missing bone", edited(R"("bone": "hand")", R"("bone": "foot")"), "bone foot not found"},
        {"bad number", edited(R"("x": 10,)", R"("x": "ten",)"), "\"x\" is not a number"},
        {"number out of range", edited(R"("x": 10,)", R"("x": 1e39,)"), "out of range"},
        {"bad flag", edited(R"("additive": true)", R"("additive": 1)"), "not true or false"},
        {"bad colour", edited("ff8040ff", "ff80zzff"), "RRGGBBAA"},
        {"short colour", edited("ff8040ff", "fff"), "RRGGBBAA"},
        {"skin on a missing slot", edited(R"("b": { "body")", R"("b": { "legs")"), "slot legs not found"},
        {"animation on a missing bone",
         edited(R"("linear": { "bones": { "arm")", R"("linear": { "bones": { "leg")"), "bone leg not found"},
        {"animation on a missing slot", edited(R"("hat": { "attachment": [)", R"("cap": { "attachment": [)"),
         "slot cap not found"},
        {"missing event", edited(R"("name": "tick")", R"("name": "tock")"), "event tock not found"},
        {"events out of order", edited(R"("time": 0.9, "name": "tick")", R"("time": 0.1, "name": "tick")"),
         "not in time order"},
        {"unknown curve", edited(R"("curve": "stepped")", R"("curve": "wobbly")"), "unknown curve"},
        {"short Bezier", edited("[0, 0, 1, 0]", "[0, 0, 1]"), "cx1, cy1, cx2, cy2"},
        {"keys not an array",
         edited(R"("rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 60 } ])", R"("rotate": 5)"),
         "not an array of keys"},
        {"draw order out of range", edited(R"("offset": 1)", R"("offset": 5)"), "out of range"},
        {"draw order on a missing slot",
         edited(R"({ "slot": "body", "offset": 1 })", R"({ "slot": "x", "offset": 1 })"), "slot x not found"},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Lines pile up over the cases, and the count of one below is meant for this case alone.
        logLines.clear();
        AtlasAttachmentLoader loader(*atlas);
        SkeletonJson reader(loader);
        // A parser that runs past the given size leaves this buffer, where a memory checker can
        // notice it, instead of stopping at the closing zero a std::string would supply.
        std::vector<char> exact(c.json.begin(), c.json.end());  // no terminator after the text
        EXPECT_FALSE(reader.readText(exact.data(), exact.size()));
        EXPECT_NE(reader.error().find(c.error), std::string::npos) << reader.error();
        // Fatal on purpose: the next line indexes the first entry.
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find(reader.error()), std::string::npos);
    }
}

TEST_F(SkeletonJsonTest, FileErrorsAndTrailingDataNameTheFile) {
    std::string folder = ::testing::TempDir() + "skeleton_json_test";
    // With -p an existing folder is no error, so the test can be run again on the same machine.
    ASSERT_EQ(system(("mkdir -p " + folder).c_str()), 0);
    struct Case {
        const char* name;
        std::string text;
        // False where the read must give null; true where the skeleton loads and a line is logged
        // all the same, as for text after the closing brace.
        bool reads;
        const char* logged;
    } cases[] = {
        {"broken.json", edited(R"("parent": "arm")", R"("parent": "leg")"), false,
         "parent bone leg not found"},
        {"joined.json", std::string(test::kSkeletonJson) + "\n{}", true, "data after the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = folder + "/" + c.name;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before readFile opens it.
        std::ofstream(file, std::ios::binary) << c.text;
        logLines.clear();
        AtlasAttachmentLoader loader(*atlas);
        SkeletonJson reader(loader);
        EXPECT_EQ(bool(reader.readFile(file)), c.reads);
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find(file), std::string::npos) << logLines[0];
        EXPECT_NE(logLines[0].find(c.logged), std::string::npos) << logLines[0];
    }
}

TEST_F(SkeletonJsonTest, ReadsOnlyTheGivenLength) {
    // Valid JSON followed by bytes that are not part of it.
    std::string text = std::string(test::kSkeletonJson) + "garbage";
    AtlasAttachmentLoader loader(*atlas);
    SkeletonJson reader(loader);
    // "garbage" has 7 letters, so the length passed ends exactly at the JSON's closing brace.
    EXPECT_TRUE(reader.readText(text.data(), text.size() - 7));
    EXPECT_FALSE(reader.readText(nullptr, 0));
    EXPECT_FALSE(reader.readFile("/nonexistent/skeleton.json"));
    EXPECT_NE(reader.error().find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace skeleton
