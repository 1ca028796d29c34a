// The date talk on the show stage: real taps on the cards and the result's OK, the manual clock,
// the recorded sounds and the stored moods.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "framework/content/QVLayerJson.h"
#include "framework/core/QVLayer.h"
#include "framework/core/QVSprite.h"
#include "game/shell/Progress.h"
#include "game/street/Show.h"
#include "game/street/ShowDateTexts.h"
#include "platform/engine/base/random.h"
#include "platform/engine/nodes/label_ttf.h"
#include "show_fixture.h"
#include "uikit/JXModalDialog.h"
#include "uikit/JXPopupMenu.h"

namespace {

using engine::Point;
using showtest::centreOf;

// The number is padded to three digits, so topic 5 gives "date/topic/005.png". getFileNameNo turns
// such a name back into its number in the card test.
std::string topicFile(int topic) {
    return QVUtils::stringAddInt("date/topic/", topic, 3) + ".png";
}

// Friends are counted from 1 and the array from 0, so n must be between 1 and 8; nothing here
// checks it. The pointer returned leads to three topic numbers, a length callers have to know
// because the pointer doesn't carry it.
const int* likesOf(int n) {
    const int* lists[] = {people001Like, people002Like, people003Like, people004Like,
                          people005Like, people006Like, people007Like, people008Like};
    return lists[n - 1];
}

// The table alternates key and text, so the text sits one place after its key. A key that isn't
// found gives -1, and this then reads entry 0, which is a key and not a text. An unknown key
// therefore shows up as a failed comparison, not as an empty string.
std::string textOf(const std::string& key) {
    return Show::getTakeCharStringByInt(Show::getTakeCharIntByString(key) + 1);
}

// The helpers are meant to be called in order: withFriend builds the stage, startDate opens the
// card layout on it, pick taps a card, and resultDialog with contentOf reaches the result once
// enough clock time has run. The stage and layout pointers may be null, so tests assert on them
// before going on.
class ShowDateTalk : public showtest::ShowStage {
  protected:
    void SetUp() override {
        ShowStage::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be checked
        // again before this one continues.
        if (IsSkipped()) return;
        // The street registers the date's own sounds; it is always built before the stage.
        for (int i = 1; i <= 3; ++i)
            QVUtils::addEffectOnce(QVUtils::stringAddInt("sound/sound_date_", i, 2) + ".mp3");
    }

    // The stage with friend n standing beside the girl.
    ::Show* withFriend(int n, int backdrop = 2) {
        // Both globals are set before enter(), so the stage is built with the friend already
        // present and no phone call is needed. They stay set afterwards, and tests that change
        // friend on a live stage write g_flagFriendNum themselves.
        g_flagFriendNum = n;
        g_boyIsHere = 1;
        ::Show* s = enter(backdrop);
        if (s) runMs(1000);
        return s;
    }
    // The date button, the cards popped in.
    QVLayerJson* startDate(::Show* s) {
        // The menu handler is called directly with the date item, so opening a date doesn't depend
        // on where the button lies. If no layout was added, the lookup gives null and the cast
        // passes that null on to the caller.
        s->onRightBottomPupMenuClick(s->m_friendMenu->getItemByTag(::Show::kTagDate));
        runMs(1500);
        return dynamic_cast<QVLayerJson*>(s->childByTag(::Show::kDateLayoutTag));
    }
    // Card 1 shows `topic` and is tapped.
    void pick(QVLayerJson* layout, int topic) {
        // The three cards are drawn at random, so the picture of the first is replaced to fix the
        // topic. This works because the pick is rated by the picture the card shows, not by the
        // number drawn earlier. A failed assertion here leaves only this helper, and the calling
        // test runs on.
        QVSprite* card = layout->getSubSpriteByKey("topic001");
        ASSERT_NE(card, nullptr);
        card->loadSpriteTexture(topicFile(topic), false);
        tap(centreOf(card));
    }
    // The phone dialog is a JXModalDialog on the stage too, so the type alone doesn't identify the
    // result; the z order tells them apart. Null means that no result is showing.
    JXModalDialog* resultDialog(::Show* s) {
        for (engine::Node* c : s->children()) {
            auto* d = dynamic_cast<JXModalDialog*>(c);
            if (d && c->zOrder() == ::Show::kDateResultZ) return d;
        }
        return nullptr;
    }
    // Only direct children are searched and the first layout found is returned, or null if the
    // dialog has none.
    static QVLayerJson* contentOf(JXModalDialog* dialog) {
        for (engine::Node* c : dialog->children()) {
            if (auto* l = dynamic_cast<QVLayerJson*>(c)) return l;
        }
        return nullptr;
    }
    // Callers note effects().size() before an action and pass it here to get just the sounds that
    // followed. The start is clamped to the list's length, so a mark past the end gives an empty
    // list and not an invalid range.
    std::vector<std::string> effectsSince(size_t from) {
        std::vector<std::string> all = effects();
        return std::vector<std::string>(all.begin() + long(std::min(from, all.size())), all.end());
    }
    // A match on part of the name is enough, so callers can leave out folder and extension, or
    // pass a shared prefix such as "dub_date_" to cover a whole group of lines.
    static bool holds(const std::vector<std::string>& files, const std::string& part) {
        for (const std::string& f : files) {
            if (f.find(part) != std::string::npos) return true;
        }
        return false;
    }
};

// Every key the date builds is in the table, followed by its text, and each friend's three lists
// hold each topic once.
TEST(ShowDateTexts, EveryKeyTheDateBuildsHasItsTextAndEveryFriendRatesEveryTopic) {
    int keys = 0;
    for (int t = 1; t <= kTopicCount; ++t) {
        for (int q = 1; q <= takeThingCount[t - 1]; ++q) {
            // Each question gives seven keys: the question itself, and an answer for each of three
            // moods in two sexes. For topic 1, question 1 they run from "topic001_question001" to
            // "answer_topic001_001_whatever_boy".
            std::vector<std::string> built = {QVUtils::stringAddInt("topic", t, 3) +
                                              QVUtils::stringAddInt("_question", q, 3)};
            for (const char* mood : {"_like", "_unlike", "_whatever"}) {
                for (const char* sex : {"_girl", "_boy"}) {
                    built.push_back(QVUtils::stringAddInt("answer_topic", t, 3) +
                                    QVUtils::stringAddInt("_", q, 3) + mood + sex);
                }
            }
            for (const std::string& key : built) {
                SCOPED_TRACE(key);
                const int at = Show::getTakeCharIntByString(key);
                ASSERT_GE(at, 0);
                // Keys stand at even places and texts at odd ones. A single entry missing or added
                // in the middle would shift everything after it, and this check would catch the
                // shift.
                EXPECT_EQ(at % 2, 0);
                const std::string text = Show::getTakeCharStringByInt(at + 1);
                EXPECT_FALSE(text.empty());
                // Looking up the text itself must land on an odd place. If a text were equal to a
                // key, a search could stop at the wrong one of the two, and the text after it
                // would be wrong as well.
                EXPECT_EQ(Show::getTakeCharIntByString(text) % 2, 1) << "a text that reads like a key";
                ++keys;
            }
        }
    }
    // Every built key accounts for two entries, itself and its text. Equality therefore also shows
    // that the table holds nothing beyond what the loops build, such as a leftover line for a
    // question that takeThingCount doesn't count.
    EXPECT_EQ(keys * 2, kTakeThingSize);
    // Topic 9 is one past the last topic, so this pins the value returned for a key that isn't
    // there.
    EXPECT_EQ(Show::getTakeCharIntByString("topic009_question001"), -1);
    EXPECT_EQ(textOf("answer_topic001_001_unlike_boy"), "Well, I don't like computer games.");
    EXPECT_EQ(textOf("topic008_question003"), "I really hope I can experience a romantic love with someone.");

    const int* dislikes[] = {people001Dislike, people002Dislike, people003Dislike, people004Dislike,
                             people005Dislike, people006Dislike, people007Dislike, people008Dislike};
    const int* whatevers[] = {people001Whatever, people002Whatever, people003Whatever, people004Whatever,
                              people005Whatever, people006Whatever, people007Whatever, people008Whatever};
    for (int n = 1; n <= kFriendCountOnDates; ++n) {
        // Three likes, two dislikes and three whatevers make eight entries for eight topics, so a
        // topic listed twice also means another one is missing. The multiset keeps the repeat,
        // which makes it visible when the comparison fails.
        std::multiset<int> topics(likesOf(n), likesOf(n) + 3);
        topics.insert(dislikes[n - 1], dislikes[n - 1] + 2);
        topics.insert(whatevers[n - 1], whatevers[n - 1] + 3);
        EXPECT_EQ(topics, (std::multiset<int>{1, 2, 3, 4, 5, 6, 7, 8})) << "friend " << n;
    }
}

// Over many seeds: three different topics, one of them from the like list, and every position
// of the like list gets drawn; the cards show those pictures and their words.
TEST_F(ShowDateTalk, TheCardsHoldOneLikedTopicAndNoTopicTwice) {
    ::Show* s = withFriend(3);
    ASSERT_NE(s, nullptr);
    for (int n = 1; n <= kFriendCountOnDates; ++n) {
        // The same stage serves all the friends: the draw goes by the current g_flagFriendNum, so
        // changing the number is enough and the stage needn't be entered again.
        g_flagFriendNum = n;
        std::set<int> likedSeen;
        for (unsigned seed = 1; seed <= 60; ++seed) {
            SCOPED_TRACE(testing::Message() << "friend " << n << " seed " << seed);
            // A fixed seed makes each draw repeatable, so a failure can be run again from the
            // friend and seed in the trace.
            engine::seedRandom(seed);
            s->randomTopicThing();
            std::set<int> topics;
            int liked = 0;
            for (int i = 1; i <= 3; ++i) {
                const int t = QVUtils::getFileNameNo(s->getTopicSpriteTexture(i));
                ASSERT_GE(t, 1);
                ASSERT_LE(t, 8);
                topics.insert(t);
                for (int k = 0; k < 3; ++k) {
                    if (likesOf(n)[k] == t) {
                        ++liked;
                        // The position in the like list is stored, not the topic. Three positions
                        // seen over the 60 seeds show that the liked card isn't always taken from
                        // the same place in the list.
                        likedSeen.insert(k);
                    }
                }
            }
            EXPECT_EQ(topics.size(), 3u);
            // At least one and not exactly one, because the other two cards may happen to be liked
            // topics as well.
            EXPECT_GE(liked, 1);
        }
        EXPECT_EQ(likedSeen.size(), 3u) << "friend " << n;
    }
    // The loop leaves the number at the last friend, while the stage was built for friend 3. It is
    // put back so that the date opens for the friend who is standing there.
    g_flagFriendNum = 3;
    QVLayerJson* layout = startDate(s);
    ASSERT_NE(layout, nullptr);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        auto* card = layout->getSubSpriteByKey(QVUtils::stringAddInt("topic", i, 3));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->getSpriteFileName(), s->getTopicSpriteTexture(i));
        EXPECT_TRUE(layout->getSubNodeByKey(QVUtils::stringAddInt("topicFrame", i, 3))->isVisible());
        const int t = QVUtils::getFileNameNo(card->getSpriteFileName());
        // topicWords counts from 0 and topics from 1, so the card with 005.png must carry
        // topicWords[4].
        EXPECT_EQ(layout->getSubLabelByKey(QVUtils::stringAddInt("words", i, 3))->text(), topicWords[t - 1]);
    }
    // The count is 1 while the first date is open, whatever number of draws came before it; the
    // test of the OK button expects 0 again once the date is over.
    EXPECT_EQ(s->m_chooseCount, 1);
}

// The pick: its rating moves the mood from 0, sounds as the friend's taste says, and the friend
// answers in the matching mood and sex.
TEST_F(ShowDateTalk, APickIsRatedAndAnsweredAsTheFriendFeels) {
    struct Case {
        int friendNumber, topic, mood;
        std::vector<const char*> sounds;  // every date sound heard after the pick's own
        const char* answer;               // the mood word and sex of the answer
    };
    // The sounds depend on the friend as well as on the rating: a liked topic gives two sounds
    // with friend 1, one with friend 5 and a different one with friend 2. Friend 4 has three
    // indifferent topics here, all silent.
    const Case cases[] = {
        {1, 1, 1, {"sound_date_02", "dub_common_04"}, "_like_girl"},
        {1, 6, -1, {"sound_date_03"}, "_unlike_girl"},
        {1, 8, 0, {}, "_whatever_girl"},
        {2, 6, 1, {"boySmile"}, "_like_boy"},
        {2, 5, -1, {}, "_unlike_boy"},
        {5, 7, 1, {"dub_common_04"}, "_like_girl"},
        {4, 1, 0, {}, "_whatever_boy"},
        {4, 5, 0, {}, "_whatever_boy"},
        {4, 6, 0, {}, "_whatever_boy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "friend " << c.friendNumber << " topic " << c.topic);
        // A stored mood of 5 can't result from a single pick, so reading 0 after the date opens
        // proves that opening it resets the mood.
        Progress::setFriendMood(c.friendNumber, 5);
        ::Show* s = withFriend(c.friendNumber);
        ASSERT_NE(s, nullptr);
        QVLayerJson* layout = startDate(s);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(Progress::friendMood(c.friendNumber), 0);
        // The mark is taken after the cards have popped in, so sounds from opening the date aren't
        // counted as part of the pick.
        const size_t before = effects().size();
        pick(layout, c.topic);
        EXPECT_EQ(Progress::friendMood(c.friendNumber), c.mood);
        std::vector<std::string> heard;
        for (const std::string& f : effectsSince(before)) {
            // Only these three kinds of sound are compared; others played meanwhile are ignored.
            for (const char* part : {"sound_date_", "dub_common_04", "boySmile"}) {
                if (f.find(part) != std::string::npos) heard.push_back(f);
            }
        }
        // The extra one is the pick's own sound, which has to come first. Friend 1 with topic 6
        // thus needs exactly two, sound_date_01 and then sound_date_03. This is an assertion
        // because the lines below index into the list.
        ASSERT_EQ(heard.size(), c.sounds.size() + 1);
        EXPECT_NE(heard[0].find("sound_date_01"), std::string::npos);
        for (size_t k = 0; k < c.sounds.size(); ++k)
            EXPECT_NE(heard[k + 1].find(c.sounds[k]), std::string::npos);

        // All three cards must be out of play, not just the tapped one, or a second topic could be
        // chosen in the same date.
        for (int i = 1; i <= 3; ++i) {
            EXPECT_FALSE(layout->getSubNodeByKey(QVUtils::stringAddInt("topicFrame", i, 3))->isVisible());
            EXPECT_FALSE(layout->getSubSpriteByKey(QVUtils::stringAddInt("topic", i, 3))->isEnabled());
        }
        // The question now, the answer 1.5 s later.
        engine::LabelTTF* question = layout->getSubLabelByKey("question");
        engine::LabelTTF* answer = layout->getSubLabelByKey("answer");
        EXPECT_TRUE(question->isVisible());
        EXPECT_FALSE(answer->isVisible());
        runMs(1625);  // one frame for the action to start
        EXPECT_TRUE(answer->isVisible());
        EXPECT_TRUE(layout->getSubNodeByKey("bubble002")->isVisible());
        bool matched = false;
        // Which question was asked is random, so it is found by its text, and the answer is then
        // compared with the one for the same number. An answer in the right mood but to another
        // question would fail. If no question matches, matched stays false.
        for (int q = 1; q <= takeThingCount[c.topic - 1]; ++q) {
            const std::string stem =
                QVUtils::stringAddInt("answer_topic", c.topic, 3) + QVUtils::stringAddInt("_", q, 3);
            if (question->text() == textOf(QVUtils::stringAddInt("topic", c.topic, 3) +
                                           QVUtils::stringAddInt("_question", q, 3))) {
                matched = answer->text() == textOf(stem + c.answer);
            }
        }
        EXPECT_TRUE(matched) << question->text() << " / " << answer->text();
        // The friend's face for the mood sits on the body until 8 s after the pick.
        const char* code = c.mood > 0 ? "_003.png" : c.mood < 0 ? "_002.png" : "_001.png";
        bool face = false;
        for (engine::Node* child : s->m_friendBody->children()) {
            auto* p = dynamic_cast<QVSprite*>(child);
            // Children that aren't sprites give a null p, and the && stops before it is used.
            // Folder and suffix must both match on the same sprite.
            face |= p && p->getSpriteFileName().find("/model/") != std::string::npos &&
                    p->getSpriteFileName().find(code) != std::string::npos;
        }
        EXPECT_TRUE(face);
    }
}

// Two dates with one friend: each starts from 0, so the mood never goes past 1; the result shows
// it, the phone dialog's face and the bubble over the friend show it after the date.
TEST_F(ShowDateTalk, EachDateStartsFromZeroAndTheMoodIsShownAfterwards) {
    ::Show* s = withFriend(1);
    ASSERT_NE(s, nullptr);
    for (int date = 1; date <= 2; ++date) {
        SCOPED_TRACE(date);
        if (date == 2) {
            // The next stage with the friend still there offers the date again.
            s = enter(2);
            ASSERT_NE(s, nullptr);
            runMs(1000);
        }
        QVLayerJson* layout = startDate(s);
        ASSERT_NE(layout, nullptr);
        pick(layout, 5);  // liked
        // The result appears 5 s after the pick, and the additional 125 ms let the delayed action
        // start and fire.
        runMs(5125);
        JXModalDialog* dialog = resultDialog(s);
        ASSERT_NE(dialog, nullptr);
        QVLayerJson* result = contentOf(dialog);
        ASSERT_NE(result, nullptr);
        EXPECT_TRUE(result->getSubNodeByKey("mood001")->isVisible());
        EXPECT_FALSE(result->getSubNodeByKey("mood002")->isVisible());
        // Without the reset at the start, the second date would go from 1 to 2 and fail here.
        EXPECT_EQ(s->m_resultMood, 1);
        runMs(1000);
        tap(centreOf(result->getSubNodeByKey("ok")));
        EXPECT_EQ(Progress::friendMood(1), 1);
        engine::Node* bubble = s->m_friendBody->childByTag(::Show::kBubbleTag);
        ASSERT_NE(bubble, nullptr);
        ASSERT_EQ(bubble->children().size(), 1u);
        EXPECT_EQ(dynamic_cast<QVSprite*>(bubble->children()[0])->getSpriteFileName(),
                  "date/expression/face001.png");
        // The bubble lasts 3 s after OK, again with 125 ms added. It is checked right after the
        // tap and once more here, so it has to both appear and go away.
        runMs(3125);
        EXPECT_EQ(s->m_friendBody->childByTag(::Show::kBubbleTag), nullptr);
    }
    s->showPhoneCallDialog();
    JXModalDialog* phone = nullptr;
    for (engine::Node* c : s->children()) {
        // No z order is compared here; the last modal dialog among the stage's children is used.
        if (auto* d = dynamic_cast<JXModalDialog*>(c)) phone = d;
    }
    ASSERT_NE(phone, nullptr);
    QVLayerJson* list = contentOf(phone);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getSubSpriteByKey("face001")->getSpriteFileName(), "date/expression/face001.png");
    // Only friend 1 has been dated in this test, so the second face shows that her good mood isn't
    // applied to the whole list.
    EXPECT_EQ(list->getSubSpriteByKey("face002")->getSpriteFileName(), "date/expression/face002.png");
}

// The result's OK: the friend's closing line 1 s later, said on the stage; both figures back
// where they stood before; the date button off until the friend menu next shows her here.
TEST_F(ShowDateTalk, AfterOkTheFriendSpeaksASecondLaterAndTheFiguresGoBack) {
    struct Case {
        int friendNumber, topic;
        std::vector<const char*> lines;
    };
    // Any one of the listed lines may be spoken, since the stage picks among them. The set depends
    // on the rating and on the friend's sex: four for a boy who liked the topic, a single one for
    // a girl who disliked it.
    const Case cases[] = {
        {3, 2, {"dub_date_05_girl", "dub_date_06_girl"}},  // whatever
        {6, 1, {"dub_date_01_boy", "dub_date_02_boy", "dub_date_03_boy", "dub_date_04_boy"}},
        {7, 3, {"dub_date_08_girl"}},  // disliked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.friendNumber);
        ::Show* s = withFriend(c.friendNumber);
        ASSERT_NE(s, nullptr);
        // Position and z order are noted before the date opens, because the date moves both
        // figures into its own layout and they have to be returned to these values.
        const Point friendAt = s->m_friendBody->position();
        const int friendZ = s->m_friendBody->zOrder();
        const int girlZ = g_modelToShow->zOrder();
        QVLayerJson* layout = startDate(s);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(g_modelToShow->parent(), layout);
        // A negative horizontal scale mirrors the girl while the friend stays unmirrored.
        EXPECT_LT(g_modelToShow->scaleX(), 0);
        EXPECT_EQ(s->m_friendBody->parent(), layout);
        EXPECT_GT(s->m_friendBody->scaleX(), 0);
        pick(layout, c.topic);
        runMs(6000);
        JXModalDialog* dialog = resultDialog(s);
        ASSERT_NE(dialog, nullptr);
        const size_t before = effects().size();
        tap(centreOf(contentOf(dialog)->getSubNodeByKey("ok")));
        EXPECT_TRUE(holds(effectsSince(before), "sound/ok"));
        EXPECT_EQ(s->childByTag(::Show::kDateLayoutTag), nullptr);
        EXPECT_EQ(s->childByTag(::Show::kDateShadeTag), nullptr);
        EXPECT_EQ(s->m_chooseCount, 0);

        EXPECT_EQ(g_modelToShow->parent(), s);
        EXPECT_EQ(g_modelToShow->zOrder(), girlZ);
        EXPECT_TRUE(g_modelToShow->isAnchorIgnoredForPosition());
        const engine::Size& win = director().winSize();
        EXPECT_EQ(g_modelToShow->position(),
                  Point((win.width - 680) / 2 - 110, (win.height - 1130) / 2 - 50));
        EXPECT_EQ(s->m_friendBody->parent(), s->m_friendLayer);
        EXPECT_EQ(s->m_friendBody->position(), friendAt);
        EXPECT_EQ(s->m_friendBody->zOrder(), friendZ);

        auto* date = dynamic_cast<QVSprite*>(s->m_friendMenu->getItemByTag(::Show::kTagDate));
        ASSERT_NE(date, nullptr);
        EXPECT_FALSE(date->isVisible());
        EXPECT_FALSE(date->isEnabled());

        // 875 ms is still short of the 1 s delay and the 250 ms below carry the clock to 1125 ms,
        // just past it. The line is thus shown to come neither early nor late.
        runMs(875);
        std::vector<std::string> heard = effectsSince(before);
        EXPECT_FALSE(holds(heard, "dub_date_"));
        runMs(250);
        heard = effectsSince(before);
        int lines = 0;
        for (const std::string& f : heard) {
            if (f.find("dub_date_") == std::string::npos) continue;
            ++lines;
            bool expected = false;
            for (const char* l : c.lines) expected |= f.find(l) != std::string::npos;
            EXPECT_TRUE(expected) << f;
        }
        // Exactly one line is spoken, however many the case allows.
        EXPECT_EQ(lines, 1);

        // A new call is the friend menu's here state again: the date is offered once more.
        s->onRightBottomPupMenuClick(
            s->m_friendMenu->getItemByTag(::Show::kTagCall));  // sends the friend away
        EXPECT_EQ(g_boyIsHere, 0);
        // The friend needs time to walk off before the phone dialog is opened to call the same one
        // back.
        runMs(2250);
        s->showPhoneCallDialog();
        runMs(1000);
        JXModalDialog* phone = nullptr;
        for (engine::Node* ch : s->children()) {
            auto* d = dynamic_cast<JXModalDialog*>(ch);
            if (d && ch->zOrder() == ::Show::kPhoneDialogZ) phone = d;
        }
        ASSERT_NE(phone, nullptr);
        s->phoneCallButtonOnClick(
            contentOf(phone)->getSubNodeByKey(QVUtils::stringAddInt("call", c.friendNumber, 3)), nullptr);
        runMs(1000);
        // The date pointer was taken before the friend left. The menu keeps the same item and only
        // switches it off and on, so it can still be checked here.
        EXPECT_TRUE(date->isEnabled());
        EXPECT_TRUE(date->isVisible());
    }
}

// Leaving the stage mid-date, before the result or before the closing line, leaves nothing to
// fire later.
TEST_F(ShowDateTalk, NothingOfADateRunsOnAfterTheStageIsLeft) {
    for (bool afterOk : {false, true}) {
        SCOPED_TRACE(afterOk);
        ::Show* s = withFriend(2);
        ASSERT_NE(s, nullptr);
        QVLayerJson* layout = startDate(s);
        ASSERT_NE(layout, nullptr);
        pick(layout, 2);
        // 1 s after the pick the answer, due at 1.5 s, and the result, due at 5 s, are both still
        // pending. The second pass runs on to 6 s, presses OK and leaves while the closing line is
        // waiting.
        runMs(1000);
        if (afterOk) {
            runMs(5000);
            JXModalDialog* dialog = resultDialog(s);
            ASSERT_NE(dialog, nullptr);
            tap(centreOf(contentOf(dialog)->getSubNodeByKey("ok")));
        }
        const size_t before = effects().size();
        s->onButtonClick(s->m_popupMenu->getItemByTag(::Show::kTagStreet));
        // An empty scene takes the stage's place, so s isn't used from here on; only the recorded
        // sounds are looked at.
        QVUtils::showScene(engine::Scene::create(), 0);
        // 12 s is longer than any delay a date sets in these tests, the longest being the 8 s of
        // the friend's face, so whatever was left scheduled would have fired by then.
        runMs(12000);
        const std::vector<std::string> heard = effectsSince(before);
        EXPECT_FALSE(holds(heard, "taskComplete"));
        EXPECT_FALSE(holds(heard, "dub_date_"));
    }
}

// A date or result layout that cannot be read: one line, that part left out, the stage usable.
TEST_F(ShowDateTalk, AnUnreadableLayoutIsLoggedAndTheStageCarriesOn) {
    const std::string folder = gltest::tempFolder();
    // The result isn't checked, so a folder that already exists is no problem.
    mkdir((folder + "Json").c_str(), 0755);
    for (const char* name : {"Json/takeWithShow.json", "Json/talkFinish.json"}) {
        SCOPED_TRACE(name);
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the stage tries to read it.
        std::ofstream(folder + name) << "not a layout";
        engine::FileUtils::shared().setSearchPaths({folder});
        ::Show* s = withFriend(1);
        ASSERT_NE(s, nullptr);
        // Lines logged while the stage was being built are dropped, so a match below must come
        // from the date itself.
        logLines_.clear();
        s->onRightBottomPupMenuClick(s->m_friendMenu->getItemByTag(::Show::kTagDate));
        runMs(1500);
        auto* layout = dynamic_cast<QVLayerJson*>(s->childByTag(::Show::kDateLayoutTag));
        // With the date layout broken nothing opens and there is no card to tap. With only the
        // result layout broken the date runs normally up to the 5 s mark, where it has to close
        // without a dialog.
        if (layout) {
            pick(layout, 1);
            runMs(5125);
        }
        EXPECT_EQ(s->childByTag(::Show::kDateLayoutTag), nullptr);
        EXPECT_EQ(resultDialog(s), nullptr);
        EXPECT_EQ(g_modelToShow->parent(), s);
        bool logged = false;
        for (const std::string& l : logLines_) logged |= l.find(name) != std::string::npos;
        EXPECT_TRUE(logged);
        // The bad file and the search path are removed after each pass, so the second pass meets
        // an intact date layout and only the result fails.
        std::remove((folder + name).c_str());
        engine::FileUtils::shared().setSearchPaths({});
    }
}

}  // namespace
