#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>

// A thin access layer over the Firebird 3 client library's object-oriented API.
//
// Values cross this layer as QVariant: an invalid QVariant is SQL NULL (an empty QString
// is empty text, not NULL); SMALLINT and INTEGER are int, BIGINT is qlonglong, NUMERIC and
// DECIMAL with a scale are Decimal (exact), FLOAT and DOUBLE are double, DATE is QDate,
// TIMESTAMP is QDateTime, TIME is QTime, BOOLEAN is bool, text and text blobs are QString
// (decoded from Windows-1252, the connection's character set), binary blobs QByteArray.

// A database error, with the server's full message text (the status vector, decoded from
// Windows-1252) and its SQL code.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message, int sqlCode = 0, long gdsCode = 0);
    const QString &message() const { return m_message; }
    int sqlCode() const { return m_sqlCode; }
    long gdsCode() const { return m_gdsCode; }

    // The statement waited for a row that another transaction holds until its bounded lock
    // wait ran out: the row is in use by another user. The engine words this error as a
    // deadlock; a deadlock or a conflicting change that the engine itself reports before
    // the last second of the wait is not marked.
    bool isLockConflict() const { return m_lockConflict; }
    void setLockConflict(bool conflict) { m_lockConflict = conflict; }
    // A write met a row that another transaction holds or changed: the wait ran out, or the
    // engine found a deadlock, or (in a snapshot) the holder saved a change of the row.
    bool isWriteConflict() const;

    // What another user's work did to a write, as a save tells the user:
    //   RowHeld     the row stayed held past the bounded lock wait (isLockConflict);
    //   RowChanged  another user's commit changed the row while the write waited for it (the
    //               engine's "deadlock" opening an update conflict);
    //   RowGone     the row is no longer there: another user deleted it, or a write located
    //               by key found no row ("Record not found or changed by another user").
    // Read from the error codes when the error has them, else from the server's words.
    enum class Conflict { None, RowHeld, RowChanged, RowGone };
    Conflict conflict() const;
    void setRowGone(bool gone) { m_rowGone = gone; }
    // What a save tells the user of a conflict, in Portuguese: nothing was saved and the
    // input was kept; empty for Conflict::None.
    static QString conflictMessage(Conflict conflict);

    // The connection to the database was lost (the server stopped, was shut down or the
    // network failed): nothing more can be done on it.
    bool isConnectionLost() const;
    // A lost connection that could not be attached again although the server answered (the
    // database refused it): only a new start of the program can go on.
    bool needsReopen() const { return m_needsReopen; }
    void setNeedsReopen(bool reopen) { m_needsReopen = reopen; }
    // The connection was lost while a commit ran: the server may have committed before its
    // answer was lost, so whether the work is stored is unknown until it is read again.
    bool commitOutcomeUnknown() const { return m_commitOutcomeUnknown; }
    void setCommitOutcomeUnknown(bool unknown) { m_commitOutcomeUnknown = unknown; }
    // What the user is told: a lost connection in Portuguese with the server's text after
    // (a later try attaches again: see DbConnection); any other error the server's text.
    QString userMessage() const;
    // True when a server's message text says that the connection was lost.
    static bool connectionLostText(const QString &serverMessage);

    // Every error code of the status, the first one (gdsCode) included.
    const QList<long> &gdsCodes() const { return m_gdsCodes; }
    void setGdsCodes(const QList<long> &codes) { m_gdsCodes = codes; }

private:
    bool hasCode(long code) const;

    QString m_message;
    int m_sqlCode;
    long m_gdsCode;
    bool m_lockConflict = false;
    bool m_rowGone = false;
    bool m_needsReopen = false;
    bool m_commitOutcomeUnknown = false;
    QList<long> m_gdsCodes;
};

struct ConnectionParams
{
    // A file path for the embedded engine, or "host:path" for a server.
    QString location;
    QString user = "SYSDBA";
    QString password;
    QString role;
};

// True when a database location names a file on this machine ("/srv/K.FDB", a relative
// path, "C:\\K.FDB"), not a server's "host:path".
bool isLocalDatabaseLocation(const QString &location);
// What stands at a local database location when it is there but is not a regular file (a
// pipe, a folder, a device, a socket), in Portuguese with its article ("um pipe (FIFO)");
// empty for a regular file (or a link to one), a missing one and a server's "host:path",
// which is not looked at here. The engines must never be given such a path: where the
// embedded engine cannot open it the client library hands it to the server on loopback,
// whose opener then waits on a pipe for good and every new attachment to it with it.
// The path is looked at (never opened) just before the engine opens it itself: a pipe put
// in the file's place in between, by one who may write the year's folder, is not caught.
QString nonFileAtDatabaseLocation(const QString &location);

class DbQuery;

// One attachment to a database, with at most one explicit transaction at a time.
// Transactions are read committed, record version, wait on locks for a bounded time: a
// write that meets a row another user holds fails after the lock timeout (an error that
// isLockConflict recognises) instead of freezing the program until that user commits.
// A connection that was lost (the server stopped, the network failed) attaches again with
// the same settings at the next transaction or statement outside a transaction, so the
// user's next try works once the server answers; the work of the lost transaction is gone
// (the server rolled it back) and its rollback here does nothing.
class DbConnection
{
public:
    static constexpr int kDefaultLockTimeout = 5; // seconds

    DbConnection();
    ~DbConnection();
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    // Throws DbError; a local location that is not a regular file is refused before any
    // engine is given it (nonFileAtDatabaseLocation).
    void attach(const ConnectionParams &params);
    void detach();                               // rolls back an open transaction
    bool isAttached() const;
    // The last error of the attachment said it was lost; the next use attaches again.
    bool isLost() const;
    const ConnectionParams &params() const;
    // Breaks off the statement that runs on this connection, called from another thread
    // (the watcher of a termination signal): the statement fails with the engine's
    // cancellation error and the connection stays usable. Nothing happens when none runs.
    // The connection must stay attached while another thread may call it.
    void cancelOperation();

    // The explicit transaction. Statements run in it while it is active; outside it each
    // statement runs under automatic commit (start, run, commit; rolled back on error).
    void startTransaction();
    // A snapshot (concurrency) transaction: every query in it sees the database as it was
    // when it started, with its own changes. Read-only unless writable; a writable one waits
    // for a row lock as a write transaction does (the lock timeout).
    void startSnapshotTransaction(bool writable = false);
    void commit();
    void rollback();
    bool inTransaction() const;

    // How long a write transaction started from now on waits for a row lock, in seconds;
    // 0 or less waits without limit. Read-only snapshots never wait on row locks.
    void setLockTimeout(int seconds);
    int lockTimeout() const;

    // Conveniences over DbQuery: run one statement and return the rows it changed;
    // read the first column of the first row (invalid QVariant when there is no row).
    int execute(const QString &sql, const QVariantList &params = {});
    QVariant scalar(const QString &sql, const QVariantList &params = {});

    // Receives the text of each statement just before it runs on this connection (none when
    // empty): a test sees through it when a piece of work reaches the database.
    void setStatementHook(std::function<void(const QString &sql)> hook);

    struct Impl;
    Impl *impl() const { return d.get(); }

private:
    std::unique_ptr<Impl> d;
};

// A statement on a connection. Parameters are written ":NAME" (bound by name, the same
// name may appear several times) or "?" (bound by position, from 0); values are always
// bound, never pasted into the text.
class DbQuery
{
public:
    explicit DbQuery(DbConnection &connection);
    DbQuery(DbConnection &connection, const QString &sql);
    ~DbQuery();
    DbQuery(const DbQuery &) = delete;
    DbQuery &operator=(const DbQuery &) = delete;

    void setSql(const QString &sql); // closes an open cursor, clears the parameters
    const QString &sql() const;
    void setParam(const QString &name, const QVariant &value);
    void setParam(int index, const QVariant &value);
    void setParams(const QVariantList &values); // by position
    void clearParams();

    // Runs a SELECT, a selectable procedure or an EXECUTE BLOCK with rows; the cursor is
    // before the first row. Outside an explicit transaction the cursor has a transaction of
    // its own, committed when the cursor closes.
    void open();
    bool next(); // moves to the next row; false after the last
    bool isOpen() const;
    void close();

    // Runs a statement without a cursor and returns the number of rows it changed. When the
    // statement returns values (INSERT ... RETURNING, EXECUTE PROCEDURE), they are the
    // current row afterwards.
    int exec();

    int columnCount() const;
    QString columnName(int column) const; // the alias as the server gives it
    int columnIndex(const QString &name) const; // case-insensitive; -1 when absent
    QStringList columnNames() const;
    QVariant value(int column) const;
    QVariant value(const QString &name) const; // throws DbError for an unknown column
    bool isNull(const QString &name) const { return !value(name).isValid(); }

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};
