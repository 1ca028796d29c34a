// Animations: a duration and a list of timelines (bone rotate, translate and scale; slot attachment
// and colour; key-frame events; draw order), each a row of keys with a curve between a key and
// the next (linear, stepped or a cubic Bezier). Applying an animation poses a skeleton at a time,
// mixed with the current pose by alpha. Depends on nothing but the standard library.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace skeleton {

class Skeleton;
struct EventData;

// One firing of a key-frame event; the values start as the event kind's and may be overridden
// by the key.
struct Event {
    const EventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    bool hasString = false;
};

// The curve from each key to the next.
class Curves {
  public:
    void resize(size_t keys) { curves_.resize(keys); }
    void setLinear(size_t key) { curves_[key] = Curve{}; }
    void setStepped(size_t key) { curves_[key] = Curve{kStepped, 0, 0, 1, 1}; }
    void setBezier(size_t key, float cx1, float cy1, float cx2, float cy2) {
        curves_[key] = Curve{kBezier, cx1, cy1, cx2, cy2};
    }
    // Maps the linear progress t in [0, 1] between `key` and the next key through the curve.
    float percent(size_t key, float t) const;

  private:
    enum Kind : unsigned char { kLinear, kStepped, kBezier };
    struct Curve {
        Kind kind = kLinear;
        float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    };
    std::vector<Curve> curves_;
};

class Timeline {
  public:
    virtual ~Timeline() = default;
    // Poses the skeleton at `time`; key-frame events between `lastTime` (excluded) and `time`
    // (included) are appended to `events` when it is not null.
    virtual void apply(Skeleton& skeleton, float lastTime, float time, std::vector<const Event*>* events,
                       float alpha) const = 0;
    virtual float duration() const = 0;
};

// Keys with one or two values each (angle, x/y) and a curve between them.
class BoneTimeline : public Timeline {
  public:
    enum Kind { kRotate, kTranslate, kScale };
    BoneTimeline(Kind kind, int bone, size_t keys);

    void setKey(size_t key, float time, float value1, float value2 = 0);
    Curves& curves() { return curves_; }
    int bone() const { return bone_; }
    Kind kind() const { return kind_; }

    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<const Event*>* events,
               float alpha) const override;
    float duration() const override { return times_.empty() ? 0 : times_.back(); }

  private:
    Kind kind_;
    int bone_;
    std::vector<float> times_;
    std::vector<float> values_;  // two a key
    Curves curves_;
};

class ColorTimeline : public Timeline {
  public:
    ColorTimeline(int slot, size_t keys);
    void setKey(size_t key, float time, float r, float g, float b, float a);
    Curves& curves() { return curves_; }

    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<const Event*>* events,
               float alpha) const override;
    float duration() const override { return times_.empty() ? 0 : times_.back(); }

  private:
    int slot_;
    std::vector<float> times_;
    std::vector<float> values_;  // four a key
    Curves curves_;
};

// Sets the slot's attachment when a key is passed; an empty name with `hasName` false clears it.
class AttachmentTimeline : public Timeline {
  public:
    AttachmentTimeline(int slot, size_t keys);
    void setKey(size_t key, float time, const std::string* name);

    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<const Event*>* events,
               float alpha) const override;
    float duration() const override { return times_.empty() ? 0 : times_.back(); }

  private:
    int slot_;
    std::vector<float> times_;
    std::vector<std::string> names_;
    std::vector<bool> hasName_;
};

class EventTimeline : public Timeline {
  public:
    explicit EventTimeline(size_t keys);
    void setKey(size_t key, Event event);

    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<const Event*>* events,
               float alpha) const override;
    float duration() const override { return events_.empty() ? 0 : events_.back().time; }

  private:
    void fire(float lastTime, float time, std::vector<const Event*>& out) const;
    std::vector<Event> events_;
};

// Each key holds the slots' draw order as slot indexes; an empty order restores the setup order.
class DrawOrderTimeline : public Timeline {
  public:
    explicit DrawOrderTimeline(size_t keys);
    void setKey(size_t key, float time, std::vector<int> order);

    void apply(Skeleton& skeleton, float lastTime, float time, std::vector<const Event*>* events,
               float alpha) const override;
    float duration() const override { return times_.empty() ? 0 : times_.back(); }

  private:
    std::vector<float> times_;
    std::vector<std::vector<int>> orders_;
};

class Animation {
  public:
    Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines, float duration)
        : name_(std::move(name)), timelines_(std::move(timelines)), duration_(duration) {}

    const std::string& name() const { return name_; }
    float duration() const { return duration_; }
    const std::vector<std::unique_ptr<Timeline>>& timelines() const { return timelines_; }

    // Poses the skeleton at `time` (wrapped to the duration when looping) over the current pose
    // with weight `alpha` (1 replaces it).
    void apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<const Event*>* events,
               float alpha = 1) const;

  private:
    std::string name_;
    std::vector<std::unique_ptr<Timeline>> timelines_;
    float duration_;
};

}  // namespace skeleton
