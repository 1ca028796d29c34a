#include "game/shell/PrizeScene.h"

int g_staticOrRandom = PrizeScene::kDrawNone;
int g_staticPrizeCount = 0;
int g_randomMinPrizeCount = 0;
int g_randomMaxPrizeCount = 0;

void PrizeScene::setStaticCountPrize(int count) {
    g_staticOrRandom = kDrawStatic;
    g_staticPrizeCount = count;
}

void PrizeScene::setRandomCountPrize(int minCount, int maxCount) {
    g_staticOrRandom = kDrawRandom;
    g_randomMinPrizeCount = minCount;
    g_randomMaxPrizeCount = maxCount;
}
