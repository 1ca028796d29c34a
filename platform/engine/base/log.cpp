/*
 * Formats each message in full, then hands it under one mutex to the sink if one is set, else to
 * the Android log or stderr.
 */
#include "platform/engine/base/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace engine {

namespace {
std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}
LogSink& currentSink() {
    static LogSink sink;
    return sink;
}
}  // namespace

void logPrint(LogPriority priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Measuring uses up a va_list, so the first pass works on a copy and the second on the
    // original.
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string message;
    if (length > 0) {
        message.resize(static_cast<size_t>(length));
        std::vsnprintf(message.data(), message.size() + 1, format, args);
    }
    va_end(args);

    // Held while the sink runs, so a sink must not log or call setLogSink itself: the mutex is not
    // recursive.
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (currentSink()) {
        currentSink()(priority, tag ? tag : "", message);
        return;
    }
#ifdef __ANDROID__
    __android_log_write(static_cast<int>(priority), tag, message.c_str());
#else
    std::fprintf(stderr, "%s: %s\n", tag ? tag : "", message.c_str());
#endif
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

}  // namespace engine
