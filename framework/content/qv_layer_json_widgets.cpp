// The layout's widget kinds built on the framework's widgets (buttons, skeletons, scroll lists).
// Until those widgets are part of the framework, these widgets are left out with a log line.
#include "framework/content/QVLayerJson.h"
#include "platform/engine/base/log.h"

bool QVLayerJson::applyButtonOptions(const cJSON*, engine::Node*) {
    return false;
}

engine::Node* QVLayerJson::makeSkeleton(const cJSON* options) {
    ENGINE_LOG("QVLayerJson: %s: skeleton widget %s left out", jsonFileName.c_str(),
               jx::Json_getString(options, "name", "?"));
    return nullptr;
}

void QVLayerJson::applySkeletonTouchSize(const cJSON*, engine::Node*) {}

engine::Node* QVLayerJson::makeScrollList(const cJSON* options, JsonNodeType) {
    ENGINE_LOG("QVLayerJson: %s: list widget %s left out", jsonFileName.c_str(),
               jx::Json_getString(options, "name", "?"));
    return nullptr;
}

bool QVLayerJson::isVerticalList(engine::Node*) {
    return false;
}
void QVLayerJson::layOutList(engine::Node*) {}

engine::Node* QVLayerJson::createWidgetNode(int kind, const char*, const char*, bool) {
    if (kind == JsonNodeType_Button) ENGINE_LOG("QVLayerJson: button widgets are left out");
    return nullptr;
}

QVButton* QVLayerJson::getSubButtonByKey(const std::string&) const {
    return nullptr;
}
QVSkeletonAnimation* QVLayerJson::getSubSkeletonByKey(const std::string&) const {
    return nullptr;
}
QVScrollLayer* QVLayerJson::getSubScrollLayerByKey(const std::string&) const {
    return nullptr;
}
