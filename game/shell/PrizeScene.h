// PrizeScene: where a finished task or the day's gift is paid out in friends' wardrobe items. It
// owns the item locks (one stored bool per item, true once won), sets them up on the first start,
// answers the dressing rooms whether an item may be used, draws prizes alternately from the girl
// and boy friends' wardrobes, and plays the visit: a gift box tapped open, the won items flying out
// one by one into a row of slots, then back to the street. How many prizes the next visit draws is
// chosen by the caller before routing here, in the process globals below.
#pragma once

#include <string>

#include "platform/engine/nodes/layer.h"

namespace engine {
class Array;
class Node;
class Scene;
class Touch;
}  // namespace engine
class QVLayerJson;
class QVSkeletonAnimation;
class QVSprite;
struct QVTouchEvent;

// How the next visit draws: 0 nothing chosen, 1 a fixed count, 2 a random count in a range.
extern int g_staticOrRandom;
extern int g_staticPrizeCount;
extern int g_randomMinPrizeCount;
extern int g_randomMaxPrizeCount;

class PrizeScene : public engine::Layer {
  public:
    static constexpr int kDrawNone = 0;
    static constexpr int kDrawStatic = 1;
    static constexpr int kDrawRandom = 2;

    enum Sex { kSexGirl = 0, kSexBoy = 1 };
    // What unlockThingWithColumns answers besides a category index.
    static constexpr int kDrawRestarted = -1;
    static constexpr int kDrawAllWon = -2;

    static constexpr const char* kLayoutFile = "Json/prizeScene.json";
    static constexpr const char* kSkeletonFile = "games/skeleton/reward.json";
    static constexpr const char* kAtlasFile = "games/skeleton/reward.atlas";
    static constexpr const char* kFramePicture = "prize/frame.png";
    static constexpr const char* kParticleFile = "particles/desktop.plist";
    static constexpr int kMaxSlots = 4;
    static constexpr int kParticleTag = 100;
    static constexpr int kPrizeZ = 100;

    // The wardrobes, category by category; category 0 is the bodies, never drawn.
    static int categoryCount(int sex);
    static const char* thumbFolder(int sex, int category);  // null out of range
    static int itemCount(int sex, int category);            // 0 out of range

    // Sets up the locks on the first start (the bodies and the first two items of every category
    // owned), then, every time, puts the friends' moods back to 0.
    static void addLockWithFirstGame();
    // True when the sprite's picture may be used: a won item, or a picture that is no item.
    static bool isLockWithThis(const QVSprite* sprite);

    // The next visit draws exactly `count` prizes.
    static void setStaticCountPrize(int count);
    // The next visit draws between `minCount` and `maxCount` prizes.
    static void setRandomCountPrize(int minCount, int maxCount);

    static engine::Scene* scene();

    // ---- the draw ------------------------------------------------------------------------------
    static void unlockRandomSprite();
    static int unlockThingWithSex(int counter);
    static int unlockThingWithColumns(int sex);
    static void unlockSprite(int sex, int category);
    static bool isUnlockAllWithThisColumns(int sex, int category);
    static bool isUnlockAllWithThisSex(int sex);
    static void getStaticCountPrize(int count);
    static void getRandomCountPrize(int minCount, int maxCount);
    static void prizeWithThing();
    static std::string replaceAllChar(std::string text, const std::string& from, const std::string& to);

    // The visit's items won, in draw order; the framed prizes in show order; the current draw's
    // candidates. Live between the scene's initialisation and its exit (null otherwise).
    static engine::Array* s_prizeSprite;
    static engine::Array* s_showPrizeAni;
    static engine::Array* s_unlockRandomArray;
    static int s_showPrizeInt;

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    QVLayerJson* prizeLayout() const { return m_prizeLayout; }
    QVSkeletonAnimation* boxSkeleton() const { return m_boxSkeleton; }

    // ---- the visit's steps ------------------------------------------------------------------------
    void initWithVariable();
    void initWithJson();
    void initWithEvent();
    void prizeBoxOnTouchEnded(engine::Node* node, QVTouchEvent* event);
    void playOpenBoxAni(engine::Node* box);
    void showPrize();
    void showPrizeAni();
    void priezeShowParticlce(engine::Node* prize);
    void arrayShowPrize(engine::Node* prize);
    void prizeOnTouchAble(engine::Node* node, engine::Touch* touch);
    void backOnClick(engine::Node* node, engine::Touch* touch);

  private:
    void showBackButton();
    void leaveToStreet();

    QVLayerJson* m_prizeLayout = nullptr;
    QVSkeletonAnimation* m_boxSkeleton = nullptr;
};
