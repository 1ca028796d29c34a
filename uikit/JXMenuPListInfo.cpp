/*
 * Answers menu queries from a dictionary that the constructor reads once and a reference-counted
 * field then holds. Index lookups go through getMenuItemInfo, whose bounds check turns a bad index
 * into null, and the readers that take an item accept that null, so the two can be chained without
 * a test in between.
 */
#include "uikit/JXMenuPListInfo.h"

#include "framework/core/QVUtils.h"
#include "platform/engine/base/array.h"
#include "platform/engine/base/dictionary.h"
#include "platform/engine/base/string_object.h"
#include "platform/engine/resources/property_list.h"

JXMenuPListInfo::JXMenuPListInfo(const std::string& path) : menuPath(path) {
    menuRoot = engine::PropertyList::readDictionary(path);
}

JXMenuPListInfo::~JXMenuPListInfo() = default;

engine::Array* JXMenuPListInfo::menuItems() const {
    return menuRoot ? menuRoot->array("menuItems") : nullptr;
}

std::string JXMenuPListInfo::getMenuPath() const {
    return QVUtils::getFilePath(menuPath);
}

int JXMenuPListInfo::getMenuCount() const {
    engine::Array* items = menuItems();
    return items ? static_cast<int>(items->count()) : 0;
}

engine::Dictionary* JXMenuPListInfo::getMenuItemInfo(int index) const {
    engine::Array* items = menuItems();
    // The sign test precedes the cast, since -1 as size_t would be a huge index. With three items,
    // 0 to 2 pass.
    if (!items || index < 0 || index >= static_cast<int>(items->count())) return nullptr;
    return items->atAs<engine::Dictionary>(static_cast<size_t>(index));
}

std::string JXMenuPListInfo::getMenuItemName(const engine::Dictionary* item) const {
    return item ? item->text("name") : std::string();
}

std::string JXMenuPListInfo::getMenuItemPath(const engine::Dictionary* item) const {
    if (!item) return std::string();
    // With the list at "menu/list.plist", an item named "hats" gives "menu/hats/".
    return getMenuPath() + getMenuItemName(item) + "/";
}

int JXMenuPListInfo::getMenuItemCount(const engine::Dictionary* item) const {
    return item ? item->intValue("count") : 0;
}

int JXMenuPListInfo::getMenuItemIndexByName(const std::string& name) const {
    for (int i = 0; i < getMenuCount(); ++i) {
        engine::Dictionary* item = getMenuItemInfo(i);
        // Testing for the string first keeps an entry without a name from matching a search for
        // "".
        if (item && item->string("name") && item->text("name") == name) return i;
    }
    return -1;
}

engine::Ref* JXMenuPListInfo::getSubMenuItemsInfo(int index) const {
    engine::Dictionary* item = getMenuItemInfo(index);
    return item ? item->object("subItems") : nullptr;
}

bool JXMenuPListInfo::haveBackButton(const engine::Dictionary* item) const {
    const engine::String* back = item ? item->string("back") : nullptr;
    return back && !back->text().empty() && back->boolValue();
}
