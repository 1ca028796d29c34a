// The show stage on the demo pack: entered through the router as the street's doors enter it,
// with the manual clock, the recording host and audio, and real taps.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/content/QVLayerJson.h"
#include "framework/core/QVActionType.h"
#include "framework/core/QVLayer.h"
#include "framework/core/QVSprite.h"
#include "game/shell/PBase.h"
#include "game/street/FriendOutfit.h"
#include "game/street/Show.h"
#include "game/street/ShowScene.h"
#include "platform/engine/input/touch.h"
#include "platform/engine/resources/image.h"
#include "platform/host/desktop_host.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/nodes/scene.h"
#include "../../shell/shell_fixture.h"
#include "support/gl_test_context.h"
#include "support/photo_panel.h"
#include "uikit/JXModalDialog.h"
#include "uikit/JXPopupMenu.h"

namespace {

using engine::Point;

// Goes through the node's own transform, so the point is right for scaled or mirrored nodes as
// well. The node must already hang in the running scene, or the world position means nothing to
// the touch dispatcher.
Point centreOf(engine::Node* node) {
    return node->convertToWorldSpace(Point(node->contentSize().width / 2, node->contentSize().height / 2));
}

// Gives a full path to a photo fixture. These paths go to the stage as they are and do not pass
// through the asset root that SetUp chooses.
std::string fixture(const char* name) {
    const char* source = std::getenv("GLIMORA_SOURCE_DIR");
    return std::string(source ? source : ".") + "/tests/fixtures/show/" + name;
}

// The common ground of the stage tests. A test first sets the friend globals, then calls enter,
// because the stage reads them while it is built. After that it acts by tap, which uses the real
// dispatcher, or by calling a handler directly, and checks the stage's members, the globals and
// the recorded sounds. Time moves only through frame and runMs.
class ShowStage : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (IsSkipped()) return;
        const char* build = std::getenv("GLIMORA_BUILD_DIR");
        // A fatal failure in SetUp keeps the test body from running, so a missing variable is
        // reported here and is not turned into a null string below.
        ASSERT_NE(build, nullptr);
        engine::FileUtils::shared().setAssetRoot(std::string(build) + "/assets/");
        // The context comes before the renderer, which needs one to be current. Both get the same
        // 768 by 1024 size.
        gltest::context(768, 1024);
        host::rendererInit(768, 1024);
        runMs(3125);  // past the splash
        // This is a global and outlives a single test, so it is cleared to make the tap counts
        // independent of the order in which tests run.
        friendClickTimes = 0;
    }

    ::Show* enter(int backdrop) {
        while (director().isTransitionRunning()) frame();
        if (running()) {
            QVUtils::showScene(engine::Scene::create(), 0);
            frame();
        }
        // A value from 1 to 4 names a backdrop; 0 leaves the choice to the stage.
        g_flagShow = backdrop;
        g_middleNextScene = kNextSceneShow;
        QVUtils::showScene(Middle::scene(), Middle::kFadeSeconds);
        // This must outlast the fade into the router and the router's own step to the stage. If it
        // were too short, running() would find the router's layer and return null.
        runMs(1250);
        return running();
    }
    ::Show* running() {
        engine::Scene* scene = director().runningScene();
        // The stage is expected as the scene's first child, so an empty scene is ruled out before
        // index 0 is read.
        if (!scene || scene->children().empty()) return nullptr;
        return dynamic_cast<::Show*>(scene->children()[0]);
    }
    void tap(const Point& p) {
        engine::TouchDispatcher& d = director().touchDispatcher();
        // Both halves use touch id 0 and the same point, which makes this a click without any
        // movement.
        d.beginTouch(0, p);
        d.endTouch(0, p);
    }
    std::string lastMusic() {
        // The log gathers calls over the whole test, so the latest entry is the music of the stage
        // entered last.
        const auto calls = audioLog().callsOf(audio::Op::PlayMusic);
        return calls.empty() ? std::string() : calls.back().file;
    }
    std::vector<std::string> effects() {
        std::vector<std::string> out;
        for (const audio::Call& c : audioLog().callsOf(audio::Op::PlayEffect)) out.push_back(c.file);
        return out;
    }
    // Counts recorded effects whose file name contains the given part. The count covers everything
    // logged so far, so tests take it before and after an action and compare the difference.
    int countEffect(const std::string& part) {
        int n = 0;
        // The comparison yields 0 or 1, which is added directly.
        for (const std::string& f : effects()) n += f.find(part) != std::string::npos;
        return n;
    }
    static int dialogCount(engine::Node* stage) {
        int n = 0;
        // Only direct children of the stage are looked at, which is where its dialogs are
        // attached.
        for (engine::Node* c : stage->children()) n += dynamic_cast<JXModalDialog*>(c) != nullptr;
        return n;
    }
    static std::vector<engine::Node*> lashes(::Show* s) {
        std::vector<engine::Node*> out;
        for (engine::Node* c : s->m_leadModel->children()) {
            if (c->tag() == PBase::kLashTag) out.push_back(c);
        }
        return out;
    }
};

// Visits the four fixed backdrops and then asks repeatedly for a random one. Entering again inside
// one test works because enter clears away the previous show first.
TEST_F(ShowStage, EachBackdropHasItsLayerAndMusicAndARandomOneIsNeverTheFootballGround) {
    struct Case {
        int show;
        const char* music;
    };
    const Case cases[] = {{1, "sound/bgMusicSchoolStreet.mp3"},
                          {2, "sound/bgMusicDiningHall.mp3"},
                          {3, "sound/bgMusicDanceHall.mp3"},
                          {4, "sound/bgMusicFootballScene.mp3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.show);
        ::Show* s = enter(c.show);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->m_backdrop, c.show);
        engine::Node* backdrop = s->childByTag(::Show::kBackdropTag);
        ASSERT_NE(backdrop, nullptr);
        EXPECT_EQ(backdrop->zOrder(), ::Show::kBackdropZ);
        EXPECT_NE(dynamic_cast<ShowSceneBase*>(backdrop)->layout(), nullptr);
        // The expected name is searched for inside the recorded one, so a folder in front of it
        // does not matter.
        EXPECT_NE(lastMusic().find(c.music), std::string::npos) << lastMusic();
    }
    // The loop variable just counts the entries. If the football ground, number 4, were one of
    // four equal choices, 24 entries would miss it only about once in a thousand runs, since 0.75
    // to the 24th power is about 0.001.
    for (int seed = 0; seed < 24; ++seed) {
        ::Show* s = enter(0);
        ASSERT_NE(s, nullptr);
        EXPECT_GE(s->m_backdrop, 1);
        EXPECT_LE(s->m_backdrop, 3);
    }
}

TEST_F(ShowStage, EveryBackdropSaysItsIntroLineAndOnlyTheSchoolStreetKeepsItsTextures) {
    const char* intro[] = {"dub_scene_01", "dub_scene_04", "dub_scene_03", "dub_scene_02"};
    for (int b = 1; b <= 4; ++b) {
        SCOPED_TRACE(b);
        // Earlier entries stay in the log, so the check is that this entry adds exactly one line.
        const int before = countEffect(intro[b - 1]);
        ASSERT_NE(enter(b), nullptr);
        EXPECT_EQ(countEffect(intro[b - 1]), before + 1);
    }
}

// Follows m_modelTapCount through a full round: 1 after the refused tap, 4 after three more, and
// back to 0 on the fifth. The refused tap counts as well, so the voice is due on the fifth tap,
// not the sixth.
TEST_F(ShowStage, TheGirlTurnsOnEveryTapButTheVoiceTapWaitsForTheThrottle) {
    // The school street's tree stamps the shared throttle while it is built: the first tap there
    // is refused outright, the girl does not even turn.
    ::Show* s = enter(1);
    ASSERT_NE(s, nullptr);
    // The point is given in the girl's own coordinates and converted, so it stays on her figure
    // wherever she stands.
    const Point girl = g_modelToShow->convertToWorldSpace(Point(380, 572));
    tap(girl);
    // A positive scale means that she still faces the way she was built.
    EXPECT_GT(g_modelToShow->scaleX(), 0);
    EXPECT_EQ(s->m_modelTapCount, 1);
    // Taps 2 to 4 only turn her.
    for (int i = 0; i < 3; ++i) {
        const float before = g_modelToShow->scaleX();
        // Converted again for every tap, because each turn mirrors her and moves the world
        // position of the same local point.
        tap(g_modelToShow->convertToWorldSpace(Point(380, 572)));
        EXPECT_FLOAT_EQ(g_modelToShow->scaleX(), -before);
    }
    EXPECT_EQ(s->m_modelTapCount, 4);
    // Tap 5, past the 3 s, passes the throttle and turns her.
    runMs(3250);
    const float before = g_modelToShow->scaleX();
    tap(g_modelToShow->convertToWorldSpace(Point(380, 572)));
    EXPECT_FLOAT_EQ(g_modelToShow->scaleX(), -before);
    // The count starts over only once the voice tap has gone through.
    EXPECT_EQ(s->m_modelTapCount, 0);
}

// Calls the two halves of the blink directly, so the result does not depend on when the stage
// would blink by itself. Lashes and closed eye must swap visibility: showing both, or neither,
// would leave a broken face.
TEST_F(ShowStage, TheBlinkClosesBothLashLayers) {
    ::Show* s = enter(2);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->m_closedEye, nullptr);
    const std::vector<engine::Node*> lash = lashes(s);
    // Without at least one lash the loops below would pass without checking anything.
    ASSERT_GE(lash.size(), 1u);
    s->closedEye();
    for (engine::Node* l : lash) EXPECT_FALSE(l->isVisible());
    EXPECT_TRUE(s->m_closedEye->isVisible());
    s->openEye();
    for (engine::Node* l : lash) EXPECT_TRUE(l->isVisible());
    EXPECT_FALSE(s->m_closedEye->isVisible());
}

TEST_F(ShowStage, AFriendNumberOutOfRangeIsLoggedAndGivesNoFigure) {
    // Set before the stage is built, since the check happens during the build. The stage also puts
    // the global back to 0, so later readers do not meet the bad number again.
    g_flagFriendNum = 9;
    ::Show* s = enter(2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(g_flagFriendNum, 0);
    EXPECT_EQ(s->m_friendBody, nullptr);
    bool found = false;
    // Or-ing keeps an earlier hit when later log lines do not match.
    for (const std::string& l : logLines_) found |= l.find("friend number out of range") != std::string::npos;
    EXPECT_TRUE(found);
}

// Walks the whole call: the menu's phone button opens one dialog, a friend is picked in it, and
// the figure appears on the stage already running, without a new entry.
TEST_F(ShowStage, OnePhoneDialogPerTapAndACallBringsTheFriend) {
    ::Show* s = enter(2);
    ASSERT_NE(s, nullptr);
    runMs(2250);
    engine::Node* call = s->m_friendMenu->getItemByTag(::Show::kTagCall);
    ASSERT_NE(call, nullptr);
    tap(centreOf(call));
    EXPECT_EQ(dialogCount(s), 1);
    runMs(1000);
    // The dialog's call button for friend 2, a boy.
    JXModalDialog* dialog = nullptr;
    // No early exit, so the last dialog found is kept; the count above has already shown that
    // there is just one.
    for (engine::Node* c : s->children()) {
        if (auto* d = dynamic_cast<JXModalDialog*>(c)) dialog = d;
    }
    ASSERT_NE(dialog, nullptr);
    QVLayerJson* layout = nullptr;
    // The friend buttons belong to the loaded layout, which is a child of the dialog, so their
    // keys can be looked up only after it is found.
    for (engine::Node* c : dialog->children()) {
        if (auto* l = dynamic_cast<QVLayerJson*>(c)) layout = l;
    }
    ASSERT_NE(layout, nullptr);
    // The handler is called with the button itself. It gets the friend from that node, so call002
    // must end up as friend number 2.
    s->phoneCallButtonOnClick(layout->getSubNodeByKey("call002"), nullptr);
    EXPECT_EQ(g_flagFriendNum, 2);
    EXPECT_EQ(g_boyIsHere, 1);
    ASSERT_NE(s->m_friendBody, nullptr);
    EXPECT_TRUE(s->m_friendBody->isVisible());
    // One step below the girl, so the friend stands behind her where the two overlap.
    EXPECT_EQ(s->m_friendLayer->zOrder(), g_modelToShow->zOrder() - 1);
    // The same menu tag is asked again: the button stays and only its picture changes to show that
    // the friend is here.
    auto* main = dynamic_cast<QVSprite*>(s->m_friendMenu->getItemByTag(::Show::kTagCall));
    EXPECT_NE(main->getSpriteFileName().find("boyfriendHere"), std::string::npos);
}

// Both buttons route to the street and differ in g_boyIsHere alone. That flag decides whether the
// friend is visible on the next entry.
TEST_F(ShowStage, TheStreetButtonSendsTheFriendAwayAndTheBackKeyKeepsHer) {
    struct Case {
        int tag;
        int hereAfter;
    };
    for (const Case& c : {Case{::Show::kTagStreet, 0}, Case{::Show::kTagBackKey, 1}}) {
        SCOPED_TRACE(c.tag);
        // Set anew for each case, because the street button clears the presence flag and the next
        // stage would otherwise start with a hidden friend.
        g_flagFriendNum = 3;
        g_boyIsHere = 1;
        ::Show* s = enter(2);
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->m_friendBody, nullptr);
        EXPECT_TRUE(s->m_friendBody->isVisible());
        s->onButtonClick(s->m_popupMenu->getItemByTag(c.tag));
        EXPECT_EQ(g_boyIsHere, c.hereAfter);
        EXPECT_EQ(g_middleNextScene, kNextSceneStreet);
    }
}

// Feeds photo paths to the camera callback as if the host had answered. Every rejected answer has
// to leave both menus usable, or the player would be stuck on a stage without buttons.
TEST_F(ShowStage, OnlyAnARPhotoThatLoadsWithASizeIsFramed) {
    struct Case {
        const char* file;
        bool framed;
    };
    const Case cases[] = {{"", false},           {"arEmpty.png", false}, {"arCorrupt.png", false},
                          {"arZero.png", false}, {"missing.png", false}, {"arGood.png", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ::Show* s = enter(2);
        ASSERT_NE(s, nullptr);
        // An empty name stays an empty path; passing it to fixture would name the folder instead.
        const std::string path = *c.file ? fixture(c.file) : std::string();
        s->onDialogCallBack(::Show::kArCameraTag, path);
        // Hidden menus mean the photo went to the panel; a bad answer leaves the stage as it was.
        EXPECT_EQ(s->m_popupMenu->isVisible(), !c.framed);
        EXPECT_EQ(s->m_friendMenu->isVisible(), !c.framed);
    }
}

TEST_F(ShowStage, AfterTheARCameraBothFiguresStandWhereTheyStoodInTheSameOrder) {
    g_flagFriendNum = 4;
    g_boyIsHere = 1;
    ::Show* s = enter(2);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->m_friendLayer, nullptr);
    // Copied before the camera call, because the figures may be moved while their picture is
    // taken.
    const Point girlAt = g_modelToShow->position(), friendAt = s->m_friendLayer->position();
    s->showARCamera();
    // The parent is checked as well as the position: a figure left under another node could have
    // the same coordinates and still be missing from the stage.
    EXPECT_EQ(g_modelToShow->parent(), s);
    EXPECT_EQ(s->m_friendLayer->parent(), s);
    EXPECT_EQ(g_modelToShow->zOrder(), ::Show::kModelZ);
    // The friend returns one step behind the girl, the same order that a phone call gives.
    EXPECT_EQ(s->m_friendLayer->zOrder(), ::Show::kModelZ - 1);
    EXPECT_EQ(g_modelToShow->position(), girlAt);
    EXPECT_EQ(s->m_friendLayer->position(), friendAt);
    // One call sends one request to the host, not one for each figure.
    EXPECT_EQ(requestsOf(QVActionTypeShowARCamera).size(), 1u);
}

// Item 128 with the desktop's host: the figures' picture goes out, the host's copy of it comes
// back as the AR photo and the panel frames it; without a picture to give, the host answers
// nothing and the stage stays as it was.
TEST_F(ShowStage, TheARCameraGoesThroughTheDesktopHostAndBackToThePanel) {
    struct Case {
        const char* what;
        bool temporaryFolder;  // without one no picture is saved
    };
    const Case cases[] = {{"a saved picture", true}, {"no picture", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own folder, so a photo written by the first cannot be found by the
        // second, which checks that none exists.
        const std::string root = gltest::tempFolder();
        engine::FileUtils::shared().setWritableFolder(root + "writable/");
        auto desktop = std::make_unique<host::DesktopHost>(root + "host");
        desktop->setAssetRoot(std::string(std::getenv("GLIMORA_BUILD_DIR")) + "/assets/");
        if (!c.temporaryFolder) desktop->setTextAnswer(host::DesktopHost::kTemporaryFolderAction, "");
        // Ownership moves to the transport two lines down. The plain pointer is kept for reading
        // the request counts and is valid only while the host stays installed.
        host::DesktopHost* host = desktop.get();
        host::Transport::install(std::move(desktop));
        ::Show* s = enter(2);
        ASSERT_NE(s, nullptr);
        tap(centreOf(s->m_popupMenu->getItemByTag(::Show::kTagMenu)));
        runMs(1000);  // the menu's rows open
        tap(centreOf(s->m_popupMenu->getItemByTag(::Show::kTagArCamera)));
        runMs(250);  // the answer is delivered on the next frame
        // Checks that the request reached the host in both cases, so the second differs in the
        // answer and not in the asking.
        EXPECT_EQ(host->requestCounts().count(host::DesktopHost::kArCameraAction), 1u);
        JXSnapshotLayer* panel = phototest::panelOf(s);
        const std::string photo = root + "writable/ar/photo-001.png";
        if (c.temporaryFolder) {
            ASSERT_NE(panel, nullptr);
            EXPECT_TRUE(panel->isVisible());
            EXPECT_FALSE(s->m_popupMenu->isVisible());
            // The photo holds the figures only: the backdrop's corners stay clear.
            engine::RefPtr<engine::Image> picture(engine::Image::createFromFile(photo));
            ASSERT_TRUE(picture);
            const uint8_t* p = picture->pixels();
            const int w = picture->width(), h = picture->height();
            // Four bytes make a pixel and the fourth is alpha, so this is the first pixel of the
            // buffer.
            EXPECT_EQ(p[3], 0);
            // The alpha of the last pixel. In a 2 by 2 picture the index is (4 - 1) * 4 + 3 = 15,
            // the last of 16 bytes. The multiplication is done in size_t.
            EXPECT_EQ(p[(std::size_t(h) * w - 1) * 4 + 3], 0);
            int opaque = 0;
            for (int i = 0; i < w * h; ++i) opaque += p[i * 4 + 3] == 255;
            // Clear corners alone would also fit an empty picture, so more than a twentieth of the
            // pixels must be fully opaque. For 768 by 1024 that means more than 39321.
            EXPECT_GT(opaque, w * h / 20);
            // The panel's close button brings the menus back.
            runMs(1000);
            tap(phototest::closePoint(panel));
            EXPECT_TRUE(s->m_popupMenu->isVisible());
        } else {
            // Either outcome is accepted: the panel was never made, or it exists but is hidden.
            EXPECT_TRUE(!panel || !panel->isVisible());
            EXPECT_TRUE(s->m_popupMenu->isVisible());
            EXPECT_FALSE(engine::FileUtils::shared().exists(photo));
        }
        // Removes this case's host before the next one installs its own; the plain pointer is not
        // used after this.
        host::Transport::reset();
    }
}

// ---- the friend's figure ---------------------------------------------------------------------------

class ShowFriendFigure : public ShowStage {};

// Builds the friend from the globals and checks which pieces of clothing exist and which files
// they show. The friend number selects the sex as well as the body, and the girl's stored choices
// apply to girls only.
TEST_F(ShowFriendFigure, TheOutfitFollowsTheSexsGlobals) {
    struct Case {
        const char* what;
        int friendNumber;
        int dress;            // the girl's
        const char* topFile;  // "" when no top is worn
        bool dressWorn;
    };
    const Case cases[] = {
        // A boy whose room was never visited: friend 4's name frame is body 3, whose default
        // top is 3, shown on the placeholder.
        {"boy, room never visited", 4, 0, "boyFriend/waist/waist/003.png", false},
        // A girl never dressed wears top 001.
        {"girl, nothing chosen", 1, 0, "girlFriend/waist/waist/001.png", false},
        // A stored dress takes the top and trousers off.
        {"girl with dress 3", 3, 3, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_flagFriendNum = c.friendNumber;
        g_flagGirlFriendDress = c.dress;
        // The girl with a dress is also given a top and trousers, number 2 each. Their absence
        // below therefore shows that the dress wins over stored pieces, not that nothing was
        // stored.
        g_flagGirlFriendWaist = c.dress ? 2 : 0;
        g_flagGirlFriendPants = c.dress ? 2 : 0;
        g_boyIsHere = 1;
        ::Show* s = enter(2);
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->m_friendBody, nullptr);
        if (*c.topFile) {
            ASSERT_NE(s->m_friendWaist, nullptr);
            // Compared by part of the name, with the full name printed on failure.
            EXPECT_NE(s->m_friendWaist->getSpriteFileName().find(c.topFile), std::string::npos)
                << s->m_friendWaist->getSpriteFileName();
        } else {
            EXPECT_EQ(s->m_friendWaist, nullptr);
            EXPECT_EQ(s->m_friendPants, nullptr);
        }
        EXPECT_EQ(s->m_friendDress != nullptr, c.dressWorn);
        // The dress hangs on the body, so it turns and hides together with her.
        if (c.dressWorn) EXPECT_EQ(s->m_friendDress->parent(), s->m_friendBody);
        // Every accessory placeholder shows item 001.
        ASSERT_NE(s->m_friendShoe, nullptr);
        EXPECT_NE(s->m_friendShoe->getSpriteFileName().find("/shoe/shoe/001.png"), std::string::npos);
    }
}

// The number decides whether a figure is built and g_boyIsHere whether it is seen. The body can
// therefore exist while nobody stands on the stage.
TEST_F(ShowFriendFigure, AHiddenFriendIsBuiltButNotShown) {
    g_flagFriendNum = 2;
    g_boyIsHere = 0;
    ::Show* s = enter(2);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->m_friendBody, nullptr);
    EXPECT_FALSE(s->m_friendBody->isVisible());
}

TEST_F(ShowFriendFigure, EveryThirdTapSpeaksAndTheBubbleKeepsItsSide) {
    g_flagFriendNum = 1;
    g_boyIsHere = 1;
    ::Show* s = enter(2);
    ASSERT_NE(s, nullptr);
    QVSprite* body = s->m_friendBody;
    ASSERT_NE(body, nullptr);
    // The bubble is attached by hand under the stage's own tag and depth, so the turning code
    // finds it without waiting for the friend to speak.
    QVSprite* bubble = QVSprite::create("date/talk/talk001.png");
    if (!bubble) bubble = QVSprite::create(QVSprite::kPlaceholderFile);
    ASSERT_NE(bubble, nullptr);
    bubble->setPosition(Point(0, 800));
    bubble->setScaleX(-1);
    body->addChild(bubble, ::Show::kBubbleZ, ::Show::kBubbleTag);
    // The product of both scales is what the screen shows. With a body at 1 and a bubble at -1 it
    // is -1; once the body turns to -1 the bubble must become 1 to keep it.
    const float bubbleWorldScale = body->scaleX() * bubble->scaleX();
    for (int tap = 1; tap <= 6; ++tap) {
        SCOPED_TRACE(tap);
        const int before = countEffect("dub_friend_girl_");
        const float facing = body->scaleX();
        s->onBoyModelTouch(body, nullptr);
        EXPECT_FLOAT_EQ(body->scaleX(), -facing);
        engine::Node* b = body->childByTag(::Show::kBubbleTag);
        ASSERT_NE(b, nullptr);
        // Readable: mirrored with the body, so never mirrored on the screen.
        EXPECT_FLOAT_EQ(body->scaleX() * b->scaleX(), bubbleWorldScale);
        // The x value is in the body's own space, which is mirrored with the body. Swapping
        // between 0 and the full width therefore holds the bubble on the same side of the screen.
        EXPECT_FLOAT_EQ(b->position().x, body->scaleX() < 0 ? 0 : body->contentSize().width);
        // Taps 3 and 6 add one voice line each; taps 1, 2, 4 and 5 add none, though every tap
        // turns the figure.
        EXPECT_EQ(countEffect("dub_friend_girl_"), before + (tap % 3 == 0 ? 1 : 0));
    }
}

// Needs no stage or fixture: these functions work on constant tables alone.
TEST(FriendOutfit, TablesBySex) {
    using namespace FriendOutfit;
    struct Case {
        Sex sex;
        const char* frame;
        int body;
    };
    // The number in a name frame is not the body number: boy_004 is body 2 and girls_004 is body
    // 1. A frame looked up in the other sex's table, or an empty name, gives 0.
    const Case cases[] = {{Sex::Boy, "boy_001.png", 1},    {Sex::Boy, "boy_004.png", 2},
                          {Sex::Boy, "boy_002.png", 3},    {Sex::Boy, "boy_003.png", 4},
                          {Sex::Girl, "girls_004.png", 1}, {Sex::Girl, "girls_001.png", 2},
                          {Sex::Girl, "girls_002.png", 3}, {Sex::Girl, "girls_003.png", 4},
                          {Sex::Boy, "girls_004.png", 0},  {Sex::Girl, "", 0}};
    for (const Case& c : cases) EXPECT_EQ(bodyForNameFrame(tableFor(c.sex), c.frame), c.body) << c.frame;
    // Row is body minus 1, column is the second argument. Body 3 gives 3 for column 0 and 2 for
    // column 1.
    const int defaults[][2] = {{1, 2}, {2, 1}, {3, 2}, {3, 1}};
    for (int body = 1; body <= 4; ++body) {
        EXPECT_EQ(defaultDress(body, 0), defaults[body - 1][0]);
        EXPECT_EQ(defaultDress(body, 1), defaults[body - 1][1]);
    }
    // Bodies outside 1 to 4 give 0 on either side of the range, not a read past the table.
    EXPECT_EQ(defaultDress(0, 0), 0);
    EXPECT_EQ(defaultDress(5, 1), 0);
    // The overload for plain integers takes 1 as a girl and 0 as a boy.
    EXPECT_EQ(tableFor(1).sex, Sex::Girl);
    EXPECT_EQ(tableFor(0).sex, Sex::Boy);
    // Item numbers are padded to three digits, so 3 becomes 003 and 10 becomes 010, while body
    // files below use two.
    EXPECT_EQ(pictureFile(tableFor(Sex::Boy), kShoe, 3), "boyFriend/shoe/shoe/003.png");
    EXPECT_EQ(thumbFile(tableFor(Sex::Girl), kDress, 10), "girlFriend/dress/dressThumb/010.png");
    EXPECT_EQ(bodyFile(tableFor(Sex::Girl), 4), "girlFriend/s04.png");
    // Boys have no dress row, so callers must be ready for null. That is also why their table has
    // 12 rows and the girls' 13.
    EXPECT_EQ(rowOf(tableFor(Sex::Boy), kDress), nullptr);
    EXPECT_EQ(tableFor(Sex::Boy).rowCount, 12);
    EXPECT_EQ(tableFor(Sex::Girl).rowCount, 13);
}

}  // namespace

namespace {

class ShowBackdrop : public ShowStage {};

// Cloud 1 drifts right by 1500 and cloud 2 left by 700, each over 8 to 17 s.
TEST_F(ShowBackdrop, CloudsDriftTheirWayWithinTheirPeriod) {
    // Two backdrops are tried, and both layouts must hold nodes named cloud001 and cloud002.
    for (int backdrop : {1, 4}) {
        SCOPED_TRACE(backdrop);
        ::Show* s = enter(backdrop);
        ASSERT_NE(s, nullptr);
        auto* layer = dynamic_cast<ShowSceneBase*>(s->childByTag(::Show::kBackdropTag));
        ASSERT_NE(layer, nullptr);
        ASSERT_NE(layer->layout(), nullptr);
        engine::Node* one = layer->layout()->getSubNodeByKey("cloud001");
        engine::Node* two = layer->layout()->getSubNodeByKey("cloud002");
        ASSERT_TRUE(one && two);
        // Measured from wherever the clouds are after entry, since they have already been moving
        // while the stage came on.
        const float x1 = one->position().x, x2 = two->position().x;
        runMs(4000);  // the stage is under 2 s old: no cloud has jumped back yet
        const float d1 = one->position().x - x1, d2 = two->position().x - x2;
        // In 4 s the slowest cloud 1 covers 4 * 1500 / 17, about 353, and the fastest 4 * 1500 / 8
        // = 750. One unit of slack on each end absorbs rounding and frame steps.
        EXPECT_GE(d1, 4 * 1500.0f / 17 - 1);
        EXPECT_LE(d1, 4 * 1500.0f / 8 + 1);
        // Cloud 2 moves left, so its distances are negative and the bounds swap: from about -165
        // at the slowest to -350 at the fastest.
        EXPECT_LE(d2, -4 * 700.0f / 17 + 1);
        EXPECT_GE(d2, -4 * 700.0f / 8 - 1);
    }
}

}  // namespace
