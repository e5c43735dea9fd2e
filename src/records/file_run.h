#pragma once

#include "core/message_box.h"
#include "records/file_condition.h"
#include "records/row_source.h"
#include "records/run_context.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <any>

class ErrorLog;
class RunReporter;

// One of the court's code tables a file reads (its name in the run's table folder) and the
// columns the file takes from it.
struct CourtTableUse {
    QString fileName;
    QStringList columns;
};

// What a file's own rules see while the file is written: the run's choices, the database
// for look-ups (at the run's snapshot), the error log under the file's number and record
// kind, the user (boxes and questions), and what the file's preparation step gathered for
// its rows: the file's own state, a struct of typed fields kept for the one file.
class FileRun
{
public:
    // A value map: the key made of several parts (key()), the value of a column.
    using ValueMap = QHash<QString, QVariant>;

    FileRun(const RunContext &context, RowSource &source, ErrorLog &log, int seq,
            const QString &tipo, RunReporter *reporter = nullptr)
        : m_context(context), m_source(source), m_log(log), m_seq(seq), m_tipo(tipo),
          m_reporter(reporter)
    {
    }

    const RunContext &context() const { return m_context; }
    RowSource &source() { return m_source; }
    FileCondition condition() const { return m_condition; }
    void setCondition(FileCondition c) { m_condition = c; }

    // Logs a field error of this file (ESCREVE_ERRO with the file's SEQ and TIPO); the file
    // ends with condition "0".
    void logError(const QString &id, const QString &erro, const QString &solucao);

    // Whether the look-up finds a row; answers are kept for the file, so a key repeated
    // over many rows is looked up once.
    bool exists(const SqlStatement &lookup);
    // The first column of the first row, an invalid QVariant (NULL) when there is no row.
    QVariant scalar(const SqlStatement &statement);
    // Every row of a small query (a court table's codes, the accounts of an entity).
    QList<QueryRow> rows(const SqlStatement &statement);

    // A file never shows a box while it is written (its run's transaction is open, and a
    // January run's dated rows held, for as long as a box would stay open): the one box a
    // file has, the one that ends the run, goes through stopRun().
    // The file stops the whole run (files 8 to 10: lines without a court code): nothing
    // more of this file is written, the file stays created and empty when no record was
    // written yet (in a staged run no file of the run stays), no later file is written and
    // no end message is shown. The box that says why is shown by the run once it has ended
    // (SagresRun::showStop), never here: a box shown in the middle of the run would keep
    // the run's transaction, and the rows a January run dates, held while it is open.
    void stopRun(const messages::Box &box)
    {
        m_stopBox = box;
        m_stopRequested = true;
    }
    bool stopRequested() const { return m_stopRequested; }
    const messages::Box &stopBox() const { return m_stopBox; }

    // The file's own state (value maps, item sets, flags, counters as typed fields), filled
    // by its preparation step or its row checks and read by its rules and fields. Made
    // empty on first use; a file keeps one kind of state (asking for another kind throws
    // std::bad_any_cast).
    //   struct CodeState { bool tableLoaded = false; FileRun::ValueMap codes; };
    //   run.state<CodeState>().tableLoaded = run.loadCourtTable(run.state<CodeState>().codes, ...);
    template <class State> State &state()
    {
        if (!m_state.has_value())
            return m_state.emplace<State>();
        return std::any_cast<State &>(m_state);
    }

    // Adds an item to a set; true when it was not there yet (the first row of a code).
    static bool addItem(QSet<QString> &set, const QString &item);

    // The key of a map or set made of several parts ("3390|039").
    static QString key(const QStringList &parts) { return parts.join(QLatin1Char('|')); }
    // Fills a map from a query: the key is made of the key columns (key()), the value is
    // the value column's. Returns the number of rows read.
    int loadMap(ValueMap &target, const SqlStatement &statement, const QStringList &keyColumns,
                const QString &valueColumn);
    // Fills a map from one of the court's code tables (a client-dataset XML file in the
    // run's table folder, its name in any letter case): the key is made of the key columns,
    // the value is the value column's (empty: true). False, and the map left as it was,
    // when the file does not exist; a file that cannot be read throws ClientDatasetXmlError.
    bool loadCourtTable(ValueMap &target, const QString &fileName, const QStringList &keyColumns,
                        const QString &valueColumn = {});
    // Reads a court table of the folder as a file would and checks that it has the columns:
    // throws ClientDatasetXmlError, naming the table, when it cannot be read or lacks one. A
    // missing table passes (the files then leave their codes unchecked).
    static void checkCourtTable(const QString &folder, const CourtTableUse &use);

private:
    const RunContext &m_context;
    RowSource &m_source;
    ErrorLog &m_log;
    int m_seq;
    QString m_tipo;
    RunReporter *m_reporter;
    FileCondition m_condition = FileCondition::Written;
    bool m_stopRequested = false;
    messages::Box m_stopBox;
    QHash<QString, bool> m_lookups;
    std::any m_state;
};
