/*
 * Checks the layout, selection and cloning of a row of dots in which one highlight sprite takes
 * the place of the selected dot. The bar needs both pictures and a count before it builds
 * children, and the tests supply these in either order. Dots are found by tag, which equals their
 * index, and the fixture writes the two pictures at different sizes so that the tests can tell
 * which one sets the spacing.
 */
#include <gtest/gtest.h>

#include "framework/content/QVTrackBar.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/texture_cache.h"
#include "tests/support/gl_test_context.h"

namespace {

class TrackBar : public gltest::DrawingTest {
  protected:
    void SetUp() override {
        gltest::DrawingTest::SetUp();
        // The base set-up may skip the test. Nothing below is then prepared, and for that reason
        // TearDown returns early as well.
        if (IsSkipped()) return;
        folder_ = gltest::tempFolder();
        engine::FileUtils::shared().setAssetRoot(folder_);
        gltest::writeSolidPng(folder_, "dotGray.png", 30, 30, {128, 128, 128, 255});
        gltest::writeSolidPng(folder_, "dotWhite.png", 40, 40, {255, 255, 255, 255});
    }
    void TearDown() override {
        if (IsSkipped()) return;
        engine::ReleasePool::shared().drain();
        engine::TextureCache::shared().reset();
        engine::FileUtils::shared().reset();
        gltest::DrawingTest::TearDown();
    }
    std::string folder_;
};

TEST_F(TrackBar, DotsArePitchedByTheHighlightsScaledWidth) {
    engine::RefPtr<QVTrackBar> bar = QVTrackBar::create();
    EXPECT_EQ(bar->anchorPoint(), engine::Point(0.5f, 0.5f));
    EXPECT_FALSE(bar->isAnchorIgnoredForPosition()) << "placed by its centre";
    // The white highlight is 40 wide, so at scale 0.5 a dot takes 20, and with the gap of 10 the
    // pitch is 30. The grey picture would have given 15 + 10 = 25.
    bar->setSpriteFile("dotGray.png", "dotWhite.png", 0.5f, 10);
    EXPECT_TRUE(bar->children().empty()) << "no count yet";
    bar->setCount(4);
    EXPECT_FLOAT_EQ(bar->contentSize().width, 110);  // 4 × 20 + 3 × 10
    EXPECT_FLOAT_EQ(bar->contentSize().height, 20);
    for (int i = 0; i < 4; ++i) {
        engine::Node* dot = bar->childByTag(i);
        ASSERT_NE(dot, nullptr);
        EXPECT_FLOAT_EQ(dot->positionX(), 30 * i);
        EXPECT_EQ(dot->zOrder(), 0);
    }
    ASSERT_NE(bar->selectedDot, nullptr);
    EXPECT_FALSE(bar->selectedDot->isVisible());
    EXPECT_EQ(bar->selectedDot->zOrder(), 1);
    bar->setCount(0);
    EXPECT_EQ(bar->getCount(), 4) << "non-positive counts change nothing";
}

TEST_F(TrackBar, HighlightStandsInForTheSelectedDot) {
    engine::RefPtr<QVTrackBar> bar = QVTrackBar::create();
    bar->setSpriteFile("dotGray.png", "dotWhite.png", 0.5f, 10);
    bar->setCount(4);
    // Two selections in a row: dot 2 is hidden by the first and must be shown again by the second.
    bar->setSelectIndex(2);
    bar->setSelectIndex(0);
    EXPECT_TRUE(bar->childByTag(2)->isVisible());
    EXPECT_FALSE(bar->childByTag(0)->isVisible());
    EXPECT_TRUE(bar->selectedDot->isVisible());
    EXPECT_EQ(bar->selectedDot->position(), bar->childByTag(0)->position());
    // Four dots allow indices 0 to 3. These two lie just outside at either end and leave the
    // selection at 0.
    for (int out : {4, -1}) {
        bar->setSelectIndex(out);
        EXPECT_EQ(bar->getSelectedIndex(), 0) << out;
    }
    auto* copy = dynamic_cast<QVTrackBar*>(bar->clone(false, false));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getSelectedIndex(), 0);
    EXPECT_FALSE(copy->childByTag(0)->isVisible());
    EXPECT_FLOAT_EQ(copy->contentSize().width, 110);
}

TEST_F(TrackBar, CountWithoutPicturesKeepsOnlyTheIndex) {
    engine::RefPtr<QVTrackBar> bar = QVTrackBar::create();
    bar->setCount(3);
    // The index is accepted against the count alone, although no dot exists yet.
    bar->setSelectIndex(2);
    EXPECT_EQ(bar->getSelectedIndex(), 2);
    EXPECT_TRUE(bar->children().empty());
    // Pictures later: the rebuild keeps the index with the highlight hidden until the next select.
    bar->setSpriteFile("dotGray.png", "dotWhite.png", 1, 0);
    EXPECT_EQ(bar->getSelectedIndex(), 2);
    EXPECT_FALSE(bar->selectedDot->isVisible());
    // Moving from 2 to 1 shows dot 2 and hides dot 1, so the index kept from before the pictures
    // counts as the previous selection.
    bar->setSelectIndex(1);
    EXPECT_TRUE(bar->childByTag(2)->isVisible());
    EXPECT_FALSE(bar->childByTag(1)->isVisible());
}

}  // namespace
