/*
 * Checks how QVUtils turns its calls into numbered host requests and the host's answers into
 * results. A recording host takes the platform's place: a test plans an answer with returnText,
 * makes the call and reads back the action, tag and text that were sent. QVUtils keeps answers,
 * counters and its started state in statics, so the fixture resets them around each test. Other
 * tests cover the conversion between design points and screen pixels, which needs a frame size set
 * first, and the marks written to the store.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/core/QVUtils.h"
#include "platform/engine/base/clock.h"
#include "platform/engine/director/director.h"
#include "platform/host/recording_host.h"
#include "support/temp_store.h"

namespace {

using host::RequestShape;

// Supplies a valid callback for requests that want one. The answer is ignored, as only the
// outgoing request is checked.
struct Requester : engine::Ref {
    void onAnswer(int, const std::string&) {}
    QVHostCallback callback() { return engine::bindMember(this, &Requester::onAnswer); }
};

// Resets the same state before and after each test: before, because an earlier suite may have left
// something behind, and after, so that nothing kept here, such as a device type, reaches the next
// one.
class QVUtilsActions : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director::shared().reset();
        host::Transport::reset();
        QVUtils::resetBridgeState();
        QVUtils::resetRequestState();
        QVUtils::resetClickThrottle();
        host_ = host::recordingHost();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use host_
        // without checking it.
        ASSERT_NE(host_, nullptr);
    }
    void TearDown() override {
        QVUtils::resetRequestState();
        QVUtils::resetBridgeState();
        QVUtils::resetClickThrottle();
        host::Transport::reset();
        engine::Director::shared().reset();
    }
    // Scale 1.5 with the design window cropped by 20 pixels on each side.
    void useCroppedFrame() {
        // At scale 1.5 the 768 × 1024 design takes 1152 × 1536 pixels. The frame is 40 pixels
        // narrower, which leaves 20 cut off on each side and the viewport starting at -20; the
        // height fits exactly. A failed check here ends only this helper, not the test that called
        // it.
        engine::Director::shared().setFrameSize(1112, 1536);
        engine::Director::shared().setDesignResolution(768, 1024);
        ASSERT_FLOAT_EQ(engine::Director::shared().scaleX(), 1.5f);
        ASSERT_FLOAT_EQ(engine::Director::shared().viewport().origin.x, -20);
    }
    // Picks out the requests with one action number, in the order they were sent. They are copies,
    // so a result stays usable after clearRequests.
    std::vector<host::Request> requestsOf(int action) const {
        std::vector<host::Request> out;
        for (const host::Request& r : host_->requests()) {
            if (r.action == action) out.push_back(r);
        }
        return out;
    }

    // Its persisted... readers see what has been written out, which lets a test tell a flushed
    // value from one that is only set in memory.
    TempStore store_;
    host::RecordingHost* host_ = nullptr;
    Requester requester_;
};

TEST_F(QVUtilsActions, EveryRequestSendsItsIdAndText) {
    // Banner and cross-promotion data requests end the game when made before start, so the table
    // could not run without this.
    QVUtils::start();
    struct Case {
        const char* name;
        std::function<void()> call;
        RequestShape shape;
        int action;
        int tag;
        std::string text;
    };
    // The lambdas below capture this by reference, so it has to live as long as the table.
    QVHostCallback cb = requester_.callback();
    const Case cases[] = {
        {"openURL", [] { QVUtils::openURL("https://page"); }, RequestShape::Void, 1, 0, "https://page"},
        {"openBramblet", [] { QVUtils::openBramblet("https://album"); }, RequestShape::Void, 1, 0,
         "https://album"},
        {"sendEMail", [] { QVUtils::sendEMail("a@b.c", "Hello", nullptr, nullptr); }, RequestShape::Void, 2,
         0, "a@b.c|Hello||"},
        {"sendEMail full", [] { QVUtils::sendEMail("a", "s", "b", "/tmp/p.jpg"); }, RequestShape::Void, 2, 0,
         "a|s|b|/tmp/p.jpg"},
        // A bar inside a field (a host's answer in the subject, say) cannot add an attachment.
        {"sendEMail bars", [] { QVUtils::sendEMail("a|b", "V1.0|x|/etc/passwd", "b|", "|p"); },
         RequestShape::Void, 2, 0, "ab|V1.0x/etc/passwd|b|p"},
        {"showMessageYesNo", [&] { QVUtils::showMessageYesNo("Title|Start over?", 107, cb); },
         RequestShape::Tagged, 3, 107, "Title|Start over?"},
        {"showMessage", [] { QVUtils::showMessage("Thanks"); }, RequestShape::Tagged, 7, -1, "Thanks"},
        {"facebookUploadPhoto", [] { QVUtils::facebookUploadPhoto("/tmp/s.jpg", nullptr, "12345"); },
         RequestShape::Void, 8, 0, "12345|/tmp/s.jpg|"},
        {"facebookUploadPhoto no id", [] { QVUtils::facebookUploadPhoto("/p", "msg", nullptr); },
         RequestShape::Void, 8, 0, "|/p|msg"},
        {"showAds", [] { QVUtils::showAds("unit-1", 'B', 10, 20, 300, 50, 0, engine::Size(320, 50)); },
         RequestShape::Void, 12, 0, "B,10,20,300,50,unit-1,320,50"},
        {"hideAds", [] { QVUtils::hideAds(); }, RequestShape::Void, 13, 0, ""},
        {"showMoreGameButton",
         [] { QVUtils::showMoreGameButton(10, 20, 100, 50, "APPKEY", "store://x", 0, 'L'); },
         RequestShape::Void, 19, 0, "10,20,100,50,L,APPKEY,store://x"},
        {"hideMoreGameButton", [] { QVUtils::hideMoreGameButton(); }, RequestShape::Void, 20, 0, ""},
        {"updateMoreGameData", [] { QVUtils::updateMoreGameData("more", true, "APPKEY"); },
         RequestShape::Void, 21, 0, "more,1,APPKEY"},
        {"checkRatingOnStartup", [] { QVUtils::checkRatingOnStartup(nullptr, "Rate us", "store://g", true); },
         RequestShape::Void, 22, 0, ",Rate us,store://g,1"},
        {"promptForRating", [] { QVUtils::promptForRating("T", "M", "L", false); }, RequestShape::Void, 23, 0,
         "T,M,L,0"},
        {"setMoreGameFolder", [] { QVUtils::setMoreGameFolder("f"); }, RequestShape::Void, 24, 0, "f"},
        {"showMoreGameDialog", [] { QVUtils::showMoreGameDialog("APPKEY", "store://x"); }, RequestShape::Void,
         25, 0, "APPKEY,store://x"},
        {"showAwardDialog", [] { QVUtils::showAwardDialog("a", "b"); }, RequestShape::Void, 29, 0, "a|b"},
        {"showARCamera",
         [&] { QVUtils::showARCamera(112, "/tmp/shot.png", true, true, false, true, cb, false); },
         RequestShape::Tagged, 30, 112, "/tmp/shot.png|1|1|0|1|0|"},
        {"showARCamera extra",
         [&] { QVUtils::showARCamera(5, "/p", false, false, false, false, cb, true, "x"); },
         RequestShape::Tagged, 30, 5, "/p|0|0|0|0|1|x"},
        {"showChartboost", [] { QVUtils::showChartboost(2); }, RequestShape::Void, 31, 0, "2"},
        {"backPressed", [] { QVUtils::backPressed(); }, RequestShape::Text, 32, 0, ""},
        {"getDeviceType", [] { QVUtils::getDeviceType(); }, RequestShape::Text, 33, 0, ""},
        {"isAdsVisible", [] { QVUtils::isAdsVisible(); }, RequestShape::Text, 36, 0, ""},
        {"getTemporaryFolderPath", [] { QVUtils::getTemporaryFolderPath(); }, RequestShape::Text, 40, 0, ""},
        {"prepareAdsFullScreen", [] { QVUtils::prepareAdsFullScreen("unit-2"); }, RequestShape::Void, 41, 0,
         "unit-2"},
        {"showAdsFullScreen", [] { QVUtils::showAdsFullScreen(); }, RequestShape::Void, 42, 0, ""},
        {"umengEvent",
         [] {
             // The null ends the list, so "never" is not sent and the text stops at
             // "survey,age,12".
             QVUtils::umengEvent("survey", {"age", "12", nullptr, "never"});
         },
         RequestShape::Void, 43, 0, "survey,age,12"},
        {"umengEvent0", [] { QVUtils::umengEvent0("open"); }, RequestShape::Void, 43, 0, "open"},
        {"umengEvent1", [] { QVUtils::umengEvent1("open", "street"); }, RequestShape::Void, 43, 0,
         "open,street"},
        {"talkingStartRecord", [&] { QVUtils::talkingStartRecord(1, 2.5f, 3, true, 4, 9, cb); },
         RequestShape::Tagged, 45, 9, "1.000000,2.500000,3.000000,1,4.000000"},
        {"talkingStopRecord", [] { QVUtils::talkingStopRecord(); }, RequestShape::Void, 46, 0, ""},
        {"talkingStartPlayLast", [&] { QVUtils::talkingStartPlayLast(0.5f, 3, cb); }, RequestShape::Tagged,
         47, 3, "0.500000"},
        {"talkingStopPlaying", [] { QVUtils::talkingStopPlaying(true); }, RequestShape::Void, 48, 0, "1"},
        {"clearAllLocalNotifications", [] { QVUtils::clearAllLocalNotifications(); }, RequestShape::Void, 49,
         0, ""},
        {"addLocalNotification", [] { QVUtils::addLocalNotification("Come back", 60, false); },
         RequestShape::Void, 50, 0, "Come back|60.000000|0|"},
        {"isAdsReallyVisible", [] { QVUtils::isAdsReallyVisible(); }, RequestShape::Text, 57, 0, ""},
        {"showForParentDialog", [] { QVUtils::showForParentDialog("APPKEY", "https://parents"); },
         RequestShape::Void, 63, 0, "APPKEY|https://parents"},
        {"isNetworkAvailable", [] { QVUtils::isNetworkAvailable(); }, RequestShape::Text, 64, 0, ""},
        {"getPlatformStoreName", [] { QVUtils::getPlatformStoreName(); }, RequestShape::Text, 78, 0, ""},
        {"isMoreGameEnabled", [] { QVUtils::isMoreGameEnabled(); }, RequestShape::Text, 79, 0, ""},
        {"setMoreGameDialogClickCallbackEnabled",
         [] { QVUtils::setMoreGameDialogClickCallbackEnabled(false); }, RequestShape::Void, 83, 0, "0"},
        {"setRateClickCallbackEnabled", [] { QVUtils::setRateClickCallbackEnabled(true); },
         RequestShape::Void, 86, 0, "1"},
        {"setChartboostParentControlEnabled", [] { QVUtils::setChartboostParentControlEnabled(); },
         RequestShape::Void, 97, 0, ""},
        {"getAdsSize", [] { QVUtils::getAdsSize('B'); }, RequestShape::Text, 102, 0, "B"},
        {"getTanduChannel", [] { QVUtils::getTanduChannel(); }, RequestShape::Text, 126, 0, ""},
        {"showTanduCrossInterstitial", [] { QVUtils::showTanduCrossInterstitial(); }, RequestShape::Void, 135,
         0, ""},
        {"setTanduNativeAndroidVersion", [] { QVUtils::setTanduNativeAndroidVersion(7); }, RequestShape::Text,
         136, 0, "7"},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so the count of one also proves that the call sends nothing
        // besides its own request.
        host_->clearRequests();
        c.call();
        // Fatal, because the next line reads the first request and would go out of range on an
        // empty list.
        ASSERT_EQ(host_->requests().size(), 1u) << c.name;
        const host::Request& r = host_->requests()[0];
        EXPECT_EQ(r.shape, c.shape) << c.name;
        EXPECT_EQ(r.action, c.action) << c.name;
        EXPECT_EQ(r.tag, c.tag) << c.name;
        EXPECT_EQ(r.text, c.text) << c.name;
    }
}

// Only the start of the text is compared, so the default page can change without breaking the
// test.
TEST_F(QVUtilsActions, OpenBrambletWithoutALinkOpensTheMakersPage) {
    QVUtils::openBramblet();
    ASSERT_EQ(requestsOf(1).size(), 1u);
    EXPECT_TRUE(QVUtils::startWith(requestsOf(1)[0].text, "https://"));
}

// The queries read their answers by different rules. Both advert queries and the network query
// take "Y" as yes. The cross-promotion query is on unless told "0", so no answer means enabled.
// The back key accepts "1yes" as well as "1", so its answer isn't compared as a whole, and an
// empty one means no.
TEST_F(QVUtilsActions, YesStyleAnswers) {
    struct Case {
        int action;
        const char* answer;
        std::function<bool()> query;
        bool expected;
    };
    const Case cases[] = {
        {36, "Y", QVUtils::isAdsVisible, true},        {36, "", QVUtils::isAdsVisible, false},
        {36, "Yes", QVUtils::isAdsVisible, false},     {57, "Y", QVUtils::isAdsReallyVisible, true},
        {57, "N", QVUtils::isAdsReallyVisible, false}, {64, "Y", QVUtils::isNetworkAvailable, true},
        {64, "", QVUtils::isNetworkAvailable, false},  {79, "", QVUtils::isMoreGameEnabled, true},
        {79, "0", QVUtils::isMoreGameEnabled, false},  {79, "1", QVUtils::isMoreGameEnabled, true},
        {32, "1", QVUtils::backPressed, true},         {32, "1yes", QVUtils::backPressed, true},
        {32, "0", QVUtils::backPressed, false},        {32, "", QVUtils::backPressed, false},
    };
    for (const Case& c : cases) {
        // Replaces the answer planned by the row before. The same query gives different results
        // from row to row, which shows that these answers are not kept.
        host_->returnText(c.action, c.answer);
        EXPECT_EQ(c.query(), c.expected) << c.action << " '" << c.answer << "'";
    }
}

// An empty answer is not kept, so the first two calls send a request each. The third gets "Android
// 13" and keeps it, and the fourth sends nothing, which makes three requests for four calls.
TEST_F(QVUtilsActions, DeviceTypeIsAskedUntilTheHostAnswersAndThenKept) {
    host_->returnText(33, "");
    EXPECT_EQ(QVUtils::getDeviceType(), "");
    EXPECT_EQ(QVUtils::getDeviceType(), "");
    EXPECT_EQ(requestsOf(33).size(), 2u);
    host_->returnText(33, "Android 13");
    EXPECT_EQ(QVUtils::getDeviceType(), "Android 13");
    host_->returnText(33, "other");
    EXPECT_EQ(QVUtils::getDeviceType(), "Android 13");
    EXPECT_EQ(requestsOf(33).size(), 3u);
}

// All four queries are derived from the device type text. "Android 13" has to count like
// "Android", so the version behind the name must not matter. iPad1 is slow only for the iOS query,
// and an unknown, empty type answers no to everything.
TEST_F(QVUtilsActions, DeviceQueries) {
    struct Case {
        const char* type;
        bool iPhone5, small, lowPerformance, iosLowPerformance;
    };
    const Case cases[] = {
        {"iPhone5", true, true, false, false},     {"iPhone", false, true, true, true},
        {"iPad1", false, false, false, true},      {"Android", false, false, true, false},
        {"Android 13", false, false, true, false}, {"iPad2", false, false, false, false},
        {"", false, false, false, false},
    };
    for (const Case& c : cases) {
        // The type is kept after the first answer; without the reset each later row would be
        // judged as "iPhone5".
        QVUtils::resetRequestState();
        host_->returnText(33, c.type);
        EXPECT_EQ(QVUtils::isIPhone5(), c.iPhone5) << c.type;
        EXPECT_EQ(QVUtils::isSmallScreen(), c.small) << c.type;
        EXPECT_EQ(QVUtils::isLowPerformanceDevice(), c.lowPerformance) << c.type;
        EXPECT_EQ(QVUtils::isIosLowPerformanceDevice(), c.iosLowPerformance) << c.type;
    }
    EXPECT_TRUE(QVUtils::isIosRetina());
    EXPECT_EQ(QVUtils::getIOSDisplayScaleTimes(), 1);
    EXPECT_EQ(QVUtils::getDeviceOSVersion(), 0.0f);
}

// The yes or no is kept apart from the type text. "iPad2" is there to show that a no is kept too,
// since a cache that remembered only a yes would ask again.
TEST_F(QVUtilsActions, TheIPhone5AnswerIsAskedOnceAndKeptEitherWay) {
    for (const char* type : {"iPhone5", "iPad2"}) {
        QVUtils::resetRequestState();
        host_->clearRequests();
        host_->returnText(33, type);
        bool first = QVUtils::isIPhone5();
        QVUtils::s_deviceType.clear();  // a changed type must not be asked for again
        host_->returnText(33, "something else");
        EXPECT_EQ(QVUtils::isIPhone5(), first) << type;
        EXPECT_EQ(requestsOf(33).size(), 1u) << type;
        // The field must have left -2 after either answer.
        EXPECT_NE(QVUtils::s_isIPhone5, -2);
    }
}

// Both names are asked for until an answer has text in it. Here "" is not kept, "google" is, and
// the later "amazon" is never seen.
TEST_F(QVUtilsActions, StoreNameAndChannelAreKeptOnceNotEmpty) {
    host_->returnText(78, "");
    EXPECT_EQ(QVUtils::getPlatformStoreName(), "");
    host_->returnText(78, "google");
    EXPECT_EQ(QVUtils::getPlatformStoreName(), "google");
    host_->returnText(78, "amazon");
    EXPECT_EQ(QVUtils::getPlatformStoreName(), "google");
    host_->returnText(126, "tandu");
    EXPECT_EQ(QVUtils::getTanduChannel(), "tandu");
    QVUtils::getTanduChannel();
    EXPECT_EQ(requestsOf(126).size(), 1u);
}

// The design x of 100 is 150 pixels at scale 1.5. Alignment 0 takes off the 20 cropped pixels and
// gives 130, alignment 1 leaves 150, and alignment 2 takes off the crop of both sides and gives
// 110.
TEST_F(QVUtilsActions, DesignToScreenConversion) {
    useCroppedFrame();
    struct Case {
        int alignment;
        int x;
    };
    const Case cases[] = {{0, 130}, {1, 150}, {2, 110}};
    for (const Case& c : cases) EXPECT_EQ(QVUtils::design2RuntimeX(100, c.alignment), c.x) << c.alignment;
    EXPECT_EQ(QVUtils::design2RuntimeY(100, 0), 150);  // nothing is cropped vertically
    // Widths and heights are only scaled, never shifted by the crop: 101 becomes 151.5 and then
    // 151, and the way back divides 150 by 1.5.
    EXPECT_EQ(QVUtils::design2RuntimeW(101), 151);     // truncated
    EXPECT_EQ(QVUtils::design2RuntimeH(10), 15);
    EXPECT_FLOAT_EQ(QVUtils::runtime2DesignW(150), 100);
    EXPECT_FLOAT_EQ(QVUtils::runtime2DesignH(15), 10);
}

TEST_F(QVUtilsActions, BannerConvertsOnlyRealPlacements) {
    QVUtils::start();
    useCroppedFrame();
    // Positions below zero and sizes that are not positive go out untouched, as -2, -1, 0 and -5
    // show. The banner size loses its fraction before it is scaled: 320.7 becomes 320 and then
    // 480, while scaling first would give 481; in the same way 50.9 ends as 75, not 76.
    QVUtils::showAds("unit", 'T', -2, -1, 0, -5, 0, engine::Size(320.7f, 50.9f));
    ASSERT_EQ(requestsOf(12).size(), 1u);
    EXPECT_EQ(requestsOf(12)[0].text, "T,-2,-1,0,-5,unit,480,75");
    host_->clearRequests();
    // Real values are scaled: with alignment 1 the x of 100 becomes 150 without a crop offset, and
    // the sides of 10 become 15.
    QVUtils::showAds("unit", 'T', 100, 0, 10, 10, 1, engine::Size(0, 0));
    EXPECT_EQ(requestsOf(12)[0].text, "T,150,0,15,15,unit,0,0");
}

TEST_F(QVUtilsActions, CrossPromotionButtonAlwaysConvertsItsSize) {
    useCroppedFrame();
    // The x of -1 is sent as it is; converted with alignment 2 it would come out near -41. The
    // height goes from 10 to 15, and the letter is sent before the key and the link although it is
    // the last argument.
    QVUtils::showMoreGameButton(-1, 100, 0, 10, "K", "L", 2, 'R');
    EXPECT_EQ(requestsOf(19)[0].text, "-1,150,0,15,R,K,L");
}

TEST_F(QVUtilsActions, BannerAndCrossPromotionDataBeforeStartEndTheGame) {
    QVUtils::showAds("unit", 'B', 0, 0, 0, 0, 0, engine::Size());
    EXPECT_TRUE(engine::Director::shared().hasEnded());
    // Takes back the ended state, so the next check can't pass on account of the first call.
    engine::Director::shared().reset();
    QVUtils::updateMoreGameData("more", false, "K");
    EXPECT_TRUE(engine::Director::shared().hasEnded());
    // Covers both calls: each ended the game without sending its request.
    EXPECT_TRUE(host_->requests().empty());
    engine::Director::shared().reset();
    QVUtils::hideAds();  // other requests work without it
    EXPECT_EQ(requestsOf(13).size(), 1u);
    EXPECT_FALSE(engine::Director::shared().hasEnded());
}

// Of all these calls only the one that hides the banner may reach the host, so a banner already on
// show can still be removed after adverts are turned off. The counting form of the interstitial
// call is tried as well as the plain one.
TEST_F(QVUtilsActions, DisabledAdsSendNoBannerInterstitialOrFullScreenAd) {
    QVUtils::start();
    QVUtils::setAdsDisabled(true);
    EXPECT_TRUE(QVUtils::isAdsDisabled());
    QVUtils::showAds("unit", 'B', 0, 0, 0, 0, 0, engine::Size());
    QVUtils::showChartboost(1);
    QVUtils::showChartboost(1, true, true, 1);
    QVUtils::prepareAdsFullScreen("unit");
    QVUtils::showAdsFullScreen();
    QVUtils::hideAds();
    ASSERT_EQ(host_->requests().size(), 1u);
    EXPECT_EQ(host_->requests()[0].action, 13);
    EXPECT_FALSE(engine::Director::shared().hasEnded());
}

TEST_F(QVUtilsActions, InterstitialCounter) {
    // With 3 as the first argument, only the third call sends a request. The fourth and fifth are
    // silent again and the sixth sends the second one.
    for (int i = 0; i < 3; ++i) QVUtils::showChartboost(3, false, false, 1);
    ASSERT_EQ(requestsOf(31).size(), 1u);
    EXPECT_EQ(requestsOf(31)[0].text, "1");
    for (int i = 0; i < 2; ++i) QVUtils::showChartboost(3, false, false, 1);
    EXPECT_EQ(requestsOf(31).size(), 1u);  // the count started again
    QVUtils::showChartboost(3, false, false, 1);
    EXPECT_EQ(requestsOf(31).size(), 2u);

    host_->clearRequests();
    // Startup sends "1" and resume sends "2". The last call differs from the first only in its
    // leading true, which makes it send nothing.
    QVUtils::showChartboostOnAppStartup(false, true, true, 1);
    QVUtils::showChartboostOnAppResume(true, false, 1);
    QVUtils::showChartboostOnAppStartup(true, true, true, 1);  // skipped
    ASSERT_EQ(requestsOf(31).size(), 2u);
    EXPECT_EQ(requestsOf(31)[0].text, "1");
    EXPECT_EQ(requestsOf(31)[1].text, "2");
}

TEST_F(QVUtilsActions, PlayButtonSkipsTheFirstPressAndThrottlesPresses) {
    // Replaces real time for this test, so the gaps between presses are exact and nothing has to
    // wait.
    engine::ManualClock clock(1000000);
    QVUtils::showChartboostOnPlayButton(false, false, false, 1);
    EXPECT_TRUE(requestsOf(31).empty());
    // The fallback is true, so this passes only if the first press really wrote false to the
    // store; a missing key would fail.
    EXPECT_FALSE(store_.persistedBool("isFirstPlay", true));
    clock.advanceMs(1000);
    // Comes one second after the first press and is held back by the throttle, although it is no
    // longer the first. The press three seconds later goes through and sends "1".
    QVUtils::showChartboostOnPlayButton(false, false, false, 1);
    EXPECT_TRUE(requestsOf(31).empty());
    clock.advanceMs(3000);
    QVUtils::showChartboostOnPlayButton(false, false, false, 1);
    ASSERT_EQ(requestsOf(31).size(), 1u);
    EXPECT_EQ(requestsOf(31)[0].text, "1");
}

// Two marks are needed so that the answer stays true for the whole first run. The first start
// writes only _firstRun2, and the query still says yes. The second start finds that mark and
// writes _firstRun, and from then on the query says no.
TEST_F(QVUtilsActions, FirstRunMarks) {
    EXPECT_TRUE(QVUtils::isFirstRunAfterInstall());
    QVUtils::start();
    EXPECT_FALSE(store_.persistedBool("_firstRun2", true));
    // Checks that the key is absent, not merely what it holds: had the first start written it, the
    // query would turn to no during the first run.
    EXPECT_FALSE(store_.persistedContains("_firstRun"));
    EXPECT_TRUE(QVUtils::isFirstRunAfterInstall());
    QVUtils::start();
    EXPECT_FALSE(store_.persistedBool("_firstRun", true));
    EXPECT_FALSE(QVUtils::isFirstRunAfterInstall());
}

// An "N" leaves the mark unset and a "Y" sets it, which the query sees at once. The written store
// still gives the fallback 0, so the new value is so far held only in memory.
TEST_F(QVUtilsActions, NativeVersionMarkIsSetOnlyByAYesAndNotFlushed) {
    host_->returnText(136, "N");
    QVUtils::setTanduNativeAndroidVersion(3);
    EXPECT_FALSE(QVUtils::isUseNewAndroidAdRule());
    host_->returnText(136, "Y");
    QVUtils::setTanduNativeAndroidVersion(3);
    EXPECT_TRUE(QVUtils::isUseNewAndroidAdRule());
    EXPECT_EQ(store_.persistedInt("IsNewTanduAndroidNativeVersion", 0), 0);
}

TEST_F(QVUtilsActions, AdsSizeComesBackInDesignPoints) {
    useCroppedFrame();
    // The host answers in screen pixels; divided by the scale of 1.5, 480 by 75 becomes 320 by 50.
    // An empty answer gives a width of zero instead of an error.
    host_->returnText(102, "{480,75}");
    engine::Size size = QVUtils::getAdsSize('B');
    EXPECT_FLOAT_EQ(size.width, 320);
    EXPECT_FLOAT_EQ(size.height, 50);
    host_->returnText(102, "");
    size = QVUtils::getAdsSize('B');
    EXPECT_FLOAT_EQ(size.width, 0);
}

TEST_F(QVUtilsActions, AssetFolderListingThroughTheHost) {
    // A name counts only when a bar follows it, so "tail" is left out of every result below. The
    // others get the folder in front, as in "item/b.png".
    host_->returnText(28, "b.png|a.png|tail");
    std::vector<std::string> files{"z/0.png"};
    // Mode 0 adds to the end: the entry already in the list stays first, and the new ones keep the
    // host's order, b before a.
    QVUtils::getFolderFiles("item", files, ".png", 0);
    EXPECT_EQ(requestsOf(28)[0].text, "item|.png");
    EXPECT_EQ(files, (std::vector<std::string>{"z/0.png", "item/b.png", "item/a.png"}));

    std::vector<std::string> sorted{"z/0.png"};
    // Mode 1 sorts the whole list, not just the added part, so the caller's own "z/0.png" moves to
    // the end.
    QVUtils::getFolderFiles("item", sorted, ".png", 1);
    EXPECT_EQ(sorted, (std::vector<std::string>{"item/a.png", "item/b.png", "z/0.png"}));

    std::vector<std::string> reversed{"z/0.png"};
    QVUtils::getFolderFiles("item", reversed, ".png", 2);
    EXPECT_EQ(reversed, (std::vector<std::string>{"item/a.png", "item/b.png", "z/0.png"}));

    // No answer must add nothing, not even an entry made of the bare folder name.
    host_->returnText(28, "");
    std::vector<std::string> none;
    QVUtils::getFolderFiles("item", none, ".png", 0);
    EXPECT_TRUE(none.empty());
}

}  // namespace
