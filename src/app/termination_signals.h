#pragma once

// SIGTERM and SIGINT end the program the ordinary way (the message loop stops, the main
// window is destroyed and the database detached). The signals are blocked in every thread
// and read by the message loop: delivered to a thread of the database engine they would
// interrupt it and leave the final detach spinning.
namespace termination_signals
{

// Blocks the signals; call first in main(), before any thread exists, so every thread
// created later inherits the block.
void block();

// Reads the blocked signals in the message loop; call once the application object exists.
void listen();

} // namespace termination_signals
