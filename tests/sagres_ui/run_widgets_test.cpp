/*
 * Tests the status list widget and the run panes. writeFile puts files of known size in a
 * temporary folder, so the rows that ESCREVE_ESTATUS adds can be checked for line count, size,
 * date and path as a file moves from Writing to a final condition. The double-click and Enter
 * tests check that a row opens its file only when it names a path and the editor path leads to an
 * existing program. That editor path comes either from keba.ini in the executable folder or from
 * setEditorPath. The RunPanes test checks that logged errors split the panes at a stored share
 * read through setStoredPercent, and that hiding the errors gives the status list the whole height
 * again.
 */
#include "core/product_paths.h"
#include "records/error_log.h"
#include "sagres_ui/error_grid_widget.h"
#include "sagres_ui/run_panes.h"
#include "sagres_ui/status_list_widget.h"
#include "support/qstring_print.h"

#include <QFile>
#include <QFontMetrics>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// Returns the file's full path, which the tests pass to ESCREVE_ESTATUS and later compare with the
// path column.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
}

} // namespace

TEST(StatusList, RowGoesFromWritingToItsFinalCondition)
{
    QTemporaryDir dir;
    StatusListWidget list;
    EXPECT_EQ(list.objectName(), "lstStatus");
    EXPECT_EQ(list.headerItem()->text(4), "Arquivo Gerado em...");
    // 2046 bytes plus CRLF make 2048 bytes in one line, shown later as "1" line and as 2048 / 1024
    // = "2 Kb".
    const QString full = writeFile(dir, "a.txt", QByteArray(2046, 'x') + "\r\n");
    // The first argument is the displayed name and the second the full path; while the row is
    // Writing its line count stays empty.
    list.ESCREVE_ESTATUS("201001032012a.txt", full, FileCondition::Writing);
    QTreeWidgetItem *row = list.ilst();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(list.conditionOf(row), FileCondition::Writing);
    EXPECT_TRUE(row->text(StatusListWidget::ColLines).isEmpty());
    // A second call with the same name updates the row already held in row instead of adding one;
    // the date is shown as dd/MM/yyyy.
    list.ESCREVE_ESTATUS("201001032012a.txt", full, FileCondition::Errors, QDate(2012, 3, 31));
    EXPECT_EQ(list.conditionOf(row), FileCondition::Errors);
    EXPECT_EQ(row->text(StatusListWidget::ColLines), "1");
    EXPECT_EQ(row->text(StatusListWidget::ColDate), "31/03/2012");
    EXPECT_EQ(row->text(StatusListWidget::ColSize), "2 Kb");
    EXPECT_EQ(row->text(StatusListWidget::ColPath), full);

    const QString empty = writeFile(dir, "b.txt", "");
    list.ESCREVE_ESTATUS("b.txt", empty, FileCondition::Writing);
    // An empty file marked Written ends as NoInformation and names no path.
    list.ESCREVE_ESTATUS("b.txt", empty, FileCondition::Written);
    EXPECT_EQ(list.conditionOf(list.ilst()), FileCondition::NoInformation);
    EXPECT_TRUE(list.ilst()->text(StatusListWidget::ColPath).isEmpty());
    EXPECT_EQ(list.topLevelItemCount(), 2);
}

// The columns start at their design widths and widen to a long file name or path, which
// they never cut; short names leave them as they are.
TEST(StatusList, ColumnsWidenToLongNamesAndPathsButNeverShrink)
{
    QTemporaryDir dir;
    StatusListWidget list;
    list.show();
    // Design widths of columns 0 to 4.
    const int widths[] = {330, 75, 90, 95, 200};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(list.columnWidth(c), widths[c]);
    const QString shortName = writeFile(dir, "a.txt", "x\r\n");
    list.ESCREVE_ESTATUS("a.txt", shortName, FileCondition::Writing);
    list.ESCREVE_ESTATUS("a.txt", shortName, FileCondition::Written);
    EXPECT_EQ(list.columnWidth(StatusListWidget::ColFile), 330);

    const QString name = "0010012012RelacionamentoReceitaOrcamentariaComFontes.txt";
    // The 40 extra characters lengthen only the path; the displayed name stays name.
    const QString longPath =
        writeFile(dir, name + QString(40, QLatin1Char('x')), "x\r\n");
    list.ESCREVE_ESTATUS(name, longPath, FileCondition::Writing);
    list.ESCREVE_ESTATUS(name, longPath, FileCondition::Written);
    const QFontMetrics metrics(list.font());
    // The file column has to fit the name's text plus the row icon.
    EXPECT_GE(list.columnWidth(StatusListWidget::ColFile),
              metrics.horizontalAdvance(name) + list.iconSize().width());
    EXPECT_GE(list.columnWidth(StatusListWidget::ColPath), metrics.horizontalAdvance(longPath));
}

TEST(StatusList, DoubleClickOpensOnlyAnExistingFileWithAnExistingEditor)
{
    QTemporaryDir dir;
    StatusListWidget list;
    const QString full = writeFile(dir, "a.txt", "x\r\n");
    list.ESCREVE_ESTATUS("a.txt", full, FileCondition::Writing);
    EXPECT_FALSE(list.lstStatusDblClick()); // no row selected
    list.setCurrentItem(list.ilst());
    EXPECT_FALSE(list.lstStatusDblClick()); // still being written: no path
    list.ESCREVE_ESTATUS("a.txt", full, FileCondition::Written);
    // The folder holds no keba.ini at this point, so no editor is configured.
    setExecutableFolder(dir.path()); // no keba.ini there: no editor configured
    EXPECT_FALSE(list.lstStatusDblClick());
    {
        QFile ini(dir.filePath("keba.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // BLOCO_NOTAS in section [TCEPI] names the editor; /bin/true exists and exits at once.
        ini.write("[TCEPI]\r\nBLOCO_NOTAS=/bin/true\r\n");
    }
    EXPECT_TRUE(list.lstStatusDblClick());
    // With the executable folder cleared, the editor comes from setEditorPath, and an editor path
    // that does not exist is refused.
    setExecutableFolder(QString());
    list.setEditorPath([] { return QStringLiteral("/nonexistent/editor"); });
    EXPECT_FALSE(list.lstStatusDblClick());
    list.setEditorPath([] { return QStringLiteral("/bin/true"); });
    EXPECT_TRUE(list.lstStatusDblClick());
}

// Enter on a row opens its file as a double click does; Enter elsewhere in the list, or on
// a row still being written, opens nothing.
TEST(StatusList, EnterOnARowOpensItsFile)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath("opened");
    const QString editor = dir.filePath("editor.sh");
    {
        QFile script(editor);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script appends its first argument, the opened file's path, to marker, so each open
        // adds one line.
        script.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\n").arg(marker).toUtf8());
    }
    QFile::setPermissions(editor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    StatusListWidget list;
    list.setEditorPath([editor] { return editor; });
    list.show();
    const QString full = writeFile(dir, "a.txt", "x\r\n");
    list.ESCREVE_ESTATUS("a.txt", full, FileCondition::Writing);
    list.setCurrentItem(list.ilst());
    // Return on a row that is still Writing must add nothing to marker.
    QTest::keyClick(&list, Qt::Key_Return); // still being written: no path
    list.ESCREVE_ESTATUS("a.txt", full, FileCondition::Written);
    QTest::keyClick(&list, Qt::Key_Return);
    QTest::keyClick(&list, Qt::Key_Enter, Qt::KeypadModifier);
    QFile opened(marker);
    // The editor runs as its own process, so the test waits until both lines, each the path plus a
    // newline, have arrived.
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened.exists() && opened.size() >= 2 * (full.size() + 1); }));
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(opened.readAll()), full + '\n' + full + '\n');
}

TEST(RunPanes, TheFirstErrorOpensTheGridAtTheStoredShare)
{
    ErrorLog log;
    RunPanes panes(log);
    panes.resize(400, 1000);
    panes.show();
    // With no error logged, the status list has the whole height.
    EXPECT_EQ(panes.statusPercent(), 100);
    QString stored = "99";
    panes.setStoredPercent([&] { return stored; });
    log.ESCREVE_ERRO(1, "A", "1", "e", "s");
    // A stored 99 is not taken; the first error opens the grid at about 70 percent.
    EXPECT_NEAR(panes.statusPercent(), 70, 2);
    stored = "40";
    log.ESCREVE_ERRO(1, "A", "2", "e", "s");
    // The stored value is read again for this later error, so the split moves to about 40.
    EXPECT_NEAR(panes.statusPercent(), 40, 2);
    panes.hideErrors();
    EXPECT_EQ(panes.statusPercent(), 100);
    EXPECT_EQ(panes.errorGrid()->grid()->objectName(), "DBGrid1");
    // The grid still holds both logged rows after hideErrors.
    EXPECT_EQ(panes.errorGrid()->grid()->model()->rowCount(), 2);
}
