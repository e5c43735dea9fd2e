#pragma once

#include <QList>
#include <QPageSize>
#include <QString>

class QWidget;

// Asks the print service, off the window's thread and for a short time, whether it answers,
// before a step of Qt's print support that would ask it on the window's thread (making a
// printer, opening the print dialog, the dialog's "Imprimir"), and says in Portuguese what
// stops the print: no service, a service that is not answering, a print server that asks
// for a password.
namespace print_service_check
{

// True when the service answers, or when nothing answers at all and `absentIsFine` (a print
// to a file needs no service). Otherwise the reason is shown and false returned. Given a
// `queue`, its papers are asked for too, in the same step, into `papers`.
bool answers(QWidget *owner, bool absentIsFine = false, const QString &queue = {},
             QList<QPageSize> *papers = nullptr);

} // namespace print_service_check
