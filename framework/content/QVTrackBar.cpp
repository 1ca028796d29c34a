/*
 * Builds a row of dots as children tagged 0 to dotCount - 1, with one highlight sprite above them.
 * A change of pictures or count rebuilds every child; selecting moves the highlight onto a dot and
 * hides that dot. A rebuild leaves the highlight hidden but keeps selectedDotIndex, so
 * setSelectIndex must follow to show it again.
 */
#include "framework/content/QVTrackBar.h"

QVTrackBar* QVTrackBar::create() {
    return engine::create<QVTrackBar>();
}

bool QVTrackBar::init() {
    if (!QVLayer::init()) return false;
    setAnchorIgnoredForPosition(false);
    setAnchorPoint(engine::Point(0.5f, 0.5f));
    return true;
}

QVTrackBar::~QVTrackBar() = default;

void QVTrackBar::setSpriteFile(const std::string& normalFile, const std::string& selectedFile, float scale,
                               float spacing) {
    normalDotFile = normalFile;
    selectedDotFile = selectedFile;
    dotScale = scale;
    dotSpacing = spacing;
    recreateSprites();
}

void QVTrackBar::setCount(int n) {
    if (n <= 0) return;
    dotCount = n;
    recreateSprites();
}

void QVTrackBar::recreateSprites() {
    removeAllChildren(true);
    // The old highlight went with the children; clearing the pointer before the early returns lets
    // setSelectIndex see that there is none.
    selectedDot = nullptr;
    if (dotCount < 1 || normalDotFile.empty()) return;
    QVSprite* highlight = QVSprite::create(selectedDotFile);
    if (!highlight) return;
    highlight->setScale(dotScale);
    highlight->setAnchorPoint(engine::Point(0, 0));
    highlight->setVisible(false);
    addChild(highlight, 1, kHighlightTag);
    selectedDot = highlight;
    // The pitch comes from the highlight's width, not from the normal dot's.
    const engine::Size box = highlight->boundingBox().size;
    // The box already includes dotScale. With 5 dots, a box 10 wide and a spacing of 4 the row is
    // 5 * 10 + 4 * 4 = 66 wide, and the last dot starts at 56.
    setContentSize(engine::Size(dotCount * box.width + (dotCount - 1) * dotSpacing, box.height));
    for (int i = 0; i < dotCount; ++i) {
        QVSprite* dot = QVSprite::create(normalDotFile);
        // A dot that fails leaves a gap and no child with its tag, hence the null checks in
        // setSelectIndex.
        if (!dot) continue;
        dot->setScale(dotScale);
        dot->setAnchorPoint(engine::Point(0, 0));
        dot->setPosition(i * (box.width + dotSpacing), 0);
        addChild(dot, 0, i);
    }
}

void QVTrackBar::setSelectIndex(int index) {
    if (index < 0 || index >= dotCount) return;
    if (!selectedDot) {
        // Nothing to move yet: the next rebuild-and-select shows it.
        selectedDotIndex = index;
        return;
    }
    // The check matters: -1 is also kHighlightTag, so childByTag would find the highlight itself.
    if (selectedDotIndex >= 0) {
        if (engine::Node* previous = childByTag(selectedDotIndex)) previous->setVisible(true);
    }
    engine::Node* dot = childByTag(index);
    selectedDot->setVisible(true);
    if (dot) selectedDot->setPosition(dot->position());
    selectedDotIndex = index;
    if (dot) dot->setVisible(false);
}

QVBase* QVTrackBar::clone(bool withCallbacks, bool) {
    QVTrackBar* copy = create();
    if (!copy) return nullptr;
    QVBase::copyProperties(this, copy, withCallbacks);
    copy->normalDotFile = normalDotFile;
    copy->selectedDotFile = selectedDotFile;
    copy->dotCount = dotCount;
    copy->dotScale = dotScale;
    copy->dotSpacing = dotSpacing;
    copy->recreateSprites();
    // The rebuild hid the highlight. An index of -1 fails the range check and leaves it hidden.
    copy->setSelectIndex(selectedDotIndex);
    return copy;
}
