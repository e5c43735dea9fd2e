#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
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
// The talk with the service runs through the step runner when one is set (see StepRunner).
bool submit(const QString &printer, const QString &title, const QByteArray &pdf,
            const Options &options, QString *message);

// What the print service answered when asked whether it is there.
enum class Service {
    Answers,      // it answered (with or without a default queue)
    Absent,       // nothing listens where the service should be
    Silent,       // it took the connection or the question and did not answer in time
    AsksPassword, // it answered with a request for a user and password
};

// Asks the print service one short question (its default queue), giving up after `seconds`.
// On anything but Answers, `message` says in Portuguese what the user meets: that no print
// service answers, that it is not answering, or that the print server asks for a password.
Service check(double seconds, QString *message);
// The words of check() for a service that does not answer in time.
QString silentMessage();

// Makes libcups answer a print server's request for a password, on the calling thread, with
// the program's own answer instead of its prompt on the terminal (which blocks a program
// started from a terminal for good): no password is given, the request fails and the
// failure says that the server asks for one. libcups keeps this per thread: every thread
// that talks to the print service (the window's own, for the toolkit's print dialog) calls it.
void answerPasswordRequests();

// Runs a step of talk with the print service to its end; the window's part sets one that
// runs it off the window's thread, so a service that stalls never freezes the window.
using StepRunner = std::function<void(const std::function<void()> &step)>;
// Sets the runner for the steps of submit() (an empty one runs them on the calling thread)
// and returns the runner it replaces.
StepRunner setStepRunner(StepRunner runner);

} // namespace print_spooler
