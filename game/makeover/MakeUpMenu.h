// The corner menu of the salon rooms (make-up and spa): the main button, home in the row, the
// music switch, reset (make-up only), camera and rate in the column, the more-games button under
// the main one (it follows the column as it opens), the street button in the opposite corner and
// the hidden back-key item. One builder; the rooms differ only in its options. Depends on
// JXPopupMenu, QVSprite, QVUtils, PBase and Common.
#pragma once

#include "uikit/JXPopupMenu.h"

namespace MakeUpMenu {

constexpr int kMainTag = kJXTagPopupMainItem;
constexpr int kMoreGameTag = 125;
constexpr int kButtonGap = 10;
constexpr int kButtonPriority = -128;
constexpr int kMenuZ = 999;
constexpr float kMoreGameMoveSeconds = 0.2f;

struct Options {
    bool withReset = true;  // the reset button in the column
};

// A menu reporting to `click`, added to `parent` at z 999, with the banner and its nudge started.
// Null when the menu cannot be made.
JXPopupMenu* build(engine::Node* parent, engine::Ref* target, const JXMenuCallback& click,
                   const Options& options);
template <class T, class U>
JXPopupMenu* build(T* parent, void (U::*member)(engine::Node*), const Options& options) {
    return build(parent, parent, engine::bindMember(parent, member), options);
}

// The more-games button follows the column out when the menu is open, and goes home otherwise.
void moveMoreGameButton(JXPopupMenu* menu);

}  // namespace MakeUpMenu
