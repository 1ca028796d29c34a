// QVTrackBar: a row of page dots, one a page, in which the current page's dot is covered by a
// highlighted dot. A scroll list linked to a bar sets its count and moves the highlight as pages
// change. The bar is placed by its centre. Depends on QVLayer and QVSprite.
#pragma once

#include <string>

#include "framework/core/QVLayer.h"
#include "framework/core/QVSprite.h"

class QVTrackBar : public QVLayer {
  public:
    static constexpr int kHighlightTag = -1;

    static QVTrackBar* create();
    bool init() override;
    ~QVTrackBar() override;

    // Stores the pictures, the dots' scale and the gap between dots, and rebuilds.
    void setSpriteFile(const std::string& normalFile, const std::string& selectedFile, float scale,
                       float spacing);
    // n > 0: stores the count and rebuilds; otherwise nothing changes.
    void setCount(int n);
    // Out-of-range indices change nothing. Without a highlight only the index is kept.
    void setSelectIndex(int index);
    int getSelectedIndex() const { return selectedDotIndex; }
    int getCount() const { return dotCount; }
    // Removes every child, then makes the highlight (hidden) and the dots again.
    void recreateSprites();
    // A bar with the same settings and highlighted dot, and the QVBase properties.
    QVBase* clone(bool withCallbacks, bool withPlainSprites) override;

    int selectedDotIndex = -1;
    int dotCount = 0;
    std::string normalDotFile;
    std::string selectedDotFile;
    float dotScale = 1.0f;
    float dotSpacing = 0;
    QVSprite* selectedDot = nullptr;  // a child of the bar

  protected:
    QVTrackBar() = default;
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);
};
