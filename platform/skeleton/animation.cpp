#include "platform/skeleton/animation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/skeleton/skeleton.h"

namespace skeleton {

namespace {

// The index of the first key later than `time` (keys sorted by time).
size_t keyAfter(const std::vector<float>& times, float time) {
    return static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
}

// For a time at or after the first key: the key in force and the curved progress towards the
// next one (0 at or past the last key).
struct Sample {
    size_t key;
    float percent;
};

Sample sample(const std::vector<float>& times, const Curves& curves, float time) {
    size_t last = times.size() - 1;
    if (time >= times[last]) return {last, 0};
    size_t next = keyAfter(times, time);
    size_t key = next - 1;
    float span = times[next] - times[key];
    float t = span > 0 ? (time - times[key]) / span : 1;
    return {key, curves.percent(key, std::clamp(t, 0.0f, 1.0f))};
}

// Into (-180, 180].
float wrapDegrees(float degrees) {
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180)
        degrees -= 360;
    else if (degrees <= -180)
        degrees += 360;
    return degrees;
}

float cubic(float p1, float p2, float s) {
    // Bezier from 0 to 1 with the inner control values p1, p2.
    float inv = 1 - s;
    return 3 * inv * inv * s * p1 + 3 * inv * s * s * p2 + s * s * s;
}

}  // namespace

float Curves::percent(size_t key, float t) const {
    if (key >= curves_.size()) return t;
    const Curve& c = curves_[key];
    switch (c.kind) {
        case kLinear:
            return t;
        case kStepped:
            return 0;
        case kBezier:
            break;
    }
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // Find the curve parameter whose x is t by bisection (x runs from 0 to 1, so a root exists
    // even for control points outside the unit square), then take its y.
    float lo = 0, hi = 1, s = t;
    for (int i = 0; i < 30; ++i) {
        s = (lo + hi) / 2;
        float x = cubic(c.cx1, c.cx2, s);
        if (std::fabs(x - t) < 1e-6f) break;
        if (x < t)
            lo = s;
        else
            hi = s;
    }
    return cubic(c.cy1, c.cy2, s);
}

BoneTimeline::BoneTimeline(Kind kind, int bone, size_t keys)
    : kind_(kind), bone_(bone), times_(keys), values_(keys * 2) {
    curves_.resize(keys);
}

void BoneTimeline::setKey(size_t key, float time, float value1, float value2) {
    times_[key] = time;
    values_[key * 2] = value1;
    values_[key * 2 + 1] = value2;
}

void BoneTimeline::apply(Skeleton& skeleton, float, float time, std::vector<const Event*>*,
                         float alpha) const {
    if (times_.empty() || time < times_[0]) return;
    Bone& bone = skeleton.bones()[bone_];
    const BoneData& setup = bone.data();
    Sample at = sample(times_, curves_, time);
    float v1 = values_[at.key * 2], v2 = values_[at.key * 2 + 1];
    bool between = at.key + 1 < times_.size();
    switch (kind_) {
        case kRotate: {
            // Rotations take the short way round between keys and towards the current pose.
            float angle = v1;
            if (between) angle += wrapDegrees(values_[(at.key + 1) * 2] - v1) * at.percent;
            float amount = wrapDegrees(setup.rotation + angle - bone.rotation);
            bone.rotation += amount * alpha;
            break;
        }
        case kTranslate: {
            if (between) {
                v1 += (values_[(at.key + 1) * 2] - v1) * at.percent;
                v2 += (values_[(at.key + 1) * 2 + 1] - v2) * at.percent;
            }
            bone.x += (setup.x + v1 - bone.x) * alpha;
            bone.y += (setup.y + v2 - bone.y) * alpha;
            break;
        }
        case kScale: {
            if (between) {
                v1 += (values_[(at.key + 1) * 2] - v1) * at.percent;
                v2 += (values_[(at.key + 1) * 2 + 1] - v2) * at.percent;
            }
            bone.scaleX += (setup.scaleX * v1 - bone.scaleX) * alpha;
            bone.scaleY += (setup.scaleY * v2 - bone.scaleY) * alpha;
            break;
        }
    }
}

ColorTimeline::ColorTimeline(int slot, size_t keys) : slot_(slot), times_(keys), values_(keys * 4) {
    curves_.resize(keys);
}

void ColorTimeline::setKey(size_t key, float time, float r, float g, float b, float a) {
    times_[key] = time;
    float* v = &values_[key * 4];
    v[0] = r, v[1] = g, v[2] = b, v[3] = a;
}

void ColorTimeline::apply(Skeleton& skeleton, float, float time, std::vector<const Event*>*,
                          float alpha) const {
    if (times_.empty() || time < times_[0]) return;
    Sample at = sample(times_, curves_, time);
    float c[4];
    const float* v = &values_[at.key * 4];
    bool between = at.key + 1 < times_.size();
    for (int i = 0; i < 4; ++i) c[i] = between ? v[i] + (v[i + 4] - v[i]) * at.percent : v[i];
    Slot& slot = skeleton.slots()[slot_];
    float* out[4] = {&slot.r, &slot.g, &slot.b, &slot.a};
    for (int i = 0; i < 4; ++i) *out[i] = alpha < 1 ? *out[i] + (c[i] - *out[i]) * alpha : c[i];
}

AttachmentTimeline::AttachmentTimeline(int slot, size_t keys)
    : slot_(slot), times_(keys), names_(keys), hasName_(keys) {}

void AttachmentTimeline::setKey(size_t key, float time, const std::string* name) {
    times_[key] = time;
    names_[key] = name ? *name : std::string();
    hasName_[key] = name != nullptr;
}

void AttachmentTimeline::apply(Skeleton& skeleton, float lastTime, float time,
                               std::vector<const Event*>* events, float alpha) const {
    if (times_.empty()) return;
    if (time < times_[0]) {
        // Wrapped round before the first key: the keys up to the end still count.
        if (lastTime > time) apply(skeleton, lastTime, std::numeric_limits<float>::max(), nullptr, alpha);
        return;
    }
    if (lastTime > time) lastTime = -1;  // wrapped round: every key up to `time` is passed again
    size_t key = keyAfter(times_, time) - 1;
    // Only a key passed since the last apply changes the attachment, so an attachment set by
    // hand stays until the animation reaches its next key.
    if (times_[key] < lastTime) return;
    Slot& slot = skeleton.slots()[slot_];
    slot.setAttachment(hasName_[key] ? skeleton.attachment(slot_, names_[key]) : nullptr);
}

EventTimeline::EventTimeline(size_t keys) : events_(keys) {}

void EventTimeline::setKey(size_t key, Event event) {
    events_[key] = std::move(event);
}

void EventTimeline::apply(Skeleton&, float lastTime, float time, std::vector<const Event*>* events,
                          float) const {
    if (!events || events_.empty()) return;
    if (lastTime > time) {
        // Wrapped round: first the keys from the last time to the end, then from the start.
        fire(lastTime, std::numeric_limits<float>::max(), *events);
        lastTime = -1;
    }
    fire(lastTime, time, *events);
}

void EventTimeline::fire(float lastTime, float time, std::vector<const Event*>& out) const {
    for (const Event& event : events_) {
        if (event.time > time) break;
        // The first apply comes with a negative last time, so a key at 0 fires once.
        if (event.time > lastTime) out.push_back(&event);
    }
}

DrawOrderTimeline::DrawOrderTimeline(size_t keys) : times_(keys), orders_(keys) {}

void DrawOrderTimeline::setKey(size_t key, float time, std::vector<int> order) {
    times_[key] = time;
    orders_[key] = std::move(order);
}

void DrawOrderTimeline::apply(Skeleton& skeleton, float, float time, std::vector<const Event*>*,
                              float) const {
    if (times_.empty() || time < times_[0]) return;
    const std::vector<int>& order = orders_[keyAfter(times_, time) - 1];
    std::vector<Slot*>& drawOrder = skeleton.drawOrder();
    std::vector<Slot>& slots = skeleton.slots();
    for (size_t i = 0; i < drawOrder.size(); ++i)
        drawOrder[i] = order.empty() ? &slots[i] : &slots[static_cast<size_t>(order[i])];
}

void Animation::apply(Skeleton& skeleton, float lastTime, float time, bool loop,
                      std::vector<const Event*>* events, float alpha) const {
    if (loop && duration_ > 0) {
        time = std::fmod(time, duration_);
        if (lastTime > 0) lastTime = std::fmod(lastTime, duration_);
    }
    for (const auto& timeline : timelines_) timeline->apply(skeleton, lastTime, time, events, alpha);
}

}  // namespace skeleton
