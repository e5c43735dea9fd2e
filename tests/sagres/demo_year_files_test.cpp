/*
 * Runs the whole chain, from a small demo database through DbRowSource and SagresRun::writeFiles,
 * for the journal, supplier, reversal and register files together. It checks only the shape of
 * what lands on disk: the run completes, each file ends in CRLF and holds at least one record, and
 * every record has the declared recordLength. A fresh temporary folder per month keeps January's
 * files from being read as March's.
 */
#include "demo/demo_data_generator.h"
#include "records/db_row_source.h"
#include "records/error_log.h"
#include "records/sagres_run.h"
#include "sagres/journal_files.h"
#include "sagres/register_files.h"
#include "sagres/reversal_files.h"
#include "sagres/supplier_files.h"
#include "support/fake_run.h"
#include "support/test_database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// The demo year holds records of files 29 to 43 in January and in March, each at its width.
TEST(DemoYearFiles, JanuaryAndMarchWriteFiles29To43AtTheirWidths)
{
    TestDatabase db;
    // The Small size is enough: the test needs at least one record per file and month, not volume.
    DemoDataGenerator(db.connection(), DemoDataGenerator::Size::Small).generate();
    const QList<FileDeclaration> files = journal_files::all() + supplier_files::all() +
                                         reversal_files::all() + register_files::all();
    // The four declaration lists must add up to fifteen files; if one changes, the loop below
    // checks a different set than the test name states.
    ASSERT_EQ(files.size(), 15);
    for (const int month : {1, 3}) {
        QTemporaryDir out;
        RunContext context = RunContext::forMonth(2012, month);
        context.outputFolder = out.path();
        context.unit = "201001";
        DbRowSource source(db.connection());
        ErrorLog log;
        RecordingReporter reporter;
        // One call writes all fifteen files into the context's folder, logging row errors in log
        // and per-file progress in reporter. On failure the assertion prints the run's error text.
        const auto result = SagresRun::writeFiles(files, context, source, log, reporter);
        ASSERT_EQ(result.outcome, SagresRun::Outcome::Completed) << result.error.toStdString();
        for (const FileDeclaration &file : files) {
            SCOPED_TRACE(QString("%1 %2").arg(month).arg(file.name).toStdString());
            const QByteArray bytes = readAll(context.filePath(file.name));
            // The CRLF ending is checked on the raw bytes; the width check below compares each
            // line with recordLength, so the terminator is not counted in a record's width.
            EXPECT_TRUE(bytes.endsWith("\r\n"));
            const QList<QByteArray> lines = readLines(context.filePath(file.name));
            EXPECT_FALSE(lines.isEmpty());
            for (const QByteArray &line : lines)
                EXPECT_EQ(line.size(), file.recordLength);
        }
    }
}
