// MiniGameFrame: what the three daily mini-games share. The game's layout with its status bar at
// the top edge (two clock digits and a score digit), the 60-second clock, the explanation on the
// first game of a run, the pause dialog with its restart and street confirmations, and the win and
// loss endings with one outcome per round. Each game is a row of MiniGameRow and its own board.
// Depends on PBase, QVLayerJson, QVSprite, JXModalDialog, QVUtils, Middle and the scene state.
#pragma once

#include <functional>

#include "game/shell/PBase.h"

namespace engine {
class Node;
class Scene;
class Touch;
}  // namespace engine
class JXModalDialog;
class QVLayerJson;
class QVSprite;

// Where the games differ from one another.
struct MiniGameRow {
    int number;  // the scene number and the kind passed with task 4
    const char* layout;
    const char* const* effects;  // registered at initialisation
    int effectCount;
    const char* explanationSprites[2];
    const char* voiceKey;        // played with the explanation
    bool controlsScaled;         // clock digits and "pause" scaled by TO_SCALE_WIDTH
    int restartButtonSounds;     // "button" plays on restart and street this many times
    engine::Scene* (*scene)();   // a fresh round
    bool stopVoiceAtOk = false;  // the explanation's voice ends with its OK
};

class MiniGameFrame : public PBase {
  public:
    static constexpr int kTask = 4;
    static constexpr int kRoundSeconds = 60;
    static constexpr float kTickSeconds = 1.0f;
    static constexpr float kClockDelaySeconds = 1.0f;  // after the explanation's OK
    static constexpr float kTaskCompleteDelaySeconds = 1.0f;
    static constexpr int kExplanationZ = 200;
    static constexpr int kDialogZ = 50;
    static constexpr int kTaskCompleteZ = 1000;
    static constexpr int kExplanationPriority = -128;
    static constexpr int kDialogButtonPriority = -100000;
    // The end popup is not modal: its buttons sit in front of the board's.
    static constexpr int kEndPopupPriority = -128;
    static constexpr int kRestartYesTag = 10086;
    static constexpr int kRestartTagOther = 10087;
    static constexpr int kFailAgainTag = 10088;
    static constexpr const char* kDigitPrefix = "games/gameUI/statusBar/timing/";
    static constexpr const char* kExplanationLayout = "games/explain/gmaeExplain.json";
    static constexpr const char* kPauseLayout = "games/gameUI/pause/pause.json";
    static constexpr const char* kPopupLayout = "games/gameUI/pause/popup/gamePopup.json";

    // The scene around `layer`; when the layer could not be built, a scene that sends the player
    // back to the street.
    static engine::Scene* sceneWith(MiniGameFrame* layer);

    bool init() override;
    void onEnterTransitionDidFinish() override;

    // Starts the clock: one tick a second on this layer, so stopping the layer stops it.
    virtual void initTime();
    virtual void timeUpdate(float dt);
    void showDutyPrompt();
    void dutyPromptCloseOnClick(engine::Node* node, engine::Touch* touch);

    void onPauseClick(engine::Node* node, engine::Touch* touch);
    void onContinueOrClosedClick(engine::Node* node, engine::Touch* touch);
    void onRestartClick(engine::Node* node, engine::Touch* touch);
    void onStreetClick(engine::Node* node, engine::Touch* touch);
    void onRestartOrStreetYesClick(engine::Node* node, engine::Touch* touch);
    void onRestartOrStreetNoClick(engine::Node* node, engine::Touch* touch);
    void OnBackClick(engine::Node* node, engine::Touch* touch);

    // The round's one outcome: later calls do nothing.
    virtual void gameOver(bool won);
    // The score digit shows `score` (0 to 9).
    void setScore(int score);
    // Runs `call` after `seconds` on the scene node, so a stopped game layer does not hold it back.
    void runLater(float seconds, const std::function<void()>& call);

    const MiniGameRow& row;
    QVLayerJson* layout = nullptr;
    engine::Node* statusBar = nullptr;
    QVSprite* timeTensSprite = nullptr;
    QVSprite* timeOnesSprite = nullptr;
    engine::Node* scoreFrame = nullptr;
    QVSprite* scoreSprite = nullptr;
    engine::Node* pauseButton = nullptr;
    int timeTens = kRoundSeconds / 10;
    int timeOnes = kRoundSeconds % 10;
    bool ended = false;  // won or lost: nothing changes the outcome any more
    unsigned explanationVoice = 0;
    JXModalDialog* dutyDialog = nullptr;
    JXModalDialog* pauseDialog = nullptr;  // the latest; earlier ones stay hidden
    JXModalDialog* popupDialog = nullptr;  // the latest confirmation
    QVLayerJson* endPopup = nullptr;

  protected:
    explicit MiniGameFrame(const MiniGameRow& gameRow) : row(gameRow) {}
    // The game's own board and state, after the layout and the status bar.
    virtual bool initGame() = 0;
    // What the game does on entry before the explanation or the clock.
    virtual void enterSteps() {}
    // The clock ran out.
    virtual void onTimeUp();
    void loadDigit(QVSprite* sprite, int digit);
    // After the win's sound and task mark.
    virtual void afterWin();

  private:
    bool buildLayout();
    void buildStatusBar();
    // The score frame stays visible: its digit sits on it; the clock's placeholders hide.
    QVSprite* addDigit(const char* placeholder, int digit, bool scaled, bool hidePlaceholder);
    void setPauseVisible(bool visible);
    // The popup with one of its panels shown and its two buttons wired, in a dialog.
    void openConfirmation(const char* panel, const char* yes, const char* no, int yesTag);
    void playRestartButtonSounds();
    void goToStreet();
};
