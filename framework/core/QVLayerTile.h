// QVLayerTile: a layer covered with copies of one picture, a grid of columns and rows drawn through
// one sprite batch, for backgrounds made of a repeating tile. The grid hangs below and to the right
// of the layer's origin: its top-left corner is the origin. Depends on QVLayer and the engine's
// sprite batch.
#pragma once

#include <string>

#include "framework/core/QVLayer.h"

class QVLayerTile : public QVLayer {
  public:
    static constexpr size_t kBatchCapacity = 29;

    // Null, with a log line, when the picture cannot be loaded. Counts of 0 or less show the first
    // tile only.
    static QVLayerTile* create(const std::string& file, float scale, int columns, int rows);
    bool init() override;

    // One tile's size after scaling.
    float getOneTileWidth() const { return oneTileWidth; }
    float getOneTileHeight() const { return oneTileHeight; }
    // The grid's size: columns (rows) times one tile.
    float getTileWidth() const { return tileColumns * oneTileWidth; }
    float getTileHeight() const { return tileRows * oneTileHeight; }

    float oneTileWidth = 0;
    float oneTileHeight = 0;
    std::string tileFile;
    float tileScale = 1;
    int tileColumns = 0;
    int tileRows = 0;

  protected:
    QVLayerTile(const std::string& file, float scale, int columns, int rows)
        : tileFile(file), tileScale(scale), tileColumns(columns), tileRows(rows) {}
};
