#include "sagres/sagres_file_writer.h"

#include "sagres/error_log.h"
#include "sagres/record_builder.h"
#include "sagres/run_reporter.h"
#include "sagres/sagres_write_error.h"

#include <QFile>

namespace
{

// The one file being written: created once, each record appended and flushed at once, so
// a finished record is on disk before the next is built.
class RecordFile
{
public:
    explicit RecordFile(const QString &path) : m_file(path)
    {
        if (QFile::exists(path) && !QFile::remove(path))
            fail(QStringLiteral("Não foi possível apagar o arquivo %1: %2"));
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail(QStringLiteral("Não foi possível criar o arquivo %1: %2"));
    }

    void append(const QByteArray &bytes)
    {
        if (m_file.write(bytes) != bytes.size() || !m_file.flush())
            fail(QStringLiteral("Erro de gravação no arquivo %1: %2"));
    }

    void close()
    {
        m_file.close();
        if (m_file.error() != QFileDevice::NoError)
            fail(QStringLiteral("Erro ao fechar o arquivo %1: %2"));
    }

private:
    [[noreturn]] void fail(const QString &message)
    {
        throw SagresWriteError(message.arg(m_file.fileName(), m_file.errorString()));
    }

    QFile m_file;
};

} // namespace

QString SagresFileWriter::record(const FileDeclaration &file, const QueryRow &row,
                                 const RunContext &context, FileRun &run)
{
    return RecordBuilder(file, context).text(row, run);
}

SagresFileWriter::Outcome SagresFileWriter::write(const FileDeclaration &file,
                                                  const RunContext &context, RowSource &source,
                                                  ErrorLog &log, RunReporter &reporter)
{
    const QString arq = context.outputPrefix() + file.name;
    const QString path = context.filePath(file.name);
    reporter.fileStatus(arq, path, FileCondition::Writing);
    FileRun run(context, source, log, file.seq, file.errorTipo);
    RecordFile out(path);
    reporter.progressTitle(file.title);
    if (file.slowQuery)
        reporter.slowQueryStarting();

    Outcome outcome;
    RecordBuilder records(file, context);
    const auto writeRecord = [&](const QueryRow &row) {
        out.append(records.bytes(row, run));
        ++outcome.records;
    };
    const bool skipped = file.skip && file.skip(context);
    std::unique_ptr<RowCursor> rows;
    if (!skipped)
        rows = source.open(file.query(context));
    // The first fetch tells whether the query has rows; none is kept after its record.
    if (!rows || !rows->next()) {
        if (!skipped && file.onNoRows)
            file.onNoRows(run);
        run.setCondition(FileCondition::NoInformation);
    } else {
        outcome.hadRows = true;
        // The number of rows is known only after the last one: the bar has no maximum
        // while the file is written (a busy bar), and is full once it is done.
        const int maximum = file.firstRowOnly ? 1 : 0;
        reporter.partProgress(0, maximum);
        int position = 0;
        do {
            const QueryRow &row = rows->row();
            if (!file.checkRow || file.checkRow(row, run))
                writeRecord(row);
            reporter.partProgress(++position, maximum);
        } while (!file.firstRowOnly && rows->next());
        rows.reset();
        reporter.partProgress(position, position);
        if (file.trailer)
            for (const QueryRow &row : file.trailer(context))
                writeRecord(row);
    }
    out.close();
    outcome.condition = run.condition();
    reporter.fileStatus(arq, path, outcome.condition);
    return outcome;
}
