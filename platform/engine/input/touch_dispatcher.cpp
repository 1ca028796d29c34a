/*
 * Turns host pointer events into Touch objects found by id and walks them through two handler
 * lists sorted by priority. Each event goes through dispatch, which updates the live touches, asks
 * the targeted handlers, passes what was not swallowed to the standard ones, and last drops
 * touches that ended. Claims recorded at began decide which later events reach a targeted handler.
 * While dispatching_ is above zero, registration calls queue a Change, and the outermost dispatch
 * replays the queue.
 */
#include "platform/engine/input/touch_dispatcher.h"

#include <algorithm>

#include "platform/engine/base/log.h"
#include "platform/engine/base/ref_ptr.h"
#include "platform/engine/input/touch.h"

namespace engine {

namespace {

// A handler fills only one of its two interface pointers, so a null argument would match the empty
// one; removeDelegate and setPriority turn null away before they get here.
bool matches(const TouchDispatcher::Handler& h, const void* delegate) {
    return delegate == h.identity || delegate == static_cast<const void*>(h.targeted) ||
           delegate == static_cast<const void*>(h.standard);
}

template <class D>
Ref* refOf(D* delegate) {
    // A cross-cast to a base the interface does not know about. Null means the handler is no
    // engine object, so it is not retained and must be unregistered before it is destroyed.
    return dynamic_cast<Ref*>(delegate);
}

void eraseClaim(std::vector<Touch*>& claims, Touch* touch) {
    auto it = std::find(claims.begin(), claims.end(), touch);
    if (it != claims.end()) claims.erase(it);
}

}  // namespace

TouchDispatcher::~TouchDispatcher() {
    reset();
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallows) {
    if (!delegate) {
        ENGINE_LOG("touch dispatcher: null targeted delegate refused");
        return;
    }
    const void* identity = dynamic_cast<const void*>(delegate);
    Ref* ref = refOf(delegate);
    if (dispatching_ > 0) {
        if (ref) ref->retain();
        Change change{Change::AddTargeted};
        change.targeted = delegate;
        change.identity = identity;
        change.ref = ref;
        change.priority = priority;
        change.swallows = swallows;
        changes_.push_back(change);
        return;
    }
    doAddTargeted(delegate, identity, ref, priority, swallows);
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* delegate, int priority) {
    if (!delegate) {
        ENGINE_LOG("touch dispatcher: null standard delegate refused");
        return;
    }
    const void* identity = dynamic_cast<const void*>(delegate);
    Ref* ref = refOf(delegate);
    if (dispatching_ > 0) {
        if (ref) ref->retain();
        Change change{Change::AddStandard};
        change.standard = delegate;
        change.identity = identity;
        change.ref = ref;
        change.priority = priority;
        changes_.push_back(change);
        return;
    }
    doAddStandard(delegate, identity, ref, priority);
}

void TouchDispatcher::doAddTargeted(TargetedTouchDelegate* delegate, const void* identity, Ref* ref,
                                    int priority, bool swallows) {
    // Only this list is searched, so one object can be registered as targeted and as standard at
    // the same time. A flagged entry is waiting to be erased and does not block a new
    // registration.
    for (const Handler& h : targeted_) {
        if (h.targeted == delegate && !h.removed) {
            ENGINE_LOG("touch dispatcher: delegate %p is already registered", identity);
            return;
        }
    }
    Handler handler;
    handler.targeted = delegate;
    handler.identity = identity;
    handler.ref = ref;
    handler.priority = priority;
    handler.swallows = swallows;
    if (ref) ref->retain();
    insertHandler(targeted_, std::move(handler));
}

void TouchDispatcher::doAddStandard(StandardTouchDelegate* delegate, const void* identity, Ref* ref,
                                    int priority) {
    for (const Handler& h : standard_) {
        if (h.standard == delegate && !h.removed) {
            ENGINE_LOG("touch dispatcher: delegate %p is already registered", identity);
            return;
        }
    }
    Handler handler;
    handler.standard = delegate;
    handler.identity = identity;
    handler.ref = ref;
    handler.priority = priority;
    if (ref) ref->retain();
    insertHandler(standard_, std::move(handler));
}

void TouchDispatcher::insertHandler(std::vector<Handler>& list, Handler handler) {
    handler.order = ++nextOrder_;
    // The newest registration goes before every older one of the same priority.
    auto at = std::lower_bound(list.begin(), list.end(), handler.priority,
                               [](const Handler& h, int priority) { return h.priority < priority; });
    // The position found is the first whose priority is not below the new one. With priorities 0,
    // 5, 5 a new 5 lands at index 1, ahead of both older fives, and a new 9 goes at the end.
    list.insert(at, std::move(handler));
}

void TouchDispatcher::removeDelegate(const void* delegate) {
    if (!delegate) return;
    if (dispatching_ > 0) {
        // The flag stops delivery at once, even for the rest of the event being dispatched; the
        // erasing waits because it would shift the indexes the offer loops are using.
        for (Handler& h : targeted_)
            if (matches(h, delegate)) h.removed = true;
        for (Handler& h : standard_)
            if (matches(h, delegate)) h.removed = true;
        Change change{Change::Remove};
        change.identity = delegate;
        changes_.push_back(change);
        return;
    }
    eraseHandlers(delegate);
}

void TouchDispatcher::eraseHandlers(const void* delegate) {
    std::vector<Ref*> released;
    for (auto* list : {&targeted_, &standard_}) {
        for (auto it = list->begin(); it != list->end();) {
            if (matches(*it, delegate)) {
                if (it->ref) released.push_back(it->ref);
                it = list->erase(it);
            } else {
                ++it;
            }
        }
    }
    // Released last: a destructor may come back to the dispatcher.
    for (Ref* ref : released) ref->release();
}

void TouchDispatcher::setPriority(const void* delegate, int priority) {
    if (!delegate) return;
    if (dispatching_ > 0) {
        Change change{Change::SetPriority};
        change.identity = delegate;
        change.priority = priority;
        changes_.push_back(change);
        return;
    }
    doSetPriority(delegate, priority);
}

void TouchDispatcher::doSetPriority(const void* delegate, int priority) {
    for (auto* list : {&targeted_, &standard_}) {
        for (size_t i = 0; i < list->size(); ++i) {
            if (!matches((*list)[i], delegate) || (*list)[i].removed) continue;
            // The whole handler is moved, claims included, so fingers it has claimed keep
            // reporting to it after the re-sort.
            Handler handler = std::move((*list)[i]);
            list->erase(list->begin() + i);
            handler.priority = priority;
            insertHandler(*list, std::move(handler));
            // Reinsertion may put the handler at a later index, where the loop would meet it
            // again; one move per list is enough.
            break;
        }
    }
}

const TouchDispatcher::Handler* TouchDispatcher::findTargeted(const void* delegate) const {
    for (const Handler& h : targeted_)
        if (!h.removed && matches(h, delegate)) return &h;
    return nullptr;
}

const TouchDispatcher::Handler* TouchDispatcher::findStandard(const void* delegate) const {
    for (const Handler& h : standard_)
        if (!h.removed && matches(h, delegate)) return &h;
    return nullptr;
}

void TouchDispatcher::removeAllDelegates() {
    if (dispatching_ > 0) {
        for (auto* list : {&targeted_, &standard_}) {
            for (Handler& h : *list) {
                if (h.removed) continue;
                h.removed = true;
                Change change{Change::Remove};
                change.identity = h.identity;
                changes_.push_back(change);
            }
        }
        return;
    }
    std::vector<Ref*> released;
    for (auto* list : {&targeted_, &standard_}) {
        for (Handler& h : *list)
            if (h.ref) released.push_back(h.ref);
        list->clear();
    }
    for (Ref* ref : released) ref->release();
}

void TouchDispatcher::applyChanges() {
    while (!changes_.empty()) {
        std::vector<Change> changes;
        // The batch is swapped out first, because releasing a reference can run a destructor that
        // calls back into the dispatcher. The outer loop picks up whatever was queued meanwhile.
        changes.swap(changes_);
        for (Change& change : changes) {
            switch (change.kind) {
                case Change::AddTargeted:
                    doAddTargeted(change.targeted, change.identity, change.ref, change.priority,
                                  change.swallows);
                    break;
                case Change::AddStandard:
                    doAddStandard(change.standard, change.identity, change.ref, change.priority);
                    break;
                case Change::Remove:
                    eraseHandlers(change.identity);
                    break;
                case Change::SetPriority:
                    doSetPriority(change.identity, change.priority);
                    break;
            }
            // Gives back the queue's reference. A new registration has by now been retained twice,
            // so one remains for the list; a refused duplicate ends with none added. Removals and
            // priority changes carry a null ref.
            if (change.ref) change.ref->release();
        }
    }
}

Touch* TouchDispatcher::liveTouch(int id) const {
    for (Touch* touch : live_)
        if (touch->id() == id) return touch;
    return nullptr;
}

void TouchDispatcher::forget(Touch* touch) {
    auto it = std::find(live_.begin(), live_.end(), touch);
    // A second call for the same touch stops here, which keeps the release below matched to the
    // single retain made at began. It happens when a handler calls forgetTouches on a touch that
    // is ending.
    if (it == live_.end()) return;
    live_.erase(it);
    // A later touch may reuse the address: no claim may outlive its touch.
    for (auto* list : {&targeted_, &standard_})
        for (Handler& h : *list) eraseClaim(h.claims, touch);
    touch->release();
}

// Claims go with the touch and no cancelled call is made; later moves and ends of the id are
// ignored until a new began.
void TouchDispatcher::forgetTouches(const std::vector<TouchInput>& inputs) {
    for (const TouchInput& input : inputs)
        if (Touch* touch = liveTouch(input.id)) forget(touch);
}

void TouchDispatcher::beginTouches(const std::vector<TouchInput>& inputs) {
    dispatch(Phase::Began, inputs);
}
void TouchDispatcher::moveTouches(const std::vector<TouchInput>& inputs) {
    dispatch(Phase::Moved, inputs);
}
void TouchDispatcher::endTouches(const std::vector<TouchInput>& inputs) {
    dispatch(Phase::Ended, inputs);
}
void TouchDispatcher::cancelTouches(const std::vector<TouchInput>& inputs) {
    dispatch(Phase::Cancelled, inputs);
}

void TouchDispatcher::dispatch(Phase phase, const std::vector<TouchInput>& inputs) {
    std::vector<Touch*> touches;
    touches.reserve(inputs.size());
    for (const TouchInput& input : inputs) {
        Touch* touch = liveTouch(input.id);
        if (phase == Phase::Began) {
            if (touch) forget(touch);  // the host lost its end
            touch = Touch::create(input.id, input.location);
            touch->retain();
            live_.push_back(touch);
        } else if (!touch || std::find(touches.begin(), touches.end(), touch) != touches.end()) {
            // A repeated id counts once per event, with its first location. Given id 3 at x = 10
            // and again at x = 12, the touch moves to 10, and previousLocation still tells where
            // it was before the event.
            continue;
        } else {
            touch->moveTo(input.location);
        }
        touches.push_back(touch);
    }
    if (touches.empty()) return;

    // The touches stay valid through the dispatch even if a handler forgets them.
    std::vector<RefPtr<Touch>> held(touches.begin(), touches.end());
    ++dispatching_;
    std::vector<Touch*> unswallowed;
    unswallowed.reserve(touches.size());
    if (phase == Phase::Began)
        offerBegan(touches, unswallowed);
    else
        offerClaimed(phase, touches, unswallowed);
    if (!unswallowed.empty()) offerStandard(phase, unswallowed);
    // Ended touches are dropped only after both kinds of handler have been served, since forget
    // wipes the claims that offerClaimed searches.
    if (phase == Phase::Ended || phase == Phase::Cancelled)
        for (Touch* touch : touches) forget(touch);
    // A handler may feed in another event, which nests; the queue waits until the outermost
    // dispatch is done with the lists.
    if (--dispatching_ == 0) applyChanges();
}

void TouchDispatcher::offerBegan(std::vector<Touch*>& touches, std::vector<Touch*>& unswallowed) {
    // The list keeps its shape during a dispatch (changes wait), so indexes stay valid; each
    // handler sees the side effects of the ones asked before it.
    for (Touch* touch : touches) {
        bool swallowed = false;
        for (size_t i = 0; i < targeted_.size(); ++i) {
            if (targeted_[i].removed) continue;
            RefPtr<Ref> guard(targeted_[i].ref);
            bool claimed = targeted_[i].targeted->touchBegan(touch);
            if (i >= targeted_.size()) break;  // reset from inside the call (tests)
            Handler& h = targeted_[i];
            if (!claimed) continue;
            // A handler that unregistered itself inside the call gets no claim, but its true
            // answer still counts for swallowing.
            if (!h.removed) h.claims.push_back(touch);
            // A claim without swallowing lets the search go on, so several handlers can claim one
            // finger. Say A at priority 0 claims without swallowing and B at 1 claims and
            // swallows: C at 2 is not asked, and standard handlers do not get this began.
            if (h.swallows) {
                swallowed = true;
                break;
            }
        }
        if (!swallowed) unswallowed.push_back(touch);
    }
}

void TouchDispatcher::offerClaimed(Phase phase, std::vector<Touch*>& touches,
                                   std::vector<Touch*>& unswallowed) {
    bool ending = phase == Phase::Ended || phase == Phase::Cancelled;
    for (Touch* touch : touches) {
        bool swallowed = false;
        for (size_t i = 0; i < targeted_.size(); ++i) {
            Handler& h = targeted_[i];
            if (h.removed) continue;
            if (std::find(h.claims.begin(), h.claims.end(), touch) == h.claims.end()) continue;
            // No break follows: after setPriority, a handler that claimed without swallowing can
            // stand behind the one that swallows, and it still gets its events.
            if (h.swallows) swallowed = true;
            // The claim goes before the call, so the handler no longer holds the touch when
            // touchEnded or touchCancelled runs. Everything needed from h is read beforehand, and
            // h is not used after the call.
            if (ending) eraseClaim(h.claims, touch);
            RefPtr<Ref> guard(h.ref);
            TargetedTouchDelegate* delegate = h.targeted;
            if (phase == Phase::Moved)
                delegate->touchMoved(touch);
            else if (phase == Phase::Ended)
                delegate->touchEnded(touch);
            else
                delegate->touchCancelled(touch);
        }
        if (!swallowed) unswallowed.push_back(touch);
    }
}

void TouchDispatcher::offerStandard(Phase phase, const std::vector<Touch*>& touches) {
    // The same set goes to each handler in turn; a standard handler has no way to swallow a touch
    // from the next.
    for (size_t i = 0; i < standard_.size(); ++i) {
        if (standard_[i].removed) continue;
        RefPtr<Ref> guard(standard_[i].ref);
        StandardTouchDelegate* delegate = standard_[i].standard;
        switch (phase) {
            case Phase::Began:
                delegate->touchesBegan(touches);
                break;
            case Phase::Moved:
                delegate->touchesMoved(touches);
                break;
            case Phase::Ended:
                delegate->touchesEnded(touches);
                break;
            case Phase::Cancelled:
                delegate->touchesCancelled(touches);
                break;
        }
    }
}

void TouchDispatcher::reset() {
    for (Change& change : changes_)
        if (change.ref) change.ref->release();
    changes_.clear();
    // Zeroed first so that removeAllDelegates clears the lists directly instead of queueing
    // removals.
    dispatching_ = 0;
    removeAllDelegates();
    std::vector<Touch*> live;
    // Handlers and their claims are gone by now, so the touches are released without going through
    // forget.
    live.swap(live_);
    for (Touch* touch : live) touch->release();
}

}  // namespace engine
