// Welcome: the title scene where the player chooses the lead model. Four girls stand in a layout
// picked by the screen's shape; a first tap on a girl previews her (her name card flies in, she
// says a line, flowers burst at the finger), a second tap on the same girl, once her card is in,
// commits her into g_flagModel and leads through Middle to the street. Every entry clears the
// previous girl's outfit and make-up. It carries a toolbar (information, music switch, the hidden
// back-key item that asks the host to quit), a parents button and the host's cross-promotion
// button. Depends on QVLayerJson, QVSprite, JXToolbar, JXModalDialog, QVUtils, Middle and the
// shared scene state.
#pragma once

#include "platform/engine/nodes/layer.h"

namespace engine {
class Node;
class ParticleSystem;
class Scene;
class Touch;
}  // namespace engine
class JXModalDialog;
class JXToolbar;
class QVLayerJson;

class Welcome : public engine::Layer {
  public:
    static constexpr int kGirlCount = 4;
    static constexpr int kInfoTag = 126;
    // The screen shape (visible height over width) from which the narrow layout is used.
    static constexpr float kNarrowScreenRatio = 1.543f;
    static constexpr float kNarrowLayoutWidth = 578;
    static constexpr const char* kWideLayout = "Json/welcome_android_googleplay.json";
    static constexpr const char* kNarrowLayout = "Json/welcome_android.json";
    static constexpr const char* kInfoDialogLayout = "Json/infoDialog.json";
    static constexpr const char* kMusic = "sound/bgMusicWelcome.mp3";
    static constexpr const char* kRatingMessage =
        "If you like this game please rate it to keep free updates coming. Thanks!";
    static constexpr const char* kFeedbackSubject = "Feedback about Glimora!(Android) V";
    // The information dialog's buttons, by their layout tags.
    enum InfoButton : int { kInfoClose = 10, kInfoLikeUs = 11, kInfoContactUs = 12, kInfoRateForUs = 13 };

    // Null when the layer cannot be built (its girl layout is missing).
    static engine::Scene* scene();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void onModelClick(engine::Node* layout, engine::Touch* touch);
    void onButtonClick(engine::Node* item);
    void onInfoDialogClick(engine::Node* button, engine::Touch* touch);
    void forParentsOnClick(engine::Node* node, engine::Touch* touch);

    void showInfoDialog();
    // The girl's name card runs its entrance.
    void showFrameCard(int n);
    // All four name cards hidden.
    void hideFrameCard();
    // Disable the layout, wait 0.2 s, pop the card in (0 to 1.2 to 1.0 in 0.4 s), enable the
    // layout: taps during the entrance are not clicks.
    void nameCardIntoScreenAni(engine::Node* card);
    void sceneEnableFalse();
    void sceneEnableTure();

    JXToolbar* toolbar = nullptr;
    JXModalDialog* infoDialog = nullptr;  // the open information dialog
    QVLayerJson* welcomeLayout = nullptr;
    int previewGirl = 0;
    int lastGirlVoice = 0;
    engine::ParticleSystem* flowerParticle = nullptr;  // made at the first preview

  protected:
    Welcome() = default;
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);

  private:
    bool buildLayout();
    void buildDecorations();
    void buildToolbar();
    // The girl whose tap area or name holds the layout-space point; 0 when none.
    int girlAt(const engine::Point& inLayout) const;
    void previewModel(int n, engine::Touch* touch);
    void commitModel(int n);
};
