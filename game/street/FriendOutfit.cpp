/*
 * Dresses the friend figures from two tables, one for each sex, which tie a garment category to a
 * picture folder and to the global that keeps the number worn, 0 standing for none. The free
 * functions take a table and build file names, pick the body and hang garment sprites on it.
 * RoomFigure adds a memory of which sprite is on in each category. Its attach must come first;
 * after that wear is the way in, storing the number and then working through takeOff and put.
 */
#include "game/street/FriendOutfit.h"

#include "framework/content/QVLayerJson.h"
#include "framework/core/QVSprite.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "game/shell/SceneState.h"

namespace FriendOutfit {
namespace {

// Indexed by the Category value, so the order must follow the enum. Each word is both a folder
// name in the picture paths and the key of the placeholder in the figure's layout.
constexpr const char* kWords[kCategoryCount] = {
    "waist",   "pants",    "coat",      "dress", "tiara", "sunglasses", "necklace",
    "earring", "bracelet", "stockings", "shoe",  "bag",   "prop",
};

// There is no dress row, so rowOf gives null for it and wear ignores a dress on the boy. Rows are
// found by category and not by position.
const CategoryRow kBoyRows[] = {
    {kWaist, 11, 160, &g_flagFriendWaist},
    {kPants, 10, 130, &g_flagFriendPants},
    {kCoat, 6, 130, &g_flagFriendCoat},
    {kTiara, 10, 120, &g_flagFriendTiara},
    {kSunglasses, 9, 120, &g_flagFriendSunglasses},
    {kNecklace, 5, 130, &g_flagFriendNecklace},
    {kEarring, 5, 100, &g_flagFriendEarring},
    {kBracelet, 6, 110, &g_flagFriendBracelet},
    {kStockings, 5, 130, &g_flagFriendStockings},
    {kShoe, 8, 120, &g_flagFriendShoe},
    {kBag, 9, 120, &g_flagFriendBag},
    {kProp, 6, 130, &g_flagFriendProp},
};

const CategoryRow kGirlRows[] = {
    {kWaist, 10, 130, &g_flagGirlFriendWaist},      {kPants, 10, 130, &g_flagGirlFriendPants},
    {kDress, 10, 130, &g_flagGirlFriendDress},      {kCoat, 6, 110, &g_flagGirlFriendCoat},
    {kTiara, 9, 120, &g_flagGirlFriendTiara},       {kSunglasses, 9, 100, &g_flagGirlFriendSunglasses},
    {kNecklace, 9, 100, &g_flagGirlFriendNecklace}, {kEarring, 9, 100, &g_flagGirlFriendEarring},
    {kBracelet, 9, 130, &g_flagGirlFriendBracelet}, {kStockings, 5, 140, &g_flagGirlFriendStockings},
    {kShoe, 8, 130, &g_flagGirlFriendShoe},         {kBag, 9, 120, &g_flagGirlFriendBag},
    {kProp, 6, 120, &g_flagGirlFriendProp},
};

const Table kBoy = {Sex::Boy,
                    "boyFriend/",
                    "Json/boyFriend.json",
                    kBoyRows,
                    int(sizeof(kBoyRows) / sizeof(kBoyRows[0])),
                    &g_flagFriendSkin,
                    {{"boy_001.png", 1}, {"boy_004.png", 2}, {"boy_002.png", 3}, {"boy_003.png", 4}}};

// The number in a name picture is not the body number: "girls_004.png" belongs to body 1 and
// "girls_001.png" to body 2.
const Table kGirl = {
    Sex::Girl,
    "girlFriend/",
    "Json/girlFriend.json",
    kGirlRows,
    int(sizeof(kGirlRows) / sizeof(kGirlRows[0])),
    &g_flagGirlFriendSkin,
    {{"girls_004.png", 1}, {"girls_001.png", 2}, {"girls_002.png", 3}, {"girls_003.png", 4}}};

struct DefaultDress {
    int top, trousers;
};
constexpr DefaultDress kDefaults[kBodyCount] = {{1, 2}, {2, 1}, {3, 2}, {3, 1}};

bool validBody(int body) {
    return body >= 1 && body <= kBodyCount;
}

}  // namespace

Sex sexOf(int friendNumber) {
    // Odd numbers are girls. The test is against 0 and not 1 because in C++ -3 % 2 is -1.
    return friendNumber % 2 != 0 ? Sex::Girl : Sex::Boy;
}

const Table& tableFor(Sex sex) {
    return sex == Sex::Girl ? kGirl : kBoy;
}

const CategoryRow* rowOf(const Table& table, Category category) {
    for (int i = 0; i < table.rowCount; ++i) {
        if (table.rows[i].category == category) return &table.rows[i];
    }
    // Null means this sex has no such category; callers check it before they touch the global.
    return nullptr;
}

const char* wordOf(Category category) {
    // An empty word and not null, since callers build a std::string from it.
    return category >= 0 && category < kCategoryCount ? kWords[category] : "";
}

std::string pictureFile(const Table& table, Category category, int n) {
    const std::string word = wordOf(category);
    // Coat 3 of the boy becomes "boyFriend/coat/coat/003.png"; its thumbnail is in "coatThumb"
    // beside it.
    return QVUtils::stringAddInt(table.folder + word + "/" + word + "/", n, 3) + ".png";
}

std::string thumbFile(const Table& table, Category category, int n) {
    const std::string word = wordOf(category);
    return QVUtils::stringAddInt(table.folder + word + "/" + word + "Thumb/", n, 3) + ".png";
}

std::string bodyFile(const Table& table, int body) {
    if (!validBody(body)) return std::string();
    return QVUtils::stringAddInt(std::string(table.folder) + "s", body, 2) + ".png";
}

std::string hairFile(int body) {
    if (!validBody(body)) return std::string();
    // Hair numbers are not padded ("h2.png"), while body and hand numbers are ("s02.png",
    // "hand_002.png").
    return "girlFriend/h" + std::to_string(body) + ".png";
}

std::string handFile(int body) {
    if (!validBody(body)) return std::string();
    return QVUtils::stringAddInt("girlFriend/hand_", body, 3) + ".png";
}

int bodyForNameFrame(const Table& table, const std::string& nameFrame) {
    for (const NameBody& name : table.names) {
        if (nameFrame == name.nameFrame) return name.body;
    }
    return 0;
}

int resolveBody(const Table& table, const std::string& nameFrame) {
    // A known name overwrites the stored body; an unknown one leaves it alone. The fallback
    // kDefaultBody is returned without being stored, so the global stays 0.
    if (const int body = bodyForNameFrame(table, nameFrame)) *table.skinGlobal = body;
    return *table.skinGlobal != 0 ? *table.skinGlobal : kDefaultBody;
}

int defaultDress(int body, int kind) {
    if (!validBody(body)) return 0;
    // Bodies count from 1 and the array from 0: body 3 uses the third pair, top 3 and trousers 2.
    if (kind == 0) return kDefaults[body - 1].top;
    if (kind == 1) return kDefaults[body - 1].trousers;
    return 0;
}

void loadBody(const Table& table, int body, QVSprite* bodySprite, QVSprite* hair, QVSprite* hand) {
    // Checked first because the file functions return an empty name for such a body.
    if (!validBody(body)) return;
    if (bodySprite) bodySprite->loadSpriteTexture(bodyFile(table, body), false);
    if (table.sex != Sex::Girl) return;
    if (hair) hair->loadSpriteTexture(hairFile(body), false);
    if (hand) hand->loadSpriteTexture(handFile(body), false);
}

QVSprite* place(const Table& table, Category category, int n, QVSprite* body, QVSprite* placeholder, int z) {
    if (!body || !placeholder) return nullptr;
    const std::string file = pictureFile(table, category, n);
    QVSprite* garment = QVSprite::create(file);
    if (!garment) {
        QV_LOG("FriendOutfit::place", file.c_str());
        return nullptr;
    }
    // Copied as it stands, so the placeholder's position has to be meant in the body's
    // coordinates, where the garment goes.
    garment->setPosition(placeholder->position());
    body->addChild(garment, z);
    return garment;
}

// ---- the dressing rooms ---------------------------------------------------------------------------

engine::Point roomOffset(const Table& table, Category category) {
    if (table.sex != Sex::Boy) return engine::Point(0, 0);
    switch (category) {
        case kWaist:
            return engine::Point(0.2f, 1.3f);
        case kPants:
            return engine::Point(0, -1.2f);
        case kCoat:
            return engine::Point(0, 2);
        case kStockings:
            return engine::Point(-0.5f, 0.8f);
        default:
            return engine::Point(0, 0);
    }
}

bool roomStoresWorn(const Table& table, Category category) {
    // For the girl the room records the top alone; her other garments are shown without store
    // writing their globals.
    return table.sex == Sex::Boy || category == kWaist;
}

void RoomFigure::attach(const Table& table, QVLayerJson* layout, QVSprite* body, QVSprite* hand) {
    // The address is kept, so the table must outlive the figure; those from tableFor are static.
    m_table = &table;
    m_layout = layout;
    m_body = body;
    m_hand = table.sex == Sex::Girl ? hand : nullptr;
    // Forgets the sprites without removing them from their old body, which still has them as
    // children.
    for (QVSprite*& sprite : m_worn) sprite = nullptr;
}

QVSprite* RoomFigure::worn(Category category) const {
    return category >= 0 && category < kCategoryCount ? m_worn[category] : nullptr;
}

QVSprite* RoomFigure::placeholder(Category category) const {
    return m_layout ? m_layout->getSubSpriteByKey(wordOf(category)) : nullptr;
}

void RoomFigure::takeOff(Category category) {
    if (category < 0 || category >= kCategoryCount || !m_worn[category]) return;
    m_worn[category]->removeFromParent(true);
    m_worn[category] = nullptr;
}

void RoomFigure::store(Category category, int n) {
    if (!m_table || !roomStoresWorn(*m_table, category)) return;
    if (const CategoryRow* row = rowOf(*m_table, category)) *row->global = n;
}

QVSprite* RoomFigure::put(Category category, int n) {
    QVSprite* mark = placeholder(category);
    if (!mark || !m_body || !m_table) {
        QV_LOG("RoomFigure::put", wordOf(category));
        return nullptr;
    }
    mark->setVisible(false);
    int z = mark->zOrder();
    // This one prop is drawn just above the girl's hand. For the boy m_hand is null, so the
    // placeholder's depth stands.
    if (category == kProp && n == kPropOnHand && m_hand) z = m_hand->zOrder() + 1;
    QVSprite* garment = place(*m_table, category, n, m_body, mark, z);
    if (!garment) return nullptr;
    if (category == kStockings) {
        mark->saveCurrentPosition();
        garment->setPosition(mark->getSavedPosition());
    }
    // Added after the position is final: a boy's top at (100, 200) ends at (100.2, 201.3).
    garment->setPosition(garment->position() + roomOffset(*m_table, category));
    if (category == kNecklace && m_table->sex == Sex::Boy) {
        garment->setScaleX(mark->scaleX());
        garment->setScaleY(mark->scaleY());
    }
    // Overwrites the pointer without removing an earlier sprite, so callers must takeOff first, or
    // the old garment would stay on the body out of reach.
    m_worn[category] = garment;
    return garment;
}

void RoomFigure::wear(Category category, int n) {
    if (!m_table || !rowOf(*m_table, category)) return;
    // Must come before the switch. Putting on a top without trousers calls wear(kPants), which
    // puts the top on again from its global; stored later, that would bring back the previous top.
    store(category, n);
    switch (category) {
        case kCoat:
            if (QVSprite* mark = placeholder(kCoat)) mark->setVisible(false);
            takeOff(kCoat);
            if (n >= 1) put(kCoat, n);
            return;
        case kDress:
            if (QVSprite* mark = placeholder(kDress)) mark->setVisible(false);
            // A number below 1 hides the placeholder and leaves the clothes as they are.
            if (n < 1) return;
            takeOff(kDress);
            // Top and trousers leave the figure but their globals are kept, which is how the next
            // two cases can bring them back.
            takeOff(kWaist);
            takeOff(kPants);
            put(kDress, n);
            return;
        case kWaist: {
            takeOff(kWaist);
            put(kWaist, n);
            if (m_worn[kDress]) {
                takeOff(kDress);
                if (const CategoryRow* dress = rowOf(*m_table, kDress)) *dress->global = 0;
            }
            if (!m_worn[kPants]) {
                const CategoryRow* pants = rowOf(*m_table, kPants);
                const int stored = pants ? *pants->global : 0;
                // With trousers 4 stored, taking a top after a dress brings back 4; with 0 stored
                // it gives pair 1. The nested call goes no deeper, as the trousers case does not
                // call wear.
                wear(kPants, stored != 0 ? stored : 1);
            }
            return;
        }
        case kPants: {
            const CategoryRow* top = rowOf(*m_table, kWaist);
            // After a dress this returns the stored top together with the trousers; with 0 stored
            // the figure gets no top here.
            if (top && *top->global != 0) {
                takeOff(kWaist);
                put(kWaist, *top->global);
            }
            takeOff(kPants);
            put(kPants, n);
            if (m_worn[kDress]) {
                takeOff(kDress);
                // Written directly and not through store, which would skip the girl's dress.
                if (const CategoryRow* dress = rowOf(*m_table, kDress)) *dress->global = 0;
            }
            return;
        }
        default:
            takeOff(category);
            put(category, n);
            return;
    }
}

}  // namespace FriendOutfit
