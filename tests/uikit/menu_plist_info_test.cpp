/*
 * Reads a menu list from the test fixtures folder through JXMenuPListInfo and checks its answers,
 * first for a good list and then for bad indexes and an absent file. The fixture points the shared
 * file lookup at that folder before each test and puts it back afterwards, so a list must be
 * constructed inside a test body.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/engine/base/dictionary.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/ref.h"
#include "platform/engine/resources/file_utils.h"
#include "uikit/JXMenuPListInfo.h"

namespace {

class MenuPListInfo : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* source = std::getenv("GLIMORA_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        engine::FileUtils::shared().setAssetRoot(std::string(source) + "/tests/fixtures/");
        // Log lines are dropped while a test runs; the earlier sink is kept so that TearDown can
        // restore it.
        previous_ = engine::setLogSink([](engine::LogPriority, const std::string&, const std::string&) {});
    }
    void TearDown() override {
        engine::setLogSink(previous_);
        engine::FileUtils::shared().reset();
        // Frees the objects still waiting for their delayed release, so none carry over into the
        // next test.
        engine::ReleasePool::shared().drain();
    }
    engine::LogSink previous_;
};

TEST_F(MenuPListInfo, ReadsTheItemsOfTheList) {
    JXMenuPListInfo menu("plist/menuList.plist");
    EXPECT_EQ(menu.getMenuPath(), "plist/");
    // Stops the test on a wrong count, since the lines below index into the list.
    ASSERT_EQ(menu.getMenuCount(), 3);
    EXPECT_EQ(menu.getMenuItemName(0), "shoes");
    // An item's path is the menu's path, the item's name and a slash: "plist/" + "shoes" + "/".
    EXPECT_EQ(menu.getMenuItemPath(0), "plist/shoes/");
    EXPECT_EQ(menu.getMenuItemPath(menu.getMenuItemInfo(1)), "plist/dress/");
    // Numbers come as integers or as text.
    EXPECT_EQ(menu.getMenuItemCount(0), 12);
    EXPECT_EQ(menu.getMenuItemCount(1), 20);
    EXPECT_EQ(menu.getMenuItemIndexByName("hat"), 2);
    EXPECT_EQ(menu.getMenuItemIndexByName("gloves"), -1);
    EXPECT_FALSE(menu.haveSubMenuItems(0));
    EXPECT_TRUE(menu.haveSubMenuItems(1));
    EXPECT_NE(menu.getSubMenuItemsInfo(1), nullptr);
    EXPECT_FALSE(menu.haveBackButton(0));  // no "back"
    EXPECT_TRUE(menu.haveBackButton(1));
    EXPECT_TRUE(menu.haveBackButton(2));  // any text but "0" or "false" reads as true
}

TEST_F(MenuPListInfo, OutOfRangeAndMissingDataGiveEmptyAnswers) {
    JXMenuPListInfo menu("plist/menuList.plist");
    // The folder comes from the file name alone, so it is known even though nothing could be
    // loaded.
    JXMenuPListInfo missing("menu/none.plist");
    EXPECT_EQ(missing.getMenuPath(), "menu/");
    EXPECT_EQ(missing.getMenuCount(), 0);
    EXPECT_EQ(missing.getMenuItemIndexByName("shoes"), -1);
    for (const JXMenuPListInfo* m : {&menu, &missing}) {
        // -1 lies before the list, 3 is the first index past its three items and 1000 is far
        // beyond. For the absent list, whose count is 0, they are out of range as well.
        for (int index : {-1, 3, 1000}) {
            EXPECT_EQ(m->getMenuItemInfo(index), nullptr) << index;
            EXPECT_EQ(m->getMenuItemName(index), "") << index;
            EXPECT_EQ(m->getMenuItemPath(index), "") << index;
            EXPECT_EQ(m->getMenuItemCount(index), 0) << index;
            EXPECT_EQ(m->getSubMenuItemsInfo(index), nullptr) << index;
            EXPECT_FALSE(m->haveSubMenuItems(index)) << index;
            EXPECT_FALSE(m->haveBackButton(index)) << index;
        }
    }
}

}  // namespace
