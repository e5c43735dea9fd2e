#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <stdexcept>

class QFileDevice;

// A file that could not be replaced: its path and the system's reason. The old file, when
// there was one, is still there unchanged.
class SafeFileError : public std::runtime_error
{
public:
    SafeFileError(const QString &path, const QString &reason, bool oldFileKept);
    // With the whole text for the user already made (a set of files, its recovery).
    SafeFileError(const QString &path, const QString &reason, const QString &message);
    const QString &path() const { return m_path; }
    const QString &reason() const { return m_reason; }
    // The Portuguese text for the user: the path, the reason and what became of the old file.
    const QString &message() const { return m_message; }

private:
    QString m_path;
    QString m_reason;
    QString m_message;
};

// Replaces whole files (configuration files, XML data packets) so that nothing is lost on
// a full disk or a failing device: the new content goes to a temporary file in the same
// folder, every step is checked (the write's count, the flush, the device's error, the
// sync to disk) and only then is it renamed over the old file. On any failure the
// temporary file is removed and the old file stays byte for byte.
namespace safe_file
{

// Throws SafeFileError.
void replace(const QString &path, const QByteArray &content);
// The same without throwing: false with the error's message in *error (when given).
bool replace(const QString &path, const QByteArray &content, QString *error);

// Writes everything to a file open for writing, checked as replace() checks its write
// (the count, the flush, the device's error, the sync to disk; the fault below applies);
// returns the reason it could not, or an empty text.
// `name` is the file's path for the fault below when the file was opened on a descriptor
// (which has none of its own).
QString writeWhole(QFileDevice &file, const QByteArray &content, const QString &name = {});

// For tests: a fault the writes meet. It receives the path being written and returns the
// reason the write fails with, or an empty text to let it pass; a failing write has put
// half the content into the temporary file first, as a disk that fills up would. An empty
// function removes the fault.
using Fault = std::function<QString(const QString &path)>;
void setFault(Fault fault);

} // namespace safe_file
