#pragma once

#include <exception>

// The message an error gets when no handler of its own took care of it: its text in an
// error box under the program's title. A ProgramEnding error shows nothing (the user has
// already been told the program is ending).
void showDefaultError(const std::exception &error);
