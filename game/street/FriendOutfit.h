// FriendOutfit: what a called friend wears, shared by the friends' dressing rooms and the show
// stage. There is one outfit per sex, not per friend: odd friends are girls, even friends boys,
// and each sex has its own folder, layout, categories (in the room's bar order), outfit globals,
// name-frame-to-body table and default top and trousers. Garments are placed as children of the
// body sprite, exactly on the layout's placeholder for their category. Depends on QVSprite,
// QVLayerJson, QVUtils and the scene state's friend globals.
#pragma once

#include <string>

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

}  // namespace FriendOutfit
