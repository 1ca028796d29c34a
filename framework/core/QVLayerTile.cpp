/*
 * Builds the whole grid while the layer is created. The constructor stores the request first,
 * because init() takes no arguments and reads the fields. init() places one tile, measures it and
 * uses that size as the step for the others.
 */
#include "framework/core/QVLayerTile.h"

#include "platform/engine/base/log.h"
#include "platform/engine/nodes/sprite_batch.h"

QVLayerTile* QVLayerTile::create(const std::string& file, float scale, int columns, int rows) {
    auto* layer = new QVLayerTile(file, scale, columns, rows);
    if (!layer->init()) {
        ENGINE_LOG("QVLayerTile: no tile picture %s", file.c_str());
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool QVLayerTile::init() {
    if (!QVLayer::init()) return false;
    engine::SpriteBatch* batch = engine::SpriteBatch::create(tileFile, kBatchCapacity);
    if (!batch) return false;
    addChild(batch);

    auto addTile = [&](float x, float y) {
        engine::Sprite* tile = engine::Sprite::createWithTexture(batch->texture());
        tile->setAnchorPoint(engine::Point(0, 1));
        tile->setScale(tileScale);
        tile->setPosition(x, y);
        batch->addChild(tile);
        return tile;
    };
    // The measured size includes the scale: a 100 by 50 picture at scale 2 puts the tile of row 1,
    // column 2 at (400, -100).
    const engine::Rect first = addTile(0, 0)->boundingBox();
    oneTileWidth = first.size.width;
    oneTileHeight = first.size.height;
    for (int i = 0; i < tileRows; ++i) {
        for (int j = 0; j < tileColumns; ++j) {
            if (i == 0 && j == 0) continue;
            addTile(j * oneTileWidth, -i * oneTileHeight);
        }
    }
    return true;
}
