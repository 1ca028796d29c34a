/*
 * Runs a round in which taps on goods are matched to list entries by comparing picture file names,
 * so the layout's pictures carry the answer once the draw has changed them. Setup resets the
 * counters, connects the touch handlers and draws the list. After that, taps and clock ticks meet
 * in shared state: a right tap sets a flag in struck, a wrong one lowers seconds, and a full set
 * of flags raises won. The win then reaches gameOver after a delay, while seconds at zero or below
 * ends the round as lost on the next tick.
 */
#include "game/minigames/Game003.h"

#include <algorithm>
#include <utility>

#include "framework/content/QVLayerJson.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVTouchEvent.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "game/shell/Middle.h"
#include "game/shell/Progress.h"
#include "platform/engine/actions/composite_actions.h"
#include "platform/engine/actions/instant_actions.h"
#include "platform/engine/actions/interval_actions.h"
#include "platform/engine/base/random.h"
#include "platform/engine/director/director.h"

namespace {

constexpr const char* kEffects[] = {"sound/sound_g3_01.mp3", "sound/sound_g3_02.mp3"};
constexpr const char* kFoundEffect = "sound_g3_01";
constexpr const char* kWrongEffect = "sound_g3_02";
constexpr float kListRiseSeconds = 0.3f, kListSettleSeconds = 0.2f, kListRise = 30;
constexpr float kWrongMarkSeconds = 1.0f;
constexpr float kFiveDelaySeconds = 0.3f, kFiveRiseSeconds = 0.3f, kFiveFadeSeconds = 1.0f, kFiveRise = 30;
constexpr float kFoundRiseSeconds = 0.3f, kFoundRise = 10, kFoundFlySeconds = 0.5f, kFoundFadeSeconds = 0.3f;
constexpr float kHeartFadeSeconds = 0.2f;

std::string key(const char* prefix, int n) {
    return QVUtils::stringAddInt(prefix, n, 3);
}

// A path without a slash comes back whole; "a/b.png" gives "b.png".
std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The 2 is the number of entries in kEffects and has to change with it. The scene function is what
// a restart calls to build a fresh round.
const MiniGameRow Game003::kRow = {
    kNextSceneGame003, kLayout, kEffects, 2, {"game003_001", "game003_002"}, "dub_game_03", false, 1,
    &Game003::scene,   true,
};

engine::Scene* Game003::scene() {
    return sceneWith(engine::create<Game003>());
}

// The frame has built the layout before it calls this. Goods the layout lacks are skipped.
bool Game003::initGame() {
    initWithVariable();
    for (int g = 1; g <= kGoodsCount; ++g) {
        QVBase* goods = QVBase::convertToQVBase(layout->getSubNodeByKey(key("goods", g)));
        if (!goods) continue;
        goods->clickAble = true;
        // The layout behind the goods has a touch handler of its own that fades a heart, so a tap
        // on goods is kept from it.
        goods->touchSwallow = true;
        goods->setOnTouchEnded(this, &Game003::spriteOnTouchEnded);
    }
    layout->clickAble = true;
    layout->setOnTouchEnded(this, &Game003::sceneOnTouchEnded);
    // Has to follow initWithVariable, which would otherwise wipe the drawn numbers back to zero.
    initRandomList();
    return true;
}

void Game003::initWithVariable() {
    std::fill(std::begin(shopList), std::end(shopList), 0);
    seconds = kRoundSeconds;
    goodsFound = 0;
    lastTapped = nullptr;
    won = false;
    std::fill(std::begin(struck), std::end(struck), false);
}

void Game003::onEnterTransitionDidFinish() {
    MiniGameFrame::onEnterTransitionDidFinish();
    Progress::markShoppingListHintUnflushed();
}

void Game003::initRandomList() {
    QVUtils::randomize();
    int goods[kGoodsCount];
    for (int i = 0; i < kGoodsCount; ++i) goods[i] = i + 1;
    // The standard shuffle the game has always used: entry i swaps with one of 0..i.
    for (int i = 1; i < kGoodsCount; ++i) std::swap(goods[i], goods[engine::randomInt() % (i + 1)]);
    // The first six entries of a shuffled 1 to 16 are distinct, so no goods number is listed
    // twice.
    std::copy(goods, goods + kListCount, shopList);
    updateShopList();
}

// Entry i must start with its own number i in its picture's file name, which is swapped for the
// drawn one: with goods 11 drawn for entry 2, key("", 2) becomes key("", 11). It works on a fresh
// layout, since afterwards the name holds the goods number and not i.
void Game003::updateShopList() {
    for (int i = 1; i <= kListCount; ++i) {
        auto* entry = dynamic_cast<QVSprite*>(layout->getSubNodeByKey(key("list", i)));
        if (!entry) continue;
        const std::string path = entry->getSpriteFileName();
        const std::size_t slash = path.rfind('/');
        // The folder is set aside because a name such as games/game003/ has digits too, which the
        // replacement could hit.
        const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
        std::string name = fileNameOf(path);
        QVUtils::replace(name, key("", i), key("", shopList[i - 1]));
        entry->loadSpriteTexture(folder + name, false);
    }
}

std::string Game003::pictureOf(engine::Node* node) {
    auto* sprite = dynamic_cast<QVSprite*>(node);
    return sprite ? sprite->getSpriteFileName() : std::string();
}

// Turns "goods" in the item's picture path into "list" and looks for an entry with exactly that
// path, so a goods picture and its list picture must differ in that word alone. For example,
// goods_011.png matches list_011.png in the same folder. It relies on updateShopList having run.
int Game003::getShopListPos(engine::Node* goods) const {
    std::string picture = pictureOf(goods);
    if (picture.empty() || !QVUtils::replace(picture, "goods", "list")) return -1;
    for (int i = 1; i <= kListCount; ++i) {
        engine::Node* entry = layout->getSubNodeByKey(key("list", i));
        if (entry && pictureOf(entry) == picture) return i;
    }
    return -1;
}

void Game003::showShopListLine(int index) {
    if (index < 1 || index > kListCount) return;
    // The win test reads this flag and not the line's visibility, so a layout without the line can
    // still be won.
    struck[index - 1] = true;
    if (engine::Node* line = layout->getSubNodeByKey(key("line", index))) line->setVisible(true);
}

bool Game003::isLineVisbleOver() const {
    return std::all_of(std::begin(struck), std::end(struck), [](bool s) { return s; });
}

void Game003::shopListIntoScreen() {
    engine::Node* list = layout->getSubNodeByKey("shopList");
    engine::Node* place = layout->getSubNodeByKey("shopListPos");
    if (!list || !place) return;
    // The list takes over the marker's position, passing 30 units beyond it in y before it
    // settles, half a second in all. If either node is missing the list stays put.
    const engine::Point rest = place->position();
    list->runAction(engine::Sequence::create(
        engine::MoveTo::create(kListRiseSeconds, engine::Point(rest.x, rest.y + kListRise)),
        engine::MoveTo::create(kListSettleSeconds, rest)));
}

void Game003::initTime() {
    shopListIntoScreen();
    MiniGameFrame::initTime();
}

void Game003::showSeconds() {
    // A wrong tap can take seconds below zero: 3 becomes -2, which is shown as 00.
    const int shown = std::max(0, seconds);
    loadDigit(timeTensSprite, shown / 10);
    loadDigit(timeOnesSprite, shown % 10);
}

// Shows the value before testing it, so 00 is on screen when the round is lost. A wrong tap's five
// seconds show up, and can end the round, at the next tick and not at the tap.
void Game003::timeUpdate(float) {
    if (ended || won) return;
    showSeconds();
    if (seconds <= 0) {
        onTimeUp();
        return;
    }
    --seconds;
}

void Game003::spriteOnTouchEnded(engine::Node* node, QVTouchEvent* event) {
    if (!node || ended) return;
    const int index = getShopListPos(node);
    if (index < 0) {
        QVUtils::playEffect(kWrongEffect);
        // Tapping the same wrong item again makes the sound but costs nothing until its mark
        // disappears or another item is tapped.
        if (node == lastTapped) return;
        lastTapped = node;
        markWrongTap(node, event ? engine::Point(event->x, event->y) : node->position());
        seconds -= kWrongTapSeconds;
        return;
    }
    // An item whose line is struck already was found before: it counts once.
    if (!struck[index - 1]) tureThingAni(node);
    showShopListLine(index);
    // Testing won first keeps further taps on struck goods from scheduling the win again.
    if (!won && isLineVisbleOver()) {
        won = true;  // a tick during the wait must not lose the round
        // The wait outlasts the last item's flight, which takes 0.3 + 0.5 + 0.3 = 1.1 seconds.
        runLater(kWinDelaySeconds, [this] { gameOverTure(); });
    }
}

void Game003::markWrongTap(engine::Node* goods, const engine::Point& at) {
    QVSprite* wrong = QVSprite::create(kWrongMark);
    if (!wrong) return;
    wrong->setPosition(at);
    layout->addChild(wrong, goods->zOrder() + 1);
    // Clearing lastTapped when the mark goes makes the same item cost seconds again.
    wrong->runAction(engine::Sequence::create(
        engine::Delay::create(kWrongMarkSeconds), engine::Hide::create(),
        engine::CallFunc::create(engine::Callback<void()>(this, [this] { lastTapped = nullptr; }))));
    QVSprite* five = QVSprite::create(kFiveMark);
    if (!five) return;
    five->setAnchorPoint(engine::Point(0.5f, 0));
    // With its anchor at the bottom centre, the picture starts one scaled mark height above the
    // tap: a 40 unit mark at y 200 puts its lower edge at 240.
    five->setPosition(engine::Point(at.x, at.y + wrong->contentSize().height * wrong->scaleY()));
    layout->addChild(five, wrong->zOrder());
    // Rise and fade start together after 0.3 seconds; the rise ends first and the picture has
    // faded out at 1.3 seconds.
    five->runAction(engine::Sequence::create(
        engine::Delay::create(kFiveDelaySeconds),
        engine::Spawn::create(engine::MoveBy::create(kFiveRiseSeconds, engine::Point(0, kFiveRise)),
                              engine::FadeOut::create(kFiveFadeSeconds))));
}

void Game003::tureThingAni(engine::Node* goods) {
    if (goods == lastTapped) return;
    lastTapped = goods;
    QVUtils::playEffect(kFoundEffect);
    // Raised among its siblings so that the flight passes in front of the other goods.
    if (goods->parent()) goods->parent()->reorderChild(goods, kFlyingZOrder);
    const engine::Size& win = engine::Director::shared().winSize();
    // MoveTo works in the parent's coordinates, and the layout is scaled and centred, so the
    // window's centre has to be converted first.
    const engine::Point centre =
        goods->parent() ? goods->parent()->convertToNodeSpace(engine::Point(win.width / 2, win.height / 2))
                        : engine::Point(win.width / 2, win.height / 2);
    goods->runAction(
        engine::Sequence::create(engine::MoveBy::create(kFoundRiseSeconds, engine::Point(0, kFoundRise)),
                                 engine::MoveTo::create(kFoundFlySeconds, centre),
                                 engine::FadeOut::create(kFoundFadeSeconds), engine::Hide::create()));
    // The caller comes here just for lines not yet struck, so the count stays within six and fits
    // the single score digit.
    ++goodsFound;
    setScore(goodsFound);
    hideTureThingShadow(goods);
}

// Finds the item's number by comparing nodes, then hides the shadow whose key is the goods key
// plus "_s".
void Game003::hideTureThingShadow(engine::Node* goods) {
    for (int g = 1; g <= kGoodsCount; ++g) {
        if (layout->getSubNodeByKey(key("goods", g)) != goods) continue;
        if (engine::Node* shadow = layout->getSubNodeByKey(key("goods", g) + "_s")) shadow->setVisible(false);
        return;
    }
}

void Game003::sceneOnTouchEnded(engine::Node*, QVTouchEvent*) {
    lessenHeart();
}

void Game003::lessenHeart() {
    for (int h = 1; h <= kHeartCount; ++h) {
        engine::Node* heart = layout->getSubNodeByKey(key("heart", h));
        if (!heart || !heart->isVisible()) continue;
        QVUtils::playEffect(kWrongEffect);
        // Hide is needed after the fade because the search above goes by visibility; a heart
        // merely faded out would be picked again.
        heart->runAction(
            engine::Sequence::create(engine::FadeOut::create(kHeartFadeSeconds), engine::Hide::create()));
        return;
    }
}

void Game003::onTimeUp() {
    gameOverFalse();
}

void Game003::gameOverFalse() {
    pause();
    // The end popup is added to this layer and not to the layout, so disabling the layout leaves
    // its buttons working.
    layout->setEnabled(false, true);
    gameOver(false);
}

void Game003::gameOverTure() {
    gameOver(true);
}

// Replaces the frame's version and does not pause the layer; won and ended keep the clock from
// counting on.
void Game003::afterWin() {
    won = true;
    runLater(kTaskCompleteDelaySeconds, [this] { PBase::showTaskComplete(this, kTaskCompleteZ); });
}
