#pragma once

#include "fake_run.h"
#include "sagres/error_log.h"
#include "sagres/sagres_file_writer.h"

#include <QTemporaryDir>

// One file written into a temporary folder for March 2012 (or another month) of managing
// unit 201001, with its lines and logged errors ("ID|ERRO") at hand.
struct FileFixture {
    QTemporaryDir dir;
    RunContext context;
    ErrorLog log;
    RecordingReporter reporter;

    explicit FileFixture(int month = 3)
    {
        context = RunContext::forMonth(2012, month);
        context.outputFolder = dir.path();
        context.unit = QStringLiteral("201001");
    }

    SagresFileWriter::Outcome write(const FileDeclaration &file, RowSource &source)
    {
        return SagresFileWriter::write(file, context, source, log, reporter);
    }

    // The file's records without their line ends.
    QList<QByteArray> lines(const FileDeclaration &file) const
    {
        QList<QByteArray> out = readAll(context.filePath(file.name)).split('\n');
        if (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        for (QByteArray &l : out)
            if (l.endsWith('\r'))
                l.chop(1);
        return out;
    }

    QStringList errors() const
    {
        QStringList out;
        for (const ErrorLogRow &r : log.rows())
            out.append(r.id + QLatin1Char('|') + r.erro);
        return out;
    }
};
