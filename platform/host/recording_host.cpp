/*
 * Logs every request before answering it, then follows the script stored for its action: the
 * answer is delivered from inside the request, held, or not sent at all. Because logging comes
 * first, requests made by an answer's receiver are listed after the request that caused them.
 */
#include "platform/host/recording_host.h"

namespace host {

void RecordingHost::requestVoid(int action, const std::string& text) {
    requests_.push_back({RequestShape::Void, action, 0, text});
    respond(action, 0);
}

void RecordingHost::requestTagged(int action, int tag, const std::string& text) {
    requests_.push_back({RequestShape::Tagged, action, tag, text});
    respond(action, tag);
}

std::string RecordingHost::requestText(int action, const std::string& text) {
    requests_.push_back({RequestShape::Text, action, 0, text});
    auto it = replies_.find(action);
    // Copied out before respond() runs, because an answer delivered there may replace or erase
    // this script and leave `it` dangling.
    std::string result = it == replies_.end() ? std::string() : it->second.returned;
    respond(action, 0);
    return result;
}

void RecordingHost::returnText(int action, std::string text) {
    Reply reply;
    reply.returned = std::move(text);
    script(action, std::move(reply));
}

void RecordingHost::answerTagged(int action, std::string text, AnswerTiming timing, int answerAction) {
    Reply reply;
    reply.answers = true;
    reply.answer = Answer{0, std::move(text), answerAction};
    reply.firstIsTag = true;
    reply.timing = timing;
    script(action, std::move(reply));
}

void RecordingHost::respond(int action, int tag) {
    auto it = replies_.find(action);
    if (it == replies_.end() || !it->second.answers) return;
    Answer answer = it->second.answer;  // a copy: the answer may change the script
    // answerTagged() scripts 0 here as a placeholder, so a request with tag 7 is answered with 7
    // as its first integer.
    if (it->second.firstIsTag) answer.first = tag;
    if (it->second.timing == AnswerTiming::Later) {
        held_.push_back(std::move(answer));
        return;
    }
    deliverAnswer(answer.first, answer.text, answer.action);
}

void RecordingHost::sendHeldAnswers() {
    // Taken out first: an answer may lead to new requests and new held answers.
    std::vector<Answer> sending;
    sending.swap(held_);
    // Answers held while this loop runs land in the emptied held_ and wait for the next call.
    for (const Answer& answer : sending) deliverAnswer(answer.first, answer.text, answer.action);
}

RecordingHost* recordingHost() {
    return dynamic_cast<RecordingHost*>(&Transport::shared());
}

}  // namespace host
