// The debug log, in the Android log's shape: a priority, a tag and a printf format.
// On Linux the lines go to a sink, stderr unless a test captures them.
#pragma once

#include <functional>
#include <string>

namespace engine {

enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };

void logPrint(LogPriority priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

using LogSink = std::function<void(LogPriority, const std::string& tag, const std::string& message)>;
// Replaces the sink; an empty sink restores stderr. Returns the previous sink.
LogSink setLogSink(LogSink sink);

// The engine's own tag.
constexpr const char* kEngineLogTag = "engine";

}  // namespace engine

#define ENGINE_LOG(...) ::engine::logPrint(::engine::LogPriority::Debug, ::engine::kEngineLogTag, __VA_ARGS__)
