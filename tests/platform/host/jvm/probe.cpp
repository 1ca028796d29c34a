// Native side of the JVM test: test-only entries of glimora.test.Probe that reach the library's
// transport, JNI helper and driving entries. Built as its own small library linked against
// libglimora.so, so that the shipped library carries no test code and both share one copy of the
// virtual machine, the transport and the director.
#include <dlfcn.h>
#include <jni.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/base/log.h"
#include "platform/engine/director/director.h"
#include "platform/engine/director/scheduler.h"
#include "platform/engine/input/touch.h"
#include "platform/engine/input/touch_delegate.h"
#include "platform/engine/input/touch_dispatcher.h"
#include "platform/host/driver.h"
#include "platform/host/jni_helper.h"
#include "platform/host/jni_transport.h"
#include "platform/host/transport.h"

namespace {

std::mutex g_mutex;
std::vector<std::string> g_answers;
std::vector<std::string> g_log;
std::vector<std::string> g_touches;
int g_launches = 0;
int g_ticks = 0;
int g_restores = 0;

struct TouchRecorder : engine::TargetedTouchDelegate {
    bool touchBegan(engine::Touch* t) override { return note("began", t), true; }
    void touchMoved(engine::Touch* t) override { note("moved", t); }
    void touchEnded(engine::Touch* t) override { note("ended", t); }
    void touchCancelled(engine::Touch* t) override { note("cancelled", t); }
    void note(const char* what, engine::Touch* t) {
        g_touches.push_back(std::string(what) + " " + std::to_string(t->id()) + " " +
                            std::to_string(int(t->location().x)) + "," +
                            std::to_string(int(t->location().y)));
    }
};
TouchRecorder g_recorder;
int g_tickOwner;

std::string joined(std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    lines.clear();
    return out;
}

}  // namespace

extern "C" {

// Without its own, the virtual machine would find libglimora's through this library's
// dependencies and run it a second time.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM*, void*) {
    return JNI_VERSION_1_4;
}

// Runs libglimora's JNI_OnLoad again and answers what it returned.
JNIEXPORT jint JNICALL Java_glimora_test_Probe_libraryOnLoadVersion(JNIEnv* env, jclass) {
    void* library = dlopen("libglimora.so", RTLD_NOW | RTLD_NOLOAD);
    if (!library) return -1;
    auto onLoad = reinterpret_cast<jint (*)(JavaVM*, void*)>(dlsym(library, "JNI_OnLoad"));
    JavaVM* vm = nullptr;
    env->GetJavaVM(&vm);
    jint version = onLoad ? onLoad(vm, nullptr) : -1;
    dlclose(library);
    return version;
}

JNIEXPORT jboolean JNICALL Java_glimora_test_Probe_keepsTheVirtualMachine(JNIEnv* env, jclass) {
    JavaVM* vm = nullptr;
    env->GetJavaVM(&vm);
    bool jniHost = dynamic_cast<host::JniTransport*>(&host::Transport::shared()) != nullptr;
    return vm && host::jni::javaVM() == vm && host::jni::currentEnv() == env && jniHost;
}

JNIEXPORT void JNICALL Java_glimora_test_Probe_install(JNIEnv*, jclass) {
    engine::setLogSink([](engine::LogPriority, const std::string& tag, const std::string& message) {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_log.push_back(tag + ": " + message);
    });
    host::setAnswerEntry([](int first, const std::string& text, int action) {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_answers.push_back(std::to_string(first) + "|" + text + "|" + std::to_string(action));
    });
    host::setLaunchHook([] {
        ++g_launches;
        engine::Director& director = engine::Director::shared();
        director.touchDispatcher().addTargetedDelegate(&g_recorder, 0, true);
        director.addRestoreHook([] { ++g_restores; });
        director.scheduler().schedule(
            engine::Scheduler::TimerCallback(
                &g_tickOwner, [](float) { ++g_ticks; }, engine::CallbackKey::of("ticks")),
            0);
    });
}

JNIEXPORT jstring JNICALL Java_glimora_test_Probe_takeAnswers(JNIEnv* env, jclass) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return host::jni::newString(env, joined(g_answers));
}

JNIEXPORT jstring JNICALL Java_glimora_test_Probe_takeLog(JNIEnv* env, jclass) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return host::jni::newString(env, joined(g_log));
}

JNIEXPORT jstring JNICALL Java_glimora_test_Probe_takeTouches(JNIEnv* env, jclass) {
    return host::jni::newString(env, joined(g_touches));
}

JNIEXPORT jint JNICALL Java_glimora_test_Probe_launches(JNIEnv*, jclass) {
    return g_launches;
}
JNIEXPORT jint JNICALL Java_glimora_test_Probe_ticks(JNIEnv*, jclass) {
    return g_ticks;
}
JNIEXPORT jint JNICALL Java_glimora_test_Probe_restores(JNIEnv*, jclass) {
    return g_restores;
}

JNIEXPORT void JNICALL Java_glimora_test_Probe_requestVoid(JNIEnv* env, jclass, jint action, jstring text) {
    host::Transport::shared().requestVoid(action, host::jni::toString(env, text));
}

JNIEXPORT void JNICALL Java_glimora_test_Probe_requestTagged(JNIEnv* env, jclass, jint action, jint tag,
                                                             jstring text) {
    host::Transport::shared().requestTagged(action, tag, host::jni::toString(env, text));
}

JNIEXPORT jstring JNICALL Java_glimora_test_Probe_requestText(JNIEnv* env, jclass, jint action,
                                                              jstring text) {
    std::string answer = host::Transport::shared().requestText(action, host::jni::toString(env, text));
    return host::jni::newString(env, answer);
}

// A request through a bridge class of another name (one lacking the methods, or none at all).
JNIEXPORT jstring JNICALL Java_glimora_test_Probe_requestAllShapesOn(JNIEnv* env, jclass, jstring className) {
    host::JniTransport other(host::jni::toString(env, className));
    other.requestVoid(1, "a");
    other.requestTagged(3, 106, "b");
    return host::jni::newString(env, other.requestText(33, "c"));
}

JNIEXPORT jboolean JNICALL Java_glimora_test_Probe_findStatic(JNIEnv* env, jclass, jstring className,
                                                              jstring method) {
    host::jni::StaticMethod found;
    return host::jni::findStaticMethod(found, host::jni::toString(env, className).c_str(),
                                       host::jni::toString(env, method).c_str(), "(ILjava/lang/String;)V");
}

// Many requests inside one native call: a local reference left behind by any of them would pile
// up until the call returns (and never, on a native thread).
JNIEXPORT void JNICALL Java_glimora_test_Probe_requestManyTimes(JNIEnv* env, jclass, jint count) {
    for (int i = 0; i < count; ++i) {
        host::Transport::shared().requestVoid(i, "many");
        host::Transport::shared().requestTagged(i, i, "many");
        host::Transport::shared().requestText(i, "many");
    }
}

// A request made on a thread the virtual machine never saw: attached for the call, detached when
// the thread ends.
JNIEXPORT void JNICALL Java_glimora_test_Probe_requestVoidFromNativeThread(JNIEnv* env, jclass, jint action,
                                                                           jstring text) {
    std::string copy = host::jni::toString(env, text);
    std::thread worker([action, copy] {
        host::Transport::shared().requestVoid(action, copy);
        host::Transport::shared().requestVoid(action, copy);  // the second call reuses the attachment
    });
    worker.join();
}

JNIEXPORT void JNICALL Java_glimora_test_Probe_finish(JNIEnv*, jclass) {
    engine::Director::shared().touchDispatcher().removeDelegate(&g_recorder);
    engine::setLogSink(nullptr);
    host::setAnswerEntry(nullptr);
}

}  // extern "C"
