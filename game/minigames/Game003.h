// Game003: the shopping list of daily task 4. A list of six goods flies in and the player finds
// them among sixteen on the shelves: a listed item flies to the centre and is struck off, a wrong
// one costs five seconds. All six within the minute win. Taps on the background fade the hearts,
// one at a time, to no effect. Built on the mini-game frame with a seconds counter for a clock.
// Depends on MiniGameFrame, QVLayerJson, QVSprite and the engine's actions.
#pragma once

#include <string>

#include "game/minigames/MiniGameFrame.h"

struct QVTouchEvent;

class Game003 : public MiniGameFrame {
  public:
    static constexpr int kGoodsCount = 16;
    static constexpr int kListCount = 6;
    static constexpr int kHeartCount = 5;
    static constexpr int kWrongTapSeconds = 5;
    static constexpr float kWinDelaySeconds = 1.5f;
    static constexpr int kFlyingZOrder = 1000;
    static constexpr const char* kLayout = "Json/game003.json";
    static constexpr const char* kWrongMark = "games/game003/touchWrong.png";
    static constexpr const char* kFiveMark = "games/game003/five.png";
    static const MiniGameRow kRow;

    // Null never: a round whose layout is missing becomes a scene that returns to the street.
    static engine::Scene* scene();

    void onEnterTransitionDidFinish() override;
    // The list flies in as the clock starts.
    void initTime() override;
    void timeUpdate(float dt) override;

    void initWithVariable();
    void initRandomList();
    void updateShopList();
    // The list entry 1 to 6 showing this goods item's picture, or -1.
    int getShopListPos(engine::Node* goods) const;
    void showShopListLine(int index);
    bool isLineVisbleOver() const;
    void shopListIntoScreen();
    void tureThingAni(engine::Node* goods);
    void hideTureThingShadow(engine::Node* goods);
    void lessenHeart();
    void spriteOnTouchEnded(engine::Node* node, QVTouchEvent* event);
    void sceneOnTouchEnded(engine::Node* node, QVTouchEvent* event);
    void gameOverTure();
    void gameOverFalse();

    int shopList[kListCount] = {};  // the listed goods numbers, in list order
    int seconds = kRoundSeconds;
    int goodsFound = 0;
    engine::Node* lastTapped = nullptr;  // guards one tap against counting twice
    bool won = false;                    // from the sixth line on: the clock ignores its ticks
    bool struck[kListCount] = {};        // the list lines struck off (shown when the layout has them)

  protected:
    Game003() : MiniGameFrame(kRow) {}
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);

    bool initGame() override;
    void onTimeUp() override;
    void afterWin() override;

  private:
    void showSeconds();
    void markWrongTap(engine::Node* goods, const engine::Point& at);
    static std::string pictureOf(engine::Node* node);
};
