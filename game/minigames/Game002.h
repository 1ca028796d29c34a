// Game002: the word spelling of daily task 4. A picture of a word flies into its box, the word's
// letters float in ten bubbles among filler letters, and the player drags them into the word frame
// in spelling order; each right letter lands on its line. Three words within the minute win. A
// dragged bubble pushes the others aside every frame. Built on the mini-game frame.
// Depends on MiniGameFrame, QVLayerJson, QVSprite, QVActions and the engine's actions.
#pragma once

#include <string>
#include <vector>

#include "game/minigames/MiniGameFrame.h"

struct QVTouchEvent;

class Game002 : public MiniGameFrame {
  public:
    static constexpr int kWordFileCount = 20;
    static constexpr int kWordsPerGame = 3;
    static constexpr int kBubblesPerWord = 10;
    static constexpr int kPlacedLetterTag = 3000;
    static constexpr int kBubbleTagBase = 1000;  // bubbles and lines: 1000 + their index
    static constexpr int kDraggedZOrder = 9998;
    static constexpr float kPushShare = 0.3f;  // of the overlap, each frame
    static constexpr float kNextWordSeconds = 1.0f;
    static constexpr float kWinDelaySeconds = 1.0f;
    static constexpr float kLoseDelaySeconds = 1.0f;
    static constexpr const char* kLayout = "Json/game002.json";
    static constexpr const char* kWordFolder = "games/game002/word/";
    static constexpr const char* kAlphabetFolder = "games/game002/alphabet/";
    static const char* const game002WordFiles[kWordFileCount];
    static const MiniGameRow kRow;

    // Null never: a round whose layout is missing becomes a scene that returns to the street.
    static engine::Scene* scene();

    // The letters of a word picture: the text between the path's second "_" and the next ".".
    static std::string lettersOf(const std::string& path);
    // n distinct entries drawn at random; empty when there are fewer than n.
    static std::vector<std::string> randomsData(const std::vector<std::string>& from, int n);
    // The letter a bubble holds: its first child's file name after the last "/", or "".
    static std::string bubbleLetterFile(engine::Node* bubble);

    void update(float dt) override;
    void initLayer();
    void initArrayWordsAndLines();
    void showLines();
    void randomShowBubbleLetters();
    void removeAllData();
    void onBubbleTouchAble(engine::Node* node, engine::Touch* touch);
    void onBubbleMoving(engine::Node* node, QVTouchEvent* event);
    void onBubbleTouchEnded(engine::Node* node, QVTouchEvent* event);
    void bubbleImpactTestAction(engine::Node* dragged);
    void gameSucceed();
    void gameFalse();
    void gameOver(bool won) override;

    struct Bubble {
        QVSprite* node = nullptr;
        engine::Point home;
        int zOrder = 0;
        float rise = 0;
        QVSprite* letter = nullptr;  // null when its picture could not be loaded
        float letterScale = 1;       // before the reduction for a small bubble
    };
    struct Line {
        engine::Node* node = nullptr;  // null when the layout lacks it
        engine::Point home;
    };

    engine::Node* words = nullptr;
    engine::Point wordsHome;
    std::vector<std::string> picks;     // this game's three word pictures
    std::vector<QVSprite*> bubblePool;  // still unused, in layout order
    std::vector<Bubble> bubbles;        // the current word's ten
    std::vector<Line> lines;            // the current word's, one a letter
    std::string wordPicture;
    std::string wordLetters;
    int expected = 0;  // index of the next letter to place
    int spelled = 0;
    bool timeIsUp = false;
    QVSprite* dragged = nullptr;

  protected:
    Game002() : MiniGameFrame(kRow) {}
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);

    bool initGame() override;
    void enterSteps() override;
    void onTimeUp() override;
    void afterWin() override;

  private:
    Bubble* bubbleOf(engine::Node* node);
    void confine(Bubble& bubble);
    static void floatBubble(const Bubble& bubble, bool randomWait);
    void returnHome(Bubble& bubble);
    void placeLetter(Bubble& bubble, int index);
    bool insideWordFrame(engine::Node* bubble) const;
    void wordDone();
};
