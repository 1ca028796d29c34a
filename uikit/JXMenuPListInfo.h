// JXMenuPListInfo: reads a menu description from a property list. Its root holds "menuItems", an
// array of dictionaries with "name" (text), "count" (a number), and optionally "subItems" (any
// object) and "back" (a boolean text). Reads of anything missing or out of range answer null, 0,
// "" or false. Depends on the engine's property lists and QVUtils.
#pragma once

#include <string>

#include "platform/engine/base/ref_ptr.h"

namespace engine {
class Array;
class Dictionary;
class Ref;
}  // namespace engine

class JXMenuPListInfo {
  public:
    // Loads the list; a missing or malformed file leaves the reader empty.
    explicit JXMenuPListInfo(const std::string& path);
    virtual ~JXMenuPListInfo();

    // The folder part of the path ("menu/" for "menu/list.plist").
    std::string getMenuPath() const;
    int getMenuCount() const;
    engine::Dictionary* getMenuItemInfo(int index) const;

    std::string getMenuItemName(const engine::Dictionary* item) const;
    std::string getMenuItemName(int index) const { return getMenuItemName(getMenuItemInfo(index)); }
    // The menu folder, the item's name and "/".
    std::string getMenuItemPath(const engine::Dictionary* item) const;
    std::string getMenuItemPath(int index) const { return getMenuItemPath(getMenuItemInfo(index)); }
    int getMenuItemCount(const engine::Dictionary* item) const;
    int getMenuItemCount(int index) const { return getMenuItemCount(getMenuItemInfo(index)); }
    // The index of the first item so named, else -1.
    int getMenuItemIndexByName(const std::string& name) const;
    engine::Ref* getSubMenuItemsInfo(int index) const;
    bool haveSubMenuItems(int index) const { return getSubMenuItemsInfo(index) != nullptr; }
    // "back" is there, is not empty and reads as true.
    bool haveBackButton(const engine::Dictionary* item) const;
    bool haveBackButton(int index) const { return haveBackButton(getMenuItemInfo(index)); }

  private:
    engine::Array* menuItems() const;

    std::string menuPath;
    engine::RefPtr<engine::Dictionary> menuRoot;
};
