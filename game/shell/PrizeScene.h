// PrizeScene: where a finished task or the day's gift is paid out in friends' wardrobe items. For
// now the one piece its callers need before routing there: how many prizes the visit draws, a
// fixed count after a task or a random count from the board's gift, kept in process globals that
// the scene reads when it draws. Depends on nothing.
#pragma once

// How the next visit draws: 0 nothing chosen, 1 a fixed count, 2 a random count in a range.
extern int g_staticOrRandom;
extern int g_staticPrizeCount;
extern int g_randomMinPrizeCount;
extern int g_randomMaxPrizeCount;

class PrizeScene {
  public:
    static constexpr int kDrawNone = 0;
    static constexpr int kDrawStatic = 1;
    static constexpr int kDrawRandom = 2;

    // The next visit draws exactly `count` prizes.
    static void setStaticCountPrize(int count);
    // The next visit draws between `minCount` and `maxCount` prizes.
    static void setRandomCountPrize(int minCount, int maxCount);
};
