#include "annexes_ui/tfanexo_ix.h"
#include "annexes_ui/tfrmanexo_i_novo.h"
#include "annexes_ui/tfrmanexo_vii_novo.h"
#include "annexes_ui/tfrmanexostce.h"
#include "annexes_ui/tfrmpesqconta.h"
#include "annexes_ui/tfrmpesquisavinculo.h"
#include "app/form_slots.h"
#include "app/launch_check.h"
#include "app/system_forms.h"
#include "app/tfrmprincipalpi2012.h"
#include "demo/demo_data_generator.h"
#include "registers_ui/frmpesqagentepublico.h"
#include "registers_ui/frmpesqunidadeorc.h"
#include "registers_ui/tflistacatec.h"
#include "registers_ui/tflunidades.h"
#include "registers_ui/tfrmcosulta.h"
#include "report_ui/report_preview.h"
#include "sagres_ui/frmhelp.h"
#include "sagres_ui/frmopendiretorio.h"
#include "sagres_ui/frmpesquisaempresa.h"
#include "support/report_demo_fixture.h"
#include "widgets/frmaguarde.h"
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

// The smallest screen the program is used on; a window manager takes a title bar of up
// to this height above a form.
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
    DbConnection &conexao = module.Conexao();
    form_slots::clear();
    registerSystemForms();
    QStringList opened;
    for (const QString &name : form_slots::dialogNames()) {
        const std::unique_ptr<QDialog> form = form_slots::dialog(name)(nullptr);
        checkFits(name, *form);
        opened << name;
    }
    for (const QString &name : form_slots::childNames()) {
        const std::unique_ptr<QWidget> form(form_slots::child(name)());
        checkFits(name, *form);
        opened << name;
    }
    form_slots::clear();
    // The registry holds the main window's forms; a few that must be there:
    for (const char *name : {"TFrmEstatisticas", "TFrmAgPolitico", "TfrmGeraArquivoTXT"})
        EXPECT_TRUE(opened.contains(QLatin1String(name))) << name;

    TfrmAnexosTCE selector(conexao, QStringLiteral("2012"), QStringLiteral("Anexos"));
    const ReportDocument report =
        report_demo::document(report_demo::definition(), report_demo::data(1, 1));
    const std::vector<std::pair<const char *, std::function<std::unique_ptr<QWidget>()>>> others = {
        {"TFrmPesqAgentePublico", [&] { return std::make_unique<TFrmPesqAgentePublico>(conexao); }},
        {"TFrmPesqUnidadeOrc", [&] { return std::make_unique<TFrmPesqUnidadeOrc>(conexao); }},
        {"TFrmPesquisaEmpresa", [&] { return std::make_unique<TFrmPesquisaEmpresa>(conexao); }},
        {"TfrmOpenDiretorio", [] { return std::make_unique<TfrmOpenDiretorio>(); }},
        {"TFrmHelp", [] { return std::make_unique<TFrmHelp>(); }},
        {"TFListaCATEC", [] { return std::make_unique<TFListaCATEC>(); }},
        {"TFLUnidades", [&] { return std::make_unique<TFLUnidades>(conexao); }},
        {"TfrmCosulta",
         [&] { return std::make_unique<TfrmCosulta>(conexao, export_dates::Cadastro::Programa); }},
        {"TFrmpesqconta", [&] { return std::make_unique<TFrmpesqconta>(conexao, "00"); }},
        {"TFrmPesquisaVinculo", [&] { return std::make_unique<TFrmPesquisaVinculo>(conexao); }},
        {"TfrmAnexo_I_Novo", [&] { return std::make_unique<TfrmAnexo_I_Novo>(selector); }},
        {"TFrmAnexo_VII_novo", [&] { return std::make_unique<TFrmAnexo_VII_novo>(selector); }},
        {"TFAnexo_IX", [&] { return std::make_unique<TFAnexo_IX>(selector); }},
        {"Tfrmaguarde", [] { return std::make_unique<Tfrmaguarde>(); }},
        {"ReportPreview", [&] { return std::make_unique<ReportPreview>(report); }},
        {"TFrmPrincipalPI2012",
         [] {
             return std::make_unique<TFrmPrincipalPI2012>(
                 QStringList{"tcepi", launch_check::kLaunchToken, "ANA"});
         }},
    };
    for (const auto &[name, make] : others) {
        const std::unique_ptr<QWidget> form = make();
        checkFits(QLatin1String(name), *form);
    }
}
