#pragma once

#include <QString>

// The system's reason for an error number, as the program's messages give it after
// "Motivo:": the common ones (no space, quota, no permission, read-only disk, not found,
// not a folder, a folder, a name too long, an input/output error, a name taken, a folder
// not empty, a loop of links) in Portuguese, any other in the system's own words.
QString systemReason(int error);

// The same for the text a Qt class gives for a system error (QFileDevice::errorString(),
// QTemporaryDir::errorString()), which is the system's text of its error number: said as
// systemReason says it when it is one of those, as are Qt's own words for a folder opened
// as a file and for an earlier file QSaveFile may not replace; any other text as it is.
QString systemReasonOfText(const QString &text);
