/*
 * Checks that the error-log model mirrors an ErrorLog as it grows and after a reset, cutting the
 * solution column to 250 characters and alternating row colours. Also checks the run panes: how
 * the error pane's percentage is parsed, and how the pane opens with room for its rows and with
 * columns that fit without scrolling.
 */
#include "records/error_log.h"
#include "sagres_ui/error_grid_widget.h"
#include "sagres_ui/error_log_model.h"
#include "sagres_ui/run_panes.h"
#include "widgets/grid_column_fitter.h"

#include <QApplication>
#include <QColor>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ErrorLogModel, ShowsTheFirst250CharactersOfTheSolutionInAlternatingColours)
{
    ErrorLog log;
    ErrorLogModel model(log);
    // Every text is longer than the 250-character cap, so the solution column's size shows the
    // cut: 300 characters in, 250 shown.
    log.ESCREVE_ERRO(1, QString(70, 'T'), QString(70, 'I'), QString(300, 'E'), QString(300, 'S'));
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0, ErrorLogModel::ColCorrigir)).toString().size(), 250);
    EXPECT_EQ(model.headerData(ErrorLogModel::ColId, Qt::Horizontal).toString(), "CHAVE");
    EXPECT_EQ(model.headerData(ErrorLogModel::ColCorrigir, Qt::Horizontal).toString(), "SOLUÇÃO");
    // Added after the model was built, so the row count and colour checks below show that the
    // model follows later writes to the log.
    log.ESCREVE_ERRO(2, "B", "1", "e", "s");
    // Odd records 15856098, even records 14474424, in blue-green-red order.
    EXPECT_EQ(model.data(model.index(0, 0), Qt::BackgroundRole).value<QColor>(),
              QColor(0xE2, 0xF1, 0xF1));
    EXPECT_EQ(model.data(model.index(1, 0), Qt::BackgroundRole).value<QColor>(),
              QColor(0xB8, 0xDC, 0xDC));
    EXPECT_EQ(model.rowCount(), 2);
    QTemporaryDir dir;
    // Resetting the log to a new folder empties the model as well.
    log.reset(dir.path());
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(RunPanes, ErrorPanePercentFallsBackTo70)
{
    // Empty, non-numeric, 99 and 250 all fall back to 70; only 40 among these is kept.
    EXPECT_EQ(RunPanes::errorPanePercent(""), 70);
    EXPECT_EQ(RunPanes::errorPanePercent("99"), 70);
    EXPECT_EQ(RunPanes::errorPanePercent("40"), 40);
    EXPECT_EQ(RunPanes::errorPanePercent("quarenta"), 70);
    EXPECT_EQ(RunPanes::errorPanePercent("250"), 70);
}


// The error pane opens high enough for its first rows on a 1024 x 768 screen, and its
// columns show whole, the error and its solution sharing what the others leave.
TEST(RunPanes, ErrorPaneOpensWithRoomForItsRowsAndWholeColumns)
{
    ErrorLog log;
    RunPanes panes(log);
    panes.resize(1000, 500); // about the generator window's panes on a 1024 x 768 screen
    panes.show();
    log.ESCREVE_ERRO(39, "ORDENADOR", "52998224725", "CPF DO ORDENADOR DE DESPESA INVALIDO",
                     "INFORME NESSE MODULO CADASTRO AUXILIARES MENU ORDENADOR DE DESPESA");
    QApplication::processEvents();
    ErrorGridWidget *pane = panes.errorGrid();
    ASSERT_TRUE(pane->isVisible());
    // The pane must be at least as tall as its opening number of rows requires.
    EXPECT_GE(pane->height(), pane->heightForRows(RunPanes::kOpeningRows));
    EXPECT_GE(panes.statusPercent(), RunPanes::kStatusLeast);

    QTableView *grid = pane->grid();
    int total = 0;
    for (int c = 0; c < ErrorLogModel::ColumnCount; ++c) {
        SCOPED_TRACE(c);
        total += grid->columnWidth(c);
        EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c));
        // The error and solution columns are spared the wanted-width check, because they share
        // whatever width the other columns leave.
        if (c != ErrorLogModel::ColErro && c != ErrorLogModel::ColCorrigir) {
            EXPECT_GE(grid->columnWidth(c), GridColumnFitter::wantedWidth(*grid, c));
        }
    }
    // The columns fit inside the viewport together, so no horizontal scrolling is possible.
    EXPECT_LE(total, grid->viewport()->width());
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
}
