// The street's daily-task board, its task button's click and the hint bubble. Until the board is
// built the hooks do nothing: no task is renewed, none is finished, the bubble is never due.
#include "game/street/Street.h"

void Street::initDuty() {}

bool Street::isAllDutyFinished() {
    return false;
}

int Street::getFinishedDutyCount() {
    return 0;
}

int Street::isDutyOver(int) {
    return -1;
}

int Street::getDutyCompletionStatus(int) {
    return -1;
}

void Street::dutyOnClick(engine::Node*, engine::Touch*) {}

void Street::showDutyFrame() {}

void Street::dutyFrameOnClick(engine::Node*, engine::Touch*) {}

void Street::showDutyCompletionStatus(QVLayerJson*, int, int) {}

void Street::showDutyFinishedProgress(QVLayerJson*, int) {}

void Street::prizeSkeleton(QVLayerJson*) {}

void Street::prizeImgOnClick(engine::Node*, engine::Touch*) {}

void Street::showDutyExplain(engine::Node*) {}

void Street::showBubbleDutyExplain(const std::string&) {}

void Street::playTaskMusic(int, int) {}

void Street::dutyExplainCloseButtonOnClick(engine::Node*, engine::Touch*) {}

void Street::dutyExplainOkButtonOnClick(engine::Node*, engine::Touch*) {}

void Street::createBubble() {}

int Street::getBubbleWithInt() {
    return -1;
}

bool Street::isBubbleShowOver() {
    return true;
}

int Street::getBubbleGameInt() {
    return -1;
}

void Street::dutyBubbleOnClick(engine::Node*, engine::Touch*) {}

void Street::showDutyLoseDialog() {}

void Street::dutyLoseCloseOnClick(engine::Node*, engine::Touch*) {}
