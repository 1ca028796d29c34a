// The date talk on the show stage: the girl and the called friend move into the date layout, three
// topic cards pop up, the pick is rated against the friend's tastes, the girl asks a question on
// the topic and the friend answers to match, and a result dialog shows the friend's mood. The
// mood is stored per friend; the phone dialogs and the bubble over the friend show it again.
// Every delay runs on the date layout, the figures or the stage, so none outlives the stage.
#include <utility>
#include <vector>

#include "framework/content/QVLayerJson.h"
#include "framework/core/QVActions.h"
#include "framework/core/QVLayer.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "game/shell/GameApp.h"
#include "game/shell/Progress.h"
#include "game/shell/SceneState.h"
#include "game/street/Show.h"
#include "game/street/ShowDateTexts.h"
#include "platform/engine/actions/actions.h"
#include "platform/engine/base/array.h"
#include "platform/engine/base/random.h"
#include "platform/engine/director/director.h"
#include "platform/engine/nodes/color_layer.h"
#include "platform/engine/nodes/label_ttf.h"
#include "uikit/JXModalDialog.h"
#include "uikit/JXPopupMenu.h"

namespace {

// Raising this alone adds no fourth card: randomTopicThing deals exactly two other topics and one
// liked one, and the layout keys are looked up by number from 1 to this count.
constexpr int kCardCount = 3;
constexpr const char* kTopicFolder = "date/topic/";
constexpr const char* kGirlFace = "girlFriend/model/";
constexpr const char* kBoyFace = "boyFriend/model/";
constexpr const char* kGirlRoom = "Json/girlFriend.json";
constexpr const char* kBoyRoom = "Json/boyFriend.json";
constexpr float kGirlOffset[2] = {30, -30};
constexpr float kPopWaitSeconds = 0.5f;
constexpr float kPopGrowSeconds = 0.3f, kPopSettleSeconds = 0.1f, kPopOvershoot = 1.2f;
constexpr float kBubbleFaceScale = 0.8f, kBubbleFaceLift = 7, kBubbleY = 800;
constexpr int kBubbleFaceZ = 10;
constexpr uint8_t kShadeOpacity = 100;

// The lists carry no length. Readers take three entries from like and whatever but only two from
// dislike, so a list of another size needs the counts in isFriendLikeTpoic and getLikeTopic
// changed too.
struct Tastes {
    const int* like;
    const int* dislike;
    const int* whatever;
};
// Rows are in friend order: friend 1 is row 0, friend 8 is row 7. tastesOf does the shift by one.
constexpr Tastes kTastes[kFriendCountOnDates] = {
    {people001Like, people001Dislike, people001Whatever},
    {people002Like, people002Dislike, people002Whatever},
    {people003Like, people003Dislike, people003Whatever},
    {people004Like, people004Dislike, people004Whatever},
    {people005Like, people005Dislike, people005Whatever},
    {people006Like, people006Dislike, people006Whatever},
    {people007Like, people007Dislike, people007Whatever},
    {people008Like, people008Dislike, people008Whatever},
};

// Friend numbers count from 1, so 0 and anything past the table give null. getLikeTopic turns that
// into -1 and isFriendLikeTpoic into a neutral 0.
const Tastes* tastesOf(int friendNumber) {
    return friendNumber >= 1 && friendNumber <= kFriendCountOnDates ? &kTastes[friendNumber - 1] : nullptr;
}

std::string numbered(const char* prefix, int n) {
    return QVUtils::stringAddInt(prefix, n, 3);
}

std::string topicPicture(int topic) {
    return QVUtils::stringAddInt(kTopicFolder, topic, 3) + ".png";
}

// The mood's picture: 0 for below 0, 1 for 0, 2 for above.
int moodIndex(int mood) {
    return mood > 0 ? 2 : mood == 0 ? 1 : 0;
}
// The three tables below share moodIndex's order: bad, neutral, good. A mood of -1 gives index 0,
// hence face003, face code 2 and "_unlike"; a mood of 1 gives index 2, hence face001, face code 3
// and "_like". Reordering one table means reordering them all.
constexpr const char* kMoodFaces[] = {"date/expression/face003.png", "date/expression/face002.png",
                                      "date/expression/face001.png"};
constexpr int kFriendFaceCodes[] = {2, 1, 3};
constexpr const char* kMoodWords[] = {"_unlike", "_whatever", "_like"};

// The C library's shuffle: element i swapped with one of the first i + 1.
void shuffle(std::vector<int>& v) {
    // Starting at 1 leaves an empty or one-element list untouched. The cast to size_t comes before
    // the modulo, so the index stays within 0 to i.
    for (size_t i = 1; i < v.size(); ++i) std::swap(v[i], v[size_t(engine::randomInt()) % (i + 1)]);
}

// A null node is ignored, so a menu item that was not found can be passed straight in. A node that
// is no QVBase only has its visibility changed.
void setShownAndEnabled(engine::Node* node, bool shown, bool enabled) {
    if (!node) return;
    node->setVisible(shown);
    if (QVBase* base = QVBase::convertToQVBase(node)) base->setEnabled(enabled, true);
}

// In, then a small overshoot back to full size.
engine::IntervalAction* popIn() {
    // Takes 0.4 seconds in all: up to 1.2 in 0.3, then down to 1.0 in 0.1. Callers set the scale
    // to 0 first, or nothing would seem to grow. The end scale is absolute, so a node finishes at
    // 1 whatever scale its layout gave it.
    return engine::Sequence::create(engine::ScaleTo::create(kPopGrowSeconds, kPopOvershoot),
                                    engine::ScaleTo::create(kPopSettleSeconds, 1.0f));
}

// Sets the words only; showing the label is left to the caller. A key without a label is logged
// and the date goes on.
void showText(QVLayerJson* layout, const char* key, const std::string& text) {
    if (engine::LabelTTF* label = layout->getSubLabelByKey(key)) {
        label->setText(text);
    } else {
        QV_LOG("showFriendMoodFace", key);
    }
}

}  // namespace

// Looks the layout up by tag each time instead of keeping a pointer, so it yields null before a
// date starts and again once removeTakeLayer has run.
QVLayerJson* Show::dateLayout() const {
    return dynamic_cast<QVLayerJson*>(childByTag(kDateLayoutTag));
}

// ---- start -------------------------------------------------------------------------------------

void Show::showTakeLayer() {
    // Loading comes before any change to the stage, so a failed load leaves the mood, the figures
    // and the counter as they were.
    QVLayerJson* layout = QVLayerJson::create(kDateLayout);
    if (!layout) {
        QV_LOG("showTakeLayer", kDateLayout);
        return;
    }
    const engine::Size& win = engine::Director::shared().winSize();
    layout->setAnchorPoint(engine::Point(0.5f, 0.5f));
    layout->setAnchorHonoured(true);
    layout->setScale(TO_SCALE_WIDTH);
    layout->setPosition(engine::Point(win.width / 2, win.height / 2));
    // The date's ground takes every touch the cards leave, so the stage behind stays still.
    if (QVLayer* ground = layout->getSubLayerByKey("bgLayer")) {
        ground->setVisible(true);
        ground->clickAble = true;
        ground->touchSwallow = true;
        ground->setNewTouchPriority(kDateBackPriority);
    } else {
        QV_LOG("showTakeLayer", "bgLayer");
    }

    // Each date starts from a neutral mood. The pick adds its rating to this 0, so the result is
    // -1, 0 or 1, whatever an earlier date left behind.
    Progress::setFriendMood(g_flagFriendNum, 0);

    for (int i = 1; i <= kCardCount; ++i) {
        const std::string key = numbered("topic", i);
        layout->setSubNodeOnClick(key, this, &Show::topicFrameOnClick, 1, kTopicPriority, true);
        QVSprite* card = layout->getSubSpriteByKey(key);
        if (!card) continue;
        card->saveCurrentPosition();
        // Where the layout has a matching touchRect node, its box becomes the card's touch area.
        if (engine::Node* area = layout->getSubNodeByKey(numbered("touchRect", i))) {
            card->setCustomizeTouchRect(area->boundingBox(), true);
        }
    }

    // From here on dateLayout can find the layout, which topicFrameOnClick and removeTakeLayer
    // rely on. At 2100 it lies above the shade at 2000, so the shade darkens the stage but not the
    // date; the result dialog comes above both at 3000.
    addChild(layout, kDateLayoutZ, kDateLayoutTag);
    if (engine::ColorLayer* shade = engine::ColorLayer::create(engine::Color4B{0, 0, 0, kShadeOpacity})) {
        addChild(shade, kDateShadeZ, kDateShadeTag);
    }

    // Both figures are kept alive while they change parents.
    if (g_modelToShow) {
        engine::Node* place = layout->getSubNodeByKey("people001");
        if (!place) QV_LOG("showTakeLayer", "people001");
        // Kept so that removeTakeLayer can put her back at the same depth. Her position is not
        // saved, as she returns to a fixed spot.
        m_girlSavedZ = g_modelToShow->zOrder();
        g_modelToShow->retain();
        g_modelToShow->removeFromParent(false);
        const engine::Point at = place ? place->position() : engine::Point();
        // With a centred, honoured anchor the position below means her middle. removeTakeLayer
        // switches back to an ignored anchor before it places her on the stage.
        g_modelToShow->setAnchorPoint(engine::Point(0.5f, 0.5f));
        g_modelToShow->setAnchorHonoured(true);
        // The offset shifts her 30 right and 30 down from the placeholder: a place at (200, 500)
        // puts her at (230, 470). Without a placeholder the shift starts from (0, 0).
        g_modelToShow->setPosition(engine::Point(at.x + kGirlOffset[0], at.y + kGirlOffset[1]));
        // She always ends up mirrored here, and the friend below always unmirrored, whichever way
        // each was turned before the date.
        if (g_modelToShow->scaleX() > 0) g_modelToShow->setScaleX(-g_modelToShow->scaleX());
        layout->addChild(g_modelToShow, place ? place->zOrder() : 0);
        g_modelToShow->release();
    }
    // Only the body is moved; its layer stays on the stage. Both must exist, because the body has
    // to go back into that same layer afterwards.
    if (m_friendBody && m_friendLayer) {
        engine::Node* place = layout->getSubNodeByKey("people002");
        if (!place) QV_LOG("showTakeLayer", "people002");
        // This position is relative to m_friendLayer, so it only holds again once the body is back
        // in that layer.
        m_friendSavedAt = m_friendBody->position();
        m_friendSavedZ = m_friendBody->zOrder();
        m_friendBody->retain();
        m_friendBody->removeFromParent(false);
        if (place) m_friendBody->setPosition(place->position());
        if (m_friendBody->scaleX() < 0) m_friendBody->setScaleX(-m_friendBody->scaleX());
        layout->addChild(m_friendBody, place ? place->zOrder() : 0);
        m_friendBody->release();
    }

    chooseYourTopic(layout);
}

// ---- the cards and the result ------------------------------------------------------------------

void Show::chooseYourTopic(QVLayerJson* layout) {
    // Runs twice per date, with m_chooseCount telling the steps apart. The first call, from
    // showTakeLayer, deals the cards; the second, some seconds after the pick, shows the result.
    // removeTakeLayer sets the count back to 0. A null layout returns before the count moves.
    if (!layout) return;
    ++m_chooseCount;
    if (m_chooseCount == 1) {
        // Must come before the loop, which reads the dealt pictures back through
        // getTopicSpriteTexture.
        randomTopicThing();
        // topicSpriteMoveIntoScreen adds 0.1 before using this, so the three frames wait 0.2, 0.3
        // and 0.4 seconds on top of the common 0.5 and start to grow at 0.7, 0.8 and 0.9.
        m_popDelay = 0.1f;
        for (int i = 1; i <= kCardCount; ++i) {
            if (engine::Node* frame = layout->getSubNodeByKey(numbered("topicFrame", i))) {
                frame->setVisible(true);
                topicSpriteMoveIntoScreen(frame);
            }
            if (QVSprite* card = layout->getSubSpriteByKey(numbered("topic", i))) {
                card->setEnabled(true, true);
                const std::string file = getTopicSpriteTexture(i);
                if (!file.empty()) card->loadSpriteTexture(file, false);
                // The topic number is read back from the picture's file name, so the caption
                // follows the picture. A number outside the topic list gives an empty caption.
                const int topic = QVUtils::getFileNameNo(file);
                if (engine::LabelTTF* words = layout->getSubLabelByKey(numbered("words", i))) {
                    words->setText(topic >= 1 && topic <= kTopicCount ? topicWords[topic - 1] : "");
                }
            }
        }
        if (QVSprite* title = layout->getSubSpriteByKey("chooseTopic")) {
            title->saveCurrentPosition();
            title->setVisible(false);
            title->setScale(0);
            title->runAction(engine::Sequence::create(engine::Show::create(), popIn()));
        }
        // The talk's parts stay hidden while the cards are up; showFriendMoodFace brings the
        // question and answer bubbles back after a pick.
        for (const char* key : {"bubble001", "bubble002", "peopleTake001", "peopleTake002", "takeType"}) {
            if (engine::Node* node = layout->getSubNodeByKey(key)) node->setVisible(false);
        }
        return;
    }
    if (m_chooseCount != 2) return;

    QVUtils::playEffect("taskComplete");
    QVLayerJson* result = QVLayerJson::create(kDateResultLayout);
    JXModalDialog* dialog = result ? JXModalDialog::create(result) : nullptr;
    if (!dialog) {
        // Without its result the date simply ends, so the stage is never left blocked.
        QV_LOG("chooseYourTopic", kDateResultLayout);
        removeTakeLayer();
        return;
    }
    result->setAnchorPoint(engine::Point(0.5f, 0.5f));
    result->setAnchorHonoured(true);
    result->setSubNodeOnClick("ok", this, &Show::moodLayerDialogOnClick, 1, kDateOkPriority, true);
    // Kept in a field because moodLayerDialogOnClick picks the friend's closing line from it when
    // the dialog is confirmed.
    m_resultMood = Progress::friendMood(g_flagFriendNum);
    const char* shown = m_resultMood >= 1 ? "mood001" : m_resultMood == 0 ? "mood002" : "mood003";
    if (engine::Node* mood = result->getSubNodeByKey(shown)) mood->setVisible(true);
    const engine::Size& win = engine::Director::shared().winSize();
    dialog->setPosition(engine::Point(win.width / 2, win.height / 2));
    addChild(dialog, kDateResultZ);
    dialog->show(2);
}

// Deals one topic the friend likes and two different ones drawn from the rest, so no topic appears
// twice. The two others may happen to be liked as well. At least two topics besides the liked one
// are needed.
void Show::randomTopicThing() {
    const int liked = getLikeTopic();
    std::vector<int> others;
    for (int t = 1; t <= kTopicCount; ++t) {
        if (t != liked) others.push_back(t);
    }
    shuffle(others);
    std::vector<int> cards = {others[0], others[1], liked};
    // The second shuffle moves the liked topic off the last place, so its position gives nothing
    // away.
    shuffle(cards);
    if (!m_topicCards) return;
    m_topicCards->removeAll();
    for (int topic : cards) {
        const std::string file = topicPicture(topic);
        QVSprite* card = QVSprite::create(file);
        if (!card) {
            QV_LOG("randomTopicThing", file.c_str());
            // A blank sprite takes the place of a picture that fails to load, so the cards after
            // it keep their index.
            card = QVSprite::create();
        }
        if (card) m_topicCards->add(card);
    }
}

// Picks one of the friend's three liked topics at random. The -1 for a friend without tastes
// equals no topic number, so randomTopicThing then leaves every topic among the others.
int Show::getLikeTopic() {
    const Tastes* tastes = tastesOf(g_flagFriendNum);
    return tastes ? tastes->like[QVUtils::randomInt(3)] : -1;
}

// Counts cards from 1, like the layout keys, and array slots from 0. An empty string means there
// is no such card, and chooseYourTopic then keeps the picture the layout gave.
std::string Show::getTopicSpriteTexture(int i) {
    if (!m_topicCards || i < 1 || i > int(m_topicCards->count())) return std::string();
    auto* card = dynamic_cast<QVSprite*>(m_topicCards->at(size_t(i - 1)));
    return card ? card->getSpriteFileName() : std::string();
}

void Show::topicSpriteMoveIntoScreen(engine::Node* sprite) {
    if (!sprite) return;
    // The delay builds up over successive calls, which is what staggers the frames;
    // chooseYourTopic resets it before each deal.
    m_popDelay += 0.1f;
    sprite->setVisible(false);
    sprite->setScale(0);
    sprite->runAction(engine::Sequence::create(engine::Delay::create(kPopWaitSeconds), engine::Show::create(),
                                               engine::Delay::create(m_popDelay), popIn()));
}

// ---- a pick ------------------------------------------------------------------------------------

void Show::topicFrameOnClick(engine::Node* card, engine::Touch*) {
    QVLayerJson* layout = dateLayout();
    if (!layout || !card) return;
    QVUtils::playEffect("sound_date_01");
    // All three cards are disabled at the first pick, so a second tap cannot rate another topic or
    // queue a second result.
    for (int i = 1; i <= kCardCount; ++i) {
        if (engine::Node* frame = layout->getSubNodeByKey(numbered("topicFrame", i)))
            frame->setVisible(false);
        if (QVBase* topic = QVBase::convertToQVBase(layout->getSubNodeByKey(numbered("topic", i)))) {
            topic->setEnabled(false, true);
        }
    }
    if (engine::Node* title = layout->getSubNodeByKey("chooseTopic")) title->setVisible(false);

    const int rating = isFriendLikeTpoic(card);
    // Stored before showFriendMoodFace runs, since that reads the mood back to choose the answer
    // and the face.
    Progress::setFriendMood(g_flagFriendNum, Progress::friendMood(g_flagFriendNum) + rating);
    showFriendMoodFace(layout, card);
    // The delay runs on the layout itself, so the captured pointer is still good when it fires; if
    // the layout is removed earlier, the call goes with it. This second call to chooseYourTopic
    // raises the count to 2.
    layout->runAction(engine::Sequence::create(engine::Delay::create(kResultDelaySeconds),
                                               engine::CallFunc::create(engine::Callback<void()>(
                                                   this, [this, layout] { chooseYourTopic(layout); }))));
}

// Returns 1, 0 or -1 and also plays the friend's reaction. The card is matched by comparing its
// file name with names rebuilt by topicPicture, so pictures must be loaded under exactly those
// names. The like list is tried first, and a topic in no list counts as neutral.
int Show::isFriendLikeTpoic(engine::Node* card) {
    auto* sprite = dynamic_cast<QVSprite*>(card);
    const Tastes* tastes = tastesOf(g_flagFriendNum);
    if (!sprite || !tastes) return 0;
    const std::string& file = sprite->getSpriteFileName();
    auto among = [&file](const int* list, int n) {
        for (int k = 0; k < n; ++k) {
            if (file == topicPicture(list[k])) return true;
        }
        return false;
    };
    // Odd friend numbers are girls and even ones boys, as in the answer keys and closing lines.
    // Friend 1 has sounds of her own: two together for a liked topic and one for a disliked one.
    const int n = g_flagFriendNum;
    if (among(tastes->like, 3)) {
        if (n == 1) {
            QVUtils::playEffect("sound_date_02");
            QVUtils::playEffect("dub_common_04");
        } else if (n % 2 == 1) {
            QVUtils::playEffect("dub_common_04");
        } else {
            QVUtils::playEffect("boySmile");
        }
        return 1;
    }
    if (among(tastes->whatever, 3)) return 0;
    if (among(tastes->dislike, 2)) {
        if (n == 1) QVUtils::playEffect("sound_date_03");
        return -1;
    }
    return 0;
}

void Show::showFriendMoodFace(QVLayerJson* layout, engine::Node* card) {
    auto* sprite = dynamic_cast<QVSprite*>(card);
    if (!layout || !sprite) return;
    const int mood = Progress::friendMood(g_flagFriendNum);
    const int topic = QVUtils::getFileNameNo(sprite->getSpriteFileName());
    // Without a valid topic neither question nor answer is shown, but the result still comes,
    // because topicFrameOnClick queues it on its own.
    if (topic < 1 || topic > kTopicCount) {
        QV_LOG("showFriendMoodFace", sprite->getSpriteFileName().c_str());
        return;
    }
    // Questions are numbered from 1: a topic with four of them yields 1 to 4.
    const int question = QVUtils::randomInt(takeThingCount[topic - 1]) + 1;

    const std::string questionKey = numbered("topic", topic) + numbered("_question", question);
    // In takeThingArray each key stands directly before its text, hence the + 1: a key found at
    // index 6 has its words at index 7.
    showText(layout, "question", getTakeCharStringByInt(getTakeCharIntByString(questionKey) + 1));
    if (engine::Node* label = layout->getSubNodeByKey("question")) label->setVisible(true);
    if (engine::Node* bubble = layout->getSubNodeByKey("bubble001")) bubble->setVisible(true);

    // The key joins topic, question, mood and sex, so the answer fits the question just drawn. For
    // topic 3, question 2, a mood of 1 and friend 4, it ends in "_like_boy".
    const std::string answerKey = numbered("answer_topic", topic) + numbered("_", question) +
                                  kMoodWords[moodIndex(mood)] + (g_flagFriendNum % 2 == 1 ? "_girl" : "_boy");
    showText(layout, "answer", getTakeCharStringByInt(getTakeCharIntByString(answerKey) + 1));
    // The answer's words are already set; only showing them waits 1.5 seconds, so the question is
    // read first.
    for (const char* key : {"answer", "bubble002"}) {
        if (engine::Node* node = layout->getSubNodeByKey(key)) {
            node->runAction(
                engine::Sequence::create(engine::Delay::create(kAnswerDelaySeconds), engine::Show::create()));
        }
    }

    if (g_flagFriendNum < 1 || g_flagFriendNum > kFriendCountOnDates || !m_friendBody) return;
    const bool girl = g_flagFriendNum % 2 == 1;
    // The file name is made of the folder for the friend's sex, the number of the skin now worn
    // and the face code for the mood, so the face matches the figure.
    const std::string file = QVUtils::stringAddInt(girl ? kGirlFace : kBoyFace,
                                                   girl ? g_flagGirlFriendSkin : g_flagFriendSkin, 3) +
                             numbered("_", kFriendFaceCodes[moodIndex(mood)]) + ".png";
    QVSprite* face = QVSprite::create(file);
    if (!face) {
        QV_LOG("showFriendMoodFace", file.c_str());
        return;
    }
    const char* room = girl ? kGirlRoom : kBoyRoom;
    // The friend's room layout is loaded only for the position and depth of its "moodFace" node;
    // it is never added to the stage.
    QVLayerJson* roomLayout = QVLayerJson::create(room);
    engine::Node* place = roomLayout ? roomLayout->getSubNodeByKey("moodFace") : nullptr;
    if (!place) {
        QV_LOG("showFriendMoodFace", room);
        return;
    }
    face->setPosition(place->position());
    // As a child of the body, the face moves along when removeTakeLayer takes the body back to the
    // stage, which can happen before its 8 seconds are over.
    m_friendBody->addChild(face, place->zOrder());
    face->runAction(engine::Sequence::create(engine::Delay::create(kFaceSeconds), engine::Hide::create(),
                                             QVActionRemove::create()));
}

// ---- the texts ---------------------------------------------------------------------------------

int Show::getTakeCharIntByString(const std::string& key) {
    // An exact, case-sensitive search from the start; the first match wins.
    for (int i = 0; i < kTakeThingSize; ++i) {
        if (key == takeThingArray[i]) return i;
    }
    return -1;
}

std::string Show::getTakeCharStringByInt(int index) {
    return index >= 0 && index < kTakeThingSize ? takeThingArray[index] : std::string();
}

// ---- the end -----------------------------------------------------------------------------------

void Show::moodLayerDialogOnClick(engine::Node* node, engine::Touch*) {
    QVUtils::playEffect("ok");
    // The closing line is said on the stage: the date layout goes with its actions just below.
    void (Show::*line)() = nullptr;
    // Odd numbers speak as girls, even ones as boys, and 0, meaning no friend, says nothing.
    if (g_flagFriendNum % 2 == 1) {
        line = m_resultMood > 0 ? &Show::happyGirl : m_resultMood < 0 ? &Show::sadGirl : &Show::commonGirl;
    } else if (g_flagFriendNum != 0) {
        line = m_resultMood > 0 ? &Show::happyBoy : m_resultMood < 0 ? &Show::sadBoy : &Show::commonBoy;
    }
    if (line) {
        runAction(engine::Sequence::create(engine::Delay::create(kClosingVoiceDelaySeconds),
                                           engine::CallFunc::create(engine::bindMember(this, line))));
    }
    if (JXModalDialog* dialog = JXModalDialog::holding(node)) dialog->close(true);
    removeTakeLayer();
}

void Show::removeTakeLayer() {
    QVLayerJson* layout = dateLayout();
    const engine::Size& win = engine::Director::shared().winSize();
    // The figures must leave the layout before it is removed below, or they would go with it. The
    // parent check skips a figure that never moved into the date.
    if (g_modelToShow && layout && g_modelToShow->parent() == layout) {
        g_modelToShow->retain();
        g_modelToShow->removeFromParent(false);
        // With the anchor ignored, the position means her lower left corner. In a window of 900 by
        // 1600 she lands at (0, 185), wherever she had been dragged before the date.
        g_modelToShow->setAnchorIgnoredForPosition(true);
        g_modelToShow->setAnchorPoint(engine::Point(0.5f, 0.5f));
        g_modelToShow->setPosition(engine::Point((win.width - 680) / 2 - 110, (win.height - 1130) / 2 - 50));
        addChild(g_modelToShow, m_girlSavedZ);
        g_modelToShow->release();
    }
    if (m_friendBody && m_friendLayer && layout && m_friendBody->parent() == layout) {
        m_friendBody->retain();
        m_friendBody->removeFromParent(false);
        m_friendBody->setPosition(m_friendSavedAt);
        m_friendLayer->addChild(m_friendBody, m_friendSavedZ);
        m_friendBody->release();
    }
    removeChildByTag(kDateLayoutTag, true);
    removeChildByTag(kDateShadeTag, true);
    if (m_friendMenu) setShownAndEnabled(m_friendMenu->getItemByTag(kTagDate), false, false);
    // Lets the next showTakeLayer deal cards again; with the count left at 2, chooseYourTopic
    // would do nothing.
    m_chooseCount = 0;
    friendMoodAndFace();
}

// Shows the stored mood over the friend for 3 seconds. If the bubble fails to load, the face is
// not tried, and the log names the picture that was missing.
void Show::friendMoodAndFace() {
    if (!m_friendBody) return;
    QVSprite* bubble = QVSprite::create(kMoodBubblePicture);
    const char* file = kMoodFaces[moodIndex(Progress::friendMood(g_flagFriendNum))];
    QVSprite* face = bubble ? QVSprite::create(file) : nullptr;
    if (!face) {
        QV_LOG("friendMoodAndFace", bubble ? file : kMoodBubblePicture);
        return;
    }
    face->setScale(kBubbleFaceScale);
    const engine::Size size(bubble->contentSize().width * bubble->scaleX(),
                            bubble->contentSize().height * bubble->scaleY());
    face->setPosition(engine::Point(size.width / 2, size.height / 2 + kBubbleFaceLift));
    bubble->addChild(face, kBubbleFaceZ);
    // A mirrored body shows its local left edge on the right, so x = 0 here and the full width
    // below both put the bubble on the right of the screen. Flipping the bubble too cancels the
    // body's mirroring: -1 times -1 gives 1.
    if (m_friendBody->scaleX() < 0) {
        bubble->setPosition(engine::Point(0, kBubbleY));
        bubble->setScaleX(-bubble->scaleX());
    } else {
        bubble->setPosition(engine::Point(m_friendBody->contentSize().width, kBubbleY));
    }
    m_friendBody->addChild(bubble, kBubbleZ, kBubbleTag);
    bubble->runAction(engine::Sequence::create(engine::Delay::create(kMoodBubbleSeconds),
                                               engine::Hide::create(), QVActionRemove::create()));
}

// ---- the friend's closing lines ----------------------------------------------------------------

void Show::happyBoy() {
    QVUtils::playEffect(QVUtils::stringAddInt("dub_date_", QVUtils::randomInt(4) + 1, 2) + "_boy");
}
void Show::commonBoy() {
    QVUtils::playEffect(QVUtils::stringAddInt("dub_date_", QVUtils::randomInt(2) + 5, 2) + "_boy");
}
void Show::sadBoy() {
    QVUtils::playEffect("dub_date_08_boy");
}
void Show::happyGirl() {
    QVUtils::playEffect(QVUtils::stringAddInt("dub_date_", QVUtils::randomInt(4) + 1, 2) + "_girl");
}
void Show::commonGirl() {
    QVUtils::playEffect(QVUtils::stringAddInt("dub_date_", QVUtils::randomInt(2) + 5, 2) + "_girl");
}
void Show::sadGirl() {
    QVUtils::playEffect("dub_date_08_girl");
}
