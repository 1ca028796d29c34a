// A scene: the root of what the director shows. Its content size is the design window; it is
// placed by its lower-left corner and scales and rotates about its centre.
#pragma once

#include "platform/engine/nodes/node.h"

namespace engine {

class Scene : public Node {
  public:
    static Scene* create();
    bool init() override;

  protected:
    Scene() = default;
    template <class T, class... Args>
    friend T* create(Args&&... args);
};

}  // namespace engine
