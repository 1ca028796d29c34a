// The title scene on the demo pack: the game is launched as a host does, the splash hands over,
// and the girls are tapped with real touches.
#include "game/shell/Welcome.h"

#include <cstdlib>
#include <set>

#include "framework/content/QVLayerJson.h"
#include "framework/core/QVActionType.h"
#include "framework/core/QVSprite.h"
#include "framework/core/qv_store_keys.h"
#include "game/shell/Progress.h"
#include "game/shell/SceneState.h"
#include "platform/engine/base/array.h"
#include "platform/engine/base/string_object.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/engine/nodes/particle_system.h"
#include "platform/engine/nodes/scene.h"
#include "shell_fixture.h"
#include "uikit/JXModalDialog.h"
#include "uikit/JXToolbar.h"

namespace {

using engine::Point;

// Girl n's tap point on the wide layout (768 × 1024 screen): her picture, below her name card.
Point girl(int n) {
    // The centres stand 180 apart, so girl 3 is at 114 + 2 × 180 = 474. Only 1 to 4 are valid, as
    // n - 1 indexes the array unchecked.
    const float centres[] = {114, 294, 474, 654};
    return Point(centres[n - 1], 260);
}
const Point kInfoButton(60, 40);
const Point kBeside(384, 950);  // on the layout, on no girl

class WelcomeTest : public ShellTest {
  protected:
    // A skip in the base SetUp returns only from that function, so it has to be asked about here
    // before going on. The built demo pack then replaces the temporary asset folder, which holds
    // nothing but a loading picture.
    void SetUp() override {
        ShellTest::SetUp();
        if (IsSkipped()) return;
        const char* build = std::getenv("GLIMORA_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        engine::FileUtils::shared().setAssetRoot(std::string(build) + "/assets/");
    }
    // Launched and past the splash: the title is on screen.
    Welcome* title(int width = 768, int height = 1024) {
        // The wait is 25 frames of 125 ms. The result is null when the running scene is empty or
        // its first child is something other than the title, so callers assert on it before use.
        host::rendererInit(width, height);
        runMs(3125);
        engine::Scene* scene = director().runningScene();
        if (!scene || scene->children().empty()) return nullptr;
        return dynamic_cast<Welcome*>(scene->children()[0]);
    }
    // Touch down and up land on the same point with no frame between them, so what a tap does at
    // once can be checked straight after it, and what needs time needs runMs.
    void tap(const Point& p) {
        engine::TouchDispatcher& d = director().touchDispatcher();
        d.beginTouch(0, p);
        d.endTouch(0, p);
    }
    // An empty prefix reaches the girl's picture itself; "name_" and "frameCard" reach the two
    // nodes that a preview shows.
    static engine::Node* key(Welcome* w, const std::string& prefix, int n) {
        return w->welcomeLayout->getSubNodeByKey(QVUtils::stringAddInt(prefix, n, 3));
    }
    // The voice lines played so far, by number.
    std::vector<int> voices() {
        // The effect log is filtered by file name, keeping the order of play. The rfind call with
        // position 0 matches only at the start of the name, and atoi stops at the first character
        // that is no digit, so "sound/dub_girl_a_3.mp3" would give 3.
        std::vector<int> out;
        for (const audio::Call& c : audioLog().callsOf(audio::Op::PlayEffect)) {
            const std::string prefix = "sound/dub_girl_a_";
            if (c.file.rfind(prefix, 0) == 0) out.push_back(std::atoi(c.file.c_str() + prefix.size()));
        }
        return out;
    }
    bool played(const std::string& file) {
        for (const audio::Call& c : audioLog().callsOf(audio::Op::PlayEffect)) {
            if (c.file == file) return true;
        }
        return false;
    }
};

TEST_F(WelcomeTest, SplashHandsOverToTheTitle) {
    Welcome* w = title();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->welcomeLayout, nullptr);
    EXPECT_FALSE(w->welcomeLayout->getSubNodeByKey("bg")->isVisible());
    for (int n = 1; n <= 4; ++n) {
        EXPECT_FALSE(key(w, "name_", n)->isVisible()) << n;
        EXPECT_FALSE(key(w, "frameCard", n)->isVisible()) << n;
    }
    EXPECT_EQ(w->previewGirl, 0);
    EXPECT_EQ(audioLog().musicFile(), "sound/bgMusicWelcome.mp3");
    EXPECT_EQ(requestsOf(QVActionTypeShowMoreGameButton).size(), 1u);
    EXPECT_TRUE(logged("QVUtils: onEnterTransitionDidFinish: removeUnusedTextures..."));
    ASSERT_NE(w->toolbar, nullptr);
    // The back item is in the toolbar but hidden here, while the info item is looked up by the
    // title's own tag.
    EXPECT_FALSE(w->toolbar->getItemByTag(kJXTagBackKeyItem)->isVisible());
    EXPECT_NE(w->toolbar->getItemByTag(Welcome::kInfoTag), nullptr);
    auto* music = dynamic_cast<QVSprite*>(w->toolbar->getItemByTag(kJXTagMusicSwitch));
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->getSpriteFileName(), "button/music_def_on.png");
    EXPECT_EQ(music->touchPriority, -128);
}

TEST_F(WelcomeTest, LayoutFollowsTheScreensShape) {
    struct Case {
        int width, height;
        const char* layout;
        float scale;
    };
    // Two sizes for each shape show that proportions decide and not resolution. For the tall
    // screens, 1024 × 720 / 1280 = 576, and 1080 by 1920 gives the same 576, hence one scale for
    // both.
    const Case cases[] = {
        {768, 1024, Welcome::kWideLayout, 1.0f},
        {1536, 2048, Welcome::kWideLayout, 1.0f},
        {720, 1280, Welcome::kNarrowLayout, 576.0f / 578},
        {1080, 1920, Welcome::kNarrowLayout, 576.0f / 578},
    };
    for (const Case& c : cases) {
        // The screen size is handed over at launch, so each size needs a launch of its own.
        freshProcess();
        Welcome* w = title(c.width, c.height);
        ASSERT_NE(w, nullptr) << c.width;
        EXPECT_EQ(w->welcomeLayout->getJsonFileName(), c.layout) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(w->welcomeLayout->scale(), c.scale) << c.width << "x" << c.height;
        EXPECT_EQ(w->welcomeLayout->anchorPoint(), Point(0.5f, 0));
        EXPECT_TRUE(w->welcomeLayout->isAnchorHonoured());
        // Half of 768 for all four sizes: the window's own coordinates don't grow with the
        // screen's pixels.
        EXPECT_FLOAT_EQ(w->welcomeLayout->position().x, 384);
    }
}

TEST_F(WelcomeTest, NarrowScreenGirlsArePreviewedAndChosenToo) {
    Welcome* w = title(720, 1280);
    ASSERT_NE(w, nullptr);
    // Girl 3's picture centre in the narrow layout, in the window.
    const Point third = w->welcomeLayout->convertToWorldSpace(key(w, "", 3)->position());
    // girl() is right for the wide layout only, so this point comes from the node's position,
    // carried through the layout's scale and place. The first tap previews, and the same point
    // taps again once the card is in.
    tap(third);
    EXPECT_EQ(w->previewGirl, 3);
    runMs(750);
    tap(third);
    EXPECT_EQ(g_flagModel, 3);
}

TEST_F(WelcomeTest, EachGirlIsPreviewedThenChosen) {
    for (int n = 1; n <= 4; ++n) {
        freshProcess();
        // This has to follow freshProcess, which resets the scene factories.
        Middle::setSceneFactory(kNextSceneStreet, nullptr);  // the router is what is checked here
        g_flagModel = 1;
        Welcome* w = title();
        ASSERT_NE(w, nullptr);
        tap(girl(n));
        EXPECT_EQ(w->previewGirl, n);
        EXPECT_EQ(g_flagModel, 1) << "a preview commits nothing";
        for (int i = 1; i <= 4; ++i) EXPECT_EQ(key(w, "name_", i)->isVisible(), i == n) << n << " " << i;
        // freshProcess also restarted the audio log, so the count is for this girl alone.
        ASSERT_EQ(voices().size(), 1u);
        EXPECT_GE(voices()[0], 1);
        EXPECT_LE(voices()[0], 4);
        ASSERT_NE(w->flowerParticle, nullptr);
        EXPECT_EQ(w->flowerParticle->position(), girl(n));

        runMs(750);  // the card's entrance
        EXPECT_TRUE(key(w, "frameCard", n)->isVisible());
        EXPECT_FLOAT_EQ(key(w, "frameCard", n)->scale(), 1.0f);
        // Leftovers from an earlier street visit are planted here, each different from what a
        // choice should leave, so the checks after the tap prove that choosing resets all three.
        g_streetSoundFlag = 2;
        g_flagEnterFromWelcome = 0;
        g_streetScrollPos = 300;
        tap(girl(n));
        EXPECT_EQ(g_flagModel, n);
        EXPECT_EQ(g_middleNextScene, kNextSceneStreet);
        EXPECT_EQ(g_streetSoundFlag, 0);
        EXPECT_EQ(g_flagEnterFromWelcome, 1);
        EXPECT_FLOAT_EQ(g_streetScrollPos, -1);
        // With the layout disabled, the girls stop taking taps while the fade runs.
        EXPECT_FALSE(w->welcomeLayout->isEnabled());
        EXPECT_EQ(requestsOf(QVActionTypeHideMoreGameButton).size(), 1u);
        runMs(750);  // the fade into the router
        ASSERT_NE(director().runningScene(), nullptr);
        EXPECT_NE(dynamic_cast<Middle*>(director().runningScene()->children()[0]), nullptr) << n;
    }
}

TEST_F(WelcomeTest, ChoiceNeedsTheCardOfTheSameGirl) {
    Welcome* w = title();
    ASSERT_NE(w, nullptr);
    // The second tap comes one frame of 125 ms later, too early to count as a choice, so the model
    // stays at its starting value of 1.
    tap(girl(2));
    runMs(125);
    tap(girl(2));  // within 0.2 s: her card is not in yet, and the layout waits out the entrance
    EXPECT_EQ(g_flagModel, 1);
    runMs(750);
    tap(girl(3));  // another girl: a new preview
    EXPECT_EQ(w->previewGirl, 3);
    // Moving to another girl hides the earlier card at once, without a frame in between. Girl 3
    // then needs her own wait before she can be chosen.
    EXPECT_FALSE(key(w, "frameCard", 2)->isVisible());
    EXPECT_EQ(g_flagModel, 1);
    runMs(750);
    tap(girl(3));
    EXPECT_EQ(g_flagModel, 3);
}

TEST_F(WelcomeTest, TapBesideEveryGirlDoesNothing) {
    Welcome* w = title();
    ASSERT_NE(w, nullptr);
    tap(kBeside);
    EXPECT_EQ(w->previewGirl, 0);
    EXPECT_TRUE(voices().empty());
    EXPECT_EQ(w->flowerParticle, nullptr);
    EXPECT_EQ(g_middleNextScene, kNextSceneStreet);
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(key(w, "frameCard", n)->isVisible());
}

TEST_F(WelcomeTest, TwoPreviewsInARowNeverSayTheSameLine) {
    Welcome* w = title();
    ASSERT_NE(w, nullptr);
    // The taps alternate between girls 1 and 2, so each one is a new preview. Two taps on the same
    // girl would choose her and leave the title. The 750 ms let the entrance end so that the
    // layout listens again.
    for (int i = 0; i < 40; ++i) {
        tap(girl(1 + i % 2));
        runMs(750);
    }
    std::vector<int> said = voices();
    ASSERT_EQ(said.size(), 40u);
    std::set<int> seen;
    for (size_t i = 0; i < said.size(); ++i) {
        EXPECT_GE(said[i], 1);
        EXPECT_LE(said[i], 4);
        if (i > 0) {
            EXPECT_NE(said[i], said[i - 1]) << i;
        }
        seen.insert(said[i]);
    }
    // Bouncing between two lines, 1, 2, 1, 2, would also pass the check on neighbours; asking for
    // a third rules that out.
    EXPECT_GE(seen.size(), 3u);
}

TEST_F(WelcomeTest, EntryClearsTheOutfitAndMakeUpButKeepsTheAccessoriesAndFriends) {
    int* cleared[] = {&g_flagWaist,      &g_flagPants,    &g_flagMike,  &g_flagGuitar,    &g_flagEarring,
                      &g_flagSunglasses, &g_flagNecklace, &g_flagTiara, &g_flagStockings, &g_flagBracelet,
                      &g_flagHair,       &g_flagEye,      &g_flagDress, &g_flagDressType, &g_flagCoat,
                      &g_flagProp,       &g_flagShoe,     &g_flagGlove, &g_flagHat,       &g_flagMuffler,
                      &g_flagCorses};
    int* kept[] = {&g_flagBag,  &g_flagTippet,    &g_flagMask,        &g_flagSparklers,
                   &g_flagWing, &g_flagFriendNum, &g_flagFriendWaist, &g_flagGirlFriendDress,
                   &g_boyIsHere};
    for (int* g : cleared) *g = 7;
    for (int* g : kept) *g = 5;
    g_flagModel = 3;
    // The launch is called directly here because title() would run straight through to the entry.
    // The array exists only after the launch and must be filled before the title clears it.
    host::rendererInit(768, 1024);
    ASSERT_NE(g_makeUpArray, nullptr);
    for (int i = 0; i < 5; ++i) g_makeUpArray->add(engine::String::create("layer"));
    runMs(3125);
    for (int* g : cleared) EXPECT_EQ(*g, 0);
    for (int* g : kept) EXPECT_EQ(*g, 5);
    // The model isn't in the kept list because it has a value of its own, 3, one of the four
    // girls.
    EXPECT_EQ(g_flagModel, 3);
    EXPECT_TRUE(g_makeUpArray->empty());
}

TEST_F(WelcomeTest, BackKeyAsksTheHostToQuit) {
    ASSERT_NE(title(), nullptr);
    host::backKey();
    std::vector<host::Request> quits = requestsOf(QVActionTypeQuit);
    ASSERT_EQ(quits.size(), 1u);
    EXPECT_EQ(quits[0].text, "");
    EXPECT_TRUE(played("sound/button.mp3"));
}

TEST_F(WelcomeTest, MusicSwitchOnTheTitleMutesAndShowsTheOffPicture) {
    Welcome* w = title();
    ASSERT_NE(w, nullptr);
    auto* music = dynamic_cast<QVSprite*>(w->toolbar->getItemByTag(kJXTagMusicSwitch));
    // Anchored at its right edge, 115 points in from the window's right.
    tap(Point(768 - 115 - 20, 35));
    EXPECT_TRUE(QVUtils::getIsBGMusicMute());
    EXPECT_TRUE(QVUtils::getIsEffectMute());
    // The fallback of -1 differs from both switch states, so a key that was never written can't
    // pass for a muted one.
    EXPECT_EQ(store_.persistedInt(kQVKeyIsBGMusicMute, -1), 1);
    EXPECT_EQ(music->getSpriteFileName(), "button/music_def_off.png");
}

TEST_F(WelcomeTest, InfoDialogOpensOnceAndItsButtonsReachTheHost) {
    Welcome* w = title();
    ASSERT_NE(w, nullptr);
    // The version is planted before the dialog is opened; it comes back at the end of the mail's
    // subject below.
    host_->returnText(QVActionTypeVersion, "2.1.0");
    tap(kInfoButton);
    ASSERT_NE(w->infoDialog, nullptr);
    // Closing sets the title's field to null, so the pointer is kept for the checks that follow.
    JXModalDialog* dialog = w->infoDialog;
    EXPECT_TRUE(dialog->isShowing());
    EXPECT_EQ(dialog->zOrder(), 3000);
    runMs(750);
    tap(kInfoButton);     // under the mask now
    w->showInfoDialog();  // and asking again does nothing
    EXPECT_EQ(w->infoDialog, dialog);
    tap(girl(1));  // the girls are behind the mask
    EXPECT_EQ(w->previewGirl, 0);

    // A node's position is given in its parent's space, so the parent does the conversion to the
    // window.
    auto buttonAt = [&](const char* name) {
        auto* layout = dynamic_cast<QVLayerJson*>(dialog->getContent());
        engine::Node* button = layout->getSubNodeByKey(name);
        return button->parent()->convertToWorldSpace(button->position());
    };
    struct Case {
        const char* button;
        int action;
        const char* text;  // null: not checked
    };
    const Case cases[] = {
        {"btnLikeUs", QVActionTypeOpenURL, nullptr},
        {"btnContactUs", QVActionTypeSendEMail,
         "feedback@glimora.example|Feedback about Glimora!(Android) V2.1.0"},
        {"btnRateForUs", QVActionTypePromptForRating, nullptr},
    };
    // Requests pile up in the recording host, but each button has a different action, so one entry
    // per action means one request per tap.
    for (const Case& c : cases) {
        tap(buttonAt(c.button));
        std::vector<host::Request> sent = requestsOf(c.action);
        ASSERT_EQ(sent.size(), 1u) << c.button;
        if (c.text) {
            EXPECT_EQ(sent[0].text, c.text);
        }
    }
    tap(buttonAt("btnClose"));
    // Closing has two stages: the field is cleared and the dialog stops showing at once, while the
    // node stays in the tree for its exit.
    EXPECT_EQ(w->infoDialog, nullptr);
    EXPECT_FALSE(dialog->isShowing());
    runMs(1000);  // removed 0.7 s after the close
    // Only the address is compared, as the node may be freed by now and must not be read.
    bool stillThere = false;
    for (engine::Node* child : w->children()) stillThere |= child == dialog;
    EXPECT_FALSE(stillThere);
    // Open again after closing.
    tap(kInfoButton);
    EXPECT_NE(w->infoDialog, nullptr);
}

TEST_F(WelcomeTest, ParentsButtonOpensTheParentsDialog) {
    ASSERT_NE(title(), nullptr);
    tap(Point(40, 990));
    EXPECT_EQ(requestsOf(QVActionTypeShowForParentDialog).size(), 1u);
}

}  // namespace

namespace {

TEST_F(WelcomeTest, FirstTitleSetsUpTheWardrobeLocksAndLaterOnesOnlyCalmTheFriends) {
    const std::string dress1 = Progress::itemLockKey("girlFriend/dress/dressThumb/", 1);
    const std::string coat3 = Progress::itemLockKey("boyFriend/coat/coatThumb/", 3);
    ASSERT_NE(title(), nullptr);
    // The fallbacks are the opposite of what is expected, false for the unlocked dress and true
    // for the locked coat, so a key missing from the store fails the check.
    EXPECT_TRUE(store_.persistedBool(dress1, false));
    EXPECT_FALSE(store_.persistedBool(coat3, true));
    EXPECT_EQ(store_.persistedInt("unlockInt", 0), 1);

    // Both values differ from what a first title writes. freshProcess keeps the store, so the next
    // title finds them: a coat that stays unlocked shows the locks aren't set up again, and a mood
    // going from 5 to 0 shows the friends are still calmed.
    Progress::setItemUnlocked(coat3, true);
    Progress::setFriendMood(2, 5);
    freshProcess();
    ASSERT_NE(title(), nullptr);
    EXPECT_TRUE(store_.persistedBool(coat3, false));
    EXPECT_EQ(store_.persistedInt("friendMood002", -1), 0);
}

}  // namespace
