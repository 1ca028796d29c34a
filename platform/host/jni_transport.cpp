/*
 * Passes each request shape to the Java call of the same shape and ignores the success flag, so a
 * caller cannot tell a failed text request from one answered with an empty text.
 */
#include "platform/host/jni_transport.h"

#include "platform/host/jni_helper.h"

namespace host {

void JniTransport::requestVoid(int action, const std::string& text) {
    jni::callStaticVoid(bridgeClass_.c_str(), kVoidMethod, action, text);
}

void JniTransport::requestTagged(int action, int tag, const std::string& text) {
    jni::callStaticVoidTagged(bridgeClass_.c_str(), kTaggedMethod, action, tag, text);
}

std::string JniTransport::requestText(int action, const std::string& text) {
    std::string result;
    jni::callStaticString(bridgeClass_.c_str(), kTextMethod, action, text, result);
    return result;
}

}  // namespace host
