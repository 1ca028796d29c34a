/*
 * Keeps the installed transport and the answer entry, and brings answers to the rendering thread.
 * An answer delivered on that thread runs through enter() straight away, while one from another
 * thread passes through the director's scheduler first.
 */
#include "platform/host/transport.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/engine/director/director.h"
#include "platform/engine/director/scheduler.h"
#include "platform/host/recording_host.h"

namespace host {

namespace {
std::unique_ptr<Transport>& installed() {
    static std::unique_ptr<Transport> transport = std::make_unique<RecordingHost>();
    return transport;
}

std::mutex g_entryMutex;
AnswerEntry g_entry;

// Initialised when the library is loaded, on the loading thread.
std::atomic<std::thread::id> g_renderingThread{std::this_thread::get_id()};

void enter(int first, const std::string& text, int action) {
    AnswerEntry entry;
    {
        // The lock covers only the copy, so an entry may call setAnswerEntry() without deadlocking
        // on this mutex.
        std::lock_guard<std::mutex> lock(g_entryMutex);
        entry = g_entry;
    }
    // A copy, so that an entry replacing itself while it runs stays valid.
    if (entry) entry(first, text, action);
}
}  // namespace

Transport& Transport::shared() {
    return *installed();
}

void Transport::install(std::unique_ptr<Transport> transport) {
    // The old transport is destroyed here, so a reference obtained earlier from shared() must not
    // be used afterwards.
    installed() = transport ? std::move(transport) : std::make_unique<RecordingHost>();
}

void Transport::reset() {
    install(nullptr);
}

void setAnswerEntry(AnswerEntry entry) {
    std::lock_guard<std::mutex> lock(g_entryMutex);
    g_entry = std::move(entry);
}

void deliverAnswer(int first, const std::string& text, int action) {
    if (onRenderingThread()) {
        enter(first, text, action);
        return;
    }
    // The text is captured by value, since the caller's string may be gone when the queued call
    // runs.
    engine::Director::shared().scheduler().runOnRenderingThread(
        [first, text, action] { enter(first, text, action); });
}

void markRenderingThread() {
    g_renderingThread.store(std::this_thread::get_id());
}

bool onRenderingThread() {
    return g_renderingThread.load() == std::this_thread::get_id();
}

}  // namespace host
