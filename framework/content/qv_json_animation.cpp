/*
 * Plays, stops and edits a set of actions kept in two parallel arrays, where animNodes[i] runs
 * animActions[i]. Running actions are looked up by tag, so another action with the same tag on
 * that node counts as this one. Nodes are called unchecked, so entries must be non-null and be
 * removed or replaced before they are destroyed.
 */
#include "framework/content/QVJsonAnimation.h"

void QVJsonAnimation::playAnimation(bool restart) {
    for (size_t i = 0; i < animNodes.size() && i < animActions.size(); ++i) {
        engine::Node* node = animNodes[i];
        engine::Action* action = animActions[i].get();
        if (restart)
            node->stopAllActions();
        else
            node->stopActionByTag(action->tag());
        // Another action with the same tag may have been stopped in its place: the same action
        // object cannot run twice.
        if (action->target()) action->target()->stopAction(action);
        node->runAction(action);
    }
}

void QVJsonAnimation::stopAnimation() {
    for (size_t i = 0; i < animNodes.size() && i < animActions.size(); ++i)
        animNodes[i]->stopActionByTag(animActions[i]->tag());
}

bool QVJsonAnimation::isAnimationPlaying() const {
    for (size_t i = 0; i < animNodes.size() && i < animActions.size(); ++i)
        if (animNodes[i]->actionByTag(animActions[i]->tag())) return true;
    return false;
}

void QVJsonAnimation::replaceNode(engine::Node* oldNode, engine::Node* newNode) {
    for (engine::Node*& node : animNodes)
        if (node == oldNode) node = newNode;
}

// Goes backward so that an erase does not shift entries still to be visited: removing A from A, B,
// A erases index 2, then 0, and leaves B with its own action.
void QVJsonAnimation::removeNode(engine::Node* node) {
    for (size_t i = animNodes.size(); i-- > 0;) {
        if (animNodes[i] != node) continue;
        animNodes.erase(animNodes.begin() + static_cast<long>(i));
        if (i < animActions.size()) animActions.erase(animActions.begin() + static_cast<long>(i));
    }
}
