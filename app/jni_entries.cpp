// The library's JNI entries: the loader's JNI_OnLoad, the bridge's answer entry called by the
// host's "qv/utils/QVUtils" class, and the native methods of our own Java glue class
// glimora.host.NativeBridge (app/java) through which a Java host drives the game.
#include <jni.h>

#include <memory>
#include <vector>

#include "app/launch.h"
#include "platform/host/driver.h"
#include "platform/host/jni_helper.h"
#include "platform/host/jni_transport.h"
#include "platform/host/transport.h"

namespace {
constexpr jint kJniVersion = JNI_VERSION_1_4;

using TouchEntry = void (*)(int, const int*, const float*, const float*);

// Copies the pointer arrays and hands them on; null or short arrays count as no touch.
void forwardTouches(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys, TouchEntry entry) {
    if (!ids || !xs || !ys) return;
    jsize count = env->GetArrayLength(ids);
    if (env->GetArrayLength(xs) < count || env->GetArrayLength(ys) < count || count <= 0) return;
    std::vector<jint> idValues(static_cast<std::size_t>(count));
    std::vector<jfloat> xValues(idValues.size()), yValues(idValues.size());
    env->GetIntArrayRegion(ids, 0, count, idValues.data());
    env->GetFloatArrayRegion(xs, 0, count, xValues.data());
    env->GetFloatArrayRegion(ys, 0, count, yValues.data());
    if (host::jni::clearException(env, "reading touches")) return;
    std::vector<int> plainIds(idValues.begin(), idValues.end());
    entry(count, plainIds.data(), xValues.data(), yValues.data());
}
}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved) {
    host::jni::setJavaVM(vm);
    // Loaded by a Java virtual machine: the Java layer is the host.
    host::Transport::install(std::make_unique<host::JniTransport>());
    return kJniVersion;
}

JNIEXPORT void JNICALL Java_qv_utils_QVUtils_cppcallback(JNIEnv* env, jclass, jint first, jstring text,
                                                         jint action) {
    host::deliverAnswer(first, host::jni::toString(env, text), action);
}

JNIEXPORT void JNICALL Java_glimora_host_NativeBridge_rendererInit(JNIEnv* env, jclass, jint width,
                                                                   jint height, jstring filesFolder,
                                                                   jstring assetLocation) {
    // The folders count only before the game's launch: the store and the pack are open by then.
    static bool s_foldersTaken = false;
    if (!s_foldersTaken) {
        s_foldersTaken = true;
        app::useHostFolders(host::jni::toString(env, filesFolder), host::jni::toString(env, assetLocation));
    }
    host::rendererInit(width, height);
}

JNIEXPORT jboolean JNICALL Java_glimora_host_NativeBridge_frame(JNIEnv*, jclass) {
    return host::runFrame() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_glimora_host_NativeBridge_touchesBegan(JNIEnv* env, jclass, jintArray ids,
                                                                   jfloatArray xs, jfloatArray ys) {
    forwardTouches(env, ids, xs, ys, host::touchesBegan);
}

JNIEXPORT void JNICALL Java_glimora_host_NativeBridge_touchesMoved(JNIEnv* env, jclass, jintArray ids,
                                                                   jfloatArray xs, jfloatArray ys) {
    forwardTouches(env, ids, xs, ys, host::touchesMoved);
}

JNIEXPORT void JNICALL Java_glimora_host_NativeBridge_touchesEnded(JNIEnv* env, jclass, jintArray ids,
                                                                   jfloatArray xs, jfloatArray ys) {
    forwardTouches(env, ids, xs, ys, host::touchesEnded);
}

JNIEXPORT void JNICALL Java_glimora_host_NativeBridge_touchesCancelled(JNIEnv* env, jclass, jintArray ids,
                                                                       jfloatArray xs, jfloatArray ys) {
    forwardTouches(env, ids, xs, ys, host::touchesCancelled);
}

JNIEXPORT void JNICALL Java_glimora_host_NativeBridge_backKey(JNIEnv*, jclass) {
    host::backKey();
}

JNIEXPORT void JNICALL Java_glimora_host_NativeBridge_menuKey(JNIEnv*, jclass) {
    host::menuKey();
}

JNIEXPORT void JNICALL Java_glimora_host_NativeBridge_pause(JNIEnv*, jclass) {
    host::pause();
}

JNIEXPORT void JNICALL Java_glimora_host_NativeBridge_resume(JNIEnv*, jclass) {
    host::resume();
}

}  // extern "C"
