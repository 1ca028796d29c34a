/*
 * Walks one list of handlers for each back or menu key, while a depth counter decides whether
 * registration changes touch that list now or wait in a queue. Above zero, adds and removals are
 * queued, and a removal also flags the entry so the walk skips it. The outermost dispatch replays
 * the queue in order when it finishes.
 */
#include "platform/engine/input/keypad_dispatcher.h"

#include "platform/engine/base/ref.h"
#include "platform/engine/base/ref_ptr.h"

namespace engine {

namespace {
// Entry is private to the dispatcher, so its type is deduced here. With multiple inheritance the
// interface pointer and the object's own address can differ; either one matches.
template <class E>
bool matches(const E& e, const void* delegate) {
    return delegate == e.identity || delegate == static_cast<const void*>(e.delegate);
}
}  // namespace

KeypadDispatcher::~KeypadDispatcher() {
    reset();
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!delegate) return;
    Entry entry{delegate, dynamic_cast<const void*>(delegate), dynamic_cast<Ref*>(delegate)};
    if (dispatching_ > 0) {
        // The queue holds its own reference, so the handler lives until the add is replayed.
        if (entry.ref) entry.ref->retain();
        changes_.push_back({true, entry});
        return;
    }
    doAdd(entry);
}

void KeypadDispatcher::doAdd(const Entry& entry) {
    for (const Entry& e : entries_)
        if (e.delegate == entry.delegate && !e.removed) return;
    if (entry.ref) entry.ref->retain();
    entries_.push_back(entry);
}

void KeypadDispatcher::removeDelegate(const void* delegate) {
    if (!delegate) return;
    if (dispatching_ > 0) {
        for (Entry& e : entries_)
            if (matches(e, delegate)) e.removed = true;
        Change change;
        change.entry.identity = delegate;
        changes_.push_back(change);
        return;
    }
    doRemove(delegate);
}

void KeypadDispatcher::doRemove(const void* delegate) {
    std::vector<Ref*> released;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (matches(*it, delegate)) {
            if (it->ref) released.push_back(it->ref);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    // Released once the walk is over, because a destructor that calls removeDelegate would change
    // entries_ under the iterator.
    for (Ref* ref : released) ref->release();
}

bool KeypadDispatcher::isRegistered(const void* delegate) const {
    for (const Entry& e : entries_)
        if (!e.removed && matches(e, delegate)) return true;
    return false;
}

size_t KeypadDispatcher::count() const {
    size_t n = 0;
    for (const Entry& e : entries_)
        if (!e.removed) ++n;
    return n;
}

bool KeypadDispatcher::dispatchBack() {
    return dispatch(true);
}
bool KeypadDispatcher::dispatchMenu() {
    return dispatch(false);
}

bool KeypadDispatcher::dispatch(bool back) {
    bool delivered = false;
    ++dispatching_;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].removed) continue;
        RefPtr<Ref> guard(entries_[i].ref);
        KeypadDelegate* delegate = entries_[i].delegate;
        delivered = true;
        if (back)
            delegate->keyBackClicked();
        else
            delegate->keyMenuClicked();
    }
    // Only the outermost dispatch replays changes, since a nested one would shift the indexes of
    // the walk around it. Order matters: remove then add leaves the handler registered at the end
    // of the list, add then remove leaves it out.
    if (--dispatching_ == 0) {
        while (!changes_.empty()) {
            std::vector<Change> changes;
            changes.swap(changes_);
            for (Change& change : changes) {
                if (change.add) {
                    doAdd(change.entry);
                    if (change.entry.ref) change.entry.ref->release();
                } else {
                    doRemove(change.entry.identity);
                }
            }
        }
    }
    return delivered;
}

void KeypadDispatcher::reset() {
    for (Change& change : changes_)
        if (change.add && change.entry.ref) change.entry.ref->release();
    changes_.clear();
    dispatching_ = 0;
    std::vector<Entry> entries;
    entries.swap(entries_);
    for (Entry& e : entries)
        if (e.ref) e.ref->release();
}

}  // namespace engine
