#pragma once

#include "database/database.h"

#include <QTemporaryDir>
#include <memory>

// A private copy of the template year database in a temporary folder, for one test: tests
// run in parallel and never share a database file.
class TestDatabase
{
public:
    struct Options
    {
        // Lay the copy out as the product does: <folder>/ARQ<year>/KEBA<year>.FDB.
        // Otherwise the file is <folder>/KEBA<year>.FDB.
        bool yearFolder = true;
        QString year = "2012";
    };

    TestDatabase();
    explicit TestDatabase(const Options &options);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    // The database file's path (what the embedded engine opens).
    QString location() const { return m_location; }
    // The temporary folder that holds the copy (and its year folder).
    QString folder() const { return m_dir.path(); }

    // A new connection attached as SYSDBA through the embedded engine.
    std::unique_ptr<DbConnection> connect() const;
    static ConnectionParams embeddedParams(const QString &location);

    // Runs a fixture statement (rows a case needs) on a connection of the fixture's own.
    int exec(const QString &sql, const QVariantList &params = {});
    DbConnection &connection();
    // Detaches the fixture's own connection, e.g. before another engine opens the file.
    void release();

    // Grants every right on every table, procedure and generator of the copy to a user,
    // as the product's database does for the program's user.
    void grantAllTo(const QString &user);

    // Makes the copy readable and writable by the local server's user (firebird) and
    // detaches the fixture's connection, so that the server can open the file. No embedded
    // connection may stay attached while the server uses it.
    void shareWithServer();
    // The copy as the local server names it: "localhost:<path>".
    QString serverLocation() const { return "localhost:" + m_location; }

    // The template the copies come from.
    static QString templatePath();
    // Points the embedded engine at a lock folder this user can write; call before the first
    // attachment (the fixture does).
    static void prepareEmbeddedEngine();

private:
    QTemporaryDir m_dir;
    QString m_location;
    std::unique_ptr<DbConnection> m_connection;
};
