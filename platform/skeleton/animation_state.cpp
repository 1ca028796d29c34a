/*
 * Plays animations on numbered tracks and reports their progress to a listener. Each track owns
 * its current entry, which in turn owns the entry it fades from (`previous`) and the queue behind
 * it (`next`). update() advances the clocks and moves queued entries in, and apply() poses the
 * skeleton and records in lastTime how far each entry has been shown. Since update() decides by
 * lastTime when to move on, time it adds counts only after the next apply(). Changes are queued as
 * events, which deliver() hands out in order.
 */
#include "platform/skeleton/animation_state.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/log.h"
#include "platform/skeleton/skeleton.h"

namespace skeleton {

namespace {
// Far more tracks than any skeleton layers; an index past it is a caller's mistake.
constexpr int kMaxTracks = 1024;
}  // namespace

bool AnimationStateData::setMix(const std::string& from, const std::string& to, float seconds) {
    const Animation* a = data_->findAnimation(from);
    const Animation* b = data_->findAnimation(to);
    if (!a || !b) {
        ENGINE_LOG("skeleton: mix %s -> %s: animation not found", from.c_str(), to.c_str());
        return false;
    }
    setMix(a, b, seconds);
    return true;
}

void AnimationStateData::setMix(const Animation* from, const Animation* to, float seconds) {
    // The pair is ordered: a mix from one animation to another says nothing about the way back,
    // which keeps the default until it is set too.
    mixes_[{from, to}] = seconds;
}

float AnimationStateData::mix(const Animation* from, const Animation* to) const {
    auto it = mixes_.find({from, to});
    return it == mixes_.end() ? defaultMix : it->second;
}

// Null for an index out of range and also for a track that was cleared or skipped, whose slot
// stays in place empty.
TrackEntry* AnimationState::current(int index) const {
    return index >= 0 && index < trackCount() ? tracks_[index].get() : nullptr;
}

void AnimationState::queue(int track, StateEventType type, const Animation* animation, int loopCount,
                           const Event* event) {
    StateEvent e;
    e.track = track;
    e.type = type;
    e.animation = animation;
    e.loopCount = loopCount;
    if (event) e.event = *event;
    pending_.push_back(std::move(e));
}

void AnimationState::deliver() {
    // Handlers run with delivery held, so what they start is queued and handed out by this loop.
    ++deferDepth_;
    while (!pending_.empty()) {
        // Moved out and removed before the listener runs, because a handler may append to
        // pending_.
        StateEvent e = std::move(pending_.front());
        pending_.pop_front();
        // A copy, so that a handler may replace the listener while it runs.
        if (Listener listener = listener_) listener(e);
    }
    --deferDepth_;
}

// Makes `entry` current on a track that must already exist, queuing End for the old entry before
// Start for the new one.
void AnimationState::setCurrent(int index, std::unique_ptr<TrackEntry> entry) {
    std::unique_ptr<TrackEntry> current = std::move(tracks_[index]);
    if (current) {
        // Detached from `current`, so whichever of the two is kept brings no older fade along and
        // the chain stays one entry deep.
        std::unique_ptr<TrackEntry> previous = std::move(current->previous);
        queue(index, StateEventType::End, current->animation);
        entry->mixDuration = data_.mix(current->animation, entry->animation);
        // With no mix time the old entry is released on return and the new one shows at full mix.
        // Otherwise, if A was fading to B over 0.4 s, an interruption at 0.1 s fades from A and
        // drops B, while one at 0.3 s fades from B.
        if (entry->mixDuration > 0) {
            entry->mixTime = 0;
            // Interrupting a fade that is not yet half done: fade from the pose it came from.
            if (previous && current->mixDuration > 0 && current->mixTime / current->mixDuration < 0.5f)
                entry->previous = std::move(previous);
            else
                entry->previous = std::move(current);
            if (entry->previous) entry->previous->next.reset();
        }
    }
    // Read now, because the move below leaves `entry` null.
    const Animation* animation = entry->animation;
    tracks_[index] = std::move(entry);
    queue(index, StateEventType::Start, animation);
}

TrackEntry* AnimationState::setAnimation(int index, const std::string& name, bool loop) {
    const Animation* animation = data_.skeletonData().findAnimation(name);
    if (!animation) {
        ENGINE_LOG("skeleton: animation %s not found", name.c_str());
        return nullptr;
    }
    return setAnimation(index, animation, loop);
}

TrackEntry* AnimationState::setAnimation(int index, const Animation* animation, bool loop) {
    if (!animation || index < 0 || index >= kMaxTracks) {
        ENGINE_LOG("skeleton: cannot set an animation on track %d", index);
        return nullptr;
    }
    DeferEvents hold(*this);
    // Indexes skipped by the growth hold null, which is why the loops over tracks test each entry.
    if (index >= trackCount()) tracks_.resize(index + 1);
    // Starting directly discards the queue. Those entries never started, so they get no events,
    // and pointers addAnimation() returned for them become invalid.
    if (tracks_[index]) tracks_[index]->next.reset();
    auto entry = std::make_unique<TrackEntry>();
    entry->animation = animation;
    entry->loop = loop;
    entry->endTime = animation->duration();
    TrackEntry* result = entry.get();
    setCurrent(index, std::move(entry));
    return result;
}

TrackEntry* AnimationState::addAnimation(int index, const std::string& name, bool loop, float delay) {
    const Animation* animation = data_.skeletonData().findAnimation(name);
    if (!animation) {
        ENGINE_LOG("skeleton: animation %s not found", name.c_str());
        return nullptr;
    }
    return addAnimation(index, animation, loop, delay);
}

TrackEntry* AnimationState::addAnimation(int index, const Animation* animation, bool loop, float delay) {
    if (!animation || index < 0 || index >= kMaxTracks) {
        ENGINE_LOG("skeleton: cannot queue an animation on track %d", index);
        return nullptr;
    }
    DeferEvents hold(*this);
    if (index >= trackCount()) tracks_.resize(index + 1);
    auto entry = std::make_unique<TrackEntry>();
    entry->animation = animation;
    entry->loop = loop;
    entry->endTime = animation->duration();
    TrackEntry* result = entry.get();
    TrackEntry* last = tracks_[index].get();
    if (!last) {
        // There is nothing to wait for on an empty track, so the requested delay is ignored.
        entry->delay = 0;
        setCurrent(index, std::move(entry));
        return result;
    }
    while (last->next) last = last->next.get();
    // A delay of zero or less counts back from the point where the fade would finish just as the
    // last entry ends: with an end at 2 s and a mix of 0.2 s, 0 becomes 1.8 and -0.3 becomes 1.5.
    if (delay <= 0) delay += last->endTime - data_.mix(last->animation, animation);
    entry->delay = delay;
    last->next = std::move(entry);
    return result;
}

void AnimationState::clearTrack(int index) {
    if (!current(index)) return;
    DeferEvents hold(*this);
    // The slot stays, now null, so update() can clear a track in the middle of its loop. Fading
    // and queued entries go with it, without events of their own.
    std::unique_ptr<TrackEntry> entry = std::move(tracks_[index]);
    queue(index, StateEventType::End, entry->animation);
}

void AnimationState::clearTracks() {
    DeferEvents hold(*this);
    for (int i = 0; i < trackCount(); ++i) clearTrack(i);
    tracks_.clear();
}

void AnimationState::update(float dt) {
    DeferEvents hold(*this);
    dt *= timeScale;
    for (int i = 0; i < trackCount(); ++i) {
        TrackEntry* entry = tracks_[i].get();
        if (!entry) continue;
        entry->time += dt * entry->timeScale;
        if (entry->previous) {
            float previousDelta = dt * entry->previous->timeScale;
            entry->previous->time += previousDelta;
            // The fade runs at the speed of the entry fading out, so a time scale of 0 on that
            // entry freezes the fade as well.
            entry->mixTime += previousDelta;
        }
        if (entry->next) {
            // The queued entry starts once the current one has been shown up to its delay.
            entry->next->time = entry->lastTime - entry->next->delay;
            // The overshoot is kept: with a delay of 1.8 and a last shown time of 1.85 the new
            // entry starts at 0.05. `entry` may be released by this call and must not be used
            // after it.
            if (entry->next->time >= 0) setCurrent(i, std::move(entry->next));
        } else if (!entry->loop && entry->lastTime >= entry->endTime) {
            // Tested on lastTime rather than time, so the final pose has been applied before the
            // track is emptied.
            clearTrack(i);
        }
    }
}

void AnimationState::apply(Skeleton& skeleton) {
    DeferEvents hold(*this);
    // Tracks are applied in index order, so a higher track poses over the result of the lower
    // ones.
    for (int i = 0; i < trackCount(); ++i) {
        TrackEntry* entry = tracks_[i].get();
        if (!entry) continue;
        fired_.clear();
        float time = entry->time, lastTime = entry->lastTime;
        bool loop = entry->loop;
        // A one-shot entry kept past its end (a queued entry waits for a later start) holds its
        // last pose; both times stop at the end, so its key-frame events do not fire again.
        if (!loop && time > entry->endTime) time = entry->endTime;
        // Only the local copies are clamped; entry->time runs on, so a queued delay longer than
        // the animation still comes due.
        if (!loop && lastTime > entry->endTime) lastTime = entry->endTime;
        if (TrackEntry* previous = entry->previous.get()) {
            float previousTime = previous->time;
            if (!previous->loop && previousTime > previous->endTime) previousTime = previous->endTime;
            // Equal times and no event list: the entry fading out fires no key-frame events, and
            // its attachment keys act only when one lies exactly at this time.
            previous->animation->apply(skeleton, previousTime, previousTime, previous->loop, nullptr);
            // With a mix of 1, 0.05 s into a 0.2 s fade gives 0.25, a quarter of the way from the
            // previous pose to the new one.
            float alpha = entry->mixDuration > 0 ? entry->mixTime / entry->mixDuration * entry->mix : 1;
            if (alpha >= 1) {
                alpha = 1;
                entry->previous.reset();
            }
            entry->animation->apply(skeleton, lastTime, time, loop, &fired_, alpha);
        } else {
            entry->animation->apply(skeleton, lastTime, time, loop, &fired_, entry->mix);
        }
        for (const Event* event : fired_) queue(i, StateEventType::Event, entry->animation, 0, event);

        // A finished pass: for a looping entry the time wrapped round since the last apply.
        float end = entry->endTime;
        // With an end of 2, a looping step from 1.9 to 2.1 compares 1.9 with 0.1 and counts as
        // finished. A one-shot entry finishes on the step that reaches its end, and the clamped
        // times keep later steps from counting again.
        bool completed =
            loop ? end > 0 && std::fmod(lastTime, end) > std::fmod(time, end) : lastTime < end && time >= end;
        if (completed) {
            // The number of whole passes so far: a looping time of 4.1 with an end of 2 gives 2.
            // The cap keeps the conversion to int in range.
            double passes = end > 0 ? std::floor(static_cast<double>(time) / end) : 1;
            queue(i, StateEventType::Complete, entry->animation,
                  static_cast<int>(std::min(passes, 2147483647.0)));
        }
        // Stored unclamped and after the event checks above, which need the previous value; the
        // next apply() fires only keys later than this.
        entry->lastTime = entry->time;
    }
}

}  // namespace skeleton
