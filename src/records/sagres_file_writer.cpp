#include "records/sagres_file_writer.h"

#include "core/raw_file.h"
#include "core/safe_file_set.h"
#include "records/error_log.h"
#include "records/record_builder.h"
#include "records/run_reporter.h"
#include "records/sagres_write_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace
{

// The one file being written: records go to a temporary file in the same folder, which
// takes the file's own name only when the last record is written and flushed to the disk,
// or, in a run's staged set, when the whole set is written. An earlier file of that name
// stays until then; a failed, killed or aborted run leaves no incomplete file under the
// court's name. Records are gathered in a buffer and written in large pieces; every failure
// names the file and the system's reason.
class RecordFile
{
public:
    // With a set, the hidden file is the set's (recorded, so that a run killed meanwhile
    // leaves nothing the next one cannot tell from a file it did not make).
    RecordFile(const QString &path, SafeFileSet *set) : m_path(path)
    {
        m_fd = set ? set->create(path, m_temp)
                   : raw_file::createBeside(QFile::encodeName(path), m_temp, "novo", false);
        if (m_fd < 0) {
            m_temp.clear();
            fail(QStringLiteral("Não foi possível criar o arquivo %1: %2"), errno);
        }
        m_buffer.reserve(kBufferSize);
    }

    ~RecordFile() { discard(); }

    void append(const QByteArray &bytes)
    {
        m_buffer.append(bytes);
        if (m_buffer.size() >= kBufferSize)
            writeBuffer();
    }

    // Writes and flushes the records and gives the file its own name, or hands it to the
    // staged set under its temporary name.
    void commit(SafeFileSet *staged)
    {
        writeBuffer();
        if (::fdatasync(m_fd) != 0)
            fail(QStringLiteral("Erro de gravação no arquivo %1: %2"), errno);
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0)
            fail(QStringLiteral("Erro ao fechar o arquivo %1: %2"), errno);
        if (staged) {
            staged->add(m_path, m_temp);
            m_temp.clear();
            return;
        }
        if (::rename(m_temp.constData(), QFile::encodeName(m_path).constData()) != 0)
            fail(QStringLiteral("Não foi possível gravar o arquivo %1: %2"), errno);
        m_temp.clear();
    }

    // The bytes written (after commit()).
    qint64 size() const { return m_offset; }

    // The temporary file is removed; nothing takes the file's name.
    void discard()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
        if (!m_temp.isEmpty()) {
            ::unlink(m_temp.constData());
            m_temp.clear();
        }
    }

private:
    static constexpr qsizetype kBufferSize = 256 * 1024;

    void writeBuffer()
    {
        const char *data = m_buffer.constData();
        qsizetype left = m_buffer.size();
        while (left > 0) {
            const ssize_t written = ::write(m_fd, data, size_t(left));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                fail(QStringLiteral("Erro de gravação no arquivo %1: %2"), errno);
            }
            data += written;
            left -= written;
        }
#ifdef __linux__
        // The disk starts on the piece now, while the next records are made: the sync
        // before the rename then waits only for the last piece. (A failure here is only a
        // missed head start; the sync reports the real errors.)
        if (!m_buffer.isEmpty())
            ::sync_file_range(m_fd, m_offset, m_buffer.size(), SYNC_FILE_RANGE_WRITE);
#endif
        m_offset += m_buffer.size();
        // Emptied, not freed: the next records fill the same storage.
        m_buffer.resize(0);
    }

    [[noreturn]] void fail(const QString &message, int error)
    {
        const QString reason = SagresWriteError::systemReason(error);
        discard();
        throw SagresWriteError(message.arg(QDir::toNativeSeparators(m_path), reason));
    }

    QString m_path;
    QByteArray m_temp;
    int m_fd = -1;
    off_t m_offset = 0;
    QByteArray m_buffer;
};

} // namespace

QString SagresFileWriter::record(const FileDeclaration &file, const QueryRow &row,
                                 const RunContext &context, FileRun &run)
{
    return RecordBuilder(file, context).text(row, run);
}

SagresFileWriter::Outcome SagresFileWriter::write(const FileDeclaration &file,
                                                  const RunContext &context, RowSource &source,
                                                  ErrorLog &log, RunReporter &reporter,
                                                  SafeFileSet *staged)
{
    const QString arq = context.outputPrefix() + file.name;
    const QString path = context.filePath(file.name);
    reporter.fileStatus(arq, path, FileCondition::Writing);
    Outcome outcome;
    qint64 bytes = 0;
    try {
        FileRun run(context, source, log, file.seq, file.errorTipo, &reporter);
        RecordFile out(path, staged);
        reporter.progressTitle(file.title);
        if (file.slowQuery)
            reporter.slowQueryStarting();

        RecordBuilder records(file, context);
        const auto writeRecord = [&](const QueryRow &row) {
            out.append(records.bytes(row, run));
            ++outcome.records;
        };
        const auto writeRow = [&](const QueryRow &row) {
            if (file.checkRow && !file.checkRow(row, run))
                return;
            if (run.stopRequested())
                return;
            if (!file.recordsOf) {
                writeRecord(row);
                return;
            }
            for (const QueryRow &derived : file.recordsOf(row, run))
                writeRecord(derived);
        };
        const auto stop = [&] {
            // A file stopped before its first record stays created and empty; one stopped
            // later would be incomplete and keeps no file under its name.
            if (outcome.records == 0)
                out.commit(staged);
            else
                out.discard();
            outcome.stopped = true;
            outcome.stopBox = run.stopBox();
            outcome.condition = run.condition();
            return outcome;
        };

        const bool skipped = file.skip && file.skip(context);
        if (!skipped && file.prepare) {
            file.prepare(run);
            if (run.stopRequested())
                return stop();
        }
        std::unique_ptr<RowCursor> rows;
        if (!skipped)
            rows = source.open(file.query(context));
        // The first fetch tells whether the query has rows; none is kept after its record.
        if (!rows || !rows->next()) {
            if (!skipped && file.onNoRows)
                file.onNoRows(run);
            run.setCondition(skipped                ? file.skipCondition
                             : file.noRowsCondition ? file.noRowsCondition(context)
                                                    : FileCondition::NoInformation);
        } else {
            outcome.hadRows = true;
            // The bar shows the share of rows written when the cursor knows their number;
            // a database cursor knows it only after the last row, so the bar has no maximum
            // then while the file is written (a busy bar). It is full once the file is done.
            const int maximum = file.firstRowOnly ? 1 : qMax(0, rows->rowCount());
            reporter.partProgress(0, maximum);
            int position = 0;
            do {
                if (reporter.abortRequested()) {
                    rows.reset();
                    out.discard();
                    reporter.fileFailed(arq, path);
                    outcome.aborted = true;
                    return outcome;
                }
                writeRow(rows->row());
                if (run.stopRequested()) {
                    rows.reset();
                    return stop();
                }
                reporter.partProgress(++position, maximum);
            } while (!file.firstRowOnly && rows->next());
            rows.reset();
            reporter.partProgress(position, position);
            if (file.trailer)
                for (const QueryRow &row : file.trailer(context))
                    writeRecord(row);
            if (file.closing)
                for (const QueryRow &row : file.closing(run))
                    writeRecord(row);
        }
        out.commit(staged);
        bytes = out.size();
        outcome.condition = run.condition();
    } catch (...) {
        reporter.fileFailed(arq, path);
        throw;
    }
    reporter.fileEnded(arq, path, outcome.condition, outcome.records, bytes);
    return outcome;
}
