/*
 * Runs a round of memory cards as a small state machine around turnCount. initCards collects the
 * plates and shuffles the deck once; onItemClick then shows the deck entry that belongs to a
 * plate's key. The second turn locks all plates and leaves the comparison to isTheSameCard on a
 * later frame, which compares picture file names and not card objects. The lock is lifted in
 * matchCard or spriteTurnBackAction, so a path that ends a turn has to go through one of them.
 */
#include "game/minigames/Game001.h"

#include <algorithm>
#include <cstdlib>

#include "framework/content/QVLayerJson.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVUtils.h"
#include "game/minigames/WSShake.h"
#include "game/shell/Middle.h"
#include "platform/engine/actions/composite_actions.h"
#include "platform/engine/actions/instant_actions.h"
#include "platform/engine/actions/interval_actions.h"
#include "platform/engine/base/array.h"
#include "platform/engine/nodes/particle_system.h"
#include "platform/engine/nodes/scene.h"
#include "platform/engine/resources/texture_cache.h"

namespace {

// These are the files with folder and extension, while the constants below name the same sounds
// without either, as playEffect gets them. Change both together.
constexpr const char* kEffects[] = {"sound/sound_g1_01.mp3", "sound/sound_g1_02.mp3", "sound/sound_g1_03.mp3",
                                    "sound/sound_g1_04.mp3"};
constexpr const char* kFirstTurnEffect = "sound_g1_01";
constexpr const char* kTurnBackEffect = "sound_g1_02";
constexpr const char* kMatchEffect = "sound_g1_03";
constexpr const char* kMismatchEffect = "sound_g1_04";

}  // namespace

// The 4 matches the number of entries in kEffects and has to follow it.
const MiniGameRow Game001::kRow = {
    kNextSceneGame001, kLayout, kEffects, 4, {"game001_001", "game001_002"}, "dub_game_02", true, 1,
    &Game001::scene,
};

engine::Scene* Game001::scene() {
    return sceneWith(engine::create<Game001>());
}

// Gives back the references that initCards took with retain.
Game001::~Game001() {
    if (plateArray) plateArray->release();
    if (cardArray) cardArray->release();
}

bool Game001::initGame() {
    // The random source is seeded before initCards, which shuffles twice.
    QVUtils::randomize();
    turnCount = 0;
    matchedCount = 0;
    firstCard = nullptr;
    firstCardKey.clear();
    initCards();
    return true;
}

void Game001::enterSteps() {
    QVUtils::stopAllEffect();
    engine::TextureCache::shared().removeUnused();
}

void Game001::onExit() {
    MiniGameFrame::onExit();
    QVUtils::stopAllEffect();
}

void Game001::initCards() {
    referenceSprite = QVSprite::create(kPlateFile);
    if (referenceSprite) {
        referenceSprite->setVisible(false);
        // The reference sprite is in the layout just to be kept alive; it stays hidden and serves
        // as the memory of the first picture.
        layout->addChild(referenceSprite);
    }

    plateArray = engine::Array::createWithCapacity(kPlateCount);
    cardArray = engine::Array::createWithCapacity(kPlateCount);
    if (!plateArray || !cardArray) return;
    // The arrays come from a create call and would not outlive this frame without a reference of
    // their own.
    plateArray->retain();
    cardArray->retain();
    for (int v = 1; v <= kPlateCount; ++v) {
        QVSprite* plate = layout->getSubSpriteByKey(QVUtils::stringAddInt("", v, 3));
        // A plate not in the layout is skipped, which makes plateArray shorter. The deck still
        // fits, since onItemClick finds a card by the number in the key and not by the place in
        // plateArray.
        if (!plate) continue;
        plate->setOnClick(this, &Game001::onItemClick);
        plateArray->add(plate);
    }

    // Eight goods of the sixteen, each twice, in a shuffled deck.
    engine::Array* goods = engine::Array::createWithCapacity(kGoodsCount);
    if (!goods) return;
    for (int n = 1; n <= kGoodsCount; ++n) {
        // The holders just carry a file name. They are not put into the scene; the plates load the
        // picture named by them.
        QVSprite* holder = QVSprite::create();
        if (!holder) return;
        holder->setSpriteFileName(QVUtils::createFileName(kGoodsPrefix, n, 3));
        goods->add(holder);
    }
    // Shuffling the goods first decides which eight are used, as the loop below takes the first
    // eight. The second shuffle decides where they lie.
    randomExchangeArrayDatas(goods);
    for (int copy = 0; copy < 2; ++copy) {
        // Both cards of a pair are the same holder object, so their file names are bound to be
        // equal.
        for (int i = 0; i < kPairCount; ++i) cardArray->add(goods->at(i));
    }
    randomExchangeArrayDatas(cardArray);
}

void Game001::randomExchangeArrayDatas(engine::Array* array) {
    // With fewer than two entries there is no other one to swap with, and the choice of r below
    // would have no valid neighbour.
    if (!array || array->count() < 2) return;
    const int n = static_cast<int>(array->count());
    for (int i = 0; i < n - 1; ++i) {
        int r = QVUtils::randomInt(n);
        // If the draw hits i itself, a neighbour is taken instead: entry 0 swaps with 1, entry 5
        // with 4.
        if (r == i) r = i == 0 ? 1 : i - 1;
        // Taken out and put back: retain both while they are out of the array.
        engine::Ref* a = array->at(i);
        engine::Ref* b = array->at(r);
        a->retain();
        b->retain();
        const int low = std::min(i, r), high = std::max(i, r);
        engine::Ref* lowObject = low == i ? a : b;
        engine::Ref* highObject = low == i ? b : a;
        // The higher index is removed first so that the lower stays valid, and the lower is filled
        // first so that the higher is right again. In A B C D with i = 2 and r = 0, removing
        // leaves B D, then C goes to 0 and A to 2, giving C B A D.
        array->removeAt(high);
        array->removeAt(low);
        array->insert(highObject, low);
        array->insert(lowObject, high);
        a->release();
        b->release();
    }
}

engine::IntervalAction* Game001::flipOut() {
    // Edge-on: the plate turned a quarter about its vertical axis.
    return engine::OrbitCamera::create(kFlipSeconds, 1, 0, 90, 0, 0, 0);
}

engine::IntervalAction* Game001::flipIn() {
    return engine::OrbitCamera::create(kFlipSeconds, 1, 90, 0, 0, 0, 0);
}

void Game001::setPlatesClickable(bool clickable) {
    if (!plateArray) return;
    for (engine::Ref* object : *plateArray) static_cast<QVSprite*>(object)->clickAble = clickable;
}

void Game001::onItemClick(engine::Node* node, engine::Touch*) {
    QVSprite* plate = dynamic_cast<QVSprite*>(node);
    const std::string* key = plate ? layout->getSubKeyByNode(plate) : nullptr;
    if (!key || !cardArray) return;
    // Key 007 gives 7 and so deck entry 6. A key that is not a number gives 0 and is refused by
    // the range test, before the turn is counted.
    const int v = std::atoi(key->c_str());
    if (v < 1 || v > static_cast<int>(cardArray->count())) return;

    if (++turnCount == 1) QVUtils::playEffect(kFirstTurnEffect);
    // A plate that already shows its picture does not flip again. That happens when the first
    // plate is tapped a second time, which still counts as the second turn.
    if (plate->getSpriteFileName() == kPlateFile)
        plate->runAction(engine::Sequence::create(flipOut(), flipIn()));
    const std::string card = cardArray->atAs<QVSprite>(v - 1)->getSpriteFileName();
    plate->loadSpriteTexture(card, false);
    if (turnCount == 1) {
        firstCard = plate;
        firstCardKey = *key;
        if (referenceSprite) referenceSprite->loadSpriteTexture(card, false);
        return;
    }
    turnCount = 0;
    // No third plate may be turned until this pair is settled.
    setPlatesClickable(false);
    // On the next frame, once this tap is over.
    plate->runAction(engine::CallFunc::create(engine::bindMember(this, &Game001::isTheSameCard)));
}

// The plate is edge-on after 0.5 + 0.3 + 0.5 + 0.1 = 1.4 seconds, and there the picture is changed
// back, so the player does not see the swap. The sound is asked for on one plate of the two, so
// that it plays once.
engine::Action* Game001::wrongPairSequence(bool withSound) {
    return engine::Sequence::create(
        engine::Delay::create(kShakeDelaySeconds), WSShake::create(kShakeSeconds, kShakeStrength),
        engine::Delay::create(kTurnBackDelaySeconds), flipOut(),
        withSound ? engine::CallFunc::create(engine::bindMember(this, &Game001::playErrorEffect)) : nullptr,
        engine::CallFunc::create(engine::bindMember(this, &Game001::spriteTurnBackAction)), flipIn());
}

void Game001::isTheSameCard(engine::Node* node) {
    QVSprite* second = dynamic_cast<QVSprite*>(node);
    if (!second || !referenceSprite || !plateArray) return;
    const std::string picture = referenceSprite->getSpriteFileName();
    if (picture != second->getSpriteFileName()) {
        QVUtils::playEffect(kMismatchEffect);
        if (firstCard) firstCard->runAction(wrongPairSequence(true));
        second->runAction(wrongPairSequence(false));
    } else {
        const std::string* secondKey = layout->getSubKeyByNode(second);
        // The same plate tapped twice has the same picture as itself, so the keys must tell it
        // from a real pair.
        const bool samePlate = secondKey && *secondKey == firstCardKey;
        for (engine::Ref* object : *plateArray) {
            QVSprite* plate = static_cast<QVSprite*>(object);
            // Finds the open plates by their picture: both plates of a pair wear it, while
            // face-down plates wear kPlateFile. For a plate tapped twice the search finds just
            // that one, and it is turned back instead of matched.
            if (plate->tag() == kMatchedTag || plate->getSpriteFileName() != picture) continue;
            if (samePlate) {
                plate->runAction(engine::Sequence::create(
                    flipOut(),
                    engine::CallFunc::create(engine::bindMember(this, &Game001::spriteTurnBackAction)),
                    flipIn()));
            } else {
                matchCard(plate);
            }
        }
    }
    // matchCard counts single cards, so two matched cards make one point and 16 make the full
    // eight.
    setScore(matchedCount / 2);
    if (matchedCount >= kPlateCount) gameOver(true);
}

void Game001::matchCard(QVSprite* card) {
    QVUtils::playEffect(kMatchEffect);
    // The tag keeps the card out of later searches by picture in isTheSameCard.
    card->setTag(kMatchedTag);
    card->setEnabled(false, true);
    if (engine::ParticleSystem* burst = engine::ParticleSystem::create(kMatchParticle)) {
        // The burst uses the card's own coordinates, so it must go to the card's parent, one step
        // above the card.
        burst->setPosition(card->position());
        if (card->parent()) card->parent()->addChild(burst, card->zOrder() + 1);
    }
    card->runAction(engine::Sequence::create(engine::Delay::create(kMatchFadeDelaySeconds),
                                             engine::FadeOut::create(kMatchFadeSeconds)));
    ++matchedCount;
    // Called for both cards of a pair; unlocking twice does no harm.
    setPlatesClickable(true);
}

void Game001::spriteTurnBackAction(engine::Node* node) {
    if (QVSprite* plate = dynamic_cast<QVSprite*>(node)) plate->loadSpriteTexture(kPlateFile, false);
    // This is what ends a wrong attempt: the plates stay locked through the shake and become
    // clickable when a plate is face down again.
    setPlatesClickable(true);
}

void Game001::playErrorEffect() {
    QVUtils::playEffect(kTurnBackEffect);
}
