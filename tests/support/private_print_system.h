#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <optional>
#include <thread>

// A print system of the test's own, as an office has one: a CUPS scheduler started from a
// configuration in a temporary folder and answering on a socket there (CUPS_SERVER points
// at it while the object lives), whose queues pass each job through the system's PDF
// filter (which applies the page ranges, page sets, copies and collation a job asks for)
// and keep what the printer would get as "job-N.pdf" in a folder of the test. The system's
// own scheduler, if any, is never touched.
class PrivatePrintSystem
{
public:
    PrivatePrintSystem();
    ~PrivatePrintSystem();
    PrivatePrintSystem(const PrivatePrintSystem &) = delete;
    PrivatePrintSystem &operator=(const PrivatePrintSystem &) = delete;

    // The scheduler program, or empty when CUPS is not installed (the tests skip then).
    static QString scheduler();

    // Starts the scheduler; false with the reason when it did not start.
    bool start(QString *why);
    // Stops the scheduler, as a print system that stops answering.
    void stop();
    // Stops the scheduler where it stands (SIGSTOP), as a print system that stalls: it holds
    // its socket and takes connections but answers nothing until resume().
    bool pause();
    void resume();
    // Instead of a scheduler, a print server on loopback that answers every request with
    // "401 Unauthorized" (a user and password asked, as "Basic"), as an office's print server
    // set up to print only with a password. CUPS_SERVER points at it while the object lives.
    bool startAskingPassword(QString *why);
    // The requests it answered so.
    int passwordRequests() const { return m_passwordRequests; }
    QString socket() const;

    // A queue whose default paper is `paper` ("A4" or "Letter"); the first one added is
    // the default queue. The printer takes PDF, or the format given (one that nothing
    // converts PDF to makes a queue that cannot print a PDF job).
    bool addQueue(const QString &name, const QString &paper, QString *why,
                  const QByteArray &format = "application/vnd.cups-pdf");
    // The queue refuses new jobs, with the reason an administrator gives (none when empty).
    bool rejectJobs(const QString &name, const QString &reason, QString *why);
    bool removeQueue(const QString &name, QString *why);

    // Jobs pending, held or printing; below zero when the scheduler cannot be asked.
    int activeJobs() const;
    // Waits until no job is pending or printing (at most `seconds`) and returns the files
    // kept since the last call, in the order the jobs were made.
    QStringList newJobs(int seconds = 30);

private:
    bool admin(const QString &program, const QStringList &arguments, QString *why);

    QTemporaryDir m_dir;
    std::optional<QProcess> m_scheduler;
    QByteArray m_savedServer;
    bool m_hadServer = false;
    QStringList m_seen;
    int m_queues = 0;
    int m_listener = -1;
    std::thread m_server;
    std::atomic<int> m_passwordRequests = 0;
};
