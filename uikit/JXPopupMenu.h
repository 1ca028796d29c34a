// JXPopupMenu: the corner menu of the salon, street, show and dressing-room scenes. A click on
// its main button fans a horizontal and a vertical row of the toolbar's sprite buttons out
// towards the screen centre and a second click gathers them back under it; the main button shows
// its "_opened" picture while the rows are out. It keeps the toolbar's music switch, back key and
// menu key. Depends on JXToolbar, QVSprite, the engine's actions and QVActionRemove.
#pragma once

#include <vector>

#include "uikit/JXToolbar.h"

class JXPopupMenu : public JXToolbar {
  public:
    static constexpr int kDefaultButtonSpace = 10;
    static constexpr float kMoveSeconds = 0.2f;
    // How long an item removed while the rows are open stays for the closing move.
    static constexpr float kRemoveDelaySeconds = 0.5f;
    static constexpr const char* kOpenedSuffix = "opened";

    static JXPopupMenu* create(engine::Ref* target, const JXMenuCallback& selector);
    template <class T, class U>
    static JXPopupMenu* create(T* target, void (U::*member)(engine::Node*)) {
        return create(target, bindOwner(target, member));
    }
    ~JXPopupMenu() override;

    // Collapses both rows at once; the open state is left as it is.
    void setMainItemTag(int tag);
    int getMainItemTag() const { return mainItemTag; }
    // Replaces the row (nearest to the main button first) and collapses it at once.
    void setHorizontalItemTags(const int* tags, int count);
    void setVerticalItemTags(const int* tags, int count);
    void setHorizontalItemTags(const std::vector<int>& tags) {
        setHorizontalItemTags(tags.data(), int(tags.size()));
    }
    void setVerticalItemTags(const std::vector<int>& tags) {
        setVerticalItemTags(tags.data(), int(tags.size()));
    }
    int getHorizontalItemCount() const { return int(horizontalItemTags.size()); }
    int getVerticalItemCount() const { return int(verticalItemTags.size()); }
    bool isOpened() const { return opened; }
    int getButtonSpace() const { return buttonSpace; }
    void setButtonSpace(int gap) { buttonSpace = gap; }

    // Opens the rows when closed; then, with notify, the owner hears a click of the main button.
    void openMenu(bool notify);
    // Closes the rows when open or when immediate (then at once, else animated); then, with
    // notify, the owner hears a click of the main button. A closed menu without immediate is left
    // alone and reports nothing.
    void closeMenu(bool notify, bool immediate);
    void toggleMenu();
    // The main button toggles the rows; then the toolbar's handling.
    void onMenuClick(engine::Node* sender) override;
    // Removes the item with the tag (after the closing move when the rows are open) and its tag
    // from the rows.
    void removeItem(int tag);

    int mainItemTag = kJXTagPopupMainItem;
    std::vector<int> horizontalItemTags;
    std::vector<int> verticalItemTags;
    bool opened = false;
    int buttonSpace = kDefaultButtonSpace;

  protected:
    JXPopupMenu() = default;
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);

  private:
    void _openMenu();
    void _closeMenu(bool animated);
    void collapseRow(const std::vector<int>& tags, bool immediate);
    void refreshMainItem();
    // The toolbar's click handling with the main item, so the rows are not toggled again.
    void reportMainItemClick();
};
