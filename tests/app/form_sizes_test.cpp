#include "demo/demo_data_generator.h"
#include "support/program_forms.h"
#include "widgets/grid_column_fitter.h"
#include "year_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QTableView>
#include <QLayout>
#include <functional>

namespace
{

// A common office screen, where every form also opens at its design size (the smallest
// screen, 800 x 600, has tests of its own); a window manager takes a title bar of up to this
// height above a form.
constexpr QSize kScreen(1024, 768);
constexpr int kTitleBar = 32;

class FormSizes : public YearFixture
{
protected:
    // Opens the form and checks that neither its opening size (unless it is maximised
    // over the screen it is on) nor the least size its layout needs is larger than the
    // screen less a title bar.
    static void checkFits(const QString &name, QWidget &form)
    {
        SCOPED_TRACE(name.toStdString());
        form.show();
        QApplication::processEvents();
        const QSize least = form.layout() ? form.layout()->totalMinimumSize() : form.minimumSize();
        EXPECT_LE(least.width(), kScreen.width());
        EXPECT_LE(least.height(), kScreen.height() - kTitleBar);
        EXPECT_LE(form.minimumWidth(), kScreen.width());
        EXPECT_LE(form.minimumHeight(), kScreen.height() - kTitleBar);
        if (!form.isMaximized()) {
            EXPECT_LE(form.width(), kScreen.width());
            EXPECT_LE(form.height(), kScreen.height() - kTitleBar);
        }
        checkGrids(form);
        form.close();
    }

    // Every grid the form shows has its columns whole where its width allows: each title
    // whole while the titles fit, each column as wide as its title and rows ask while
    // they all fit (no sideways scrolling then), and otherwise at least the columns that
    // are not wide text, the names and descriptions giving way first down to their titles
    // (no sideways scrolling while that fits).
    static void checkGrids(QWidget &form)
    {
        for (QTableView *grid : form.findChildren<QTableView *>()) {
            if (!grid->isVisible() || !grid->model())
                continue;
            SCOPED_TRACE(grid->objectName().toStdString());
            const QHeaderView *header = grid->horizontalHeader();
            const int room = grid->viewport()->width();
            int titles = 0;
            int wanted = 0;
            int least = 0; // the wide text columns at their titles, the others whole
            int total = 0;
            for (int c = 0; c < header->count(); ++c) {
                if (header->isSectionHidden(c))
                    continue;
                titles += header->sectionSizeHint(c);
                wanted += GridColumnFitter::wantedWidth(*grid, c);
                least += GridColumnFitter::isWideByContents(*grid, c)
                             ? header->sectionSizeHint(c)
                             : GridColumnFitter::wantedWidth(*grid, c);
                total += header->sectionSize(c);
            }
            for (int c = 0; c < header->count(); ++c) {
                if (header->isSectionHidden(c))
                    continue;
                const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
                SCOPED_TRACE(title.toStdString());
                if (titles <= room) {
                    EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c));
                }
                if (wanted <= room || !GridColumnFitter::isWideByContents(*grid, c)) {
                    EXPECT_GE(header->sectionSize(c), GridColumnFitter::wantedWidth(*grid, c));
                }
            }
            if (wanted <= room || least <= room) {
                EXPECT_LE(total, room); // no sideways scrolling
            }
        }
    }
};

} // namespace

// Every form of the program opens whole on a 1024 x 768 screen: the forms the main
// window's commands open (as registered at start), and the lookups, annex option forms
// and windows that those forms open in turn.
TEST_F(FormSizes, EveryFormFitsA1024By768Screen)
{
    DemoDataGenerator(db.connection(), DemoDataGenerator::Size::Small).generate();
    const QStringList opened = forEachProgramForm(
        module.Conexao(), [](const QString &name, QWidget &form) { checkFits(name, form); });
    // The registry holds the main window's forms; a few that must be there:
    for (const char *name : {"TFrmEstatisticas", "TFrmAgPolitico", "TfrmGeraArquivoTXT"})
        EXPECT_TRUE(opened.contains(QLatin1String(name))) << name;
}
