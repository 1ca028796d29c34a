/*
 * Carries calls from C++ into static Java methods and turns strings and exceptions into C++
 * values. Each call gets an environment for the current thread, attaching the thread if needed,
 * looks up the class and method, converts the text through UTF-16, and then clears and logs
 * whatever Java threw. Failures come back as false, null or an empty string, with no Java
 * exception left pending. setJavaVM must come first, since without a machine there is no
 * environment.
 */
#include "platform/host/jni_helper.h"

#include <atomic>

#include "platform/engine/base/log.h"
#include "platform/host/utf16.h"

namespace host::jni {

namespace {
// Atomic because one thread sets it while others may be reading it.
std::atomic<JavaVM*> g_vm{nullptr};

// Detaches, at thread exit, a thread that currentEnv attached. Threads the virtual machine
// started itself are never detached here.
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
// One for each thread; its destructor does nothing unless currentEnv stored a machine in it.
thread_local ThreadAttachment t_attachment;

jint attachThread(JavaVM* vm, JNIEnv** env) {
#ifdef __ANDROID__
    // Android's jni.h declares this parameter as JNIEnv**, the desktop one as void**, hence the
    // cast below.
    return vm->AttachCurrentThread(env, nullptr);
#else
    return vm->AttachCurrentThread(reinterpret_cast<void**>(env), nullptr);
#endif
}

// "java.lang.IllegalStateException: reason" for the log; the lookups here may throw in turn,
// and those are dropped.
std::string describe(JNIEnv* env, jthrowable thrown) {
    std::string text = "(unknown exception)";
    // No exception may be pending here, as FindClass must not be called with one; clearException
    // clears it before calling.
    jclass objectClass = env->FindClass("java/lang/Object");
    if (!objectClass) {
        env->ExceptionClear();
        return text;
    }
    jmethodID toStringId = env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;");
    // The method ID stays valid without this reference, since java.lang.Object is never unloaded.
    env->DeleteLocalRef(objectClass);
    if (!toStringId) {
        env->ExceptionClear();
        return text;
    }
    auto described = static_cast<jstring>(env->CallObjectMethod(thrown, toStringId));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
    } else if (described) {
        text = toString(env, described);
    }
    if (described) env->DeleteLocalRef(described);
    return text;
}
}  // namespace

void setJavaVM(JavaVM* vm) {
    g_vm.store(vm);
}

JavaVM* javaVM() {
    return g_vm.load();
}

JNIEnv* currentEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    // The thread was attached already, by the machine or by an earlier call here, so there is
    // nothing new to record for its exit.
    if (status == JNI_OK) return env;
    if (status != JNI_EDETACHED) {
        ENGINE_LOG("jni: GetEnv failed with %d", static_cast<int>(status));
        return nullptr;
    }
    if (attachThread(vm, &env) != JNI_OK || !env) {
        ENGINE_LOG("jni: could not attach the thread");
        return nullptr;
    }
    // Recorded only after an attach made here, so that the thread's exit undoes that attach and no
    // other.
    t_attachment.vm = vm;
    return env;
}

StaticMethod::~StaticMethod() {
    // A native thread that never returns to Java would otherwise gather local references until it
    // detaches.
    if (env && classRef) env->DeleteLocalRef(classRef);
}

bool clearException(JNIEnv* env, const char* where) {
    if (!env || !env->ExceptionCheck()) return false;
    // The exception has to be fetched before it is cleared, and cleared before describe makes
    // further calls into Java.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string text = thrown ? describe(env, thrown) : std::string("(unknown exception)");
    if (thrown) env->DeleteLocalRef(thrown);
    ENGINE_LOG("jni: %s: %s", where, text.c_str());
    return true;
}

bool findStaticMethod(StaticMethod& out, const char* className, const char* method, const char* signature) {
    // Lets one StaticMethod be used for several lookups without leaking the class reference of the
    // one before.
    if (out.env && out.classRef) out.env->DeleteLocalRef(out.classRef);
    out.classRef = nullptr;
    out.id = nullptr;
    out.env = currentEnv();
    if (!out.env) {
        ENGINE_LOG("jni: no Java environment for %s.%s", className, method);
        return false;
    }
    // A call into Java with an exception already pending is not allowed.
    clearException(out.env, "pending before a call");
    out.classRef = out.env->FindClass(className);
    if (!out.classRef) {
        // A failed lookup normally leaves an exception, which clearException logs; the plain line
        // is for a failure without one.
        if (!clearException(out.env, className)) ENGINE_LOG("jni: class %s not found", className);
        return false;
    }
    out.id = out.env->GetStaticMethodID(out.classRef, method, signature);
    if (!out.id) {
        if (!clearException(out.env, method)) ENGINE_LOG("jni: method %s%s not found", method, signature);
        out.env->DeleteLocalRef(out.classRef);
        // Set to null so that the destructor does not delete the same reference again.
        out.classRef = nullptr;
        return false;
    }
    return true;
}

bool callStaticVoid(const char* className, const char* method, int action, const std::string& text) {
    StaticMethod m;
    // The signature must match the Java method exactly: an int and a String in, nothing back.
    if (!findStaticMethod(m, className, method, "(ILjava/lang/String;)V")) return false;
    jstring argument = newString(m.env, text);
    if (!argument) return false;
    m.env->CallStaticVoidMethod(m.classRef, m.id, static_cast<jint>(action), argument);
    // Deleting a local reference is allowed while an exception is pending, so this can come before
    // the check.
    m.env->DeleteLocalRef(argument);
    return !clearException(m.env, method);
}

bool callStaticVoidTagged(const char* className, const char* method, int action, int tag,
                          const std::string& text) {
    StaticMethod m;
    if (!findStaticMethod(m, className, method, "(IILjava/lang/String;)V")) return false;
    jstring argument = newString(m.env, text);
    if (!argument) return false;
    m.env->CallStaticVoidMethod(m.classRef, m.id, static_cast<jint>(action), static_cast<jint>(tag),
                                argument);
    m.env->DeleteLocalRef(argument);
    return !clearException(m.env, method);
}

bool callStaticString(const char* className, const char* method, int action, const std::string& text,
                      std::string& out) {
    out.clear();
    StaticMethod m;
    if (!findStaticMethod(m, className, method, "(ILjava/lang/String;)Ljava/lang/String;")) return false;
    jstring argument = newString(m.env, text);
    if (!argument) return false;
    auto result = static_cast<jstring>(
        m.env->CallStaticObjectMethod(m.classRef, m.id, static_cast<jint>(action), argument));
    m.env->DeleteLocalRef(argument);
    bool threw = clearException(m.env, method);
    // A null result without an exception counts as success and leaves `out` empty.
    if (result) {
        if (!threw) out = toString(m.env, result);
        m.env->DeleteLocalRef(result);
    }
    return !threw;
}

jstring newString(JNIEnv* env, const std::string& text) {
    if (!env) return nullptr;
    // NewStringUTF expects Java's modified UTF-8, which encodes characters above U+FFFF
    // differently, so the text goes over as UTF-16.
    std::u16string wide = utf8ToUtf16(text);
    static const jchar kNothing = 0;
    // An empty text still passes a valid pointer, with length 0.
    const jchar* chars = wide.empty() ? &kNothing : reinterpret_cast<const jchar*>(wide.data());
    jstring made = env->NewString(chars, static_cast<jsize>(wide.size()));
    if (!made) {
        if (!clearException(env, "NewString")) ENGINE_LOG("jni: NewString failed");
    }
    return made;
}

std::string toString(JNIEnv* env, jstring text) {
    if (!env || !text) return std::string();
    // Counted in UTF-16 units, so a character above U+FFFF counts as two.
    jsize length = env->GetStringLength(text);
    std::u16string wide(static_cast<std::size_t>(length), u'\0');
    // Copies into our own buffer, so there are no string characters to release afterwards.
    if (length > 0) env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(&wide[0]));
    if (clearException(env, "GetStringRegion")) return std::string();
    return utf16ToUtf8(wide);
}

}  // namespace host::jni
