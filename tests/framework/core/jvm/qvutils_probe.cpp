// Native side of the QVUtils JVM test: entries of glimora.qvtest.QVProbe that make requests through
// QVUtils and report what its answers did (delivered answers, notifications, audio, quit).
// Linked against libglimora.so so that both share one copy of QVUtils, the director and the host.
#include <jni.h>

#include <mutex>
#include <string>
#include <vector>

#include "framework/core/QVUtils.h"
#include "platform/audio/recording_engine.h"
#include "platform/engine/base/log.h"
#include "platform/engine/base/string_object.h"
#include "platform/engine/director/director.h"
#include "platform/engine/resources/notification_center.h"
#include "platform/host/jni_helper.h"

namespace {

// Guards g_log, which the log sink fills and takeLog empties, possibly on different threads.
std::mutex g_mutex;
std::vector<std::string> g_log;

// The target of the bound callbacks. It turns each call into a line of text and keeps it until the
// Java side collects it.
struct Receiver : engine::Ref {
    void onAnswer(int first, const std::string& text) {
        // An answer of 7 with the text "yes" becomes the line "7|yes".
        answers.push_back(std::to_string(first) + "|" + text);
    }
    void onReady(engine::Ref* object) {
        auto* text = dynamic_cast<engine::String*>(object);
        notifications.push_back("ready=" + (text ? text->text() : std::string("<none>")));
    }
    std::vector<std::string> answers;
    std::vector<std::string> notifications;
};
// Set by install and null again after finish. The entries that ask for answers or collect lines
// use it unchecked, so they belong between those two calls.
Receiver* g_receiver = nullptr;

// Ends every line with a newline and empties the list, so a line is reported once; an empty list
// gives an empty string.
jstring joined(JNIEnv* env, std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    lines.clear();
    return host::jni::newString(env, out);
}

}  // namespace

extern "C" {

// Without its own, the virtual machine would run libglimora's a second time.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM*, void*) {
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_glimora_qvtest_QVProbe_install(JNIEnv*, jclass) {
    // The sink goes in before the host is connected, so that lines logged while connecting are
    // caught too.
    engine::setLogSink([](engine::LogPriority, const std::string& tag, const std::string& message) {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_log.push_back(tag + ": " + message);
    });
    g_receiver = new Receiver();
    engine::NotificationCenter::shared().addObserver(
        g_receiver, engine::bindMember(g_receiver, &Receiver::onReady), "ready");
    QVUtils::connectHost();
}

JNIEXPORT void JNICALL Java_glimora_qvtest_QVProbe_openURL(JNIEnv* env, jclass, jstring link) {
    QVUtils::openURL(host::jni::toString(env, link));
}

JNIEXPORT void JNICALL Java_glimora_qvtest_QVProbe_askYesNo(JNIEnv* env, jclass, jstring text, jint tag) {
    // The reply is not returned from here: it reaches onAnswer through the callback and is read
    // with takeAnswers.
    QVUtils::showMessageYesNo(host::jni::toString(env, text), tag,
                              engine::bindMember(g_receiver, &Receiver::onAnswer));
}

JNIEXPORT jstring JNICALL Java_glimora_qvtest_QVProbe_deviceType(JNIEnv* env, jclass) {
    return host::jni::newString(env, QVUtils::getDeviceType());
}

JNIEXPORT void JNICALL Java_glimora_qvtest_QVProbe_playMusic(JNIEnv* env, jclass, jstring file) {
    QVUtils::playBackgroundMusic(host::jni::toString(env, file));
}

// 0 stopped, 1 playing, 2 paused; -1 without the recording audio backend.
JNIEXPORT jint JNICALL Java_glimora_qvtest_QVProbe_musicState(JNIEnv*, jclass) {
    audio::RecordingEngine* device = audio::recording();
    // The Java side gets the bare enum value, so the order of the states in the audio backend is
    // part of this entry's contract.
    return device ? static_cast<jint>(device->musicState()) : -1;
}

JNIEXPORT jboolean JNICALL Java_glimora_qvtest_QVProbe_hasEnded(JNIEnv*, jclass) {
    return engine::Director::shared().hasEnded() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_glimora_qvtest_QVProbe_takeAnswers(JNIEnv* env, jclass) {
    return joined(env, g_receiver->answers);
}

JNIEXPORT jstring JNICALL Java_glimora_qvtest_QVProbe_takeNotifications(JNIEnv* env, jclass) {
    return joined(env, g_receiver->notifications);
}

JNIEXPORT jstring JNICALL Java_glimora_qvtest_QVProbe_takeLog(JNIEnv* env, jclass) {
    // Held until the lines are joined and cleared, so a line logged meanwhile is neither lost nor
    // read half written.
    std::lock_guard<std::mutex> lock(g_mutex);
    return joined(env, g_log);
}

JNIEXPORT void JNICALL Java_glimora_qvtest_QVProbe_finish(JNIEnv*, jclass) {
    // The pending callback and the observer are dropped before the release, so that neither can
    // reach the receiver once it is gone.
    QVUtils::clearCallbackTarget(g_receiver);
    engine::NotificationCenter::shared().removeAllObservers(g_receiver);
    engine::setLogSink(nullptr);
    g_receiver->release();
    g_receiver = nullptr;
}

}  // extern "C"
