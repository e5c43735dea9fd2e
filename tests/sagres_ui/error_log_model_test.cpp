#include "sagres_ui/error_log_model.h"
#include "sagres_ui/run_panes.h"

#include <QColor>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ErrorLogModel, ShowsTheFirst250CharactersOfTheSolutionInAlternatingColours)
{
    ErrorLog log;
    ErrorLogModel model(log);
    log.ESCREVE_ERRO(1, QString(70, 'T'), QString(70, 'I'), QString(300, 'E'), QString(300, 'S'));
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0, ErrorLogModel::ColCorrigir)).toString().size(), 250);
    EXPECT_EQ(model.headerData(ErrorLogModel::ColId, Qt::Horizontal).toString(), "CHAVE");
    EXPECT_EQ(model.headerData(ErrorLogModel::ColCorrigir, Qt::Horizontal).toString(), "SOLUÇÃO");
    log.ESCREVE_ERRO(2, "B", "1", "e", "s");
    // Odd records 15856098, even records 14474424, in blue-green-red order.
    EXPECT_EQ(model.data(model.index(0, 0), Qt::BackgroundRole).value<QColor>(),
              QColor(0xE2, 0xF1, 0xF1));
    EXPECT_EQ(model.data(model.index(1, 0), Qt::BackgroundRole).value<QColor>(),
              QColor(0xB8, 0xDC, 0xDC));
    EXPECT_EQ(model.rowCount(), 2);
    QTemporaryDir dir;
    log.reset(dir.path());
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(RunPanes, ErrorPanePercentFallsBackTo70)
{
    EXPECT_EQ(RunPanes::errorPanePercent(""), 70);
    EXPECT_EQ(RunPanes::errorPanePercent("99"), 70);
    EXPECT_EQ(RunPanes::errorPanePercent("40"), 40);
    EXPECT_EQ(RunPanes::errorPanePercent("quarenta"), 70);
    EXPECT_EQ(RunPanes::errorPanePercent("250"), 70);
}

