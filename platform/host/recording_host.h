// The recording host for tests: keeps every request in order and answers from a script, either
// at once from inside the request, later when the test says so, or never (no script for the
// action). Requests of the text shape return their scripted text.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/host/transport.h"

namespace host {

enum class RequestShape { Void, Tagged, Text };

struct Request {
    RequestShape shape;
    int action;
    int tag;  // 0 unless tagged
    std::string text;
};

struct Answer {
    int first = 0;
    std::string text;
    int action = 0;
};

enum class AnswerTiming {
    Now,    // from inside the request, before it returns
    Later,  // held until sendHeldAnswers()
};

// What the host does with requests of one action.
struct Reply {
    std::string returned;     // the result of a text request
    bool answers = false;     // whether an answer goes back through deliverAnswer
    Answer answer;            // what goes back
    bool firstIsTag = false;  // the answer's first integer is the request's tag
    AnswerTiming timing = AnswerTiming::Now;
};

class RecordingHost : public Transport {
  public:
    void requestVoid(int action, const std::string& text) override;
    void requestTagged(int action, int tag, const std::string& text) override;
    std::string requestText(int action, const std::string& text) override;

    // Every request of `action` from now on gets `reply` (replacing an earlier script).
    void script(int action, Reply reply) { replies_[action] = std::move(reply); }
    // Shorthands: a text request's result; an answer to a tagged request carrying its tag.
    void returnText(int action, std::string text);
    void answerTagged(int action, std::string text, AnswerTiming timing, int answerAction);
    void forget(int action) { replies_.erase(action); }

    const std::vector<Request>& requests() const { return requests_; }
    const Request* lastRequest() const { return requests_.empty() ? nullptr : &requests_.back(); }
    void clearRequests() { requests_.clear(); }

    std::size_t heldAnswerCount() const { return held_.size(); }
    // Sends the held answers in the order they were made.
    void sendHeldAnswers();
    // An answer of the host's own accord (low memory, quit, audio commands...).
    void answer(int first, const std::string& text, int action) { deliverAnswer(first, text, action); }

  private:
    void respond(int action, int tag);

    std::vector<Request> requests_;
    std::map<int, Reply> replies_;
    std::vector<Answer> held_;
};

// The installed host when it is a recording one, else null.
RecordingHost* recordingHost();

}  // namespace host
