// The seam between the game and its host application (the Java layer on a phone, the desktop
// runner, a test). Requests go out through the installed Transport in three shapes; answers come
// back through deliverAnswer, from whichever host and thread, and reach the one answer entry that
// the game installs, always on the rendering thread. Depends on the director's scheduler for
// answers that arrive from another thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace host {

class Transport {
  public:
    virtual ~Transport() = default;

    // The installed host (a recording one until something else is installed).
    static Transport& shared();
    // Replaces the installed host; null installs a fresh recording host.
    static void install(std::unique_ptr<Transport> transport);
    // Tests: back to a fresh recording host.
    static void reset();

    // A request without an answer.
    virtual void requestVoid(int action, const std::string& text) = 0;
    // A request the host answers later (or at once, or never) through deliverAnswer, usually
    // with the tag as the answer's first integer.
    virtual void requestTagged(int action, int tag, const std::string& text) = 0;
    // A request answered by a text at once; "" when the host has nothing to say.
    virtual std::string requestText(int action, const std::string& text) = 0;
};

// Where answers go: (first integer, text, action). Installed by the game; without one, answers
// are dropped.
using AnswerEntry = std::function<void(int first, const std::string& text, int action)>;
void setAnswerEntry(AnswerEntry entry);

// An answer from the host. On the rendering thread it enters at once (also from inside a
// request); from any other thread it is queued and enters at the end of the next frame's tick.
void deliverAnswer(int first, const std::string& text, int action);

// The thread that runs frames. Until the host's driving entries mark one, the thread that
// loaded the library counts as the rendering thread.
void markRenderingThread();
bool onRenderingThread();

}  // namespace host
