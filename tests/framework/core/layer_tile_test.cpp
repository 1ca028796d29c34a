/*
 * Checks a layer that fills a grid with copies of one picture through a sprite batch. Some tests
 * read positions and sizes from the node tree, and the last one draws a small grid and reads
 * pixels back. The fixture writes a plain 100 × 50 tile for the measurements and a 4 × 4 tile,
 * half red and half green, whose pattern shows where each copy begins.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/QVLayerTile.h"
#include "platform/engine/base/log.h"
#include "platform/engine/nodes/sprite_batch.h"
#include "platform/engine/resources/file_utils.h"
#include "platform/engine/resources/image.h"
#include "support/gl_test_context.h"

namespace {

using engine::Color4B;
using engine::Point;

class LayerTile : public gltest::SceneTest {
  protected:
    LayerTile() : SceneTest(64, 64, 64, 64) {}
    void SetUp() override {
        SceneTest::SetUp();
        if (IsSkipped()) return;
        // Width and height differ, so a mix-up of the two would show in the sizes.
        gltest::writeSolidPng(folder_, "tile.png", 100, 50, {255, 255, 255, 255});
        // Left half red, right half green: a 2 × 2 grid then alternates along a row.
        std::vector<uint8_t> pixels(4 * 4 * 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                // Four bytes a pixel, row after row: pixel x 2, y 1 starts at byte (1 × 4 + 2) × 4
                // = 24.
                uint8_t* p = &pixels[(y * 4 + x) * 4];
                p[0] = x < 2 ? 255 : 0;
                p[1] = x < 2 ? 0 : 255;
                p[2] = 0;
                p[3] = 255;
            }
        engine::Image::createFromPixels(pixels.data(), 4, 4, false)->save(folder_ + "halves.png");
        engine::FileUtils::shared().setAssetRoot(folder_);
    }
    void TearDown() override {
        if (!IsSkipped()) engine::FileUtils::shared().reset();
        SceneTest::TearDown();
    }
    // Relies on the batch being the layer's first child, and gives null if that child is of
    // another type.
    static engine::SpriteBatch* batchOf(QVLayerTile* layer) {
        return dynamic_cast<engine::SpriteBatch*>(layer->children().at(0));
    }
};

TEST_F(LayerTile, GridHangsBelowAndRightOfTheOriginRowsFirst) {
    // Scale 0.5 turns the 100 × 50 picture into 50 × 25, so 3 columns and 2 rows measure 150 × 50.
    QVLayerTile* layer = QVLayerTile::create("tile.png", 0.5f, 3, 2);
    ASSERT_NE(layer, nullptr);
    EXPECT_FLOAT_EQ(layer->getOneTileWidth(), 50);
    EXPECT_FLOAT_EQ(layer->getOneTileHeight(), 25);
    EXPECT_FLOAT_EQ(layer->getTileWidth(), 150);
    EXPECT_FLOAT_EQ(layer->getTileHeight(), 50);

    engine::SpriteBatch* batch = batchOf(layer);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->capacity(), 29u);
    // Tile i stands in column i % 3 and row i / 3: tile 4 is in column 1, row 1, at (50, -25).
    const std::vector<Point> expected = {{0, 0}, {50, 0}, {100, 0}, {0, -25}, {50, -25}, {100, -25}};
    ASSERT_EQ(batch->childrenCount(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        engine::Node* tile = batch->children()[i];
        EXPECT_EQ(tile->position(), expected[i]) << "tile " << i;
        // With y pointing up, this anchor is the tile's top-left corner, so a tile at y 0 hangs
        // down to -25.
        EXPECT_EQ(tile->anchorPoint(), Point(0, 1));
        EXPECT_FLOAT_EQ(tile->scaleX(), 0.5f);
    }
}

TEST_F(LayerTile, CountsOfZeroOrLessShowTheFirstTileOnly) {
    // One bad count is enough: neither 2 rows nor 3 columns are built when the other number is 0.
    const int cases[][2] = {{0, 2}, {3, 0}, {-1, -1}};
    for (const auto& c : cases) {
        QVLayerTile* layer = QVLayerTile::create("tile.png", 1, c[0], c[1]);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(batchOf(layer)->childrenCount(), 1u) << c[0] << " x " << c[1];
        EXPECT_FLOAT_EQ(layer->getOneTileWidth(), 100);
    }
}

TEST_F(LayerTile, MissingPictureGivesNullWithALogLine) {
    std::vector<std::string> lines;
    engine::LogSink previous = engine::setLogSink(
        [&](engine::LogPriority, const std::string&, const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(QVLayerTile::create("nothing.png", 1, 2, 2), nullptr);
    // Put back before the lines are searched, because the sink writes into this test's local
    // vector.
    engine::setLogSink(previous);
    bool named = false;
    for (const auto& line : lines) named = named || line == "QVLayerTile: no tile picture nothing.png";
    EXPECT_TRUE(named);
}

TEST_F(LayerTile, TwoByTwoGridCoversItsSquareWithRepeatedTiles) {
    QVLayerTile* layer = QVLayerTile::create("halves.png", 1, 2, 2);
    ASSERT_NE(layer, nullptr);
    // Its top-left corner at (0, 8): the grid covers x 0..8 and y 0..8.
    layer->setPosition(0, 8);
    drawFrame(layer);
    const Color4B red{255, 0, 0, 255}, green{0, 255, 0, 255}, none{0, 0, 0, 255};
    // One sample height in each row: the lower covers 0 to 4, the upper 4 to 8. Along x a tile is
    // 4 wide with its colour changing in the middle, so 1 and 3 fall in the first tile and 5 and 7
    // in the second.
    for (int y : {1, 6}) {
        EXPECT_EQ(gltest::pixel(1, y), red) << y;
        EXPECT_EQ(gltest::pixel(3, y), green) << y;
        EXPECT_EQ(gltest::pixel(5, y), red) << y;
        EXPECT_EQ(gltest::pixel(7, y), green) << y;
    }
    // These two points lie just past the right and the top edge, where a third column or a shifted
    // grid would show.
    EXPECT_EQ(gltest::pixel(9, 4), none);
    EXPECT_EQ(gltest::pixel(4, 9), none);
}

}  // namespace
