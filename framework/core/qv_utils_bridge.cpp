// QVUtils: the bridge to the host application. Requests go out in three shapes; answers come back
// through cppcallback. A few answers act at once; any other waits in one pending slot and reaches,
// on the next scheduler tick, the object that made the last request with a callback.
#include "framework/core/QVActionType.h"
#include "framework/core/QVUtils.h"
#include "framework/core/qv_log.h"
#include "platform/engine/base/string_object.h"
#include "platform/engine/director/director.h"
#include "platform/engine/director/scheduler.h"
#include "platform/engine/resources/notification_center.h"
#include "platform/engine/resources/texture_cache.h"
#include "platform/host/transport.h"

namespace {

// The engine object whose next-tick timer delivers the pending answer. Made once, kept for the
// process.
class QVUtilsTimer : public engine::Ref {
  public:
    bool init() { return true; }
    void start();
    void onTimer(float seconds);
    void stop();
    void onActionCallback(int, const std::string&) {}

  private:
    engine::Scheduler::TimerCallback timerCallback() {
        return engine::bindMember(this, &QVUtilsTimer::onTimer);
    }
};

// The single registration: the last requester with a callback. Its owner is not retained; a
// requester that goes away calls clearCallbackTarget.
QVHostCallback last_callback_selector;

// The pending slot.
int qv_callback_tag = 0;
int qv_callback_action = 0;
std::string qv_callback_value;
bool qv_callback_pending = false;

QVUtilsTimer* qv_callback_timer = nullptr;

void clearPending() {
    qv_callback_pending = false;
    qv_callback_value.clear();
    if (qv_callback_timer) qv_callback_timer->stop();
}

void QVUtilsTimer::start() {
    engine::Director::shared().scheduler().schedule(timerCallback(), 0, engine::Scheduler::kRepeatForever, 0,
                                                    false);
}

void QVUtilsTimer::stop() {
    engine::Director::shared().scheduler().unschedule(timerCallback());
}

void QVUtilsTimer::onTimer(float) {
    stop();
    if (!qv_callback_pending) return;
    // The slot is emptied before the handler runs: an answer that arrives during the handler
    // fills it anew and is delivered at the next tick.
    int tag = qv_callback_tag;
    std::string text = std::move(qv_callback_value);
    qv_callback_value.clear();
    qv_callback_pending = false;
    QVHostCallback handler = last_callback_selector;  // the handler may replace the registration
    if (handler) handler(tag, text);
}

void startDelivery() {
    if (!qv_callback_timer) {
        qv_callback_timer = engine::create<QVUtilsTimer>();
        qv_callback_timer->retain();
    }
    qv_callback_timer->start();
}

void postNamedNotification(const std::string& text) {
    size_t comma = text.find(',');
    if (comma == std::string::npos || comma == 0) return;
    engine::NotificationCenter::shared().post(text.substr(0, comma),
                                              engine::String::create(text.substr(comma + 1)));
}

}  // namespace

void QVUtils::connectHost() {
    host::setAnswerEntry(
        [](int first, const std::string& text, int action) { QVUtils::cppcallback(first, text, action); });
}

void QVUtils::callaction_void(int action, const std::string& text) {
    if (action == QVActionTypeShowChartboost && s_adsDisabled) return;
    QV_LOG_INT("callaction_void", "actiontype", action);
    connectHost();
    host::Transport::shared().requestVoid(action, text);
}

void QVUtils::callaction_void_callback(int action, int tag, const std::string& text,
                                       const QVHostCallback& callback) {
    QV_LOG_INT("callaction_void_callback", "actiontype", action);
    last_callback_selector = callback;
    connectHost();
    host::Transport::shared().requestTagged(action, tag, text);
}

std::string QVUtils::callaction_retstr(int action, const std::string& text) {
    connectHost();
    return host::Transport::shared().requestText(action, text);
}

void QVUtils::cppcallback(int first, const char* text, int action) {
    cppcallback(first, std::string(text ? text : ""), action);
}

void QVUtils::cppcallback(int first, const std::string& value, int action) {
    if (first == kQVHostLowMemory) {
        QV_LOG("cppcallback", "removeUnusedTextures...");
        engine::TextureCache::shared().removeUnused();
        return;
    }
    if (action == QVActionTypePostNotification) {
        postNamedNotification(value);
        return;
    }
    qv_callback_tag = first;
    qv_callback_action = action;
    qv_callback_value = value;
    qv_callback_pending = true;
    if (handleActionCallback()) {
        // The slot held a command, not an answer: nothing is left to deliver.
        clearPending();
        return;
    }
    if (last_callback_selector) {
        startDelivery();
    } else {
        clearPending();  // nobody to deliver to
    }
}

bool QVUtils::handleActionCallback() {
    switch (qv_callback_action) {
        case QVActionTypeQuit:
            engine::Director::shared().end();
            return true;
        case QVActionTypePauseAudio:
            hostPauseAudio();
            return true;
        case QVActionTypeResumeAudio:
            hostResumeAudio();
            return true;
        case QVActionTypeRestoreAudio:
            hostRestoreAudio();
            return true;
        default:
            return false;
    }
}

void QVUtils::clearCallbackOwner(const void* owner) {
    if (!owner || last_callback_selector.owner() != owner) return;
    last_callback_selector = nullptr;
    clearPending();
}

void QVUtils::resetBridgeState() {
    last_callback_selector = nullptr;
    qv_callback_tag = 0;
    qv_callback_action = 0;
    clearPending();
    connectHost();
}
