// Plays animations on a skeleton by track: each track has a current entry, animations queued
// after it, and a cross-fade from the entry it replaced. Listener events (start, end, complete,
// key-frame event) are queued while the state works and handed to the listener once the call
// that raised them is done, so a handler may set a new animation on the same track.
// Depends on skeleton data, animations and the skeleton pose.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/base/ref_ptr.h"
#include "platform/skeleton/animation.h"
#include "platform/skeleton/skeleton_data.h"

namespace skeleton {

class Skeleton;

// Cross-fade times between pairs of animations; pairs not set take the default (0: no fade).
class AnimationStateData {
  public:
    explicit AnimationStateData(SkeletonData* data) : data_(data) {}
    SkeletonData& skeletonData() const { return *data_; }

    // False, with a log line, when either animation is not in the data.
    bool setMix(const std::string& from, const std::string& to, float seconds);
    void setMix(const Animation* from, const Animation* to, float seconds);
    float mix(const Animation* from, const Animation* to) const;
    float defaultMix = 0;

  private:
    engine::RefPtr<SkeletonData> data_;
    std::map<std::pair<const Animation*, const Animation*>, float> mixes_;
};

struct TrackEntry {
    const Animation* animation = nullptr;
    bool loop = false;
    // Seconds after the start of the entry before this one at which this one starts (queued
    // entries only).
    float delay = 0;
    float time = 0;       // seconds played; keeps growing while looping
    float lastTime = -1;  // `time` at the last apply
    float endTime = 0;    // the animation's duration
    float timeScale = 1;
    float mixTime = 0, mixDuration = 0;
    float mix = 1;                         // weight of this entry over the pose below it
    std::unique_ptr<TrackEntry> next;      // queued to play after this one
    std::unique_ptr<TrackEntry> previous;  // being faded out

    // Played to its end at least once (a looping entry counts once its first pass is over).
    bool isComplete() const { return time >= endTime; }
};

enum class StateEventType { Start, End, Complete, Event };

struct StateEvent {
    int track = 0;
    StateEventType type = StateEventType::Start;
    const Animation* animation = nullptr;
    int loopCount = 0;  // Complete: the passes finished so far
    Event event;        // Event: the key-frame event
};

class AnimationState {
  public:
    explicit AnimationState(SkeletonData* data) : data_(data) {}
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    AnimationStateData& data() { return data_; }
    float timeScale = 1;

    using Listener = std::function<void(const StateEvent&)>;
    void setListener(Listener listener) { listener_ = std::move(listener); }

    // Replaces the track's entry and drops what was queued on it. Null (with a log line) when
    // the animation is not in the data or the track index is negative.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* setAnimation(int track, const Animation* animation, bool loop);
    // Queues after the track's last entry, `delay` seconds after that entry starts. A delay of 0 or
    // less counts from that entry's end less the cross-fade time (0: exactly then; -0.5: half a
    // second earlier). On an empty track it starts at once, whatever the delay.
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay);
    TrackEntry* addAnimation(int track, const Animation* animation, bool loop, float delay);
    void clearTrack(int track);
    void clearTracks();

    // Null for an empty track or one beyond those in use.
    TrackEntry* current(int track) const;
    // Tracks in use: one past the highest index ever set.
    int trackCount() const { return static_cast<int>(tracks_.size()); }

    void update(float dt);
    // Poses the skeleton from every track (lower tracks first).
    void apply(Skeleton& skeleton);

    // Holds listener events back until the outermost guard ends, e.g. over a whole frame's
    // update, apply and world transform.
    class DeferEvents {
      public:
        explicit DeferEvents(AnimationState& state) : state_(state) { ++state_.deferDepth_; }
        ~DeferEvents() {
            if (--state_.deferDepth_ == 0) state_.deliver();
        }
        DeferEvents(const DeferEvents&) = delete;
        DeferEvents& operator=(const DeferEvents&) = delete;

      private:
        AnimationState& state_;
    };

  private:
    TrackEntry* track(int index, bool create);
    void setCurrent(int index, std::unique_ptr<TrackEntry> entry);
    void queue(int track, StateEventType type, const Animation* animation, int loopCount = 0,
               const Event* event = nullptr);
    void deliver();

    AnimationStateData data_;
    std::vector<std::unique_ptr<TrackEntry>> tracks_;
    Listener listener_;
    std::deque<StateEvent> pending_;
    int deferDepth_ = 0;
    std::vector<const Event*> fired_;  // scratch for apply
};

}  // namespace skeleton
