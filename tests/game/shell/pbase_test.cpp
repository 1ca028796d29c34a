// PBase's banner nudge: a node polls the host once a second and, once the banner is really on
// screen, moves 80 points down in 0.2 s and stops polling.
#include "framework/core/QVActionType.h"
#include "game/shell/PBase.h"
#include "game/shell/SceneState.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/nodes/scene.h"
#include "shell_fixture.h"

namespace {

class PBaseTest : public ShellTest {
  protected:
    std::size_t polls() const { return requestsOf(QVActionTypeIsAdsReallyVisible).size(); }
};

TEST_F(PBaseTest, NodeWaitsForTheBannerThenMovesDownOnceAndStopsPolling) {
    engine::RefPtr<engine::Scene> scene = PBase::scene();
    ASSERT_NE(scene.get(), nullptr);
    ASSERT_NE(dynamic_cast<PBase*>(scene->children()[0]), nullptr);
    engine::Node* button = engine::Node::create();
    button->setPosition(engine::Point(700, 200));
    scene->addChild(button);
    director().runWithScene(scene.get());
    host_->returnText(QVActionTypeIsAdsReallyVisible, "N");

    PBase::showAdsLayer(button);
    frame();
    EXPECT_EQ(polls(), 1u);
    runMs(2875);  // 3 s in all
    EXPECT_EQ(polls(), 3u) << "once a second";
    EXPECT_FLOAT_EQ(button->position().y, 200);

    host_->returnText(QVActionTypeIsAdsReallyVisible, "Y");
    runMs(1000);  // the next poll sees the banner
    ASSERT_EQ(polls(), 4u);
    runMs(250);  // 0.2 s of moving are over
    EXPECT_FLOAT_EQ(button->position().x, 700);
    EXPECT_FLOAT_EQ(button->position().y, 120);
    EXPECT_EQ(button->numberOfRunningActions(), 0u) << "the polling stopped too";
    runMs(3000);
    EXPECT_EQ(polls(), 4u);
    EXPECT_FLOAT_EQ(button->position().y, 120);
}

TEST_F(PBaseTest, MoveTakesAFifthOfASecond) {
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::Node* button = engine::Node::create();
    button->setPosition(engine::Point(0, 100));
    scene->addChild(button);
    director().runWithScene(scene.get());
    PBase::adsButtonMove(button);
    frame();  // the move starts
    EXPECT_FLOAT_EQ(button->position().y, 100);
    frame();  // 0.125 s of 0.2 s
    EXPECT_FLOAT_EQ(button->position().y, 50);
    frame();
    EXPECT_FLOAT_EQ(button->position().y, 20);
}

// The outfit a girl wears when nothing was chosen; girls off the table give back their number.
TEST(PBaseDefaults, GirlTable) {
    struct Case {
        int girl, type, top, trousers, dress, hair, eye;
    };
    const Case cases[] = {
        {1, 1, 3, 5, 1, 1, 1},  {2, 2, 1, 1, 3, 2, 3}, {3, 1, 1, 6, 1, 3, 2},        {4, 1, 5, 2, 1, 4, 6},
        {0, -3, 0, 0, 0, 0, 0}, {5, 2, 5, 5, 5, 5, 5}, {-2, -5, -2, -2, -2, -2, -2},
    };
    const int savedModel = g_flagModel;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.girl);
        g_flagModel = c.girl;
        EXPECT_EQ(PBase::getModelInt(), c.girl);
        EXPECT_EQ(PBase::defaultDressType(), c.type);
        EXPECT_EQ(PBase::getDefaultDressWithStreet(c.girl, 0), c.top);
        EXPECT_EQ(PBase::getDefaultDressWithStreet(c.girl, 1), c.trousers);
        EXPECT_EQ(PBase::getDefaultDressWithStreet(c.girl, 2), c.dress);
        EXPECT_EQ(PBase::getDefaultHair(c.girl), c.hair);
        EXPECT_EQ(PBase::getDefaultEye(c.girl), c.eye);
    }
    g_flagModel = savedModel;
}

TEST(PBaseDefaults, ShoeZeroShowsTheFirstShoeAndOthersStandAsTheyAre) {
    EXPECT_EQ(PBase::getDefaultShoe(0), 1);
    EXPECT_EQ(PBase::getDefaultShoe(7), 7);
    EXPECT_EQ(PBase::getDefaultShoe(-1), -1) << "a negative shoe shows none";
}

}  // namespace
