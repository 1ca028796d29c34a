// The called friend's figure on the show stage, composed over FriendOutfit from the friend
// globals; a tapped figure turns and, every third tap, says a line.
#include "framework/content/QVLayerJson.h"
#include "framework/core/QVLayer.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "game/shell/GameApp.h"
#include "game/shell/SceneState.h"
#include "game/street/FriendOutfit.h"
#include "game/street/Show.h"
#include "game/street/Street.h"
#include "platform/engine/director/director.h"

// Taps since the last spoken line, 0 to 2 between taps. buildFriend does not reset it, so two taps
// on one figure and one on the next make the third.
int friendClickTimes = 0;

namespace {

using FriendOutfit::Category;

constexpr int kVoicesPerFriend = 4;
constexpr float kBubbleY = 800;
constexpr int kGirlPropOnHand = 4;

// Garments are looked up through the friend number, while buildFriend chooses the layout by its
// argument. g_flagFriendNum must therefore already name a friend of the sex being built, or
// pictures and layout come from different tables.
const FriendOutfit::Table& currentTable() {
    return FriendOutfit::tableFor(g_flagFriendNum);
}

bool isGirl() {
    return FriendOutfit::sexOf(g_flagFriendNum) == FriendOutfit::Sex::Girl;
}

int orOne(int n) {
    return n != 0 ? n : 1;
}

}  // namespace

void Show::initBoyFriend() {
    buildFriend(false);
}

void Show::initGirlFriend() {
    buildFriend(true);
}

// Builds a new figure from the layout: the body moves to a layer of its own, then skin and
// garments are put on it. On a missing layout or body it returns before any member changes, so an
// earlier friend stays in place.
void Show::buildFriend(bool girl) {
    const engine::Size& win = engine::Director::shared().winSize();
    // The model already on show steps aside even if the friend's layout then fails to load. In a
    // 768 x 1024 window it lands at x 44 - 210 = -166 and y -53 - 50 = -103.
    if (g_modelToShow) {
        g_modelToShow->setPosition(engine::Point((win.width - 680) / 2 - 210, (win.height - 1130) / 2 - 50));
    }
    const FriendOutfit::Table& table =
        FriendOutfit::tableFor(girl ? FriendOutfit::Sex::Girl : FriendOutfit::Sex::Boy);
    QVLayerJson* layout = QVLayerJson::create(table.layout);
    if (!layout) {
        QV_LOG("initFriend", table.layout);
        return;
    }
    QVSprite* body = layout->getSubSpriteByKey("people");
    QVLayer* layer = body ? QVLayer::create() : nullptr;
    if (!layer) {
        QV_LOG("initFriend", "people");
        return;
    }
    // The layout is not added to the scene, so this reference keeps it alive for the placeholder
    // lookups in placeFriendGarment.
    layout->retain();
    if (m_friendLayout) m_friendLayout->release();
    m_friendLayout = layout;
    m_friendLayer = layer;
    m_friendBody = body;
    m_friendHair = layout->getSubSpriteByKey("hair");
    m_friendHand = girl ? layout->getSubSpriteByKey("hand") : nullptr;
    // These pointers still name pieces of the previous body. They must be cleared before dressing,
    // because the dress step removes whatever m_friendWaist and m_friendPants point at.
    m_friendWaist = m_friendPants = m_friendCoat = m_friendDress = m_friendTiara = nullptr;
    m_friendSunglasses = m_friendNecklace = m_friendEarring = m_friendBracelet = nullptr;
    m_friendStockings = m_friendShoe = m_friendBag = m_friendProp = nullptr;

    layer->setPosition(engine::Point((win.width - 680) / 2 - 260, (win.height - 1130) / 2));
    if (QVUtils::isIPhone5()) layer->setScale(0.95f);
    if (!girl) body->setScale(FriendOutfit::kBoyBodyScale);
    if (m_friendHand) m_friendHand->setVisible(true);

    // Holds the body while it has no parent; removal from the layout could otherwise drop its last
    // reference before the layer takes it.
    body->retain();
    body->removeFromParent(false);
    if (g_boyIsHere == 0) body->setVisible(false);
    body->touchPriority = kFriendPriority;
    body->clickAble = true;
    body->moveAble = true;
    // Mirrors the figure. It has to follow the boys' setScale above, which writes both axes and
    // would undo the flip.
    body->setScaleX(-body->scaleX());
    body->noClickMoveEffect();
    body->setAnchorPoint(engine::Point(0.5f, 0.5f));
    body->setPosition(engine::Point(win.width / 2 + 360, win.height / 2));
    body->setOnTouchAble(this, &Show::onBoyModelTouch);
    layer->addChild(body);
    body->release();

    createFriendSkin(FriendOutfit::resolveBody(table, Street::getBoyOrGirlFileName()));

    if (girl) {
        // Coat and dress keep their 0, which means none; orOne would force both on. Top and
        // trousers go first because a chosen dress then takes them off again: with dress 2 the
        // figure ends with empty waist and pants slots.
        createFriendWaist(orOne(g_flagGirlFriendWaist));
        createFriendPants(orOne(g_flagGirlFriendPants));
        createFriendCoat(g_flagGirlFriendCoat);
        createFriendDress(g_flagGirlFriendDress);
        createFriendTiara(orOne(g_flagGirlFriendTiara));
        createFriendSunglasses(orOne(g_flagGirlFriendSunglasses));
        createFriendNecklace(orOne(g_flagGirlFriendNecklace));
        createFriendEarring(orOne(g_flagGirlFriendEarring));
        createFriendBracelet(orOne(g_flagGirlFriendBracelet));
        createFriendStockings(orOne(g_flagGirlFriendStockings));
        createFriendShoe(orOne(g_flagGirlFriendShoe));
        createFriendBag(orOne(g_flagGirlFriendBag));
        createFriendProp(orOne(g_flagGirlFriendProp));
    } else {
        // Raw numbers here: 0 gives a boy the default top and trousers, no coat, and picture 1 of
        // each accessory.
        createFriendWaist(g_flagFriendWaist);
        createFriendPants(g_flagFriendPants);
        createFriendCoat(g_flagFriendCoat);
        createFriendTiara(g_flagFriendTiara);
        createFriendSunglasses(g_flagFriendSunglasses);
        createFriendNecklace(g_flagFriendNecklace);
        createFriendEarring(g_flagFriendEarring);
        createFriendBracelet(g_flagFriendBracelet);
        createFriendStockings(g_flagFriendStockings);
        createFriendShoe(g_flagFriendShoe);
        createFriendBag(g_flagFriendBag);
        createFriendProp(g_flagFriendProp);
    }

    // One step below the model in the same parent, so the friend is drawn behind it. Without such
    // a parent the stage takes the layer.
    if (g_modelToShow && g_modelToShow->parent()) {
        g_modelToShow->parent()->addChild(layer, g_modelToShow->zOrder() - 1);
    } else {
        addChild(layer, kModelZ - 1);
    }
}

void Show::createFriendSkin(int body) {
    FriendOutfit::loadBody(currentTable(), body, m_friendBody, m_friendHair, m_friendHand);
}

int Show::getFriendDefaultDressInt(int body, int kind) {
    return FriendOutfit::defaultDress(body, kind);
}

int Show::getFriendModelInt() {
    return g_flagFriendSkin != 0 ? g_flagFriendSkin : FriendOutfit::kDefaultBody;
}

// Dresses one category in one of two ways: the layout's placeholder itself takes a picture, or it
// is hidden and a new sprite stands in its place. Slot and return value then name the same sprite;
// a null return leaves the slot as it was.
QVSprite* Show::placeFriendGarment(const char* key, int n, QVSprite** slot) {
    // The key is the category's word; look the category up by it.
    Category category = FriendOutfit::kCategoryCount;
    for (int c = 0; c < FriendOutfit::kCategoryCount; ++c) {
        if (std::string(FriendOutfit::wordOf(Category(c))) == key) category = Category(c);
    }
    QVSprite* placeholder = m_friendLayout ? m_friendLayout->getSubSpriteByKey(key) : nullptr;
    if (!placeholder || !m_friendBody || category == FriendOutfit::kCategoryCount) return nullptr;
    const FriendOutfit::Table& table = currentTable();
    const bool topOrTrousers = category == FriendOutfit::kWaist || category == FriendOutfit::kPants;
    const bool accessory =
        !topOrTrousers && category != FriendOutfit::kCoat && category != FriendOutfit::kDress;

    if (topOrTrousers && n < 1) {
        const int kind = category == FriendOutfit::kWaist ? 0 : 1;
        placeholder->loadSpriteTexture(
            FriendOutfit::pictureFile(table, category, getFriendDefaultDressInt(getFriendModelInt(), kind)),
            false);
        *slot = placeholder;
        return placeholder;
    }
    if (accessory) {
        placeholder->loadSpriteTexture(FriendOutfit::pictureFile(table, category, 1), false);
        // Earrings differ for negative numbers: -1 passes on, hides the placeholder and returns
        // null below, so no earrings show. A tiara with -1 stops here and shows picture 1.
        const bool nothingMore = category == FriendOutfit::kEarring ? n == 0 : n < 1;
        if (nothingMore) {
            *slot = placeholder;
            return placeholder;
        }
    }
    placeholder->setVisible(false);
    if (n < 1) return nullptr;  // coat and dress: none chosen
    // A dress replaces top and trousers. The slots are cleared with the removal so that they do
    // not point at sprites that may be freed.
    if (category == FriendOutfit::kDress) {
        if (m_friendWaist) m_friendWaist->removeFromParent(true);
        if (m_friendPants) m_friendPants->removeFromParent(true);
        m_friendWaist = m_friendPants = nullptr;
    }
    int z = placeholder->zOrder();
    // Prop 4 of a girl is raised above her hand, while other props keep the placeholder's depth. A
    // hand at z 5 gives the prop z 6.
    if (category == FriendOutfit::kProp && n == kGirlPropOnHand && isGirl() && m_friendHand) {
        z = m_friendHand->zOrder() + 1;
    }
    QVSprite* garment = FriendOutfit::place(table, category, n, m_friendBody, placeholder, z);
    if (!garment) return nullptr;
    // These two override what place set: a necklace takes the placeholder's scale, stockings its
    // exact position.
    if (category == FriendOutfit::kNecklace) {
        garment->setScaleX(placeholder->scaleX());
        garment->setScaleY(placeholder->scaleY());
    } else if (category == FriendOutfit::kStockings) {
        placeholder->saveCurrentPosition();
        garment->setPosition(placeholder->getSavedPosition());
    }
    *slot = garment;
    return garment;
}

// The wrappers below tie a category word to its slot. The word has to match both
// FriendOutfit::wordOf and the layout's key, or nothing is placed.
void Show::createFriendWaist(int n) {
    placeFriendGarment("waist", n, &m_friendWaist);
}
void Show::createFriendPants(int n) {
    placeFriendGarment("pants", n, &m_friendPants);
}
void Show::createFriendCoat(int n) {
    placeFriendGarment("coat", n, &m_friendCoat);
}
void Show::createFriendDress(int n) {
    placeFriendGarment("dress", n, &m_friendDress);
}
void Show::createFriendTiara(int n) {
    placeFriendGarment("tiara", n, &m_friendTiara);
}
void Show::createFriendSunglasses(int n) {
    placeFriendGarment("sunglasses", n, &m_friendSunglasses);
}
void Show::createFriendNecklace(int n) {
    placeFriendGarment("necklace", n, &m_friendNecklace);
}
void Show::createFriendEarring(int n) {
    placeFriendGarment("earring", n, &m_friendEarring);
}
void Show::createFriendBracelet(int n) {
    placeFriendGarment("bracelet", n, &m_friendBracelet);
}
void Show::createFriendStockings(int n) {
    placeFriendGarment("stockings", n, &m_friendStockings);
}
void Show::createFriendShoe(int n) {
    placeFriendGarment("shoe", n, &m_friendShoe);
}
void Show::createFriendBag(int n) {
    placeFriendGarment("bag", n, &m_friendBag);
}
void Show::createFriendProp(int n) {
    placeFriendGarment("prop", n, &m_friendProp);
}

void Show::onBoyModelTouch(engine::Node* node, engine::Touch*) {
    if (!node) return;
    // The bubble is a child, so the flip mirrors it too, and negating its own scale cancels that.
    // When the node goes from x scale -1 to 1, the bubble moves from local x 0 to the full width,
    // the same right-hand side on screen.
    if (engine::Node* bubble = node->childByTag(kBubbleTag)) {
        // The friend turns; the bubble keeps its side of the screen and stays readable.
        bubble->retain();
        bubble->removeFromParent(false);
        node->setScaleX(-node->scaleX());
        bubble->setPosition(engine::Point(node->scaleX() < 0 ? 0 : node->contentSize().width, kBubbleY));
        bubble->setScaleX(-bubble->scaleX());
        node->addChild(bubble, kBubbleZ, kBubbleTag);
        bubble->release();
    } else {
        node->setScaleX(-node->scaleX());
    }
    // Taps 1 and 2 only turn the figure. The third resets the count and silences running sounds so
    // that the line is not mixed with them.
    if (++friendClickTimes >= 3) {
        friendClickTimes = 0;
        QVUtils::stopAllEffect();
        playFriendMusic(0);
    }
}

void Show::playFriendMusic(float) {
    if (g_flagFriendNum == 0) return;
    const char* prefix = isGirl() ? "dub_friend_girl_" : "dub_friend_boy_";
    QVUtils::playEffect(QVUtils::stringAddInt(prefix, QVUtils::randomInt(kVoicesPerFriend) + 1, 2));
}

void Show::onBoyFriendButtonClick(engine::Node* button) {
    if (!m_boyButtonHere) {
        m_boyButtonHere = true;
        g_boyIsHere = 1;
        if (g_flagFriendSkin == 0) g_flagFriendSkin = FriendOutfit::kDefaultBody;
        createDeafultFriendModel(button, g_flagFriendSkin, true);
    } else {
        m_boyButtonHere = false;
        QVUtils::playEffect("button");
        g_boyIsHere = 0;
        createDeafultFriendModel(button, g_flagFriendSkin, false);
    }
}

// The button picture changes even when no figure was built. Body 3 reads boyFriend/s03.png and
// boyFriend/h3.png; hiding returns before textures are reloaded.
void Show::createDeafultFriendModel(engine::Node* button, int body, bool here) {
    if (auto* picture = dynamic_cast<QVSprite*>(button)) {
        picture->loadSpriteTexture(here ? "button/boyfriendHere.png" : "button/boyfriendMiss.png", false);
    }
    if (!m_friendBody) return;
    m_friendBody->setVisible(here);
    if (!here) return;
    m_friendBody->loadSpriteTexture("boyFriend/s0" + std::to_string(body) + ".png", false);
    if (m_friendHair) {
        m_friendHair->loadSpriteTexture("boyFriend/h" + std::to_string(body) + ".png", false);
        // The new body picture may have another size, so the hair is centred again after the load.
        const engine::Size size = m_friendBody->contentSize();
        m_friendHair->setPosition(engine::Point(size.width / 2, size.height / 2));
    }
}
