#pragma once

#include "records/error_log.h"
#include "records/sagres_file_writer.h"
#include "support/fake_run.h"

#include <QTemporaryDir>

// One file written into a temporary folder for March 2012 (or another month) of managing
// unit 201001, from canned rows or another source, with its lines and logged errors
// ("ID|ERRO") at hand.
struct FileFixture {
    QTemporaryDir dir;
    RunContext context;
    FakeRowSource source;
    ErrorLog log;
    RecordingReporter reporter;

    explicit FileFixture(int month = 3)
    {
        context = RunContext::forMonth(2012, month);
        context.outputFolder = dir.path();
        context.unit = QStringLiteral("201001");
    }

    SagresFileWriter::Outcome write(const FileDeclaration &file, RowSource &rows)
    {
        return SagresFileWriter::write(file, context, rows, log, reporter);
    }
    SagresFileWriter::Outcome write(const FileDeclaration &file) { return write(file, source); }

    // The file's records without their line ends.
    QList<QByteArray> lines(const FileDeclaration &file) const
    {
        return readLines(context.filePath(file.name));
    }

    QStringList errors() const
    {
        QStringList out;
        for (const ErrorLogRow &r : log.rows())
            out.append(r.id + QLatin1Char('|') + r.erro);
        return out;
    }
};
