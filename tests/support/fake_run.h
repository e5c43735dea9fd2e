#pragma once

#include "records/list_row_cursor.h"
#include "records/row_source.h"
#include "records/run_reporter.h"
#include "support/qstring_print.h"

#include <QFile>
#include <QStringList>
#include <functional>

// Canned rows for the file writers: the first rule whose text occurs in the statement
// answers; statements are recorded so tests can check what was bound.
class FakeRowSource : public RowSource
{
public:
    void answer(const QString &sqlFragment, const QList<QueryRow> &rows)
    {
        m_rules.append({sqlFragment, rows});
    }

    std::unique_ptr<RowCursor> open(const SqlStatement &statement) override
    {
        statements.append(statement);
        for (const auto &[fragment, rows] : std::as_const(m_rules))
            if (statement.sql.contains(fragment))
                return std::make_unique<ListRowCursor>(rows);
        return std::make_unique<ListRowCursor>(QList<QueryRow>());
    }

    QList<SqlStatement> statements;

private:
    QList<std::pair<QString, QList<QueryRow>>> m_rules;
};

// Records what a run reports; can ask to cancel after a number of files.
class RecordingReporter : public RunReporter
{
public:
    void fileStatus(const QString &arq, const QString &, FileCondition c) override
    {
        statuses.append(arq + QLatin1Char(':') + conditionText(c));
    }
    void progressTitle(const QString &title) override { titles.append(title); }
    void partProgress(int, int) override {}
    void totalProgress(int position, int) override { total = position; }
    bool cancelRequested() override { return cancelAfterFiles >= 0 && total >= cancelAfterFiles; }
    bool abortRequested() override { return abortNow && abortNow(); }
    void fileFailed(const QString &arq, const QString &) override { failedFiles.append(arq); }
    int showBox(const messages::Box &box) override
    {
        boxes.append(QStringLiteral("[%1] %2").arg(box.caption, box.text));
        return answers.isEmpty() ? int(messages::mrOk) : answers.takeFirst();
    }
    void runCancelled() override { ++cancelMessages; }
    void runFailed(const QString &message) override { failures.append(message); }
    void runStoppedByFile() override { ++stops; }

    QStringList statuses;
    QStringList titles;
    QStringList failures;
    int total = 0;
    int cancelAfterFiles = -1;
    int cancelMessages = 0;
    QStringList failedFiles;
    QStringList boxes;      // "[caption] text"
    QList<int> answers;     // the buttons pressed, in order (OK once used up)
    std::function<bool()> abortNow;
    int stops = 0;
};

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The records of a file, without their CR LF.
inline QList<QByteArray> readLines(const QString &path)
{
    QList<QByteArray> out = readAll(path).split('\n');
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    for (QByteArray &l : out)
        if (l.endsWith('\r'))
            l.chop(1);
    return out;
}
