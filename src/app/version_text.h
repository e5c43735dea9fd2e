#pragma once

#include <QString>

// The program's version as the status bar and the caption show it: "major.minor.release.build",
// taken from the build's project version (missing parts read as 0).
QString programVersionText();
