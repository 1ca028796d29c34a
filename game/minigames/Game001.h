// Game001: the memory cards of daily task 4. Sixteen plates lie face down over eight pairs of goods;
// the player turns two at a time, a pair stays matched (it bursts and fades), a wrong pair shakes
// and turns back. All eight pairs within the minute win. Built on the mini-game frame; the deck is
// shuffled with the game's random source. Depends on MiniGameFrame, WSShake, QVLayerJson, QVSprite
// and the engine's actions and particles.
#pragma once

#include <string>

#include "game/minigames/MiniGameFrame.h"

namespace engine {
class Action;
class Array;
class IntervalAction;
}  // namespace engine

class Game001 : public MiniGameFrame {
  public:
    static constexpr int kPlateCount = 16;
    static constexpr int kGoodsCount = 16;
    static constexpr int kPairCount = 8;
    static constexpr int kMatchedTag = 9999;
    static constexpr float kFlipSeconds = 0.1f;
    static constexpr float kShakeDelaySeconds = 0.5f;
    static constexpr float kShakeSeconds = 0.3f;
    static constexpr float kShakeStrength = 10;
    static constexpr float kTurnBackDelaySeconds = 0.5f;
    static constexpr float kMatchFadeDelaySeconds = 0.5f;
    static constexpr float kMatchFadeSeconds = 0.3f;
    static constexpr const char* kLayout = "Json/game001.json";
    static constexpr const char* kPlateFile = "games/game001/plate.png";
    static constexpr const char* kGoodsPrefix = "games/game001/goods/";
    static constexpr const char* kMatchParticle = "particles/game001succeed.plist";
    static const MiniGameRow kRow;

    // Null never: a round whose layout is missing becomes a scene that returns to the street.
    static engine::Scene* scene();
    ~Game001() override;
    void onExit() override;

    void initCards();
    // Swaps every entry but the last with a random other one.
    static void randomExchangeArrayDatas(engine::Array* array);
    void onItemClick(engine::Node* node, engine::Touch* touch);
    void isTheSameCard(engine::Node* node);
    void spriteTurnBackAction(engine::Node* node);
    void playErrorEffect();

    int turnCount = 0;     // plates turned in this attempt: 0, 1 or 2
    int matchedCount = 0;  // matched cards; the score shows pairs
    QVSprite* firstCard = nullptr;
    std::string firstCardKey;
    QVSprite* referenceSprite = nullptr;  // hidden, wears the first card's picture
    engine::Array* plateArray = nullptr;  // the plates "001" to "016" that the layout has
    engine::Array* cardArray = nullptr;   // the deck: plate v shows entry v - 1

  protected:
    Game001() : MiniGameFrame(kRow) {}
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);

    bool initGame() override;
    void enterSteps() override;

  private:
    static engine::IntervalAction* flipOut();
    static engine::IntervalAction* flipIn();
    void setPlatesClickable(bool clickable);
    engine::Action* wrongPairSequence(bool withSound);
    void matchCard(QVSprite* card);
};
