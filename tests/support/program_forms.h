#pragma once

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

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

// Every form and window of the program, by name, each made on demand: the forms the main
// window's commands open (as registered at start), then the lookups, annex option forms and
// windows that those forms open in turn, and the main window itself. The annex forms read
// `selector`; the report preview shows `report`.
struct ProgramForm {
    QString name;
    std::function<std::unique_ptr<QWidget>()> make;
};

inline std::vector<ProgramForm> programForms(DbConnection &conexao, TfrmAnexosTCE &selector,
                                             const ReportDocument &report)
{
    std::vector<ProgramForm> forms;
    registerSystemForms();
    for (const QString &name : form_slots::dialogNames())
        forms.push_back({name, [name]() -> std::unique_ptr<QWidget> {
                             return form_slots::dialog(name)(nullptr);
                         }});
    for (const QString &name : form_slots::childNames())
        forms.push_back(
            {name, [name] { return std::unique_ptr<QWidget>(form_slots::child(name)()); }});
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
    for (const auto &[name, make] : others)
        forms.push_back({QString::fromLatin1(name), make});
    return forms;
}

// Makes every form of the program in turn, on the year of `conexao`, and hands each to
// `check`; returns their names. The forms' registry is left empty.
inline QStringList forEachProgramForm(DbConnection &conexao,
                                      const std::function<void(const QString &, QWidget &)> &check)
{
    form_slots::clear();
    TfrmAnexosTCE selector(conexao, QStringLiteral("2012"), QStringLiteral("Anexos"));
    const ReportDocument report =
        report_demo::document(report_demo::definition(), report_demo::data(1, 1));
    QStringList names;
    for (const ProgramForm &form : programForms(conexao, selector, report)) {
        const std::unique_ptr<QWidget> made = form.make();
        check(form.name, *made);
        names << form.name;
    }
    form_slots::clear();
    return names;
}
