/*
 * Runs a private CUPS scheduler for print tests. start builds a folder tree under a temporary
 * folder, links the system's filters into it and writes a configuration that listens only on a
 * Unix socket there. It then starts cupsd and points both CUPS_SERVER and the CUPS library at that
 * socket. addQueue creates PDF queues whose backend drops each job as job-N.pdf in the jobs
 * folder, and newJobs waits for the scheduler to go idle and hands back the files it has not
 * returned before. startAskingPassword instead points the library at a loopback listener that
 * answers every request with 401 and counts the requests.
 */
#include "support/private_print_system.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <cups/cups.h>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace
{

// Searched before PATH for cupsd and the admin tools, which may sit in sbin folders that are not
// on the test's PATH.
const QStringList kAdminFolders{"/usr/sbin", "/sbin", "/usr/local/sbin"};

// A PDF printer as driverless printers are: the system's PDF filter gets the job and
// applies what it asks (pages, page set, copies, collation) before the queue's backend
// keeps the result.
const char kPrinterDescription[] = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "KEEPPDF.PPD"
*Manufacturer: "Test"
*Product: "(PDF kept)"
*ModelName: "PDF kept"
*ShortNickName: "PDF kept"
*NickName: "PDF kept"
*PSVersion: "(3010) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsVersion: 2.4
*cupsManualCopies: True
*cupsFilter2: "@FORMAT@ application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: @PAPER@
*PageSize Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: @PAPER@
*PageRegion Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*PageRegion A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: @PAPER@
*ImageableArea Letter/US Letter: "0 0 612 792"
*ImageableArea A4/A4: "0 0 595 842"
*DefaultPaperDimension: @PAPER@
*PaperDimension Letter/US Letter: "612 792"
*PaperDimension A4/A4: "595 842"
)ppd";

// The queues' backend: copies the job it gets into the folder its device names.
const char kKeepBackend[] = R"sh(#!/bin/sh
if [ $# -eq 0 ]; then echo 'file keep "Unknown" "PDF kept in a folder"'; exit 0; fi
dir=${DEVICE_URI#keep:}
if [ -n "$6" ]; then cat "$6"; else cat; fi > "$dir/.job-$1" && mv "$dir/.job-$1" "$dir/job-$1.pdf"
)sh";

// True only when the file opens, every byte is written and the permissions are set. A short write
// or a failed permission change counts as failure, just as a failed open does.
bool writeFile(const QString &path, const QByteArray &bytes, QFile::Permissions permissions)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.setPermissions(permissions);
}

// Asks cups-config for a folder, waiting up to 5 seconds. The fallback is used when the tool is
// missing or fails, or when it names something that is not an existing folder.
QString cupsFolder(const char *option, const QString &fallback)
{
    QProcess config;
    config.start(QStringLiteral("cups-config"), {QString::fromLatin1(option)});
    if (config.waitForFinished(5000) && config.exitCode() == 0) {
        const QString folder = QString::fromLocal8Bit(config.readAllStandardOutput()).trimmed();
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return fallback;
}

// A socket's path holds at most 107 bytes: a deep temporary folder gives way to /tmp.
QString folderTemplate()
{
    const QString usual = QDir::tempPath() + QStringLiteral("/print-system-XXXXXX");
    // The socket path is the folder plus "/cups.sock" (10 bytes), with 2 more bytes of margin. A
    // 70-byte template gives 82 < 100 and is kept; a 95-byte one gives 107 and falls back to /tmp.
    return QFile::encodeName(usual).size() + 12 < 100 ? usual : QStringLiteral("/tmp/print-XXXXXX");
}

} // namespace

PrivatePrintSystem::PrivatePrintSystem() : m_dir(folderTemplate())
{
    // Saved so the destructor can put CUPS_SERVER back as it was, telling an unset variable apart
    // from one that is set but empty.
    m_hadServer = qEnvironmentVariableIsSet("CUPS_SERVER");
    m_savedServer = qgetenv("CUPS_SERVER");
}

PrivatePrintSystem::~PrivatePrintSystem()
{
    stop();
    // The listener is shut before the join. The server thread sits in accept4 until that call
    // fails, so joining first would wait for good.
    if (m_listener >= 0) {
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
    }
    if (m_server.joinable())
        m_server.join();
    if (m_hadServer)
        qputenv("CUPS_SERVER", m_savedServer);
    else
        qunsetenv("CUPS_SERVER");
    // Null drops the server that start or startAskingPassword set, so the library goes back to its
    // default.
    cupsSetServer(nullptr);
}

QString PrivatePrintSystem::scheduler()
{
    // Prefers a cupsd in the admin folders, then one on PATH. When neither exists the result is
    // empty, and start then fails at waitForStarted.
    const QString found = QStandardPaths::findExecutable(QStringLiteral("cupsd"), kAdminFolders);
    return found.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("cupsd")) : found;
}

QString PrivatePrintSystem::socket() const
{
    return m_dir.filePath(QStringLiteral("cups.sock"));
}

// why must point to a string; it is written only when start returns false.
bool PrivatePrintSystem::start(QString *why)
{
    const QString root = m_dir.path();
    const bool superuser = ::geteuid() == 0;
    // The scheduler runs filters and backends as "lp" when started by the superuser: the
    // folders they read and write must let that account in.
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                    QFile::ExeOther);
    QDir dir(root);
    for (const char *sub :
         {"conf", "spool", "cache", "state", "tmp", "log", "bin", "bin/backend", "jobs"})
        dir.mkpath(QString::fromLatin1(sub));
    // Read, write and enter for every account, because the backend may run as lp while the folder
    // belongs to the test's user.
    QFile::setPermissions(dir.filePath("jobs"), QFile::Permissions(0x7777));
    const QString serverBin = cupsFolder("--serverbin", QStringLiteral("/usr/lib/cups"));
    const QString dataDir = cupsFolder("--datadir", QStringLiteral("/usr/share/cups"));
    // ServerBin points at root/bin, so the system's filter, daemon and other folders are linked in
    // here. Only backend is a real folder, and it holds just the keep backend.
    for (const char *sub : {"filter", "daemon", "cgi-bin", "notifier", "monitor", "driver"})
        QFile::link(serverBin + '/' + sub, dir.filePath(QStringLiteral("bin/") + sub));
    // The backend gets execute bits for group and others too, so a scheduler running jobs as lp
    // can still start it.
    if (!writeFile(dir.filePath("bin/backend/keep"), kKeepBackend,
                   QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                       QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther)) {
        *why = QStringLiteral("cannot write the backend");
        return false;
    }
    // A superuser scheduler uses root and runs its jobs as lp. Otherwise the group is named after
    // the user's effective group, and root is kept when that group has no entry.
    QString systemGroup = QStringLiteral("root");
    if (!superuser)
        if (const group *g = ::getgrgid(::getegid()))
            systemGroup = QString::fromLocal8Bit(g->gr_name);
    // Spool, state, cache, logs, keychain and printcap all stay under root; only DataDir and
    // DocumentRoot point at the system's shared CUPS data.
    const QByteArray files =
        QStringLiteral("ServerRoot %1/conf\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                       "StateDir %1/state\nTempDir %1/tmp\nServerBin %1/bin\nDataDir %2\n"
                       "DocumentRoot %2/doc-root\nAccessLog %1/log/access_log\n"
                       "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\n"
                       "Printcap %1/printcap\nServerKeychain %1/conf/ssl\nSystemGroup %3\n%4")
            .arg(root, dataDir, systemGroup,
                 superuser ? QStringLiteral("User lp\nGroup lp\n") : QString())
            .toLocal8Bit();
    // Anyone on the socket may print and administer; a failed job is ended (not left to
    // stop its queue), so a test waiting for its jobs never waits for good.
    const QByteArray server = QStringLiteral("Listen %1\nLogLevel debug\nWebInterface No\n"
                                             "Browsing No\nDefaultAuthType None\n"
                                             "ErrorPolicy abort-job\n<Location />\nOrder "
                                             "allow,deny\nAllow all\n</Location>\n"
                                             "<Policy default>\n<Limit All>\nOrder "
                                             "deny,allow\n</Limit>\n</Policy>\n")
                                  .arg(socket())
                                  .toLocal8Bit();
    const QFile::Permissions own = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    if (!writeFile(dir.filePath("conf/cups-files.conf"), files, own) ||
        !writeFile(dir.filePath("conf/cupsd.conf"), server, own)) {
        *why = QStringLiteral("cannot write the configuration");
        return false;
    }
    // A fresh QProcess for each start. Its output and messages go merged into log/scheduler.
    m_scheduler.emplace();
    m_scheduler->setProcessChannelMode(QProcess::MergedChannels);
    m_scheduler->setStandardOutputFile(dir.filePath("log/scheduler"));
    // A test program killed half-way (a timeout) takes its scheduler with it.
    m_scheduler->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // -f keeps cupsd in the foreground, so this QProcess tracks the scheduler itself; -c and -s
    // name the two files just written.
    m_scheduler->start(scheduler(), {"-f", "-c", dir.filePath("conf/cupsd.conf"), "-s",
                                     dir.filePath("conf/cups-files.conf")});
    if (!m_scheduler->waitForStarted(10000)) {
        *why = QStringLiteral("cupsd did not start: ") + m_scheduler->errorString();
        return false;
    }
    // The environment serves the programs the tests start, while cupsSetServer serves this
    // process's own CUPS calls, such as those in activeJobs.
    qputenv("CUPS_SERVER", QFile::encodeName(socket()));
    cupsSetServer(QFile::encodeName(socket()).constData());
    QElapsedTimer waited;
    waited.start();
    // Polls every 50 ms for up to 15 seconds until a connection to the socket succeeds. A
    // scheduler that exits ends the wait at once.
    while (waited.elapsed() < 15000) {
        if (m_scheduler->state() != QProcess::Running)
            break;
        if (http_t *http = httpConnect2(QFile::encodeName(socket()).constData(), ippPort(), nullptr,
                                        AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr)) {
            httpClose(http);
            return true;
        }
        QThread::msleep(50);
    }
    // On failure the last 2000 bytes of the error log go into why.
    QFile log(dir.filePath("log/error_log"));
    log.open(QIODevice::ReadOnly);
    *why = QStringLiteral("cupsd did not answer on %1: %2")
               .arg(socket(), QString::fromLocal8Bit(log.readAll().right(2000)));
    return false;
}

void PrivatePrintSystem::stop()
{
    if (!m_scheduler || m_scheduler->state() == QProcess::NotRunning)
        return;
    // A scheduler stopped by pause keeps SIGTERM pending, so it is continued first. Without that,
    // the 10-second wait would always run out and end in kill.
    resume();
    m_scheduler->terminate();
    if (!m_scheduler->waitForFinished(10000)) {
        m_scheduler->kill();
        m_scheduler->waitForFinished(5000);
    }
}

bool PrivatePrintSystem::pause()
{
    // Freezes the scheduler with SIGSTOP while its socket stays in place, so requests to it go
    // unanswered until resume or stop. Returns false when no scheduler runs or the signal cannot
    // be sent.
    return m_scheduler && m_scheduler->state() == QProcess::Running &&
           ::kill(pid_t(m_scheduler->processId()), SIGSTOP) == 0;
}

void PrivatePrintSystem::resume()
{
    if (m_scheduler && m_scheduler->state() == QProcess::Running)
        ::kill(pid_t(m_scheduler->processId()), SIGCONT);
}

bool PrivatePrintSystem::startAskingPassword(QString *why)
{
    // Binds port 0 of the loopback address so the kernel picks a free port. getsockname then reads
    // that port back into address for CUPS_SERVER.
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        *why = QStringLiteral("cannot listen on loopback: ") + QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    m_server = std::thread([this] {
        for (;;) {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                return; // the listener was shut
            // The request's head and body (its length as said), then the refusal.
            QByteArray request;
            char buffer[65536];
            // needed stays -1 until the blank line that ends the head arrives. It then becomes
            // head + 4 + Content-Length: a blank line at 120 with Content-Length: 300 gives 424,
            // and no Content-Length gives the head alone. A closed or failed connection ends the
            // read early.
            qsizetype needed = -1;
            while (needed < 0 || request.size() < needed) {
                const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                request.append(buffer, got);
                const qsizetype head = request.indexOf("\r\n\r\n");
                if (needed < 0 && head >= 0) {
                    static const QRegularExpression said(
                        QStringLiteral("content-length:\\s*(\\d+)"),
                        QRegularExpression::CaseInsensitiveOption);
                    const QRegularExpressionMatch m =
                        said.match(QString::fromLatin1(request.left(head)));
                    needed = head + 4 + (m.hasMatch() ? m.captured(1).toLongLong() : 0);
                }
            }
            // Counted once per connection, after its request is read, whatever it asked for. The
            // connection is closed after the 401, so a client that asks again comes back on a new
            // connection and is counted again.
            ++m_passwordRequests;
            static const char refusal[] =
                "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"CUPS\"\r\n"
                "Content-Length: 0\r\nConnection: close\r\n\r\n";
            ::send(client, refusal, sizeof refusal - 1, MSG_NOSIGNAL);
            ::close(client);
        }
    });
    // The port is turned from network order into the host:port form that CUPS_SERVER and
    // cupsSetServer take.
    const QByteArray server = "127.0.0.1:" + QByteArray::number(ntohs(address.sin_port));
    qputenv("CUPS_SERVER", server);
    cupsSetServer(server.constData());
    return true;
}

bool PrivatePrintSystem::admin(const QString &program, const QStringList &arguments, QString *why)
{
    const QString path = QStandardPaths::findExecutable(program, kAdminFolders);
    QProcess run;
    // -h with the socket sends every admin tool to this scheduler. A program not found in the
    // admin folders is left for QProcess to find on PATH.
    run.start(path.isEmpty() ? program : path, QStringList{"-h", socket()} + arguments);
    if (!run.waitForFinished(20000) || run.exitStatus() != QProcess::NormalExit ||
        run.exitCode() != 0) {
        *why = QStringLiteral("%1 %2: %3 %4")
                   .arg(program, arguments.join(' '), run.errorString(),
                        QString::fromLocal8Bit(run.readAllStandardError()));
        return false;
    }
    return true;
}

bool PrivatePrintSystem::addQueue(const QString &name, const QString &paper, QString *why,
                                  const QByteArray &format)
{
    // The description is the template with @PAPER@ as the default size and @FORMAT@ as the input
    // type of its single cupsFilter2 line. The template lists only Letter and A4.
    const QString description = m_dir.filePath(QStringLiteral("conf/%1.ppd").arg(name));
    if (!writeFile(description,
                   QByteArray(kPrinterDescription)
                       .replace("@PAPER@", paper.toLatin1())
                       .replace("@FORMAT@", format),
                   QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther)) {
        *why = QStringLiteral("cannot write the printer description");
        return false;
    }
    // The first queue added is also made the default with lpadmin -d. The counter grows even when
    // creating that queue fails, so a later queue does not take its place as default.
    const bool first = m_queues++ == 0;
    // keep: followed by the jobs folder is the device URI, and the backend strips the prefix to
    // find where to put each job. -E enables the queue and lets it accept jobs.
    return admin("lpadmin",
                 {"-p", name, "-v", "keep:" + m_dir.filePath("jobs"), "-P", description, "-E"},
                 why) &&
           (!first || admin("lpadmin", {"-d", name}, why));
}

bool PrivatePrintSystem::rejectJobs(const QString &name, const QString &reason, QString *why)
{
    return admin("cupsreject",
                 reason.isEmpty() ? QStringList{name} : QStringList{"-r", reason, name}, why);
}

bool PrivatePrintSystem::removeQueue(const QString &name, QString *why)
{
    return admin("lpadmin", {"-x", name}, why);
}

int PrivatePrintSystem::activeJobs() const
{
    cups_job_t *jobs = nullptr;
    // Counts the active jobs of all queues on the current server. cupsGetJobs2 gives -1 when it
    // cannot ask, and newJobs treats that as none left.
    const int active = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(active, jobs);
    return active;
}

QStringList PrivatePrintSystem::newJobs(int seconds)
{
    QElapsedTimer waited;
    waited.start();
    // Waits up to seconds for the active jobs to reach zero, polling every 100 ms. It then takes
    // whatever files are there, even if jobs remain.
    while (waited.elapsed() < seconds * 1000) {
        if (activeJobs() <= 0) // none left, or no scheduler to ask
            break;
        QThread::msleep(100);
    }
    static const QRegularExpression number(QStringLiteral("^job-(\\d+)\\.pdf$"));
    QStringList kept = QDir(m_dir.filePath("jobs")).entryList({"job-*.pdf"}, QDir::Files);
    // Sorted by job number rather than by name: job-10.pdf comes after job-9.pdf, where a plain
    // text sort would put it first.
    std::sort(kept.begin(), kept.end(), [](const QString &a, const QString &b) {
        return number.match(a).captured(1).toInt() < number.match(b).captured(1).toInt();
    });
    QStringList fresh;
    // m_seen remembers every file handed out, so each call returns, as full paths, only the jobs
    // kept since the previous call.
    for (const QString &name : kept)
        if (!m_seen.contains(name)) {
            m_seen << name;
            fresh << m_dir.filePath(QStringLiteral("jobs/") + name);
        }
    return fresh;
}
