// Finds what a script names in the running scene: a widget by its name in one of the scene's
// layouts, a node by its tag ("tag:N") or a picture by its file ("file:PATH"), and maps a point of
// it to design points through the node's own transform. That is what lets one script play at every screen
// shape, where the game picks another layout or scales it. Depends on the node tree and the layout layer's
// registry.
#pragma once

#include <string>

namespace engine {
class Node;
}

namespace runner {

// The node `name` names under `root` (root included); null when none. Among several, the last
// visible one in drawing order (a dialog over its scene), else the last.
engine::Node* findTarget(const engine::Node* root, const std::string& name);

// The design point (world space) of `name`'s centre moved by (dx, dy) of its own points. False,
// with `error` naming the target and the scene, when the scene holds no such node.
bool targetPoint(const engine::Node* root, const std::string& name, float dx, float dy, float& x, float& y,
                 std::string& error);

// A design point as the host's pixels (origin top left) on a screen `screenHeight` pixels high:
// the inverse of the director's pixel-to-design conversion.
void designToScreen(float x, float y, int screenHeight, float& px, float& py);

// The scene's name for messages: its class, or for a plain scene the class of its first child.
std::string sceneName(const engine::Node* scene);

}  // namespace runner
