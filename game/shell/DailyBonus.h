// DailyBonus: the day counter the daily tasks are renewed by, and a duty reward dialog (a win or
// lose panel with a friend's item as the reward) that the game keeps but never opens: its one
// entry, showItIfNeed, is reached only for a salon duty nothing ever sets. The counter must be
// asked once per street build and nowhere else: only the first question of a day hears "new day".
// Depends on QVLayerJson, the modal dialog, the stored progress and Middle's scene table.
#pragma once

#include "framework/content/QVLayerJson.h"

class DailyBonus : public QVLayerJson {
  public:
    static constexpr const char* kWinLayout = "games/duty/explain/dailyBonusWin.json";
    static constexpr const char* kLoseLayout = "games/duty/explain/dailyBonusLose.json";
    static constexpr int kGameDutyCount = 4;  // duties 1 to 4 are the games
    static constexpr int kSalonDutyLast = 8;  // duties 5 to 8 are the salon's
    static constexpr int kButtonPriority = -128;

    // True only at the first call on a new local date, which it then records ("lastDay") and
    // counts ("days"). A date that moves backwards counts as new too.
    static bool checkDays();
    // 1, 2 or 3 in turn with the days counted.
    static int getDays();
    // On a new day nothing shows and the answer is false; otherwise the dialog shows on `parent`
    // at `z`, the duty's result is recorded, and the answer is true.
    static bool showItIfNeed(engine::Node* parent, int z, bool win, int duty);

    // The win or the lose panel for `duty`; `number` is kept and not used. Null when the layout
    // does not load.
    static DailyBonus* create(int number, bool win, int duty);
    using QVLayerJson::init;
    virtual bool init(int number, bool win, int duty);
    void onEnterTransitionDidFinish() override;

    // In a modal dialog on `parent`, unless it is a salon duty that is already over.
    void show(engine::Node* parent, int z, bool win, int duty);
    static bool isDutyOver(int duty);
    // Records a duty's result; unflushed, like the writers before it.
    static void dayDuty(int duty, int result);
    // The first open game duty other than the stored current one, else -1.
    static int isDutyGameAllFinish();
    // The stored salon duty while it is open, else -1.
    static int isDutySalonAllFinish();

    // Puts the reward thumbnail on "winPic".
    void winWithPic();
    void winWithPicOnClick(engine::Node* node, engine::Touch* touch);
    void onButtonClick(engine::Node* node, engine::Touch* touch);

    int getNumber() const { return number; }
    int getDuty() const { return duty; }
    bool hasRewardPicture() const { return rewardPlaced; }

  protected:
    DailyBonus() = default;
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);

  private:
    // Closes the modal dialog this panel sits in.
    void closeDialog();
    // Switches straight to the scene of Middle's row `number`; logs and stays when there is none.
    static void openRow(int number);

    int number = 0;
    int duty = 0;
    bool rewardPlaced = false;
};
