#pragma once

#include <functional>

class QWidget;

// Runs a step that talks to the print system on a thread of its own while the window's
// thread goes on handling its events (painting, timers; not the user's input, so nothing
// starts twice), with the wait window shown once the step takes more than a moment: a print
// service that stalls never freezes the window.
namespace print_service_call
{

// Runs `step` off the window's thread. Returns true once it ended, or false when `limitMs`
// (when not negative) passed first: the step is then left to end by its own limits, and
// must own what it uses and gives (shared pointers, values).
bool run(std::function<void()> step, int limitMs = -1, QWidget *owner = nullptr);

} // namespace print_service_call
