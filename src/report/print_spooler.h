#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

// Hands a finished PDF to the system's print service (CUPS) as one job and says whether the
// service really took it. Qt's printer sends its job and forgets the answer, so a queue that
// rejects jobs, a printer removed meanwhile or a service that is down all looked like a good
// print; here each of them is a failure with the service's reason.
namespace print_spooler
{

// Job options as name and value ("copies", "2"), as the print service names them.
using Options = QList<std::pair<QByteArray, QByteArray>>;

// Submits `pdf` to the queue `printer` ("name" or "name/instance") as the job `title`.
// True once the service holds the whole document and has not ended the job at once. On
// false, `message` says in Portuguese that the printer (by its name) did not take or did not
// keep the job, and why: the service's own reason (asked of it in Portuguese), that the
// service did not answer, or the error it ended the job with.
bool submit(const QString &printer, const QString &title, const QByteArray &pdf,
            const Options &options, QString *message);

} // namespace print_spooler
