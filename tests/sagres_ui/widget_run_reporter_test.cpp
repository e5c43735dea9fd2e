/*
 * Tests that WidgetRunReporter mirrors a SagresRun::writeFiles run on a status list, a label and
 * two progress bars. A fixture builds these controls, hands pointers to them to the reporter, and
 * points a fake source with two rows at a temporary output folder. The tests check the list, label
 * and bars after a good run and after a file that cannot be created. They also check the part
 * bar's steps when the row count is known up front and when it is learned only at the end.
 */
#include "core/decimal.h"
#include "records/error_log.h"
#include "records/sagres_run.h"
#include "sagres_ui/status_list_widget.h"
#include "sagres_ui/widget_run_reporter.h"
#include "support/fake_run.h"
#include "support/message_recorder.h"

#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Each declared file queries column C of T, which the fixture's source answers with two rows, so
// every file written here has two lines.
FileDeclaration oneFieldFile(const QString &name)
{
    FileDeclaration f;
    f.number = 1;
    f.seq = 1;
    f.name = name;
    f.title = QStringLiteral("1. ") + name;
    f.setsAnyData = true;
    f.recordLength = 10;
    f.columns = {QStringLiteral("C")};
    f.query = [](const RunContext &) {
        return SqlStatement{QStringLiteral("SELECT C FROM T"), {}};
    };
    f.fields = {RecordField::frame(), RecordField::code(QStringLiteral("C"), 4)};
    return f;
}

struct WindowFixture {
    QTemporaryDir dir;
    StatusListWidget list;
    QLabel label;
    QProgressBar total, part;
    // Members are built in declaration order, so the list, label and bars exist before the
    // reporter takes their addresses.
    WidgetRunReporter reporter{{&list, &label, &total, &part}};
    MessageRecorder messages;
    FakeRowSource source;
    ErrorLog log;
    RunContext context = RunContext::forMonth(2012, 3);

    WindowFixture()
    {
        context.outputFolder = dir.path();
        source.answer("FROM T", {QueryRow{{"C", "1"}}, QueryRow{{"C", "2"}}});
    }
};

} // namespace

TEST(WidgetRunReporter, ShowsStatusRowsAndProgressOnTheWindowControls)
{
    WindowFixture w;
    const auto result = SagresRun::writeFiles({oneFieldFile("A.txt"), oneFieldFile("B.txt")},
                                              w.context, w.source, w.log, w.reporter, 43);
    EXPECT_EQ(result.outcome, SagresRun::Outcome::Completed);
    EXPECT_EQ(w.list.topLevelItemCount(), 2);
    // The second row belongs to B.txt and shows one line per source row, 2 here.
    EXPECT_EQ(w.list.topLevelItem(1)->text(StatusListWidget::ColLines), "2");
    // The label keeps the title of the last file begun, so after A and B it reads B's title.
    EXPECT_EQ(w.label.text(), "1. B.txt");
    EXPECT_EQ(w.total.value(), 2);
    // The last argument of writeFiles, 43, becomes the total bar's maximum, while its value counts
    // the files done.
    EXPECT_EQ(w.total.maximum(), 43);
    EXPECT_EQ(w.part.value(), 2);
    EXPECT_EQ(w.part.maximum(), 2); // busy while the rows come, full when the file is done
    EXPECT_TRUE(w.messages.boxes().isEmpty());
}

TEST(WidgetRunReporter, AFileThatFailsShowsTheErrorStateWithoutDetails)
{
    WindowFixture w;
    // A path whose parent is a regular file cannot be created.
    QFile blocker(w.context.filePath("blocked"));
    // A regular file named "blocked" in the output folder makes "blocked/B.txt" impossible to
    // create, so A is written and B fails.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto result =
        SagresRun::writeFiles({oneFieldFile("A.txt"), oneFieldFile("blocked/B.txt")}, w.context,
                              w.source, w.log, w.reporter, 43);
    EXPECT_EQ(result.outcome, SagresRun::Outcome::Failed);
    ASSERT_EQ(w.list.topLevelItemCount(), 2);
    EXPECT_EQ(w.list.conditionOf(w.list.topLevelItem(0)), FileCondition::Written);
    QTreeWidgetItem *failed = w.list.topLevelItem(1);
    EXPECT_EQ(w.list.conditionOf(failed), FileCondition::Errors);
    // The failed row leaves its line count and path blank instead of showing partial values.
    EXPECT_TRUE(failed->text(StatusListWidget::ColLines).isEmpty());
    EXPECT_TRUE(failed->text(StatusListWidget::ColPath).isEmpty());
}

namespace
{

// Keeps what the part bar showed at each step of a file: "position/maximum".
class PartRecordingReporter : public WidgetRunReporter
{
public:
    using WidgetRunReporter::WidgetRunReporter;
    void partProgress(int position, int maximum) override
    {
        // The base call runs first so the real bar still moves while the step is recorded.
        WidgetRunReporter::partProgress(position, maximum);
        steps << QStringLiteral("%1/%2").arg(position).arg(maximum);
    }
    QStringList steps;
};

// A cursor that, like the database's, learns its number of rows only at the end.
class StreamingSource : public RowSource
{
public:
    explicit StreamingSource(QList<QueryRow> rows) : m_rows(std::move(rows)) {}
    std::unique_ptr<RowCursor> open(const SqlStatement &) override
    {
        struct Cursor : ListRowCursor {
            using ListRowCursor::ListRowCursor;
            // A count of -1 means the number of rows is unknown until the cursor is exhausted.
            int rowCount() const override { return -1; }
        };
        return std::make_unique<Cursor>(m_rows);
    }

private:
    QList<QueryRow> m_rows;
};

} // namespace

TEST(WidgetRunReporter, ThePartBarShowsTheShareOfRowsWhenTheirNumberIsKnown)
{
    WindowFixture w;
    PartRecordingReporter known{{&w.list, &w.label, &w.total, &w.part}};
    SagresRun::writeFiles({oneFieldFile("A.txt")}, w.context, w.source, w.log, known, 43);
    // With 2 rows known, each row advances toward maximum 2, and the finished file repeats 2/2.
    EXPECT_EQ(known.steps, (QStringList{"0/2", "1/2", "2/2", "2/2"}));

    // Rows whose number is known only after the last: the busy bar, then full.
    StreamingSource streaming({QueryRow{{"C", "1"}}, QueryRow{{"C", "2"}}});
    PartRecordingReporter unknown{{&w.list, &w.label, &w.total, &w.part}};
    SagresRun::writeFiles({oneFieldFile("B.txt")}, w.context, streaming, w.log, unknown, 43);
    // With the count unknown, the maximum stays 0, the busy bar, until the file ends and the bar
    // is set to 2/2.
    EXPECT_EQ(unknown.steps, (QStringList{"0/0", "1/0", "2/0", "2/2"}));
    EXPECT_EQ(w.part.maximum(), 2);
    EXPECT_EQ(w.part.value(), 2);
}
