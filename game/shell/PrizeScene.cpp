/*
 * Draws locked wardrobe items as prizes and shows them flying out of a box. A caller first records
 * how many to draw; the scene reads that when the box is tapped, unlocks the items in the store
 * and only then starts the animation. Draws alternate between two wardrobes by a stored counter,
 * and each wardrobe walks through its garment categories by a stored column. The won sprites go
 * from s_prizeSprite into frames in s_showPrizeAni, which fly one at a time. These arrays are
 * static: init makes them, and onExit drops them and clears the draw mode.
 */
#include "game/shell/PrizeScene.h"

#include "framework/content/QVLayerJson.h"
#include "framework/content/QVSkeletonAnimation.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVStore.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "game/shell/GameApp.h"
#include "game/shell/Middle.h"
#include "game/shell/Progress.h"
#include "platform/engine/actions/actions.h"
#include "platform/engine/base/array.h"
#include "platform/engine/director/director.h"
#include "platform/engine/nodes/particle_system.h"
#include "platform/engine/nodes/scene.h"

// The mode and the counts are set before the visit and read when the box opens. Leaving clears
// only the mode; the counts are not read while it is kDrawNone.
int g_staticOrRandom = PrizeScene::kDrawNone;
int g_staticPrizeCount = 0;
int g_randomMinPrizeCount = 0;
int g_randomMaxPrizeCount = 0;

// The items won in this visit, in the order they were drawn.
engine::Array* PrizeScene::s_prizeSprite = nullptr;
// The framed prizes in flight order. It can be shorter than s_prizeSprite, because an item that
// cannot be framed is left out.
engine::Array* PrizeScene::s_showPrizeAni = nullptr;
// The locked items of the category being drawn from, emptied and filled again when a draw settles
// on a category.
engine::Array* PrizeScene::s_unlockRandomArray = nullptr;
// How many frames have started their flight, and so also the index of the next one.
int PrizeScene::s_showPrizeInt = 0;

namespace {

// The folder is the picture path and, with "/" turned into "_", the start of the lock key, so a
// renamed folder loses its stored locks. Items are numbered from 1 up to `items`.
struct Category {
    const char* folder;
    int items;
};

// The stored column is an index into this table, so a row inserted in the middle would point saved
// games at another category. The 14 rows hold 113 items; less 4 bodies and 2 owned items in each
// of the other 13 rows, 83 are left to win.
constexpr Category kGirlCategories[] = {
    {"girlFriend/skin/", 4},
    {"girlFriend/waist/waistThumb/", 10},
    {"girlFriend/pants/pantsThumb/", 10},
    {"girlFriend/dress/dressThumb/", 10},
    {"girlFriend/coat/coatThumb/", 6},
    {"girlFriend/tiara/tiaraThumb/", 9},
    {"girlFriend/sunglasses/sunglassesThumb/", 9},
    {"girlFriend/necklace/necklaceThumb/", 9},
    {"girlFriend/earring/earringThumb/", 9},
    {"girlFriend/bracelet/braceletThumb/", 9},
    {"girlFriend/stockings/stockingsThumb/", 5},
    {"girlFriend/shoe/shoeThumb/", 8},
    {"girlFriend/bag/bagThumb/", 9},
    {"girlFriend/prop/propThumb/", 6},
};
// There is no dress row here, so the same index can mean different garments in the two tables. Of
// 94 items, 4 bodies and 24 garments are owned from the start, which leaves 66 to win.
constexpr Category kBoyCategories[] = {
    {"boyFriend/skin/", 4},
    {"boyFriend/waist/waistThumb/", 11},
    {"boyFriend/pants/pantsThumb/", 10},
    {"boyFriend/coat/coatThumb/", 6},
    {"boyFriend/tiara/tiaraThumb/", 10},
    {"boyFriend/sunglasses/sunglassesThumb/", 9},
    {"boyFriend/necklace/necklaceThumb/", 5},
    {"boyFriend/earring/earringThumb/", 5},
    {"boyFriend/bracelet/braceletThumb/", 6},
    {"boyFriend/stockings/stockingsThumb/", 5},
    {"boyFriend/shoe/shoeThumb/", 8},
    {"boyFriend/bag/bagThumb/", 9},
    {"boyFriend/prop/propThumb/", 6},
};
constexpr int kGirlCategoryCount = sizeof(kGirlCategories) / sizeof(kGirlCategories[0]);
constexpr int kBoyCategoryCount = sizeof(kBoyCategories) / sizeof(kBoyCategories[0]);
constexpr int kSkinCategory = 0;
// This has to cover every body in category 0. The column never wraps to that category, so a body
// left locked would keep its wardrobe from ever counting as complete.
constexpr int kOwnedSkins = 4;
constexpr int kOwnedItems = 2;
constexpr int kItemDigits = 3;

constexpr const char* kEffects[] = {
    "sound/sound_prize_01.mp3", "sound/sound_prize_02.mp3", "sound/sound_prize_03.mp3",
    "sound/sound_prize_04.mp3", "sound/sound_prize_05.mp3", "sound/prizeBlinkForever.mp3",
    "sound/celebrate.mp3",
};

constexpr const char* kBoxKey = "prizeBox";
constexpr const char* kBoxMoveKey = "prizeBoxMove";
constexpr const char* kTapOpenKey = "tapOpen";
constexpr const char* kBackKey = "backButton";
constexpr int kBackPriority = -128;
// A framed prize waits for its flight while tagged 1; sent to its slot it becomes 0.
constexpr float kWaitingTag = 1;

bool isGirl(int sex) {
    return sex == PrizeScene::kSexGirl;
}

int storedColumn(int sex) {
    return isGirl(sex) ? Progress::girlColumns() : Progress::boyColumns();
}

// The caller flushes, so the new column is written out together with the change that caused it.
void storeColumnUnflushed(int sex, int column) {
    QVStore::setInt(isGirl(sex) ? ProgressKey::kGirlColumns : ProgressKey::kBoyColumns, column);
}

// The column after `column`, wrapping past the last category to the first garment, never to the
// bodies.
int nextColumn(int sex, int column) {
    // The girl's last category is 13, so 14 wraps to 1; the boy's is 12, so 13 does.
    const int next = column + 1;
    return next >= PrizeScene::categoryCount(sex) ? 1 : next;
}

std::string itemPicture(int sex, int category, int item) {
    return QVUtils::createFileName(PrizeScene::thumbFolder(sex, category), item, kItemDigits, ".png");
}

// The layout has a separate set of slots for each number of prizes on show: the second of three
// prizes uses a key that begins "num3Img" and ends in index 2.
std::string slotKey(int count, int index) {
    return QVUtils::stringAddInt("num" + std::to_string(count) + "Img", index, kItemDigits);
}

}  // namespace

// ---- the wardrobes ----------------------------------------------------------------------------------

int PrizeScene::categoryCount(int sex) {
    // An unknown sex gets no categories, so the range checks below refuse every index for it. That
    // is why a plain girl-or-boy choice is enough after them.
    if (sex == kSexGirl) return kGirlCategoryCount;
    if (sex == kSexBoy) return kBoyCategoryCount;
    return 0;
}

const char* PrizeScene::thumbFolder(int sex, int category) {
    if (category < 0 || category >= categoryCount(sex)) return nullptr;
    return isGirl(sex) ? kGirlCategories[category].folder : kBoyCategories[category].folder;
}

int PrizeScene::itemCount(int sex, int category) {
    if (category < 0 || category >= categoryCount(sex)) return 0;
    return isGirl(sex) ? kGirlCategories[category].items : kBoyCategories[category].items;
}

std::string PrizeScene::replaceAllChar(std::string text, const std::string& from, const std::string& to) {
    // An empty `from` would be found again at each position, and the loop would not end.
    if (from.empty()) return text;
    // Searching again from the start after each replacement: with a `to` that holds `from` this
    // would never end, so the search goes on after the replacement instead; for the lock keys
    // ("/" and "_", one character each) the answer is the same.
    std::string::size_type at = text.find(from);
    while (at != std::string::npos) {
        text.replace(at, from.size(), to);
        at = text.find(from, at + to.size());
    }
    return text;
}

// ---- locks -------------------------------------------------------------------------------------------

void PrizeScene::addLockWithFirstGame() {
    if (Progress::isFirstInto()) {
        // Some 280 writes: stored in memory one by one and written out once.
        QVStore::setBool(ProgressKey::kIsFirstInto, false);
        // Everything is locked first and the owned items are opened afterwards; the other way
        // round would lock them again.
        for (int sex : {kSexBoy, kSexGirl}) {
            for (int c = 0; c < categoryCount(sex); ++c) {
                for (int j = 1; j <= itemCount(sex, c); ++j) {
                    Progress::setItemUnlockedUnflushed(Progress::itemLockKey(thumbFolder(sex, c), j), false);
                }
            }
        }
        // Counter 1 is odd, so a new game's first prize comes from the girl's wardrobe. Column 1
        // is the first garment category, just past the bodies.
        QVStore::setInt(ProgressKey::kUnlockInt, 1);
        QVStore::setInt(ProgressKey::kBoyColumns, 1);
        QVStore::setInt(ProgressKey::kGirlColumns, 1);
        for (int sex : {kSexBoy, kSexGirl}) {
            for (int j = 1; j <= kOwnedSkins; ++j) {
                Progress::setItemUnlockedUnflushed(Progress::itemLockKey(thumbFolder(sex, kSkinCategory), j),
                                                   true);
            }
        }
        for (int sex : {kSexBoy, kSexGirl}) {
            for (int c = 0; c < categoryCount(sex); ++c) {
                // The second limit keeps a category with fewer than two items from getting a lock
                // key for an item it does not have.
                for (int j = 1; j <= kOwnedItems && j <= itemCount(sex, c); ++j) {
                    Progress::setItemUnlockedUnflushed(Progress::itemLockKey(thumbFolder(sex, c), j), true);
                }
            }
        }
        QVStore::flush();
    }
    // This part runs on every call, not only in a new game, so the friends' moods go back to 0
    // each time.
    for (int n = 1; n <= ProgressKey::kFriendCount; ++n) QVStore::setInt(Progress::friendMoodKey(n), 0);
    QVStore::flush();
}

// True means the item is unlocked, and a missing sprite counts as unlocked. The lock key is made
// from the sprite's file name, so the sprite has to carry its catalogue path.
bool PrizeScene::isLockWithThis(const QVSprite* sprite) {
    if (!sprite) return true;
    return Progress::isItemUnlocked(replaceAllChar(sprite->getSpriteFileName(), "/", "_"), true);
}

// A category that does not exist counts as complete, so it cannot hold a wardrobe open.
bool PrizeScene::isUnlockAllWithThisColumns(int sex, int category) {
    const char* folder = thumbFolder(sex, category);
    if (!folder) return true;
    for (int j = 1; j <= itemCount(sex, category); ++j) {
        if (!Progress::isItemUnlocked(Progress::itemLockKey(folder, j), false)) return false;
    }
    return true;
}

// The bodies count too, although no draw is meant to reach them. A sex with no categories is
// complete.
bool PrizeScene::isUnlockAllWithThisSex(int sex) {
    for (int c = 0; c < categoryCount(sex); ++c) {
        if (!isUnlockAllWithThisColumns(sex, c)) return false;
    }
    return true;
}

// ---- the draw ----------------------------------------------------------------------------------------

void PrizeScene::setStaticCountPrize(int count) {
    // Nothing is drawn yet: the choice waits for the box to be tapped, and a later call to either
    // setter replaces it.
    g_staticOrRandom = kDrawStatic;
    g_staticPrizeCount = count;
}

void PrizeScene::setRandomCountPrize(int minCount, int maxCount) {
    g_staticOrRandom = kDrawRandom;
    g_randomMinPrizeCount = minCount;
    g_randomMaxPrizeCount = maxCount;
}

// Odd positive counters name the girl and even ones the boy, so 1, 2, 3 give girl, boy, girl. Zero
// counts as even.
int PrizeScene::unlockThingWithSex(int counter) {
    // A negative odd counter stays itself and so names neither wardrobe.
    if (counter % 2 == 0) return kSexBoy;
    return counter > 0 ? kSexGirl : counter;
}

// Finds the category to draw from and fills s_unlockRandomArray with its locked items for
// unlockSprite. The result is that category, kDrawRestarted when the counter was moved on to the
// other wardrobe, or kDrawAllWon when there is nothing to draw.
int PrizeScene::unlockThingWithColumns(int sex) {
    if (categoryCount(sex) == 0) return kDrawAllWon;
    // Every garment category of this sex, starting at the stored column, is tried once. Only a
    // damaged store (a locked body with every garment won, a column out of range) gets past them
    // all with the sex still incomplete: the sex then counts as complete for this draw.
    int column = storedColumn(sex);
    // As many tries as categories are enough even from a column out of range: a girl's column of
    // 20 uses up one try, wraps to 1, and the other 13 tries cover 1 to 13.
    for (int tried = 0; tried < categoryCount(sex); ++tried) {
        if (column >= 0 && column < categoryCount(sex) && !isUnlockAllWithThisColumns(sex, column)) {
            // The search went past finished categories, so the column it reached is stored and the
            // next draw need not repeat the walk.
            if (tried > 0) {
                storeColumnUnflushed(sex, column);
                QVStore::flush();
            }
            if (s_unlockRandomArray) {
                s_unlockRandomArray->removeAll();
                for (int j = 1; j <= itemCount(sex, column); ++j) {
                    const std::string picture = itemPicture(sex, column, j);
                    if (Progress::isItemUnlocked(replaceAllChar(picture, "/", "_"), false)) continue;
                    QVSprite* candidate = QVSprite::create(picture);
                    if (!candidate) candidate = QVSprite::create(QVSprite::kPlaceholderFile);
                    if (!candidate) continue;
                    // A placeholder also carries the path of the item it stands for, because
                    // unlockSprite makes the lock key from this name.
                    candidate->setSpriteFileName(picture);
                    s_unlockRandomArray->add(candidate);
                }
            }
            return column;
        }
        column = nextColumn(sex, column < 0 ? 0 : column);
    }
    const int other = isGirl(sex) ? kSexBoy : kSexGirl;
    if (!isUnlockAllWithThisSex(other)) {
        // The other wardrobe takes this draw, and every later one while this one stays complete.
        QVStore::setInt(ProgressKey::kUnlockInt, Progress::unlockInt() + 1);
        QVStore::flush();
        return kDrawRestarted;
    }
    return kDrawAllWon;
}

// Opens one random candidate in the store and keeps a sprite of it for the show. The column moves
// on even if the category still has locked items, so a wardrobe's next prize comes from another
// category while one is open. The counter is left to the caller.
void PrizeScene::unlockSprite(int sex, int category) {
    if (!s_unlockRandomArray || s_unlockRandomArray->empty()) return;
    // The candidates are the category's locked items, so the first pick is always one of them.
    const int count = static_cast<int>(s_unlockRandomArray->count());
    QVSprite* picked = s_unlockRandomArray->atAs<QVSprite>(QVUtils::randomInt(count));
    if (!picked) return;
    const std::string key = replaceAllChar(picked->getSpriteFileName(), "/", "_");
    if (Progress::isItemUnlocked(key, false)) return;
    Progress::setItemUnlockedUnflushed(key, true);
    // Turning the key back into a path works only because no folder name contains "_" itself.
    const std::string picture = replaceAllChar(key, "_", "/");
    // The prize is a new sprite because the candidates are dropped when a later draw refills their
    // array.
    QVSprite* prize = QVSprite::create(picture);
    if (!prize) prize = QVSprite::create(QVSprite::kPlaceholderFile);
    if (prize && s_prizeSprite) {
        prize->setSpriteFileName(picture);
        s_prizeSprite->add(prize);
    }
    storeColumnUnflushed(sex, nextColumn(sex, category));
    QVStore::flush();
}

void PrizeScene::unlockRandomSprite() {
    // At most two rounds: the first may only hand the draw to the other wardrobe.
    for (int round = 0; round < 2; ++round) {
        // The counter is read again in each round because a handed-over draw changes it. With the
        // girl's wardrobe complete and the counter at 5, round one stores 6, and round two draws
        // for the boy and stores 7. From then on each prize moves the counter by two.
        const int counter = Progress::unlockInt();
        const int sex = unlockThingWithSex(counter);
        if (sex != kSexGirl && sex != kSexBoy) {
            QV_LOG_INT("unlockRandomSprite", "counter names no wardrobe:", counter);
            return;
        }
        const int r = unlockThingWithColumns(sex);
        if (r == kDrawRestarted) continue;
        if (r == kDrawAllWon) {
            QVStore::setBool(ProgressKey::kIsWinAllPrize, true);
        } else {
            unlockSprite(sex, r);
            QVStore::setInt(ProgressKey::kUnlockInt, counter + 1);
        }
        break;
    }
    // The visit may end without the exit hook (the process dies): record a finished wardrobe now.
    if (isUnlockAllWithThisSex(kSexGirl) && isUnlockAllWithThisSex(kSexBoy)) {
        QVStore::setBool(ProgressKey::kIsWinAllPrize, true);
    }
    QVStore::flush();
}

void PrizeScene::getStaticCountPrize(int count) {
    // Each draw sees the locks left by the one before, so an item cannot be won twice in a visit.
    // A count of zero or less draws nothing.
    for (int i = 0; i < count; ++i) unlockRandomSprite();
}

void PrizeScene::getRandomCountPrize(int minCount, int maxCount) {
    if (maxCount < minCount) return;
    // Both ends are included: for 1 to 3, randomInt(3) adds 0, 1 or 2 to the minimum. Equal bounds
    // give exactly that number.
    getStaticCountPrize(minCount + QVUtils::randomInt(maxCount - minCount + 1));
}

void PrizeScene::prizeWithThing() {
    switch (g_staticOrRandom) {
        case kDrawStatic:
            getStaticCountPrize(g_staticPrizeCount);
            break;
        case kDrawRandom:
            // Only the random draw marks today's prize as taken; a visit with a fixed count leaves
            // the mark alone.
            Progress::setIsGetTodayPrize(true);
            getRandomCountPrize(g_randomMinPrizeCount, g_randomMaxPrizeCount);
            break;
        // With no draw recorded the box opens empty, and playOpenBoxAni then offers the way back
        // at once.
        default:
            break;
    }
}

// ---- the visit -----------------------------------------------------------------------------------------

engine::Scene* PrizeScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (PrizeScene* layer = engine::create<PrizeScene>()) scene->addChild(layer);
    return scene;
}

bool PrizeScene::init() {
    if (!engine::Layer::init()) return false;
    for (const char* effect : kEffects) QVUtils::addEffectOnce(effect);
    QVUtils::randomize();
    // The order matters: the variables clear m_prizeLayout, the JSON step sets it and the event
    // step needs it. A missing layout does not fail init, so the scene can still be entered and
    // then move on to the street.
    initWithVariable();
    initWithJson();
    initWithEvent();
    return true;
}

void PrizeScene::initWithVariable() {
    m_prizeLayout = nullptr;
    for (engine::Array** array : {&s_prizeSprite, &s_showPrizeAni, &s_unlockRandomArray}) {
        // The arrays outlive the call that makes them, so each static pointer holds its own
        // reference, given back in onExit. One left from before is released first.
        if (*array) (*array)->release();
        *array = engine::Array::create();
        if (*array) (*array)->retain();
    }
    s_showPrizeInt = 0;
}

void PrizeScene::initWithJson() {
    QVLayerJson* layout = QVLayerJson::create(kLayoutFile);
    if (!layout) {
        QV_LOG("initWithJson", kLayoutFile);
        return;
    }
    const engine::Size& win = engine::Director::shared().winSize();
    layout->setAnchorPoint(engine::Point(0.5f, 0.5f));
    layout->setAnchorHonoured(true);
    layout->setScale(TO_SCALE_WIDTH);
    layout->setPosition(engine::Point(win.width / 2, win.height / 2));
    addChild(layout);
    m_prizeLayout = layout;
}

void PrizeScene::initWithEvent() {
    if (!m_prizeLayout) return;
    if (QVSprite* box = m_prizeLayout->getSubSpriteByKey(kBoxKey)) {
        box->clickAble = true;
        box->setVisible(false);
        // The box picture is only the touch area; the skeletons placed at its position are what
        // the player sees.
        box->setInvisibleTouchAble(true);
        box->setOnTouchEnded(this, &PrizeScene::prizeBoxOnTouchEnded);
        struct Part {
            const char* animation;
            int dz;
        };
        // One skeleton file is loaded three times, each copy looping its own animation, with the
        // stars one z-step behind and in front of the box. Only the standby copy is kept in
        // m_boxSkeleton, so only that one jumps later.
        for (const Part& part : {Part{"aniStandby", 0}, Part{"aniDownstar", -1}, Part{"aniUpstar", 1}}) {
            QVSkeletonAnimation* skeleton =
                QVSkeletonAnimation::createWithFile(kSkeletonFile, kAtlasFile, 1.0f);
            if (!skeleton) {
                QV_LOG("initWithEvent", kSkeletonFile);
                break;
            }
            skeleton->skeleton().setToSetupPose();
            skeleton->playAnimation(part.animation, true, 0);
            skeleton->setPosition(box->position());
            m_prizeLayout->addChild(skeleton, box->zOrder() + part.dz);
            if (part.dz == 0) m_boxSkeleton = skeleton;
        }
        QVUtils::playEffect("sound_prize_01");
    } else {
        QV_LOG("initWithEvent", kBoxKey);
    }
    m_prizeLayout->setSubNodeOnClick(kBackKey, this, &PrizeScene::backOnClick, 1, kBackPriority, true);
    if (QVSprite* back = m_prizeLayout->getSubSpriteByKey(kBackKey)) {
        // The button is wired up but out of reach until showBackButton, so the player cannot leave
        // by it before the prizes are out.
        back->setVisible(false);
        back->setEnabled(false, false);
    }
}

void PrizeScene::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    if (!m_prizeLayout) {
        // Nothing to open: the player goes on to the street.
        leaveToStreet();
        return;
    }
    QVUtils::playEffectForce("prizeBlinkForever", true);
    QVUtils::playEffect("celebrate");
}

void PrizeScene::prizeBoxOnTouchEnded(engine::Node* node, QVTouchEvent*) {
    if (QVSprite* box = dynamic_cast<QVSprite*>(node)) {
        // The box takes a single tap. The draw mode stays set until the scene exits, so a second
        // tap would draw the whole number again.
        box->clickAble = false;
        box->setEnabled(false, false);
    }
    playOpenBoxAni(node);
    QVUtils::playEffect("sound_prize_02");
    if (m_prizeLayout) {
        if (engine::Node* hint = m_prizeLayout->getSubNodeByKey(kTapOpenKey)) hint->setVisible(false);
    }
}

void PrizeScene::playOpenBoxAni(engine::Node*) {
    // The prizes are drawn and stored before anything moves, so they stay won if the visit ends
    // during the animation. The empty test below also depends on this order.
    prizeWithThing();
    QVUtils::playEffect("sound_prize_03");
    if (!s_prizeSprite || s_prizeSprite->empty()) {
        // Nothing was won: the way back is open at once.
        showBackButton();
    }
    if (!m_boxSkeleton || !m_prizeLayout) return;
    m_boxSkeleton->playAnimation("aniJump", false, 0);
    engine::Node* target = m_prizeLayout->getSubNodeByKey(kBoxMoveKey);
    // Without the target picture the box keeps its own place and scale, and the same sequence
    // still leads to showPrize.
    const engine::Point to = target ? target->position() : m_boxSkeleton->position();
    const float scale = target ? target->scaleX() : m_boxSkeleton->scaleX();
    // The waits and the move add up to 0.2 + 0.5 + 0.5 s, so the prizes start 1.2 s after the tap.
    m_boxSkeleton->runAction(engine::Sequence::create(
        engine::Delay::create(0.2f),
        engine::Spawn::create(engine::MoveTo::create(0.5f, to), engine::ScaleTo::create(0.5f, scale)),
        engine::Delay::create(0.5f),
        engine::CallFunc::create(engine::bindMember(this, &PrizeScene::showPrize))));
}

// Builds every frame up front and then starts the first flight; a frame joins the layout only when
// its turn comes. Later steps count the frames, not the won items, so a skipped item leaves no gap
// in the slots.
void PrizeScene::showPrize() {
    if (!s_prizeSprite || s_prizeSprite->empty() || !m_prizeLayout || !s_showPrizeAni) return;
    engine::Node* target = m_prizeLayout->getSubNodeByKey(kBoxMoveKey);
    const engine::Point from = target ? target->position() : engine::Point();
    for (std::size_t i = 0; i < s_prizeSprite->count(); ++i) {
        QVSprite* item = s_prizeSprite->atAs<QVSprite>(i);
        QVSprite* frame = QVSprite::create(kFramePicture);
        if (!item || !frame) {
            QV_LOG("showPrize", kFramePicture);
            continue;
        }
        const engine::Size size = frame->contentSize();
        item->setPosition(engine::Point(size.width * frame->scaleX() / 2, size.height * frame->scaleY() / 2));
        frame->addChild(item);
        frame->setPosition(engine::Point(from.x, from.y + 40));
        // The flight changes the scale to 0, 0.3 and 2, so the original is saved here for
        // arrayShowPrize to return to.
        frame->saveCurrentScale();
        frame->setUserTag(kWaitingTag);
        frame->clickAble = true;
        frame->noClickMoveEffect();
        frame->setOnTouchAble(this, engine::bindMember(this, &PrizeScene::prizeOnTouchAble));
        s_showPrizeAni->add(frame);
    }
    showPrizeAni();
}

void PrizeScene::showPrizeAni() {
    if (!s_showPrizeAni || !m_prizeLayout) return;
    if (s_showPrizeInt >= static_cast<int>(s_showPrizeAni->count())) return;
    QVSprite* prize = s_showPrizeAni->atAs<QVSprite>(static_cast<std::size_t>(s_showPrizeInt));
    if (!prize) return;
    m_prizeLayout->addChild(prize, kPrizeZ);
    // Taps are off during the flight; priezeShowParticlce turns them on when the prize reaches the
    // centre.
    prize->setEnabled(false, false);
    // Raised before the flight so that its callbacks count this prize as shown: with three prizes
    // the value is 3 when the last one arrives, which brings up the back button.
    ++s_showPrizeInt;
    const engine::Size& win = engine::Director::shared().winSize();
    const engine::Point centre(win.width / 2, win.height / 2);
    if (engine::ParticleSystem* sparks = engine::ParticleSystem::create(kParticleFile)) {
        sparks->setPosition(prize->position());
        m_prizeLayout->addChild(sparks, prize->zOrder() - 1, kParticleTag);
        // The sparks keep pace with the prize, 0.3 s up and 0.3 s to the centre, then stay for
        // half a second and remove themselves.
        sparks->runAction(engine::Sequence::create(
            engine::MoveBy::create(0.3f, engine::Point(0, 60)), engine::MoveTo::create(0.3f, centre),
            engine::Delay::create(0.5f), engine::CallFunc::create(engine::Callback<void()>(sparks, [sparks] {
                sparks->removeFromParent(true);
            }))));
    } else {
        QV_LOG("showPrizeAni", kParticleFile);
    }
    // The frame is hidden while it shrinks to nothing, so it is not seen at full size first. It
    // reaches the centre after 0.6 s, and 0.3 s later it goes to its slot unless a tap sends it
    // sooner.
    prize->runAction(engine::Sequence::create(
        engine::Hide::create(), engine::ScaleTo::create(0, 0), engine::Show::create(),
        engine::Spawn::create(engine::MoveBy::create(0.3f, engine::Point(0, 60)),
                              engine::RotateBy::create(0.3f, 360), engine::ScaleTo::create(0.3f, 0.3f)),
        engine::Spawn::create(engine::MoveTo::create(0.3f, engine::Point(centre.x, centre.y + 30)),
                              engine::ScaleTo::create(0.3f, 2), engine::RotateBy::create(0.3f, 360)),
        engine::CallFunc::create(engine::Callback<void(engine::Node*)>(
            this, [this](engine::Node* node) { priezeShowParticlce(node); })),
        engine::Delay::create(0.3f),
        engine::CallFunc::create(engine::Callback<void(engine::Node*)>(
            this, [this](engine::Node* node) { arrayShowPrize(node); }))));
}

void PrizeScene::priezeShowParticlce(engine::Node* prize) {
    QVUtils::playEffect("sound_prize_04");
    if (QVSprite* sprite = dynamic_cast<QVSprite*>(prize)) sprite->setEnabled(true, false);
    if (s_showPrizeAni && s_showPrizeInt == static_cast<int>(s_showPrizeAni->count())) showBackButton();
}

// Reached by the flight's timer or by a tap, whichever comes first; the tag lets only the first
// through. It moves all prizes shown so far into the slots for that number and sets up the next
// flight.
void PrizeScene::arrayShowPrize(engine::Node* node) {
    QVSprite* prize = dynamic_cast<QVSprite*>(node);
    if (!prize || prize->getUserTag() != kWaitingTag || !m_prizeLayout || !s_showPrizeAni) return;
    prize->setUserTag(0);
    prize->clickAble = false;
    // After a tap this drops the timer call still pending. It has to come before the new actions,
    // which it would otherwise stop as well.
    prize->stopAllActions();
    // The 0.4 s wait outlasts the 0.3 s moves below, so the prizes have settled when the next one
    // sets off. After the last prize showPrizeAni finds no frame left and returns.
    prize->runAction(engine::Sequence::create(
        engine::Delay::create(0.4f),
        engine::CallFunc::create(engine::bindMember(this, &PrizeScene::showPrizeAni))));
    const int shown = s_showPrizeInt;
    if (shown > kMaxSlots) QV_LOG_INT("arrayShowPrize", "no slots for prizes:", shown);
    for (int i = 1; i <= shown; ++i) {
        QVSprite* placed = s_showPrizeAni->atAs<QVSprite>(static_cast<std::size_t>(i - 1));
        // The slot depends on how many are shown, so earlier prizes move too: when the second
        // arrives, the first leaves the one-prize slot for the first of the two-prize slots.
        engine::Node* slot = m_prizeLayout->getSubNodeByKey(slotKey(shown, i));
        // Beyond the layout's slots a prize stays where it is, in the centre.
        if (!placed || !slot) continue;
        placed->runAction(engine::Spawn::create(engine::MoveTo::create(0.3f, slot->position()),
                                                engine::ScaleTo::create(0.3f, placed->getSavedScale())));
    }
}

void PrizeScene::prizeOnTouchAble(engine::Node* node, engine::Touch*) {
    QVUtils::playEffect("button");
    arrayShowPrize(node);
}

void PrizeScene::showBackButton() {
    if (!m_prizeLayout) return;
    if (QVSprite* back = m_prizeLayout->getSubSpriteByKey(kBackKey)) {
        back->setVisible(true);
        back->setEnabled(true, false);
    }
}

void PrizeScene::backOnClick(engine::Node*, engine::Touch*) {
    QVUtils::playEffect("ok");
    leaveToStreet();
}

void PrizeScene::leaveToStreet() {
    Middle::goTo(kNextSceneStreet);
}

void PrizeScene::onExit() {
    engine::Layer::onExit();
    if (isUnlockAllWithThisSex(kSexGirl) && isUnlockAllWithThisSex(kSexBoy)) Progress::setIsWinAllPrize(true);
    for (engine::Array** array : {&s_prizeSprite, &s_showPrizeAni, &s_unlockRandomArray}) {
        if (!*array) continue;
        (*array)->removeAll();
        (*array)->release();
        *array = nullptr;
    }
    // The mode lasts for one visit; a later visit gives prizes only if a setter is called again.
    g_staticOrRandom = kDrawNone;
    QVUtils::stopAllEffect();
}
