#pragma once

// The busy cursor over every window of the program for the length of a scope whose work
// blocks the event loop and may take a while (a save waiting for a row another user
// holds): shown at once, before the work starts, and put back when the scope ends, so the
// box that may follow is answered with the usual cursor.
class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};
