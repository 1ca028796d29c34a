// The framework's debug log: the Android log at debug priority under the tag "QVUtils", in the
// shapes "%s: %s" (function, message) and "%s: %s %d" (function, message, number).
// Depends on the engine's log.
#pragma once

#include "platform/engine/base/log.h"

constexpr const char* kQVLogTag = "QVUtils";

#define QV_LOG(function, message) \
    ::engine::logPrint(::engine::LogPriority::Debug, kQVLogTag, "%s: %s", function, message)
#define QV_LOG_INT(function, message, number) \
    ::engine::logPrint(::engine::LogPriority::Debug, kQVLogTag, "%s: %s %d", function, message, number)
