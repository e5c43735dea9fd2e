#pragma once

// What the headless and the window-driven SAGRES benchmarks share besides bench_common.h:
// their options, the court tables' folder, the request of a month, the boxes printed and answered,
// the status file and the exit code. Header only: each program links its own rooms.

#include "bench_common.h"
#include "core/message_box.h"
#include "records/status_entry.h"
#include "sagres/generator_run.h"
#include "sagres/run_order.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <cstdio>

namespace bench
{

// Windows drawn without a display unless the caller chose a platform.
inline void offscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// "--name value" pairs.
struct Args {
    QHash<QString, QString> values;
    QString problem; // what is wrong with the arguments as such (not their values)

    static Args parse(const QStringList &list)
    {
        Args a;
        for (int i = 1; i < list.size(); i += 2) {
            const QString &name = list.at(i);
            if (!name.startsWith(QLatin1String("--")) || name.size() < 3) {
                a.problem = QStringLiteral("unexpected argument \"%1\"").arg(name);
                break;
            }
            if (i + 1 >= list.size()) {
                a.problem = QStringLiteral("%1 needs a value").arg(name);
                break;
            }
            if (a.values.contains(name)) {
                a.problem = QStringLiteral("%1 given twice").arg(name);
                break;
            }
            a.values.insert(name, list.at(i + 1));
        }
        return a;
    }
    bool has(const char *name) const { return values.contains(QString::fromLatin1(name)); }
    // A database (--install or --db), the months and the output folder.
    bool complete() const
    {
        return (has("--install") || has("--db")) && has("--month") && has("--out");
    }
    QString value(const char *name, const QString &fallback = {}) const
    {
        return values.value(QString::fromLatin1(name), fallback);
    }

    // The first thing wrong with the options of a program that knows `known`: an argument
    // that is not "--name value", an unknown or missing option, or a value out of its
    // range. Empty when all is right. `oneMonth`: --month takes a single month.
    QString check(const QStringList &known, bool oneMonth) const
    {
        if (!problem.isEmpty())
            return problem;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (!known.contains(it.key()))
                return QStringLiteral("unknown option %1").arg(it.key());
        if (!complete())
            return QStringLiteral("--install or --db, --month and --out are required");
        if (has("--install") && has("--db"))
            return QStringLiteral("--install and --db exclude each other");
        const QStringList monthList = value("--month").split(QLatin1Char(','));
        if (oneMonth && monthList.size() != 1)
            return QStringLiteral("--month takes one month (1 to 12)");
        for (const QString &m : monthList)
            if (!inRange(m, 1, 12))
                return QStringLiteral("--month: \"%1\" is not a month (1 to 12)").arg(m);
        const QString answer = value("--answer", QStringLiteral("no"));
        if (answer != QLatin1String("yes") && answer != QLatin1String("no"))
            return QStringLiteral("--answer takes yes or no, not \"%1\"").arg(answer);
        const QString entity = value("--entity", QStringLiteral("consolidated"));
        if (entity != QLatin1String("consolidated") && !inRange(entity, 0, 9999))
            return QStringLiteral("--entity takes consolidated or an entity number, not \"%1\"")
                .arg(entity);
        if (has("--repeat") && !inRange(value("--repeat"), 1, 1000))
            return QStringLiteral("--repeat takes a number from 1 to 1000");
        if (has("--populate") && !inRange(value("--populate"), 0, 100000000))
            return QStringLiteral("--populate takes a number of rows");
        if (!GeneratorRequest::isCourtCode(value("--unit")))
            return QStringLiteral("--unit: ") +
                   GeneratorRequest::kInvalidUnit.arg(GeneratorRequest::kUnitMaxDigits);
        return {};
    }

private:
    static bool inRange(const QString &text, int low, int high)
    {
        bool ok = false;
        const int n = text.toInt(&ok);
        return ok && !text.startsWith(QLatin1Char('+')) && !text.contains(QLatin1Char(' ')) &&
               n >= low && n <= high;
    }
};

// Prints what is wrong and the program's usage line; returns 2, the exit code of wrong
// options.
inline int refuse(const QString &problem, const char *usage)
{
    std::fprintf(stderr, "%s\n%s", qPrintable(problem), usage);
    return 2;
}

// The court tables' folder: --tables, or the table folder of --install's keba.ini (after
// attachYearDatabase()).
inline QString tableFolder(const Args &args)
{
    if (args.has("--tables") || !args.has("--install"))
        return args.value("--tables");
    return localPath(CaminhoPorCodigo(KebaIni().settings(), QStringLiteral("TD")));
}

// The months of --month ("1,3").
inline QList<int> months(const Args &args)
{
    QList<int> out;
    for (const QString &m : args.value("--month").split(QLatin1Char(',')))
        out.append(m.toInt());
    return out;
}

// The request a user makes in the window for a month: the options as the month choice
// sets them, consolidated unless --entity names one.
inline GeneratorRequest request(DbConnection &connection, int month, const Args &args,
                                const QString &out)
{
    GeneratorRequest r;
    r.mexer = connection.scalar(QStringLiteral("SELECT MEXER FROM CADCLI")).toString();
    if (r.mexer.isEmpty())
        r.mexer = QString::number(QDate::currentDate().year());
    const QString entity = args.value("--entity", QStringLiteral("consolidated"));
    r.month = month;
    r.consolidated = entity == QLatin1String("consolidated");
    r.entityText = r.consolidated ? QStringLiteral("0") : entity;
    r.skipInitialFiles = month != 1;
    r.exportChart = month == 1;
    r.folder = out;
    r.unit = args.value("--unit");
    return r;
}

// Every box the run shows, printed as "[caption] text"; questions answered by --answer
// (yes or no, no by default), other boxes with their first button.
struct Boxes {
    bool yes = false;

    explicit Boxes(const Args &args)
        : yes(args.value("--answer", QStringLiteral("no"))
                  .compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
    {
    }

    int show(const messages::Box &box) const
    {
        QString text = box.text;
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        std::printf("[%s] %s\n", qPrintable(box.caption), qPrintable(text));
        std::fflush(stdout);
        switch (box.buttons) {
        case messages::Buttons::YesNo:
        case messages::Buttons::YesNoCancel:
            return yes ? messages::mrYes : messages::mrNo;
        case messages::Buttons::OkCancel:
            return yes ? messages::mrOk : messages::mrCancel;
        case messages::Buttons::Ok:
            break;
        }
        return messages::mrOk;
    }
};

// The status list as lines "SEQ<TAB>ARQUIVO<TAB>CONDICAO": one per file that ended, with
// the condition the window's list shows ("0", "1" or "3"; a file of no lines "3", a file
// that failed "0"); emptied, as the list, when a file stops the run. After a run that failed
// or was cancelled a fourth field says, as the window's row, that the file was not kept.
struct StatusLines {
    QStringList lines;

    void started() { lines.clear(); }
    void ended(const QString &arq, const QString &path, FileCondition condition, int lines,
               qint64 bytes)
    {
        FileCondition shown = condition;
        try {
            shown = StatusEntry::finished(arq, path, condition, QDate::currentDate(), lines, bytes)
                        .condition;
        } catch (const std::exception &) {
            shown = FileCondition::Errors;
        }
        add(arq, shown);
    }
    void failed(const QString &arq) { add(arq, FileCondition::Errors); }
    void stopped() { lines.clear(); }
    // The run ended without putting its files in place: each line gets a fourth field, the
    // text the window's row shows in place of the path.
    void notKept(const QString &note)
    {
        for (QString &line : lines)
            line += QLatin1Char('\t') + note;
    }

    bool write(const QString &path) const
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            return false;
        for (const QString &line : lines)
            file.write(line.toUtf8() + '\n');
        return file.error() == QFileDevice::NoError;
    }

private:
    void add(const QString &arq, FileCondition condition)
    {
        const QList<FileDeclaration> &files = order();
        const qsizetype i = lines.size();
        const int seq = i < files.size() ? files.at(i).seq : int(i + 1);
        lines.append(QStringLiteral("%1\t%2\t%3").arg(seq).arg(arq, conditionText(condition)));
    }
    static const QList<FileDeclaration> &order()
    {
        static const QList<FileDeclaration> files = run_order::allFiles();
        return files;
    }
};

// How a run ended, as the headless programs print it: "files written", "failed",
// "stopped" or "cancelled".
inline const char *outcomeText(GeneratorRun::Outcome outcome)
{
    switch (outcome) {
    case GeneratorRun::Outcome::Completed:
        return "files written";
    case GeneratorRun::Outcome::Failed:
        return "failed";
    case GeneratorRun::Outcome::Stopped:
    case GeneratorRun::Outcome::StoppedByFile:
        return "stopped";
    case GeneratorRun::Outcome::Cancelled:
        return "cancelled";
    }
    return "failed";
}

// What a termination signal did to the run it came during, said on standard error once the
// run has ended: it cancelled the run, or it came once the files were being put in place, or
// the run failed or stopped on its own (at a check, a damaged court table, another run's
// lock), and it did not cancel it. Nothing without a signal.
inline void sayTermination(GeneratorRun::Outcome outcome)
{
    const int signal = terminationSignal().load();
    if (signal == 0)
        return;
    if (outcome == GeneratorRun::Outcome::Cancelled)
        sayCancelled();
    else if (outcome == GeneratorRun::Outcome::Completed)
        sayNotCancelledWhilePutInPlace();
    else
        std::fprintf(stderr, "signal %d did not cancel the run: it %s on its own\n", signal,
                     outcomeText(outcome));
}

// 0 for a run that ended with its files written; otherwise non-zero: 3 failed, 4 stopped
// (an input or database check, another run of the folder, or a file), 5 cancelled.
inline int exitCode(GeneratorRun::Outcome outcome)
{
    switch (outcome) {
    case GeneratorRun::Outcome::Completed:
        return 0;
    case GeneratorRun::Outcome::Failed:
        return 3;
    case GeneratorRun::Outcome::Stopped:
    case GeneratorRun::Outcome::StoppedByFile:
        return 4;
    case GeneratorRun::Outcome::Cancelled:
        return 5;
    }
    return 3;
}

} // namespace bench
