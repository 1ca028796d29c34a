/*
 * Builds the four stage backdrops and starts their ambient motion. Each init loads a layout
 * centred in the window, hooks up the nodes found by key and adds the layout to the scene;
 * drifting clouds start after that. If the layout cannot be read, m_layout stays null, the later
 * steps do nothing and init still returns true, so the stage gets an empty backdrop. Texture
 * clean-up and the intro sound wait until the transition has finished.
 */
#include "game/street/ShowScene.h"

#include "framework/content/QVLayerJson.h"
#include "framework/core/QVBase.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "game/shell/GameApp.h"
#include "platform/engine/actions/actions.h"
#include "platform/engine/director/director.h"
#include "platform/engine/resources/texture_cache.h"

namespace {

constexpr float kCloudDrift[2] = {1500, -700};
constexpr float kCloudBaseSeconds = 8;

struct Pair {
    const char* first;
    const char* second;
};
constexpr Pair kPairs[] = {{"ball_001", "ball_002"}, {"floor_001", "floor_002"},
                           {"lamp_001", "lamp_002"}, {"lamp001_001", "lamp001_002"},
                           {"light001", "light002"}, {"star", "wall"}};

engine::Action* forever(engine::IntervalAction* first, engine::IntervalAction* second) {
    return engine::RepeatForever::create(engine::Sequence::create(first, second));
}

}  // namespace

// ---- shared ---------------------------------------------------------------------------------------

QVLayerJson* ShowSceneBase::loadLayout() {
    m_layout = QVLayerJson::create(m_layoutFile);
    if (!m_layout) {
        QV_LOG("initJson", m_layoutFile);
        return nullptr;
    }
    m_layout->setAnchorPoint(engine::Point(0.5f, 0.5f));
    // Without this the layer would ignore its anchor, and its lower left corner instead of its
    // middle would sit at the window centre.
    m_layout->setAnchorHonoured(true);
    m_layout->setScale(TO_SCALE_WIDTH);
    const engine::Size& win = engine::Director::shared().winSize();
    m_layout->setPosition(engine::Point(win.width / 2, win.height / 2));
    return m_layout;
}

// Comes last in initJson, after handlers and actions are attached to the layout's nodes.
void ShowSceneBase::addLayout() {
    if (m_layout) addChild(m_layout);
}

void ShowSceneBase::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    if (m_purgeOnEntry) {
        QV_LOG("onEnterTransitionDidFinish", "removeUnusedTextures...");
        engine::TextureCache::shared().removeUnused();
    }
    QVUtils::playEffect(m_introKey);
}

void ShowSceneBase::runCloud(engine::Node* cloud, int n) {
    // The cloud's key may be absent from the layout, and n indexes kCloudDrift, so both are
    // checked before use.
    if (!cloud || (n != 1 && n != 2)) return;
    const engine::Point start = cloud->position();
    if (auto* base = dynamic_cast<QVBase*>(cloud)) base->setSavedPosition(start);
    // Seeded from the wall clock, as the clouds always were: two built in one second match.
    QVUtils::randomize();
    // One drift takes 8 to 17 s. A cloud 1 starting at x 100 glides to 1600, Place puts it back at
    // 100 in one step, and the next round uses the same time.
    const float seconds = float(QVUtils::randomInt(10)) + kCloudBaseSeconds;
    const engine::Point end(start.x + kCloudDrift[n - 1], start.y);
    cloud->runAction(forever(engine::MoveTo::create(seconds, end), engine::Place::create(start)));
}

// ---- 1: the school street ---------------------------------------------------------------------------

bool ShowScene001::init() {
    if (!engine::Layer::init()) return false;
    initJson();
    initCloud();
    return true;
}

void ShowScene001::initJson() {
    if (!loadLayout()) return;
    // The check stamps the shared click throttle, so the stage's voice tap waits 3 s too.
    if (QVUtils::canClick(kTreeClickMs)) {
        // The throttle is asked once, while building. If it refuses, the tree stays without this
        // handler for as long as the scene lives.
        if (engine::Node* tree = m_layout->getSubNodeByKey("tree")) {
            if (auto* base = dynamic_cast<QVBase*>(tree)) base->setOnClick(this, &ShowScene001::skeletonTree);
        }
    }
    addLayout();
}

void ShowScene001::initCloud() {
    if (!m_layout) return;
    cloudRunAni(m_layout->getSubNodeByKey("cloud001"), 1);
    cloudRunAni(m_layout->getSubNodeByKey("cloud002"), 2);
}

void ShowScene001::cloudRunAni(engine::Node* cloud, int n) {
    runCloud(cloud, n);
}

void ShowScene001::skeletonTree(engine::Node*, engine::Touch*) {}

// ---- 2: the dining hall --------------------------------------------------------------------------------

bool ShowScene002::init() {
    if (!engine::Layer::init()) return false;
    initJson();
    return true;
}

void ShowScene002::initJson() {
    if (loadLayout()) addLayout();
}

// ---- 3: the dance hall ------------------------------------------------------------------------------------

bool ShowScene003::init() {
    if (!engine::Layer::init()) return false;
    initJson();
    return true;
}

void ShowScene003::initJson() {
    if (!loadLayout()) return;
    for (const Pair& pair : kPairs) {
        twoSpriteInturnVisible(m_layout->getSubNodeByKey(pair.first), m_layout->getSubNodeByKey(pair.second));
    }
    if (engine::Node* sound = m_layout->getSubNodeByKey("sound"))
        sound->setAnchorPoint(engine::Point(0.5f, 0.5f));
    if (engine::Node* balloon = m_layout->getSubNodeByKey("balloon001")) {
        // The rest position is read once, so the bob does not wander. From y 100 the first move
        // rises to 105; after that each round falls 10 points in 2 s and climbs 10 in 1 s.
        const engine::Point at = balloon->position();
        balloon->runAction(forever(engine::MoveTo::create(1, engine::Point(at.x, at.y + 5)),
                                   engine::MoveTo::create(2, engine::Point(at.x, at.y - 5))));
    }
    if (engine::Node* balloon = m_layout->getSubNodeByKey("balloon002")) {
        const float r = balloon->rotation();
        balloon->runAction(forever(engine::RotateTo::create(1, r + 3), engine::RotateTo::create(1, r)));
    }
    if (engine::Node* flower = m_layout->getSubNodeByKey("flower")) {
        // Only x comes from the layout; the flower is drawn to height 350 during the first move.
        // From x 300 it first covers 200 points to 100, afterwards 400 points between 100 and 500,
        // at 5 s a leg.
        const float x = flower->position().x;
        flower->runAction(forever(engine::MoveTo::create(5, engine::Point(x - 200, 350)),
                                  engine::MoveTo::create(5, engine::Point(x + 200, 350))));
    }
    addLayout();
}

void ShowScene003::twoSpriteInturnVisible(engine::Node* a, engine::Node* b) {
    // Each wait lies inside the repeated sequence, so it returns every round. With waitA 2 and
    // waitB 1, a repeats after 2.6 s and b after 2 s, so the two drift out of step; equal waits
    // still differ by 0.4 s a round.
    const float waitA = float(QVUtils::randomInt(3));
    const float waitB = float(QVUtils::randomInt(3));
    if (a) {
        a->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::Delay::create(waitA), engine::FadeIn::create(0.3f), engine::FadeOut::create(0.3f))));
    }
    if (b) {
        b->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::Delay::create(waitB), engine::FadeIn::create(0.5f), engine::FadeOut::create(0.5f))));
    }
}

// ---- 4: the football ground
// ----------------------------------------------------------------------------------

bool ShowScene004::init() {
    if (!engine::Layer::init()) return false;
    initJson();
    initCloud();
    return true;
}

void ShowScene004::initJson() {
    if (loadLayout()) addLayout();
}

void ShowScene004::initCloud() {
    if (!m_layout) return;
    cloudRunAni(m_layout->getSubNodeByKey("cloud001"), 1);
    cloudRunAni(m_layout->getSubNodeByKey("cloud002"), 2);
}

void ShowScene004::cloudRunAni(engine::Node* cloud, int n) {
    runCloud(cloud, n);
}
