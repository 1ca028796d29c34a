// The layout's node animations: reading the timelines into eased action sequences, and playing
// them by name.
#include <algorithm>

#include "framework/content/QVLayerJson.h"
#include "platform/engine/actions/composite_actions.h"
#include "platform/engine/actions/ease_actions.h"
#include "platform/engine/actions/interval_actions.h"
#include "platform/engine/base/log.h"

namespace {

// Turns the layout's animation list into engine actions and stores them by animation name. Reading
// goes down in four steps: readAllJsonAnimation walks the entries, readJsonAnimation finds an
// entry's nodes, readJsonNodeAnimation chains one node's frames into a sequence, and
// readJsonNodeAnimationFrame builds the eased move to a single frame. Nodes are resolved by key
// during reading, so they must already be in the registry. Playing, stopping and querying then use
// the finished objects, and an unknown name does nothing or reads as null, false or 0.
constexpr float kDefaultUnitSeconds = 0.1f;
constexpr int kBezierTween = -1;
constexpr int kBezierParameterCount = 8;
// Items 2 to 5 of the eight are read; the first two and the last two are ignored.
constexpr int kFirstBezierParameter = 2;

// The editor's tween numbers 1 to 27, in order.
constexpr engine::EaseCurve kTweenCurves[] = {
    engine::EaseCurve::SineIn,    engine::EaseCurve::SineOut,   engine::EaseCurve::SineInOut,
    engine::EaseCurve::QuadIn,    engine::EaseCurve::QuadOut,   engine::EaseCurve::QuadInOut,
    engine::EaseCurve::CubicIn,   engine::EaseCurve::CubicOut,  engine::EaseCurve::CubicInOut,
    engine::EaseCurve::QuartIn,   engine::EaseCurve::QuartOut,  engine::EaseCurve::QuartInOut,
    engine::EaseCurve::QuintIn,   engine::EaseCurve::QuintOut,  engine::EaseCurve::QuintInOut,
    engine::EaseCurve::ExpoIn,    engine::EaseCurve::ExpoOut,   engine::EaseCurve::ExpoInOut,
    engine::EaseCurve::CircleIn,  engine::EaseCurve::CircleOut, engine::EaseCurve::CircleInOut,
    engine::EaseCurve::ElasticIn, engine::EaseCurve::BackOut,   engine::EaseCurve::BackInOut,
    engine::EaseCurve::BounceIn,  engine::EaseCurve::BounceOut, engine::EaseCurve::BounceInOut,
};
constexpr int kTweenCurveCount = static_cast<int>(sizeof(kTweenCurves) / sizeof(kTweenCurves[0]));

// Eases one part of a step by the frame's tween. Each part is eased on its own rather than the
// group as a whole, so that curves that overshoot (back, elastic) also pull moves back.
engine::IntervalAction* eased(engine::IntervalAction* step, const cJSON* frame) {
    if (!step) return nullptr;
    const int tween = jx::Json_getInt(frame, "tweenType", 0);
    // The tween number is one above the table index: 1 picks SineIn at index 0 and 27 picks
    // BounceInOut at index 26. A missing tween reads as 0 and leaves the step without easing, as
    // does an unlisted number.
    if (tween >= 1 && tween <= kTweenCurveCount) return engine::Ease::create(kTweenCurves[tween - 1], step);
    if (tween == kBezierTween) {
        const cJSON* parameters = jx::Json_getItem(frame, "tweenParameter");
        if (jx::Json_getSize(parameters) != kBezierParameterCount) return step;
        float p[4];
        for (int i = 0; i < 4; ++i) {
            const cJSON* item = jx::Json_getItemAt(parameters, kFirstBezierParameter + i);
            // A value that is not a number becomes 0, so the remaining values keep their places.
            p[i] = cJSON_IsNumber(item) ? static_cast<float>(item->valuedouble) : 0;
        }
        return engine::EaseBezier::create(step, p[0], p[1], p[2], p[3]);
    }
    return step;
}

}  // namespace

QVJsonAnimation* QVLayerJson::getAnimation(const std::string& name) const {
    auto found = animations.find(name);
    // The map keeps ownership, so the pointer dies when a later animation of the same name
    // replaces this one.
    return found == animations.end() ? nullptr : found->second.get();
}

void QVLayerJson::playAnimation(const std::string& name, bool restart) {
    if (QVJsonAnimation* animation = getAnimation(name)) animation->playAnimation(restart);
}

void QVLayerJson::playAllAnimation(bool restart) {
    for (auto& [name, animation] : animations) animation->playAnimation(restart);
}

void QVLayerJson::stopAnimation(const std::string& name) {
    if (QVJsonAnimation* animation = getAnimation(name)) animation->stopAnimation();
}

void QVLayerJson::stopAllAnimation() {
    for (auto& [name, animation] : animations) animation->stopAnimation();
}

bool QVLayerJson::isAnimationPlaying(const std::string& name) const {
    QVJsonAnimation* animation = getAnimation(name);
    return animation && animation->isAnimationPlaying();
}

bool QVLayerJson::isAnimationLoop(const std::string& name) const {
    QVJsonAnimation* animation = getAnimation(name);
    return animation && animation->animLoop;
}

float QVLayerJson::getAnimationDuration(const std::string& name) const {
    QVJsonAnimation* animation = getAnimation(name);
    return animation ? animation->animDuration : 0;
}

void QVLayerJson::readAllJsonAnimation(const cJSON* animation) {
    const cJSON* list = jx::Json_getItem(animation, "actionlist");
    const int count = jx::Json_getSize(list);
    for (int i = 0; i < count; ++i) readJsonAnimation(jx::Json_getItemAt(list, i));
}

void QVLayerJson::readJsonAnimation(const cJSON* entry) {
    const char* name = jx::Json_getString(entry, "name", nullptr);
    const cJSON* nodeList = jx::Json_getItem(entry, "actionnodelist");
    const int nodeCount = jx::Json_getSize(nodeList);
    // Leaving here keeps an earlier animation of the same name untouched.
    if (!name || nodeCount == 0) return;
    const bool loop = jx::Json_getBool(entry, "loop", false);
    const float unitTime = jx::Json_getFloat(entry, "unittime", kDefaultUnitSeconds);

    auto animation = std::make_unique<QVJsonAnimation>();
    float duration = 0;
    for (int i = 0; i < nodeCount; ++i) {
        const cJSON* nodeEntry = jx::Json_getItemAt(nodeList, i);
        const char* key = jx::Json_getString(nodeEntry, "name", nullptr);
        engine::Node* node = key ? getSubNodeByKey(key) : nullptr;
        // An unknown node is skipped on its own; the entry's other nodes still animate.
        if (!node) continue;
        if (engine::Action* action = readJsonNodeAnimation(node, nodeEntry, loop, unitTime, duration)) {
            // Both lists grow together, so index i in one belongs to index i in the other.
            animation->animNodes.push_back(node);
            animation->animActions.emplace_back(action);
        }
    }
    // An entry whose nodes were all skipped is still stored, with empty lists and a length of 0.
    animation->animLoop = loop;
    animation->animDuration = duration;
    // A later animation of the same name replaces (and frees) the earlier one.
    animations[name] = std::move(animation);
}

engine::Action* QVLayerJson::readJsonNodeAnimation(engine::Node* node, const cJSON* nodeEntry, bool loop,
                                                   float unitTime, float& duration) {
    const cJSON* frames = jx::Json_getItem(nodeEntry, "actionframelist");
    const int frameCount = jx::Json_getSize(frames);
    if (frameCount == 0) return nullptr;
    std::vector<engine::IntervalAction*> steps;
    steps.reserve(static_cast<size_t>(frameCount));
    // Starting from 0 makes the time before the first keyframe part of its step: a first frame
    // with id 10 at 0.1 seconds per unit is reached after one second.
    int previous = 0;
    float timeline = 0;
    for (int i = 0; i < frameCount; ++i) {
        const cJSON* frame = jx::Json_getItemAt(frames, i);
        // Ids 0, 5 and 15 with a unit of 0.1 give steps of 0, 0.5 and 1 second. The difference is
        // taken in double because two extreme ids could overflow an int.
        const int frameId = jx::Json_getInt(frame, "frameid", 0);
        // Frames that go back in time (or a negative unit) make steps of no length.
        const float stepSeconds =
            std::max(0.0f, static_cast<float>(static_cast<double>(frameId) - previous) * unitTime);
        // Updated even when the id went back, so ids 10, 4, 6 give steps of 10, 0 and 2 units.
        previous = frameId;
        timeline += stepSeconds;
        if (auto* step =
                static_cast<engine::IntervalAction*>(readJsonNodeAnimationFrame(node, frame, stepSeconds)))
            steps.push_back(step);
    }
    // The animation lasts as long as its longest node: timelines of 1.5 and 2 seconds give 2. A
    // looping animation reports one pass.
    duration = std::max(duration, timeline);
    engine::IntervalAction* sequence = engine::Sequence::create(steps);
    if (!sequence) return nullptr;
    engine::Action* action = sequence;
    if (loop) action = engine::RepeatForever::create(sequence);
    if (!action) return nullptr;
    // The tag goes on the outermost action, which is the repeat when looping, because that is the
    // one handed back to be run.
    action->setTag(jx::Json_getInt(nodeEntry, "ActionTag", 0));
    return action;
}

engine::Action* QVLayerJson::readJsonNodeAnimationFrame(engine::Node* node, const cJSON* frame,
                                                        float stepDuration) {
    engine::Size parentSize;
    engine::Point parentAnchor;
    if (const engine::Node* parent = node->parent()) {
        parentSize = parent->contentSize();
        parentAnchor = parent->anchorPoint();
    }
    // File positions count from the parent's anchor point, while the move needs them from the
    // parent's corner. With a parent 200 wide and an anchor of 0.5, positionx 10 becomes 110. The
    // sum is made once, at reading, so a later resize of the parent does not shift the target.
    const engine::Point target(jx::Json_getFloat(frame, "positionx", 0) + parentSize.width * parentAnchor.x,
                               jx::Json_getFloat(frame, "positiony", 0) + parentSize.height * parentAnchor.y);
    // Clamped before the narrowing cast below, where 300 would otherwise wrap to 44.
    const int opacity = std::clamp(jx::Json_getInt(frame, "opacity", 255), 0, 255);
    // The four parts run side by side for the same time. A member the frame lacks is not left as
    // it was: the node is driven to position 0, rotation 0, scale 1 or opacity 255.
    return engine::Spawn::create(
        eased(engine::MoveTo::create(stepDuration, target), frame),
        eased(engine::RotateTo::create(stepDuration, jx::Json_getFloat(frame, "rotation", 0)), frame),
        eased(engine::ScaleTo::create(stepDuration, jx::Json_getFloat(frame, "scalex", 1),
                                      jx::Json_getFloat(frame, "scaley", 1)),
              frame),
        eased(engine::FadeTo::create(stepDuration, static_cast<uint8_t>(opacity)), frame));
}
