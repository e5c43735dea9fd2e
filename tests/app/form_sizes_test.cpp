#include "app/launch_check.h"
#include "app/tfrmprincipalpi2012.h"
#include "registers_ui/frmpesqagentepublico.h"
#include "registers_ui/frmpesqunidadeorc.h"
#include "registers_ui/registers_menu.h"
#include "report_ui/report_preview.h"
#include "sagres_ui/frmhelp.h"
#include "sagres_ui/frmopendiretorio.h"
#include "sagres_ui/frmpesquisaempresa.h"
#include "sagres_ui/tfrmgeraarquivotxt.h"
#include "support/report_demo_fixture.h"
#include "widgets/frmaguarde.h"
#include "year_fixture.h"

#include <QApplication>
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
};

} // namespace

// Every form opens whole on a 1024 x 768 screen: neither its opening size nor the least
// size its layout needs is larger than the screen less a title bar.
TEST_F(FormSizes, EveryFormFitsA1024By768Screen)
{
    db.exec("INSERT INTO CADCLI (CGC, MEXER, CLNT1) VALUES ('12345678/0001-90', '2012', "
            "'PREFEITURA MUNICIPAL DE TESTE')");
    DbConnection &conexao = module.Conexao();
    const ReportDocument report =
        report_demo::document(report_demo::definition(), report_demo::data(1, 1));
    struct Form {
        const char *name;
        std::function<std::unique_ptr<QWidget>()> make;
    };
    const std::vector<Form> forms = {
        {"TFrmAgPolitico",
         [&] { return std::unique_ptr<QWidget>(novoAgPolitico(conexao, nullptr)); }},
        {"TFrmAgPoliticoGestorUnidade",
         [&] { return std::unique_ptr<QWidget>(novoGestores(conexao, nullptr)); }},
        {"TFrmAgPoliticoOrdenador",
         [&] { return std::unique_ptr<QWidget>(novoOrdenadores(conexao, nullptr)); }},
        {"TFrmEstatisticas",
         [&] { return std::unique_ptr<QWidget>(novoEstatisticas(conexao, nullptr)); }},
        {"TFrmPesqAgentePublico", [&] { return std::make_unique<TFrmPesqAgentePublico>(conexao); }},
        {"TFrmPesqUnidadeOrc", [&] { return std::make_unique<TFrmPesqUnidadeOrc>(conexao); }},
        {"TfrmGeraArquivoTXT", [&] { return std::make_unique<TfrmGeraArquivoTXT>(conexao); }},
        {"TFrmPesquisaEmpresa", [&] { return std::make_unique<TFrmPesquisaEmpresa>(conexao); }},
        {"TfrmOpenDiretorio", [] { return std::make_unique<TfrmOpenDiretorio>(); }},
        {"TFrmHelp", [] { return std::make_unique<TFrmHelp>(); }},
        {"Tfrmaguarde", [] { return std::make_unique<Tfrmaguarde>(); }},
        {"ReportPreview", [&] { return std::make_unique<ReportPreview>(report); }},
        {"TFrmPrincipalPI2012",
         [] {
             return std::make_unique<TFrmPrincipalPI2012>(
                 QStringList{"tcepi", launch_check::kLaunchToken, "ANA"});
         }},
    };
    for (const Form &f : forms) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<QWidget> form = f.make();
        form->show();
        QApplication::processEvents();
        const QSize least =
            form->layout() ? form->layout()->totalMinimumSize() : form->minimumSize();
        EXPECT_LE(least.width(), kScreen.width());
        EXPECT_LE(least.height(), kScreen.height() - kTitleBar);
        EXPECT_LE(form->minimumWidth(), kScreen.width());
        EXPECT_LE(form->minimumHeight(), kScreen.height() - kTitleBar);
        // Maximised windows take the screen they are on; the others open at their own size.
        if (!form->isMaximized()) {
            EXPECT_LE(form->width(), kScreen.width());
            EXPECT_LE(form->height(), kScreen.height() - kTitleBar);
        }
        form->close();
    }
}
