#pragma once

#include <functional>

// Ending the program on request: the message loop stops once it runs again, so a handler
// that asks for the end still finishes what it was doing.
namespace program_end {

// Asks the program to end with the given exit code.
void request(int exitCode = 0);
// True once an end was requested (start-up steps check it and stop early).
bool requested();
// Forgets an earlier request (tests, and a start that follows a refused one).
void reset();

// Tests replace the action that stops the message loop; an empty function restores it.
void setHandler(std::function<void(int)> handler);

} // namespace program_end
