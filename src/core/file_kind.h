#pragma once

#include <QString>

// What stands at a path, by its mode (stat's st_mode), in Portuguese with its article, as the
// refusals name it: "uma pasta", "um pipe (FIFO)", "um link simbólico", "um socket", "um
// dispositivo", "um arquivo especial"; empty for a regular file.
QString fileKindName(unsigned mode);

// What stands at the path when it is there but is not a regular file, followed through
// symbolic links (a link to a regular file is fine); empty for a regular file and for a path
// where nothing is (or that cannot be looked at). Never opens it, so a pipe there cannot
// make it wait.
QString nonRegularFileAt(const QString &path);

class QFile;

// Opens the file's path for reading without ever waiting on what stands there: a pipe, a
// folder, a device or a socket is refused at once (a link to a regular file is fine), and
// only a regular file is then read as usual. Looks at what it opened, not at the path
// before, so nothing put there in between can make it wait. False with the reason in
// Portuguese, as systemReason gives it ("o caminho é um pipe (FIFO), não um arquivo
// comum").
bool openRegularFile(QFile &file, QString *reason);

// Why a rename or a removal of the file at `path` was refused (EPERM or EACCES) when its
// folder lets each account change only its own files (the sticky bit) and the file is
// another account's: in Portuguese, naming that account; empty when that is not the case.
QString otherAccountsFileInStickyFolder(const QString &path, int error);
