// FriendOutfit: what a called friend wears, shared by the friends' dressing rooms and the show
// stage. There is one outfit per sex, not per friend: odd friends are girls, even friends boys,
// and each sex has its own folder, layout, categories (in the room's bar order), outfit globals,
// name-frame-to-body table and default top and trousers. Garments are placed as children of the
// body sprite, exactly on the layout's placeholder for their category. Depends on QVSprite,
// QVLayerJson, QVUtils and the scene state's friend globals.
#pragma once

#include <string>

#include "platform/engine/math/geometry.h"

class QVLayerJson;
class QVSprite;

namespace FriendOutfit {

enum class Sex { Boy, Girl };

// Every category either sex can wear; the key of its layout placeholder is its word.
enum Category : int {
    kWaist,  // the top
    kPants,  // the trousers
    kCoat,
    kDress,
    kTiara,
    kSunglasses,
    kNecklace,
    kEarring,
    kBracelet,
    kStockings,
    kShoe,
    kBag,
    kProp,
    kCategoryCount,
};

struct CategoryRow {
    Category category;
    int items;      // pictures 001 up to this
    int rowHeight;  // the room's thumbnail row, design points
    int* global;    // the outfit global of this sex
};

struct NameBody {
    const char* nameFrame;  // the friend's picture in the phone layout, without its folder
    int body;
};

struct Table {
    Sex sex;
    const char* folder;       // "boyFriend/" or "girlFriend/"
    const char* layout;       // the room's layout, which the stage also reads
    const CategoryRow* rows;  // in the room's bar order
    int rowCount;
    int* skinGlobal;
    NameBody names[4];
};

constexpr int kBodyCount = 4;
constexpr int kDefaultBody = 2;  // a stored body of 0
constexpr float kBoyBodyScale = 1.1f;

// Girls for odd numbers; boys for even ones and for 0.
Sex sexOf(int friendNumber);
const Table& tableFor(Sex sex);
inline const Table& tableFor(int friendNumber) {
    return tableFor(sexOf(friendNumber));
}
// The row of a category in the sex's table; null when that sex does not wear it.
const CategoryRow* rowOf(const Table& table, Category category);
const char* wordOf(Category category);

// "boyFriend/shoe/shoe/003.png" and "boyFriend/shoe/shoeThumb/003.png".
std::string pictureFile(const Table& table, Category category, int n);
std::string thumbFile(const Table& table, Category category, int n);
// 1 to 4; other numbers give "".
std::string bodyFile(const Table& table, int body);
std::string hairFile(int body);  // the girl's
std::string handFile(int body);  // the girl's

// The body of a name-frame picture ("boy_001.png" is boy body 1), 0 when it names none.
int bodyForNameFrame(const Table& table, const std::string& nameFrame);
// The body from the name frame when it names one (and then stored in the sex's body global), else
// the stored body, else 2.
int resolveBody(const Table& table, const std::string& nameFrame);
// `kind` 0 the top, 1 the trousers; 0 for a body outside 1 to 4 or another kind.
int defaultDress(int body, int kind);

// Swaps the body's, and for a girl the hair's and hand's, pictures for `body`; another body
// number changes nothing. Null sprites are skipped.
void loadBody(const Table& table, int body, QVSprite* bodySprite, QVSprite* hair, QVSprite* hand);

// A new garment sprite with picture `n` of `category`, added to `body` at `z` and placed where
// `placeholder` stands. Null (and one log line) when the picture cannot be made.
QVSprite* place(const Table& table, Category category, int n, QVSprite* body, QVSprite* placeholder, int z);

// ---- the dressing rooms ---------------------------------------------------------------------------
// The rooms dress the body a little differently from the stage: the boy's room nudges a few
// garments off their placeholders and stores every garment it puts on, the girl's room places
// everything exactly and stores only the top of its own accord (a pick stores the rest).

// The boy's nudge for a category; (0, 0) for the girl and for the other categories.
engine::Point roomOffset(const Table& table, Category category);
// Whether putting the garment on in a room writes its number into the outfit global.
bool roomStoresWorn(const Table& table, Category category);

// The friend's figure in a dressing room: the layout's body with one garment sprite per category,
// all children of the body. The layout's placeholders stay hidden and only lend their position and
// z-order. Top, trousers and dress exclude one another as a wardrobe does: a top or trousers takes
// the dress off and brings its partner, a dress takes both off (their globals keep their numbers).
class RoomFigure {
  public:
    static constexpr int kPropOnHand = 4;  // the girl's prop held in front of her hand

    // Forgets every garment sprite (they die with the body).
    void attach(const Table& table, QVLayerJson* layout, QVSprite* body, QVSprite* hand);
    // Puts garment `n` of `category` on as the room does; a category the sex does not wear (the
    // boy's dress) is left alone, and a coat or dress below 1 only takes the old one off.
    void wear(Category category, int n);
    // Takes the category's garment off (with cleanup).
    void takeOff(Category category);
    QVSprite* worn(Category category) const;
    QVSprite* body() const { return m_body; }

  private:
    // The common placement: hides the placeholder and adds a new sprite where it stands.
    QVSprite* put(Category category, int n);
    void store(Category category, int n);
    QVSprite* placeholder(Category category) const;

    const Table* m_table = nullptr;
    QVLayerJson* m_layout = nullptr;
    QVSprite* m_body = nullptr;
    QVSprite* m_hand = nullptr;
    QVSprite* m_worn[kCategoryCount] = {};
};

}  // namespace FriendOutfit
