// The date talk on the show stage: the friend is asked about topics and the friend's stored mood
// moves with the answers. Not built yet: the friend menu's date button starts nothing.
#include "game/street/Show.h"

void Show::showTakeLayer() {}
void Show::chooseYourTopic(QVLayerJson*) {}
void Show::randomTopicThing() {}
int Show::getLikeTopic() {
    return 0;
}
std::string Show::getTopicSpriteTexture(int) {
    return std::string();
}
void Show::topicSpriteMoveIntoScreen(engine::Node*) {}
void Show::topicFrameOnClick(engine::Node*, engine::Touch*) {}
int Show::isFriendLikeTpoic(engine::Node*) {
    return 0;
}
void Show::showFriendMoodFace(QVLayerJson*, engine::Node*) {}
int Show::getTakeCharIntByString(const std::string&) {
    return -1;
}
std::string Show::getTakeCharStringByInt(int) {
    return std::string();
}
void Show::moodLayerDialogOnClick(engine::Node*, engine::Touch*) {}
void Show::removeTakeLayer() {}
void Show::friendMoodAndFace() {}
void Show::happyBoy() {}
void Show::commonBoy() {}
void Show::sadBoy() {}
void Show::happyGirl() {}
void Show::commonGirl() {}
void Show::sadGirl() {}
