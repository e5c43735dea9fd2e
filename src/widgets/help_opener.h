#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <functional>

// Opens a topic of the help file KEBA9.chm, which lives in the executable's folder; topics
// are addressed "::/IDH_Topic" + number + ".htm". Linux has no HTML Help control, so the
// topic is opened in a CHM viewer (xchm).
void AbreAjuda(const QString &topic);

namespace help {

inline const QString kFileName = QStringLiteral("KEBA9.chm");

// Where the help file is looked for; executableFolder() until a test sets its own.
void setFolderFunction(std::function<QString()> folder);
// The viewer to start; empty (the default) looks for xchm on the PATH.
void setViewer(const QString &program);

// The viewer's argument that opens the topic of a help file, e.g.
// "file:/opt/keba/KEBA9.chm#xchm:/IDH_Topic1840.htm".
QString viewerArgument(const QString &helpFile, const QString &topic);

// The environment the viewer starts with: this program's, where a locale variable (LANG,
// LC_ALL, LC_TIME...) naming a locale the machine does not have names C.UTF-8 instead, or
// is left out on a machine without that either. The program asks for Brazilian dates
// (LC_TIME) whether or not the system has that locale, and a viewer given a locale the
// system lacks warns "Cannot set locale" each time it opens.
QProcessEnvironment viewerEnvironment(const QProcessEnvironment &environment);

} // namespace help
