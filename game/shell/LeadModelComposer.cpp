// The lead-model composer: the girl as the salon left her, as one sprite. The body picture gets
// the five painted make-up layers and every garment as children, each placed where the dress-up
// model layout puts its template picture, so the figure scales and moves as one node.
#include <algorithm>
#include <string>

#include "framework/content/QVLayerJson.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "game/shell/PBase.h"
#include "game/shell/SceneState.h"
#include "platform/engine/base/array.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/gl/texture.h"
#include "platform/engine/nodes/render_texture.h"
#include "platform/engine/nodes/sprite.h"
#include "platform/engine/resources/image.h"
#include "platform/engine/resources/texture_cache.h"

namespace {

// The order is that of g_makeUpArray: entry i names the template picture whose z-order painted
// layer i takes, so the two must be reordered together.
constexpr const char* kMakeUpLayerNames[] = {"shadow", "lip", "blusher", "lash", "liner"};
constexpr int kMakeUpLayerCount = 5;
// In the body picture's own coordinates, since the layers become its children. All the layers
// share this one point.
const engine::Point kFaceLayerPosition(150, 785.5f);
constexpr float kMaskScale = 0.19f;

// The dress-up template of the composition under way: loaded once for all its builders. A
// builder called on its own loads one for itself.
QVLayerJson* s_dressTemplate = nullptr;

// Returns a counted reference so that the layout, and the pictures looked up in it, outlive the
// caller's reads. s_dressTemplate itself owns nothing; addDressUpToLeadModel holds the layout it
// points to.
engine::RefPtr<QVLayerJson> dressTemplate() {
    if (s_dressTemplate) return engine::RefPtr<QVLayerJson>(s_dressTemplate);
    QVLayerJson* layout = QVLayerJson::create(PBase::kDressUpTemplate);
    if (!layout) QV_LOG("PBase::dressTemplate", PBase::kDressUpTemplate);
    return engine::RefPtr<QVLayerJson>(layout);
}

// What a builder does with the template picture beyond position and z-order.
enum Take : unsigned {
    kScaleBefore = 1,    // the template's x and y scale, before placing
    kScaleAfter = 2,     // the same, after placing
    kRotationAfter = 4,  // the template's rotation, after placing
    // Sets PBase::kFaceScale on both axes in place of the template's scale. It is applied last, so
    // it wins over the two scale bits above.
    kFaceScaleAfter = 8,
    kSmooth = 16,  // anti-aliased filtering
};

// One garment of item `number` from `folder` at the template picture `name`. Null when the
// template has no such picture.
QVSprite* addItem(QVSprite* body, const std::string& folder, int number, const char* name, unsigned take) {
    // The picture below is a plain pointer into this layout, so the reference has to stay in scope
    // until the z-order is read at the end.
    engine::RefPtr<QVLayerJson> layout = dressTemplate();
    engine::Node* picture = layout ? layout->getSubNodeByKey(name) : nullptr;
    if (!body || !picture) return nullptr;
    QVSprite* item = QVSprite::create(QVUtils::createFileName(folder, number, 3, ".png"));
    if (!item) return nullptr;
    if (take & kScaleBefore) item->setScale(picture->scaleX(), picture->scaleY());
    // The new body stands in for the template's "model" picture: a point in that picture's space
    // is used unchanged as a point in the body's space.
    item->setPosition(PBase::convertDressToModel(picture));
    if (take & kScaleAfter) item->setScale(picture->scaleX(), picture->scaleY());
    if (take & kRotationAfter) item->setRotation(picture->rotation());
    if (take & kFaceScaleAfter) item->setScale(PBase::kFaceScale);
    // The filter belongs to the texture and not to the sprite, so any other sprite drawing from
    // the same texture gets it too.
    if ((take & kSmooth) && item->texture()) item->texture()->setLinearFilter(true);
    // The template's z-order decides which garment covers which. The order in which the builders
    // run matters only between pictures of equal z-order.
    body->addChild(item, picture->zOrder());
    return item;
}

// A picture of the face that is one file, not numbered.
QVSprite* addFacePicture(QVSprite* body, const std::string& file, const char* name, bool scaleAfterPlacing) {
    // Unlike addItem, this takes a complete file name and always uses the face scale and smooth
    // filtering. The flag only chooses whether the scale is set before or after placing.
    engine::RefPtr<QVLayerJson> layout = dressTemplate();
    engine::Node* picture = layout ? layout->getSubNodeByKey(name) : nullptr;
    if (!body || !picture) return nullptr;
    QVSprite* item = QVSprite::create(file);
    if (!item) return nullptr;
    if (!scaleAfterPlacing) item->setScale(PBase::kFaceScale);
    item->setPosition(PBase::convertDressToModel(picture));
    if (scaleAfterPlacing) item->setScale(PBase::kFaceScale);
    if (item->texture()) item->texture()->setLinearFilter(true);
    body->addChild(item, picture->zOrder());
    return item;
}

void addIfChosen(QVSprite* body, int number, const char* folder, const char* name, unsigned take = 0) {
    // Numbers start at 1, so 0 or less means nothing of this kind is worn and no picture is added.
    if (number >= 1) addItem(body, folder, number, name, take);
}

QVSprite* bareBody() {
    return QVSprite::create(QVUtils::createFileName("dressUp/model/", g_flagModel, 3, ".png"));
}

}  // namespace

QVSprite* PBase::getLeadModelMakeupAndDressup() {
    QVSprite* body = bareBody();
    if (!body) return nullptr;
    addMakeUpToLeadModel(body);
    addDressUpToLeadModel(body);
    return body;
}

void PBase::addMakeUpToLeadModel(QVSprite* body) {
    if (!body) return;
    int zOrders[kMakeUpLayerCount] = {};
    // Only the z-orders are copied out, so the layout is not needed past this block. If it does
    // not load, the painted layers are still added, all at z-order 0.
    if (QVLayerJson* layout = QVLayerJson::create(kMakeUpTemplate)) {
        for (int i = 0; i < kMakeUpLayerCount; ++i) {
            if (engine::Node* picture = layout->getSubNodeByKey(kMakeUpLayerNames[i]))
                zOrders[i] = picture->zOrder();
        }
    } else {
        QV_LOG("PBase::addMakeUpToLeadModel", kMakeUpTemplate);
    }
    if (!g_makeUpArray) return;
    engine::TextureCache& cache = engine::TextureCache::shared();
    // Bounded by both sides so that zOrders[i] stays in range: an array of 3 gives 3 layers, an
    // array of 7 gives 5.
    const int layers = int(std::min<std::size_t>(g_makeUpArray->count(), kMakeUpLayerCount));
    for (int i = 0; i < layers; ++i) {
        auto* render = g_makeUpArray->atAs<engine::RenderTexture>(std::size_t(i));
        engine::Image* image = render ? render->newImage(true) : nullptr;
        if (!image) continue;
        const std::string key = kMakeUpTextureKey + std::to_string(i);
        // The keys repeat in every composition: layer 2 always uses kMakeUpTextureKey followed by
        // "2". The entry left by an earlier figure is dropped so that the new paint, not the old,
        // is found under it.
        cache.removeTextureForKey(key);
        engine::Texture* texture = cache.addImage(image, key);
        if (!texture) continue;
        texture->setLinearFilter(true);
        engine::Sprite* layer = engine::Sprite::createWithTexture(texture);
        if (!layer) continue;
        // Colours read back from a render target already carry their alpha. Multiplying by it a
        // second time would darken the soft edges of the paint.
        layer->setBlendFunc(engine::BlendFunc{1, 0x0303});  // premultiplied: ONE, ONE_MINUS_SRC_ALPHA
        layer->setScale(kFaceScale);
        layer->setPosition(kFaceLayerPosition);
        // The tag follows the layer's index, not the number of layers added: if layer 1 has no
        // image, layer 2 still gets kMakeUpLayerTag + 2.
        body->addChild(layer, zOrders[i], kMakeUpLayerTag + i);
    }
}

void PBase::addDressUpToLeadModel(QVSprite* body) {
    if (!body) return;
    engine::RefPtr<QVLayerJson> layout(QVLayerJson::create(kDressUpTemplate));
    if (!layout) {
        QV_LOG("PBase::addDressUpToLeadModel", kDressUpTemplate);
        return;
    }
    // From here to the reset below, each addItem and addFacePicture call shares this one layout
    // instead of parsing the file again. A return added in between would have to clear the pointer
    // too.
    s_dressTemplate = layout.get();
    createDressOrWaistWithLeadModel(body);
    createHairAndEyeWithLeadModel(body);
    createCoatWithLeadModel(body);
    createEarringWithLeadModel(body);
    createNecklaceWithLeadModel(body);
    createTiaraWithLeadModel(body);
    createShoeWithLeadModel(body);
    createBraceletWithLeadModel(body);
    createStockingsWithLeadModel(body);
    createPropWithLeadModel(body);
    createBagWithLeadModel(body);
    createSunglassesWithLeadModel(body);
    // The local reference drops the layout on return. A pointer left set would dangle for the next
    // builder called on its own.
    s_dressTemplate = nullptr;
}

void PBase::createDressOrWaistWithLeadModel(QVSprite* body) {
    // The default type is written back to the global, so later readers see the same choice. The
    // default garment numbers picked below stay local, and their flags remain 0.
    if (g_flagDressType == 0) g_flagDressType = defaultDressType();
    const int girl = g_flagModel;
    // Type 2 is a one-piece dress; any other type is a top with trousers. The second argument of
    // getDefaultDressWithStreet follows the part: 0 for the top, 1 for the trousers, 2 for the
    // dress.
    if (g_flagDressType == 2) {
        const int dress = g_flagDress != 0 ? g_flagDress : getDefaultDressWithStreet(girl, 2);
        addItem(body, "dressUp/dress/dress/", dress, "dress", 0);
        return;
    }
    // Top and trousers fall back separately: with g_flagWaist at 4 and g_flagPants at 0 she wears
    // top 4 and the girl's default trousers.
    const int top = g_flagWaist != 0 ? g_flagWaist : getDefaultDressWithStreet(girl, 0);
    const int trousers = g_flagPants != 0 ? g_flagPants : getDefaultDressWithStreet(girl, 1);
    addItem(body, "dressUp/waist/waist/", top, "waist", 0);
    addItem(body, "dressUp/pants/pants/", trousers, "pants", 0);
}

void PBase::createHairAndEyeWithLeadModel(QVSprite* body) {
    // Hair defaults to the number of the girl herself: girl 2 gets hair 2. This and the default
    // eye below are stored back in their globals.
    if (g_flagHair == 0) g_flagHair = g_flagModel;
    addItem(body, "dressUp/hair/hairLeft/", g_flagHair, "hair", kScaleBefore | kRotationAfter);
    if (g_flagEye == 0) g_flagEye = getDefaultEye(g_flagModel);
    addItem(body, "makeUp/eye/eye/", g_flagEye, "eye", kFaceScaleAfter | kSmooth);
    // The lid and the base are drawn per girl and share this numbered ending; the white and the
    // default lashes are one file for every girl.
    const std::string model = QVUtils::createFileName("", g_flagModel, 3, ".png");
    addFacePicture(body, "makeUp/model/eyeLid" + model, "eyeLid", true);
    addFacePicture(body, "makeUp/model/eyeBase" + model, "eyeBase", false);
    addFacePicture(body, "makeUp/model/eyeWhite.png", "eyeWhite", false);
    if (QVSprite* lashes = addFacePicture(body, "makeUp/model/lashDefault.png", "lashDefault", false)) {
        // The tag lets the default lashes be found again among the body's children.
        lashes->setTag(kLashTag);
    }
}

void PBase::createCoatWithLeadModel(QVSprite* body) {
    addIfChosen(body, g_flagCoat, "dressUp/coat/coat/", "coat");
}

void PBase::createEarringWithLeadModel(QVSprite* body) {
    addIfChosen(body, g_flagEarring, "makeUp/earring/earring/", "earring", kScaleBefore | kSmooth);
}

void PBase::createNecklaceWithLeadModel(QVSprite* body) {
    addIfChosen(body, g_flagNecklace, "makeUp/necklace/necklace/", "necklace",
                kScaleBefore | kRotationAfter | kSmooth);
}

void PBase::createTiaraWithLeadModel(QVSprite* body) {
    addIfChosen(body, g_flagTiara, "makeUp/tiara/tiara/", "tiara", kScaleBefore);
}

void PBase::createShoeWithLeadModel(QVSprite* body) {
    // The number goes through getDefaultShoe first, so it is the result, not the flag, that has to
    // be at least 1 for shoes to appear. The result is not stored here.
    addIfChosen(body, getDefaultShoe(g_flagShoe), "dressUp/shoe/shoe/", "shoe");
}

void PBase::createBraceletWithLeadModel(QVSprite* body) {
    addIfChosen(body, g_flagBracelet, "dressUp/bracelet/bracelet/", "bracelet");
}

void PBase::createStockingsWithLeadModel(QVSprite* body) {
    addIfChosen(body, g_flagStockings, "dressUp/stockings/stockings/", "stockings");
}

void PBase::createPropWithLeadModel(QVSprite* body) {
    addIfChosen(body, g_flagProp, "dressUp/prop/prop/", "prop");
}

void PBase::createBagWithLeadModel(QVSprite* body) {
    addIfChosen(body, g_flagBag, "dressUp/bag/bag/", "bag");
}

void PBase::createSunglassesWithLeadModel(QVSprite* body) {
    addIfChosen(body, g_flagSunglasses, "dressUp/sunglasses/sunglasses/", "sunglasses", kScaleAfter);
}

// addDressUpToLeadModel does not call this builder, nor the tippet and mask builders below. Called
// on its own with an item chosen, it has addItem load a template for that one picture.
void PBase::createGloveWithLeadModel(QVSprite* body) {
    addIfChosen(body, g_flagGlove, "dressUp/glove/glove/", "glove");
}

void PBase::createTippetWithLeadModel(QVSprite* body) {
    addIfChosen(body, g_flagTippet, "dressUp/tippet/tippet/", "tippet");
}

// The mask takes only position and z-order from the template. Its fixed scale is set once addItem
// has returned a sprite, and is skipped when no mask is chosen or its picture is not made.
void PBase::createMaskWithLeadModel(QVSprite* body) {
    if (QVSprite* mask =
            g_flagMask >= 1 ? addItem(body, "makeUp/mask/mask/", g_flagMask, "mask", 0) : nullptr)
        mask->setScale(kMaskScale);
}

// Goes by way of world space, because the garment and the body picture may have different parents.
// With no scaling or rotation, a garment at world (400, 600) and a model picture whose origin is
// at (250, 100) give (150, 500). A null picture gives a default point.
engine::Point PBase::convertDressToModel(engine::Node* templatePicture) {
    if (!templatePicture) return engine::Point();
    engine::Node* parent = templatePicture->parent();
    const engine::Point world =
        parent ? parent->convertToWorldSpace(templatePicture->position()) : templatePicture->position();
    // The layout the picture belongs to, and its body picture.
    engine::Node* root = templatePicture;
    while (root->parent() && !dynamic_cast<QVLayerJson*>(root)) root = root->parent();
    // The walk up can also end at a topmost node that is no layout, hence the second cast. Without
    // a layout, or without a "model" picture in it, the world position is returned unconverted.
    auto* layout = dynamic_cast<QVLayerJson*>(root);
    engine::Node* model = layout ? layout->getSubNodeByKey("model") : nullptr;
    return model ? model->convertToNodeSpace(world) : world;
}

QVSprite* PBase::getBoyFriendDressup() {
    QVSprite* body = bareBody();
    addDressUpToBoyFriendModel(body);
    return body;
}

QVSprite* PBase::getGirlFriendDressup() {
    QVSprite* body = bareBody();
    addDressUpToGirlFriendModel(body);
    return body;
}

void PBase::addDressUpToBoyFriendModel(QVSprite*) {}

void PBase::addDressUpToGirlFriendModel(QVSprite*) {}
