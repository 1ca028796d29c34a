// The host on a phone (and in the JVM test): requests are calls of three static methods of the
// host's Java bridge class; answers come back through the library's native answer entry.
#pragma once

#include <string>

#include "platform/host/transport.h"

namespace host {

class JniTransport : public Transport {
  public:
    static constexpr const char* kBridgeClass = "qv/utils/QVUtils";
    static constexpr const char* kVoidMethod = "cpp_actionvoid";
    static constexpr const char* kTaggedMethod = "cpp_actionvoid_callback";
    static constexpr const char* kTextMethod = "cpp_action_retstring";

    // Another class name is for tests (a class lacking the methods, say).
    explicit JniTransport(std::string bridgeClass = kBridgeClass) : bridgeClass_(std::move(bridgeClass)) {}

    // A missing class or method, or a Java exception, is logged and the request is dropped.
    void requestVoid(int action, const std::string& text) override;
    void requestTagged(int action, int tag, const std::string& text) override;
    // "" when the method is missing, threw, or returned null.
    std::string requestText(int action, const std::string& text) override;

  private:
    std::string bridgeClass_;
};

}  // namespace host
