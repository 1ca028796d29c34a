// A reference-counted piece of text: the leaves of property lists and the payload of notifications.
// Typed reads follow the C conversions (atoi, atof) so that "12abc" reads as 12 and "" as 0.
// Depends on base/ref.h.
#pragma once

#include <cstdlib>
#include <string>
#include <utility>

#include "platform/engine/base/ref.h"

namespace engine {

class String : public Ref {
  public:
    String() = default;
    explicit String(std::string text) : text_(std::move(text)) {}
    bool init(std::string text) {
        text_ = std::move(text);
        return true;
    }
    static String* create(std::string text) { return engine::create<String>(std::move(text)); }

    const std::string& text() const { return text_; }
    const char* c_str() const { return text_.c_str(); }
    void setText(std::string text) { text_ = std::move(text); }

    int intValue() const { return std::atoi(text_.c_str()); }
    float floatValue() const { return static_cast<float>(std::atof(text_.c_str())); }
    // True unless the text is empty, "0" or "false".
    bool boolValue() const { return !text_.empty() && text_ != "0" && text_ != "false"; }

    bool operator==(const std::string& other) const { return text_ == other; }

  private:
    std::string text_;
};

}  // namespace engine
