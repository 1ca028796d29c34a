// Calls from native code into the host's Java layer: the Java virtual machine kept from
// JNI_OnLoad, the environment of the calling thread (attached on first use, detached when the
// thread ends), static methods looked up by class, name and signature, and text conversion.
// Every local reference made here is released and every Java exception is logged and cleared
// before a call returns, so a misbehaving host never leaves the thread in a failed state.
#pragma once

#include <jni.h>

#include <string>

namespace host::jni {

// Kept from JNI_OnLoad; null clears it (tests).
void setJavaVM(JavaVM* vm);
JavaVM* javaVM();

// The calling thread's environment: the one it has, else the thread is attached (and detached
// again when it ends). Null without a virtual machine or when attaching fails.
JNIEnv* currentEnv();

// A looked-up static method. Holds a local reference to the class, released on destruction.
class StaticMethod {
  public:
    StaticMethod() = default;
    StaticMethod(const StaticMethod&) = delete;
    StaticMethod& operator=(const StaticMethod&) = delete;
    ~StaticMethod();

    JNIEnv* env = nullptr;
    jclass classRef = nullptr;
    jmethodID id = nullptr;
};

// Finds `className` ("qv/utils/QVUtils") and its static method. False, with the pending Java
// exception cleared, when there is no environment or the class or the method is missing.
bool findStaticMethod(StaticMethod& out, const char* className, const char* method, const char* signature);

// The three call shapes of the host bridge. Each returns false when the method is missing or
// the call threw (the exception is logged and cleared).
// static void method(int action, String text)
bool callStaticVoid(const char* className, const char* method, int action, const std::string& text);
// static void method(int action, int tag, String text)
bool callStaticVoidTagged(const char* className, const char* method, int action, int tag,
                          const std::string& text);
// static String method(int action, String text); `out` is "" for a null result or a failure.
bool callStaticString(const char* className, const char* method, int action, const std::string& text,
                      std::string& out);

// Text conversion. Native texts are UTF-8; Java strings are built from UTF-16 so that any text
// (characters outside the basic plane, embedded zero bytes) crosses intact. Bytes that are not
// UTF-8 become U+FFFD. A null jstring reads as "".
jstring newString(JNIEnv* env, const std::string& text);
std::string toString(JNIEnv* env, jstring text);

// When a Java exception is pending: logs it with `where`, clears it and answers true.
bool clearException(JNIEnv* env, const char* where);

}  // namespace host::jni
