// Runs every function of a callback with each failure logged, never passed on: for loops that run foreign completions.
#pragma once

#include "core/CallBack.h"

namespace Core {

// Calls each function of `callBack` in order, skipping those whose target has expired; a function that
// throws is reported through Logger::LogException and the next one still runs. Nothing for an empty
// callback.
void CallEachContained(const CallBack0& callBack);

}  // namespace Core
