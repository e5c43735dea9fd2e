/*
 * Builds each test's private database. The constructor points the embedded engine at a lock folder
 * this user can write, copies the template into a fresh temporary folder (inside an ARQ<year>
 * folder by default) and opens the copy to everyone for reading and writing. The fixture's own
 * connection is attached lazily by connection() and used by exec() and grantAllTo(). release()
 * drops it, and shareWithServer() calls release() first, then hands the folders and the file to
 * the server's user, so no embedded attachment stays while the server opens the copy. The
 * temporary folder and the copy are removed when the object goes.
 */
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <pwd.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

QString TestDatabase::templatePath()
{
    // The variable is used only when it is set and not empty; otherwise the default compiled into
    // the tests is returned.
    const QString fromEnvironment = qEnvironmentVariable("TCEPI_TEMPLATE_DB");
    return fromEnvironment.isEmpty() ? QString(TCEPI_TEMPLATE_DB_DEFAULT) : fromEnvironment;
}

void TestDatabase::prepareEmbeddedEngine()
{
    // The server's lock folder (/tmp/firebird) belongs to another user; the embedded engine
    // of the tests keeps its own, shared by every test program of a build.
    QString lock = qEnvironmentVariable("FIREBIRD_LOCK");
    if (lock.isEmpty()) {
        // Example: for uid 1000 and a temporary path of /tmp this gives /tmp/tcepi-fblock-1000, so
        // each user gets a folder of its own, shared by all of that user's test programs.
        lock = QDir::tempPath() + QString("/tcepi-fblock-%1").arg(getuid());
        // A value the caller already set is kept; only an empty or missing one is replaced, in
        // this process's environment.
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
    }
    // Created in both cases; mkpath also succeeds when the folder already exists.
    QDir().mkpath(lock);
}

TestDatabase::TestDatabase() : TestDatabase(Options{}) {}

TestDatabase::TestDatabase(const Options &options)
{
    // Runs before any attachment, as the header requires; later calls find the variable already
    // set and change nothing.
    prepareEmbeddedEngine();
    // m_dir is built before this body runs; an invalid one leaves no folder to copy into.
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    QString folder = m_dir.path();
    if (options.yearFolder) {
        // Example: with the default options the copy lands at <temp>/ARQ2012/KEBA2012.FDB; with
        // yearFolder false it is <temp>/KEBA2012.FDB.
        folder += "/ARQ" + options.year;
        QDir().mkpath(folder);
    }
    m_location = folder + "/KEBA" + options.year + ".FDB";
    const QString source = templatePath();
    // QFile::copy fails when the template is missing or the destination already exists; the
    // message names the template path.
    if (!QFile::copy(source, m_location))
        throw std::runtime_error(("cannot copy the template database " + source).toStdString());
    // Read and write for owner, group and others, so a process running as another user can open
    // the copy.
    QFile::setPermissions(m_location, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                          | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther);
}

TestDatabase::~TestDatabase()
{
    // m_connection is declared after m_dir, so it would be destroyed first anyway; the explicit
    // call detaches before the folder is removed.
    release();
}

ConnectionParams TestDatabase::embeddedParams(const QString &location)
{
    ConnectionParams params;
    params.location = location;
    // Only the location and the user are filled in; the other ConnectionParams fields keep their
    // defaults.
    params.user = "SYSDBA";
    return params;
}

std::unique_ptr<DbConnection> TestDatabase::connect() const
{
    // Each call attaches a new connection owned by the caller, separate from the fixture's own
    // connection.
    auto connection = std::make_unique<DbConnection>();
    connection->attach(embeddedParams(m_location));
    return connection;
}

DbConnection &TestDatabase::connection()
{
    // Attached on first use and reused until release(); the next call after release() attaches
    // again.
    if (!m_connection)
        m_connection = connect();
    return *m_connection;
}

int TestDatabase::exec(const QString &sql, const QVariantList &params)
{
    return connection().execute(sql, params);
}

void TestDatabase::release()
{
    m_connection.reset();
}

void TestDatabase::grantAllTo(const QString &user)
{
    DbConnection &db = connection();
    QStringList statements;
    // One GRANT statement per user table, procedure and generator; a NULL system flag counts as 0,
    // so it is not treated as a system object.
    DbQuery objects(db,
                    "SELECT 'GRANT ALL ON ' || TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                    "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                    "UNION ALL SELECT 'GRANT EXECUTE ON PROCEDURE ' || TRIM(RDB$PROCEDURE_NAME) "
                    "FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                    "UNION ALL SELECT 'GRANT USAGE ON GENERATOR ' || TRIM(RDB$GENERATOR_NAME) "
                    "FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
    // All statements are gathered before any runs, so no GRANT executes while the catalogue query
    // is still being read.
    objects.open();
    while (objects.next())
        statements << objects.value(0).toString() + " TO " + user;
    for (const QString &statement : statements)
        db.execute(statement);
}

void TestDatabase::shareWithServer()
{
    // Drops the embedded attachment first, so it is not still attached while the server uses the
    // file.
    release();
    // This is null when the system has no such user; in that case only the modes below change.
    const struct passwd *server = getpwnam("firebird");
    const QByteArray file = QFile::encodeName(m_location);
    // Every folder from the temporary one down to the file's must let the server in.
    QStringList folders;
    // Walks upward from the file's folder and stops at the temporary folder. Example: for
    // <temp>/ARQ2012/KEBA2012.FDB the list is <temp>/ARQ2012, then <temp>. The startsWith test
    // also ends the walk if it leaves the temporary folder.
    for (QDir dir = QFileInfo(m_location).dir(); dir.absolutePath().startsWith(m_dir.path()); dir.cdUp()) {
        folders << dir.absolutePath();
        if (dir.absolutePath() == m_dir.path())
            break;
    }
    for (const QString &folder : folders) {
        const QByteArray path = QFile::encodeName(folder);
        // chown is tried only as root and only when the server's user exists; a failure produces a
        // warning and nothing else.
        chmod(path.constData(), 0777);
        if (server && getuid() == 0 && chown(path.constData(), server->pw_uid, server->pw_gid) != 0)
            qWarning("cannot give %s to the server's user", path.constData());
    }
    // The file gets mode 0666 even when its owner cannot be changed.
    chmod(file.constData(), 0666);
    if (server && getuid() == 0 && chown(file.constData(), server->pw_uid, server->pw_gid) != 0)
        qWarning("cannot give %s to the server's user", file.constData());
}
