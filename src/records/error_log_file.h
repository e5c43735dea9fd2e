#pragma once

#include "records/error_log_row.h"

#include <QList>

// LOG_ERROS.XML on disk: the error log's rows as a client-dataset XML data packet.
namespace error_log_file
{

// Writes the rows, replacing the file only once it is whole. Throws SafeFileError (the
// path and the system's reason).
void write(const QString &path, const QList<ErrorLogRow> &rows);
// The rows of a saved log. Throws ClientDatasetXmlError.
QList<ErrorLogRow> read(const QString &path);

} // namespace error_log_file
