#pragma once

#include <QRect>

class QFileDialog;

// Every file chooser of the program opens through here: Qt's own dialog (the same on every
// desktop, in the program's language) in its detailed list, wide enough on the screen for
// the files' name, size, kind and date and the names of the places at its left to show
// whole, where a small screen does not forbid it.
namespace file_chooser
{

// Sets the dialog up before it is shown: the size, kind and date columns as wide as their
// titles and the longest values they can hold ask, and wider again as the files of each
// folder read ask; the name column takes the rest; the places as wide as their names. The
// window grows to that width (never shrinks below its own) within `available`, the
// available area of the dialog's screen when `available` is empty.
void prepare(QFileDialog &dialog, const QRect &available = QRect());

// prepare() and then the message service's execDialog(): the dialog's modal result.
int exec(QFileDialog &dialog);

} // namespace file_chooser
