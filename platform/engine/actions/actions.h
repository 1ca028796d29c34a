// Every action of the engine, for code that runs them.
#pragma once

#include "platform/engine/actions/action.h"
#include "platform/engine/actions/animate.h"
#include "platform/engine/actions/composite_actions.h"
#include "platform/engine/actions/ease_actions.h"
#include "platform/engine/actions/instant_actions.h"
#include "platform/engine/actions/interval_actions.h"
