// JXPlayerSurvey: asks the player once for gender or age in a modal dialog and reports the answer
// to the host as an analytics event ("gender,girl", "gender,boy", "age,NN"). An answered survey is
// remembered in the store and not asked again; the owner's callback then runs at once. The age
// keypad takes at most two digits. Depends on QVLayerJson, JXModalDialog, QVUtils and QVStore.
#pragma once

#include "framework/core/QVTouchEvent.h"
#include "platform/engine/base/callback.h"
#include "platform/engine/nodes/layer.h"

class JXModalDialog;
class QVLayerJson;

enum JXSurveyType : int {
    JXSurveyTypeGender = 0,
    JXSurveyTypeAgePink = 1,
    JXSurveyTypeAgeGreen = 2,
};

// The owner's "done" call: a member without arguments, on the node the survey was added to.
using JXSurveyCallback = engine::Callback<void()>;

class JXPlayerSurvey : public engine::Layer {
  public:
    static constexpr int kButtonPriority = -200001;
    static constexpr int kDialogPriority = -200000;
    static constexpr float kRemoveDelaySeconds = 1.0f;
    static constexpr size_t kMaxAgeDigits = 2;

    // Show the survey unless it was answered; then the callback (when set) runs at once instead.
    static void showGenderDialog(engine::Node* parent, int z, const JXSurveyCallback& callback);
    static void showAgeDialogPink(engine::Node* parent, int z, const JXSurveyCallback& callback);
    static void showAgeDialogGreen(engine::Node* parent, int z, const JXSurveyCallback& callback);
    template <class T, class U>
    static void showGenderDialog(T* parent, int z, void (U::*callback)()) {
        showGenderDialog(parent, z, bind(parent, callback));
    }
    template <class T, class U>
    static void showAgeDialogPink(T* parent, int z, void (U::*callback)()) {
        showAgeDialogPink(parent, z, bind(parent, callback));
    }
    template <class T, class U>
    static void showAgeDialogGreen(T* parent, int z, void (U::*callback)()) {
        showAgeDialogGreen(parent, z, bind(parent, callback));
    }
    // A new survey of the type, added to the parent at z and shown; nothing when it cannot be made.
    static void showDialog(int type, engine::Node* parent, int z, const JXSurveyCallback& callback);

    // False for an unknown type or a layout that does not load.
    bool init(int type, engine::Node* parent, const JXSurveyCallback& callback);
    void show();
    void closeMe();

    void onGenderButtonClick(engine::Node* node, engine::Touch* touch);
    void onAgeButtonClick(engine::Node* node, engine::Touch* touch);

    int getSurveyType() const { return surveyType; }
    QVLayerJson* getLayout() const { return layout; }
    JXModalDialog* getDialog() const { return dialog; }

    int surveyType = JXSurveyTypeGender;
    engine::Node* owner = nullptr;  // the parent; not retained
    JXSurveyCallback ownerCallback;
    QVLayerJson* layout = nullptr;    // inside the dialog
    JXModalDialog* dialog = nullptr;  // a child

  protected:
    JXPlayerSurvey() = default;

  private:
    template <class T, class U>
    static JXSurveyCallback bind(T* parent, void (U::*callback)()) {
        if (!parent || !callback) return {};
        return engine::bindMember(static_cast<U*>(parent), callback);
    }
    void initGender();
    void initAge();
};
