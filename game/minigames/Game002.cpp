/*
 * Runs a spelling game in which letters in floating bubbles are dragged onto a word frame in the
 * right order. initLayer gathers the bubbles and draws the words; showLines then sets up one word
 * with its lines and bubbles. While a bubble is held, update pushes the others aside and confine
 * limits where it may go. onBubbleTouchEnded judges the drop by comparing letter file names with
 * the letter at index expected. wordDone counts the word and either ends the game or clears the
 * board and calls showLines again, and the lists bubbles and lines belong to the current word
 * alone.
 */
#include "game/minigames/Game002.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "framework/content/QVLayerJson.h"
#include "framework/core/QVActions.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVTouchEvent.h"
#include "framework/core/QVUtils.h"
#include "game/shell/Middle.h"
#include "platform/engine/actions/composite_actions.h"
#include "platform/engine/actions/instant_actions.h"
#include "platform/engine/actions/interval_actions.h"
#include "platform/engine/director/director.h"
#include "platform/engine/resources/texture_cache.h"

namespace {

constexpr const char* kEffects[] = {"sound/sound_g2_01.mp3", "sound/sound_g2_02.mp3", "sound/sound_g2_03.mp3",
                                    "sound/sound_g2_04.mp3", "sound/wordIntoScene.mp3"};
constexpr const char* kPickUpEffect = "sound_g2_01";
constexpr const char* kRightEffect = "sound_g2_03";
constexpr const char* kWrongEffect = "sound_g2_04";
constexpr const char* kWordInEffect = "wordIntoScene";
constexpr const char* kBubbleSets[] = {"bubble1_", "bubble2_", "bubble3_"};
constexpr const char* kSmallCircle = "games/game002/circle002.png";
constexpr const char* kSmallerCircle = "games/game002/circle003.png";
// Factors for letters in the two smaller circles, about 0.79 and 0.65 of the letter's own scale.
constexpr float kSmallLetterShare = 41.0f / 52, kSmallerLetterShare = 34.0f / 52;
constexpr float kWaitMin = 0.1f, kWaitMax = 0.5f;
constexpr float kFloatSeconds = 1.0f;
constexpr int kRiseBase = 15, kRiseRange = 15;
constexpr float kWordWaitSeconds = 0.7f, kWordFlySeconds = 0.3f;
constexpr float kWordBackWaitSeconds = 0.3f, kWordBackSeconds = 0.3f;
// The lines jump 700 to the left while hidden and then slide back to their places.
constexpr float kLineWaitSeconds = 1.0f, kLineJumpSeconds = 0.1f, kLineBackSeconds = 0.5f, kLineJump = 700;
constexpr float kPlaceSeconds = 0.3f, kLineHideSeconds = 0.4f;
constexpr float kReturnSeconds = 0.3f, kReturnWaitSeconds = 0.5f;
constexpr float kClearSeconds = 0.5f, kClearShift = 700;
// The layout's two sets of line slots: nine for words of odd length and ten for even ones, so that
// either kind can be centred exactly.
constexpr int kOddLineCount = 9, kEvenLineCount = 10;

engine::CallFunc* call(std::function<void()> function) {
    return engine::CallFunc::create(engine::Callback<void()>(std::move(function)));
}

std::string afterLastSlash(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The form of these names matters: lettersOf takes the word from between the second underscore and
// the dot, and that text also selects the letter pictures.
const char* const Game002::game002WordFiles[kWordFileCount] = {
    "word_01_toy.png",    "word_02_boy.png",     "word_03_girl.png",     "word_04_ring.png",
    "word_05_comb.png",   "word_06_like.png",    "word_07_cool.png",     "word_08_desk.png",
    "word_09_cake.png",   "word_10_table.png",   "word_11_happy.png",    "word_12_smart.png",
    "word_13_phone.png",  "word_14_purse.png",   "word_15_tandu.png",    "word_16_lovely.png",
    "word_17_lesson.png", "word_18_fashion.png", "word_19_lipstick.png", "word_20_magazine.png",
};

// The 5 matches the number of entries in kEffects and has to follow it.
const MiniGameRow Game002::kRow = {
    kNextSceneGame002, kLayout, kEffects, 5, {"game002_001", "game002_002"}, "dub_game_01", true, 2,
    &Game002::scene,
};

engine::Scene* Game002::scene() {
    return sceneWith(engine::create<Game002>());
}

// Cuts the word out of a picture's path: in word_09_cake.png the underscores are at 4 and 7 and
// the dot at 12, so four characters from 8 give cake. The search runs over the whole path, so an
// underscore in the folder name would shift the result. With fewer than two underscores the result
// is empty.
std::string Game002::lettersOf(const std::string& path) {
    const std::size_t first = path.find('_');
    if (first == std::string::npos) return "";
    const std::size_t second = path.find('_', first + 1);
    if (second == std::string::npos) return "";
    const std::size_t end = path.find_first_of("_.", second + 1);
    return path.substr(second + 1, end == std::string::npos ? std::string::npos : end - second - 1);
}

// Draws without putting back, so no entry comes twice unless the list holds it twice. Asking for
// more than there is gives an empty list, not a shorter one.
std::vector<std::string> Game002::randomsData(const std::vector<std::string>& from, int n) {
    if (n < 0 || static_cast<int>(from.size()) < n) return {};
    std::vector<std::string> left = from, drawn;
    for (int i = 0; i < n; ++i) {
        const int r = QVUtils::randomInt(static_cast<int>(left.size()));
        drawn.push_back(left[r]);
        left.erase(left.begin() + r);
    }
    return drawn;
}

// Relies on the letter being the bubble's first child, as randomShowBubbleLetters adds it. The
// result is a bare name such as c.png, or empty once the letter has been moved to its line.
std::string Game002::bubbleLetterFile(engine::Node* bubble) {
    if (!bubble || bubble->children().empty()) return "";
    QVSprite* letter = dynamic_cast<QVSprite*>(bubble->children().front());
    return letter ? afterLastSlash(letter->getSpriteFileName()) : "";
}

bool Game002::initGame() {
    QVUtils::randomize();
    picks.clear();
    bubblePool.clear();
    expected = 0;
    spelled = 0;
    timeIsUp = false;
    dragged = nullptr;
    // The order is fixed: initLayer fills the pool and the picks that showLines draws from.
    initLayer();
    initArrayWordsAndLines();
    showLines();
    return true;
}

void Game002::initLayer() {
    for (const char* set : kBubbleSets) {
        for (int n = 1; n <= kBubblesPerWord; ++n) {
            QVSprite* bubble = layout->getSubSpriteByKey(QVUtils::stringAddInt(set, n, 3));
            if (!bubble) continue;
            bubble->setOnTouchAble(this, &Game002::onBubbleTouchAble);
            bubble->setOnMoving(this, &Game002::onBubbleMoving);
            bubble->setOnTouchEnded(this, &Game002::onBubbleTouchEnded);
            // The sets go into the pool one after the other and are used up from the end, so with
            // all bubbles present the first word gets the bubble3_ set.
            bubblePool.push_back(bubble);
        }
    }
    std::vector<std::string> all;
    for (const char* file : game002WordFiles) all.push_back(std::string(kWordFolder) + file);
    // All words of the round are drawn here at once, which keeps a word from coming twice.
    picks = randomsData(all, kWordsPerGame);
    words = layout->getSubNodeByKey("words");
    // Remembered so that removeAllData can send the word picture back before the next word.
    if (words) wordsHome = words->position();
}

void Game002::enterSteps() {
    engine::TextureCache::shared().removeUnused();
    // Needed for update, which does the pushing during a drag.
    scheduleUpdate();
}

void Game002::initArrayWordsAndLines() {
    bubbles.clear();
    lines.clear();
    expected = 0;
}

void Game002::showLines() {
    // Nothing is left to show once all picks are used, or when the draw gave none.
    if (spelled >= static_cast<int>(picks.size())) return;
    wordPicture = picks[spelled];
    wordLetters = lettersOf(wordPicture);
    const int length = static_cast<int>(wordLetters.size());
    randomShowBubbleLetters();

    if (words) {
        QVSprite* picture = dynamic_cast<QVSprite*>(words);
        engine::Node* box = layout->getSubNodeByKey("wordBox");
        // A copy for the delayed call, which runs 0.7 seconds later and should not depend on the
        // member still being the same.
        const std::string file = wordPicture;
        words->runAction(engine::Sequence::create(
            engine::Delay::create(kWordWaitSeconds), call([picture, file] {
                if (picture) picture->loadSpriteTexture(file, false);
                QVUtils::playEffect(kWordInEffect);
            }),
            engine::MoveTo::create(kWordFlySeconds, box ? box->position() : wordsHome)));
    }

    const bool odd = length % 2 == 1;
    const char* prefix = odd ? "line_001_" : "line_002_";
    // Centres the word in its row of slots. Four letters give (10 - 4) / 2 = 3 and use slots 004
    // to 007 of ten; five letters give (9 - 5) / 2 = 2 and use 003 to 007 of nine.
    const int first = odd ? (kOddLineCount - length) / 2 : (kEvenLineCount - length) / 2;
    for (int k = 0; k < length; ++k) {
        Line line;
        line.node = layout->getSubNodeByKey(QVUtils::stringAddInt(prefix, first + k + 1, 3));
        if (line.node) {
            line.node->setTag(kBubbleTagBase + k);
            // The home is read before the actions start, since the line is soon moved away;
            // placeLetter also aims at this point and not at the line's current one.
            line.home = line.node->position();
            line.node->runAction(engine::Sequence::create(
                engine::Delay::create(kLineWaitSeconds),
                engine::MoveBy::create(kLineJumpSeconds, engine::Point(-kLineJump, 0)),
                engine::Show::create(), QVActionDelayTimeRandom::create(kWaitMin, kWaitMax),
                engine::MoveTo::create(kLineBackSeconds, line.home)));
        }
        // Added even if the slot was not found, so that index k in lines stays the line of letter
        // k.
        lines.push_back(line);
    }
}

void Game002::randomShowBubbleLetters() {
    const int length = static_cast<int>(wordLetters.size());
    const int take = std::min<int>(kBubblesPerWord, static_cast<int>(bubblePool.size()));
    // Takes this word's bubbles from the end of the pool and removes them from it, so a bubble
    // serves one word per round. If the pool is short, take is smaller and fewer bubbles appear.
    std::vector<QVSprite*> taken(bubblePool.end() - take, bubblePool.end());
    bubblePool.resize(bubblePool.size() - take);

    std::vector<std::string> alphabet;
    for (char c = 'a'; c <= 'z'; ++c) alphabet.push_back(std::string(1, c));
    // The fillers differ from one another but are drawn from the whole alphabet, so one may equal
    // a letter of the word. Such a bubble is as good as the other, since drops are judged by
    // letter.
    const std::vector<std::string> fillers = randomsData(alphabet, std::max(0, kBubblesPerWord - length));

    for (int j = 0; j < take; ++j) {
        Bubble bubble;
        bubble.node = taken[j];
        QVSprite* node = bubble.node;
        // The bubbles come in three sizes by index: 0 to 2 get the small circle, 3 to 6 keep their
        // own, and from 7 on they get the smallest. The letters below are scaled by the same
        // split.
        if (j <= 2) node->loadSpriteTexture(kSmallCircle, false);
        if (j >= 7) node->loadSpriteTexture(kSmallerCircle, false);
        // Recorded before floating begins, as the float and the way home both return to this
        // point.
        bubble.home = node->position();
        bubble.zOrder = node->zOrder();
        // Gives a rise of 15 to 29, so the bubbles do not move in step.
        bubble.rise = static_cast<float>(kRiseBase + QVUtils::randomInt(kRiseRange));
        node->setVisible(true);
        node->setTag(kBubbleTagBase + j);

        std::string letter;
        // The word's own letters take the first bubbles in order and fillers the rest: for cake,
        // bubbles 0 to 3 spell it and 4 gets the first filler.
        if (j < length)
            letter = wordLetters.substr(j, 1);
        else if (j - length < static_cast<int>(fillers.size()))
            letter = fillers[j - length];
        if (!letter.empty()) bubble.letter = QVSprite::create(kAlphabetFolder + letter + ".png");
        if (bubble.letter) {
            // Measured after the circle was changed, so the letter is centred in the picture now
            // worn.
            const engine::Size size = QVUtils::scaledSize(node);
            bubble.letter->setAnchorPoint(engine::Point(0.5f, 0.5f));
            bubble.letter->setPosition(engine::Point(size.width / 2, size.height / 2));
            bubble.letterScale = bubble.letter->scaleX();
            if (j <= 2) bubble.letter->setScale(bubble.letterScale * kSmallLetterShare);
            if (j >= 7) bubble.letter->setScale(bubble.letterScale * kSmallerLetterShare);
            node->addChild(bubble.letter);
        }
        bubbles.push_back(bubble);
        floatBubble(bubbles.back(), true);
    }
}

// The rise is relative but the sink goes to the absolute home, so a bubble pushed aside by a drag
// finds its way back within one round. The random wait is for the first appearance and becomes
// part of the repeated cycle.
void Game002::floatBubble(const Bubble& bubble, bool randomWait) {
    engine::IntervalAction* rise = engine::MoveBy::create(kFloatSeconds, engine::Point(0, bubble.rise));
    engine::IntervalAction* sink = engine::MoveTo::create(kFloatSeconds, bubble.home);
    engine::IntervalAction* once =
        randomWait ? engine::Sequence::create(QVActionDelayTimeRandom::create(kWaitMin, kWaitMax), rise, sink)
                   : engine::Sequence::create(rise, sink);
    bubble.node->runAction(engine::RepeatForever::create(once));
}

void Game002::returnHome(Bubble& bubble) {
    QVSprite* node = bubble.node;
    // The endless float has to stop first, or it would pull against the move home.
    node->stopAllActions();
    // By value: the word's list may be rebuilt before the bubble floats again.
    const Bubble copy = bubble;
    node->runAction(engine::Sequence::create(engine::MoveTo::create(kReturnSeconds, bubble.home),
                                             engine::Delay::create(kReturnWaitSeconds),
                                             call([copy] { floatBubble(copy, false); })));
}

// Clears the board between words. It needs the old lists to find the bubbles, so it must run
// before showLines fills new ones.
void Game002::removeAllData() {
    if (words) {
        words->runAction(engine::Sequence::create(engine::Delay::create(kWordBackWaitSeconds),
                                                  engine::MoveTo::create(kWordBackSeconds, wordsHome)));
    }
    for (engine::Node* child : layout->children()) {
        // Placed letters are known by their tag and looked for among the layout's direct children.
        // They are slid 700 to the right and not removed, so letters of earlier words are moved
        // again.
        if (child->tag() != kPlacedLetterTag) continue;
        child->runAction(
            engine::Sequence::create(QVActionDelayTimeRandom::create(kWaitMin, kWaitMax),
                                     engine::MoveBy::create(kClearSeconds, engine::Point(kClearShift, 0))));
    }
    for (Bubble& bubble : bubbles) {
        // Also drops a return home that is still under way, whose last step would start the bubble
        // floating again.
        bubble.node->stopAllActions();
        bubble.node->setVisible(false);
    }
    bubbles.clear();
    lines.clear();
}

// The pointer is into the vector and holds until bubbles is changed. For a node that is not of the
// current word the result is null, and the handlers then ignore the touch.
Game002::Bubble* Game002::bubbleOf(engine::Node* node) {
    for (Bubble& bubble : bubbles) {
        if (bubble.node == node) return &bubble;
    }
    return nullptr;
}

void Game002::onBubbleTouchAble(engine::Node* node, engine::Touch*) {
    Bubble* bubble = bubbleOf(node);
    if (!bubble || ended || timeIsUp) return;
    QVUtils::playEffect(kPickUpEffect);
    // The float must not move the bubble while the finger does.
    bubble->node->stopAllActions();
    bubble->node->resume();  // it may have been frozen by an earlier drag
    // Lifts the bubble above the others; onBubbleTouchEnded puts the stored order back.
    bubble->node->setZOrder(kDraggedZOrder);
    dragged = bubble->node;
    // The limits are set before the first move, so a wrong letter is held back from the start.
    confine(*bubble);
}

void Game002::onBubbleMoving(engine::Node* node, QVTouchEvent*) {
    if (Bubble* bubble = bubbleOf(node)) confine(*bubble);
}

// The expected letter may go anywhere on screen; any other stays in the band between the word
// frame and the status bar, so it can never be dropped into the frame.
void Game002::confine(Bubble& bubble) {
    // Stays empty when the word is complete, so no bubble then counts as the expected one.
    const std::string want =
        expected < static_cast<int>(wordLetters.size()) ? wordLetters.substr(expected, 1) + ".png" : "";
    const std::string held = bubbleLetterFile(bubble.node);
    engine::Director& director = engine::Director::shared();
    const engine::Point& origin = director.visibleOrigin();
    const engine::Size& visible = director.visibleSize();
    // Compared by letter and not by bubble, so for a word with a double letter either bubble is
    // free to go.
    if (!held.empty() && held == want) {
        bubble.node->setCustomizeMoveAbleRect(
            engine::Rect(origin.x, origin.y, origin.x + visible.width, origin.y + visible.height));
        return;
    }
    engine::Node* frame = layout->getSubNodeByKey("wordFrame");
    engine::Node* parent = bubble.node->parent();
    if (!frame || !parent) return;
    const engine::Size size = QVUtils::scaledSize(bubble.node);
    const engine::Size frameSize = QVUtils::scaledSize(frame);
    // The lowest centre at which the bubble still clears the frame. With the frame's centre at
    // 200, a height of 100 and a bubble 60 high, that is 200 + 50 + 30 = 280.
    const float bottom = frame->position().y + frameSize.height / 2 + size.height / 2;
    // The band's top is the status bar's lower edge, brought into the bubble's space: the bar
    // sits on the screen's top edge, outside the layout.
    float top = origin.y + visible.height;
    if (statusBar && statusBar->parent()) {
        const engine::Rect bar = statusBar->boundingBox();
        top =
            parent
                ->convertToNodeSpace(statusBar->parent()->convertToWorldSpace(engine::Point(0, bar.origin.y)))
                .y;
    } else {
        top = parent->convertToNodeSpace(engine::Point(0, top)).y;
    }
    top -= size.height / 2;
    // The sides are drawn in by half a bubble, so its edge and not its centre stops at the frame's
    // width. The height is kept at 1 or more in case the band has no room.
    bubble.node->setCustomizeMoveAbleRect(
        engine::Rect(frame->position().x - frameSize.width / 2 + size.width / 2, bottom,
                     frameSize.width - size.width, std::max(1.0f, top - bottom)));
}

void Game002::update(float) {
    // Without a held bubble nothing is tested, and the bubbles just float.
    if (dragged) bubbleImpactTestAction(dragged);
}

// A bubble touched by another this frame stays frozen; one clear of all the others floats on.
void Game002::bubbleImpactTestAction(engine::Node* held) {
    const std::size_t count = bubbles.size();
    std::vector<bool> touching(count, false);
    for (std::size_t a = 0; a < count; ++a) {
        engine::Node* i = bubbles[a].node;
        const float iw = QVUtils::scaledSize(i).width;
        for (std::size_t b = 0; b < count; ++b) {
            engine::Node* j = bubbles[b].node;
            // The held bubble pushes others but is not pushed itself, as the finger decides where
            // it is.
            if (j == i || j == held) continue;
            const engine::Point pi = i->position(), pj = j->position();
            const float dx = pj.x - pi.x, dy = pj.y - pi.y;
            const float distance = std::sqrt(dx * dx + dy * dy);
            // Bubbles are treated as circles, with half the scaled width as radius. Widths of 80
            // and 60 give a reach of 70; at a distance of 50 they overlap by 20, and j is moved by
            // kPushShare of that.
            const float reach = (iw + QVUtils::scaledSize(j).width) / 2;
            if (distance > reach) continue;
            // Pausing holds the float, which would otherwise carry the bubble back against the
            // push.
            j->pause();
            const float push = kPushShare * (reach - distance);
            // Two bubbles at the same point have no direction between them, so j goes to the
            // right; this also avoids dividing by zero.
            const float ux = distance > 0 ? dx / distance : 1, uy = distance > 0 ? dy / distance : 0;
            j->setPosition(engine::Point(pj.x + ux * push, pj.y + uy * push));
            touching[a] = touching[b] = true;
        }
    }
    for (std::size_t a = 0; a < count; ++a) {
        if (bubbles[a].node != held && !touching[a]) bubbles[a].node->resume();
    }
}

// Tests the bubble's position point and not its outline, so a bubble that merely overlaps the edge
// does not count as inside.
bool Game002::insideWordFrame(engine::Node* bubble) const {
    engine::Node* frame = layout->getSubNodeByKey("wordFrame");
    if (!frame || !frame->parent() || !bubble->parent()) return false;
    // Both in world space: the bubbles' container and the frame may sit in different spaces.
    const engine::Point at = bubble->parent()->convertToWorldSpace(bubble->position());
    const engine::Rect box = frame->boundingBox();
    const engine::Point low = frame->parent()->convertToWorldSpace(box.origin);
    const engine::Point high = frame->parent()->convertToWorldSpace(
        engine::Point(box.origin.x + box.size.width, box.origin.y + box.size.height));
    // The corners are sorted here, so the test also holds if a transform has swapped them.
    return at.x >= std::min(low.x, high.x) && at.x <= std::max(low.x, high.x) &&
           at.y >= std::min(low.y, high.y) && at.y <= std::max(low.y, high.y);
}

void Game002::onBubbleTouchEnded(engine::Node* node, QVTouchEvent*) {
    Bubble* bubble = bubbleOf(node);
    if (!bubble) return;
    // Cleared before any return below, so the pushing ends with the drag however the drop is
    // judged.
    if (dragged == bubble->node) dragged = nullptr;
    bubble->node->setZOrder(bubble->zOrder);
    if (ended || timeIsUp) {
        returnHome(*bubble);
        return;
    }
    const int length = static_cast<int>(wordLetters.size());
    const std::string held = bubbleLetterFile(bubble->node);
    // Decided before placeLetter runs, because that takes the letter out of the bubble and the
    // name could no longer be read.
    const bool right = expected < length && !held.empty() && held == wordLetters.substr(expected, 1) + ".png";
    // A drop outside the frame is no attempt: the bubble goes home without the wrong sound.
    if (!insideWordFrame(bubble->node)) {
        returnHome(*bubble);
    } else if (right) {
        placeLetter(*bubble, expected++);
        QVUtils::playEffect(kRightEffect);
    } else {
        returnHome(*bubble);
        QVUtils::playEffect(kWrongEffect);
    }
    if (length > 0 && expected == length) wordDone();
}

// Moves the letter out of its bubble into the space two levels above the line, at the same point
// on the screen, and then glides it onto the line.
void Game002::placeLetter(Bubble& bubble, int index) {
    bubble.node->stopAllActions();
    bubble.node->setVisible(false);
    QVSprite* letter = bubble.letter;
    // An index without a line gives an empty Line, and the letter then stays in the hidden bubble.
    const Line line = index < static_cast<int>(lines.size()) ? lines[index] : Line();
    engine::Node* target = line.node && line.node->parent() ? line.node->parent()->parent() : nullptr;
    if (!letter || !target) return;
    // The world position must be taken while the letter still hangs in the bubble; converted into
    // the new parent's space, it lets the letter start without a jump.
    const engine::Point world = bubble.node->convertToWorldSpace(letter->position());
    // Held across the change of parent, since leaving the bubble could otherwise free it. The new
    // parent keeps it after the release.
    letter->retain();
    letter->removeFromParent(false);
    letter->setPosition(target->convertToNodeSpace(world));
    letter->setTag(kPlacedLetterTag);
    // Undoes the reduction made for the smaller circles, so all placed letters have the same
    // proportion.
    letter->setScale(bubble.letterScale);
    target->addChild(letter, line.node->zOrder() + 1);
    letter->release();
    bubble.letter = nullptr;
    // Raises the letter by half its height so that it stands on the line: home y 200 and height 60
    // give 230.
    const float lift = QVUtils::scaledSize(letter).height / 2;
    letter->runAction(engine::MoveTo::create(kPlaceSeconds, engine::Point(line.home.x, line.home.y + lift)));
    // The line goes after 0.4 seconds, when the letter, 0.3 seconds on its way, has arrived.
    line.node->runAction(
        engine::Sequence::create(engine::Delay::create(kLineHideSeconds), engine::Hide::create()));
}

void Game002::wordDone() {
    expected = 0;
    ++spelled;
    setScore(spelled);
    if (spelled >= kWordsPerGame) {
        // The win waits a moment so that the last letter can reach its line. The score is already
        // set, which onTimeUp uses to tell that the game is won.
        runAction(engine::Sequence::create(engine::Delay::create(kWinDelaySeconds),
                                           call([this] { gameSucceed(); })));
        return;
    }
    // The board is cleared first, as that works on the old word's lists; then the lists are reset
    // and the next word is shown. spelled was raised above, so showLines takes the next pick.
    runAction(engine::Sequence::create(engine::Delay::create(kNextWordSeconds), call([this] {
                                           removeAllData();
                                           initArrayWordsAndLines();
                                           showLines();
                                       })));
}

// A minute out with three words spelled is a win on its way. Otherwise the board stops at once, so
// a letter dropped in the second before the loss counts for nothing.
void Game002::onTimeUp() {
    if (spelled >= kWordsPerGame) return;
    // From here on bubbles cannot be picked up, and a drop still to come sends its bubble home
    // instead of being judged.
    timeIsUp = true;
    dragged = nullptr;
    layout->setEnabled(false, true);
    pause();
    runLater(kLoseDelaySeconds, [this] { gameFalse(); });
}

void Game002::gameSucceed() {
    gameOver(true);
}

void Game002::gameFalse() {
    gameOver(false);
}

void Game002::gameOver(bool won) {
    // The first result stands; a later win or loss call is ignored once the round has ended.
    if (ended) return;
    MiniGameFrame::gameOver(won);
    dragged = nullptr;
    layout->setEnabled(false, true);
}

void Game002::afterWin() {
    runLater(kTaskCompleteDelaySeconds, [this] {
        PBase::showTaskComplete(this, kTaskCompleteZ);
        pause();
    });
}
