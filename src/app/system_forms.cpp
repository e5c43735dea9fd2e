/*
 * Fills the form registry at start with each menu form, two named dialogs, the three FM9 modes and
 * three MDI child windows. Every maker calls dm() only when invoked, so each form is made on the
 * data module's connection at the moment it is opened, and that connection attaches on first
 * opening.
 */
#include "app/system_forms.h"

#include "app/form_slots.h"
#include "app/tdm.h"
#include "app/trata_erro_banco.h"
#include "annexes_ui/annex_actions.h"
#include "annexes_ui/tfrmanexosestaduais.h"
#include "annexes_ui/tfrmanexostce.h"
#include "registers_ui/register_errors.h"
#include "registers_ui/registers_menu.h"
#include "sagres/generator_preconditions.h"
#include "registers_ui/tfrmparamcaixa.h"
#include "sagres_ui/frmhelp.h"
#include "sagres_ui/tfrmgeraarquivotxt.h"

#include <QDialog>

namespace
{

// The form is made on the data module's connection, connected when first needed.
void registerOnConnection(const char *className, FormOnConnectionMaker make)
{
    // make is captured by value, so each registered dialog keeps its own maker, and Conexao() runs
    // only when the dialog is opened.
    form_slots::registerDialog(QString::fromLatin1(className),
                               [make](QWidget *parent) { return make(dm().Conexao(), parent); });
}

} // namespace

void registerSystemForms()
{
    registers::setDbErrorReporter([](const QString &text) { TrataErroBanco(text); });
    for (const MenuForm &form : menuForms())
        registerOnConnection(form.className, form.make);
    form_slots::registerDialog(QStringLiteral("TfrmCaminhoNotas"), &novoCaminhoNotas);
    form_slots::registerDialog(QStringLiteral("TFrmEnte"), &novoEnte);
    TFrmParamCaixa::setHelpMaker(
        [](QWidget *parent) -> std::unique_ptr<QDialog> { return std::make_unique<TFrmHelp>(parent); });
    // TFM9 is made in its mode: "TFM9/08", "TFM9/09", "TFM9/10".
    for (const char *modo : {"08", "09", "10"}) {
        // code is captured by value for each mode, so "TFM9/09" always builds with "09" rather
        // than with the loop's last value.
        const QString code = QString::fromLatin1(modo);
        form_slots::registerDialog(QStringLiteral("TFM9/") + code, [code](QWidget *parent) {
            return novoFM9(dm().Conexao(), code, parent);
        });
    }
    form_slots::registerChild(QStringLiteral("TfrmGeraArquivoTXT"), [] {
        auto *window = new TfrmGeraArquivoTXT(dm().Conexao());
        // The checks object is shared, so both callbacks below use one GeneratorPreconditions on
        // the same connection, kept alive by the lambdas that hold it.
        auto checks = std::make_shared<GeneratorPreconditions>(dm().Conexao());
        window->setPreconditions([checks](const RunContext &context, GeneratorView &view) {
            return checks->check(context, view);
        });
        window->setVerification(
            [checks](int year, GeneratorView &view) { checks->verify(year, view); });
        return window;
    });
    form_slots::registerChild(QStringLiteral("TfrmAnexosEstaduais"),
                              [] { return new TfrmAnexosEstaduais(dm().Conexao()); });
    form_slots::registerChild(QStringLiteral("TfrmAnexosTCE"), [] {
        auto *selector = new TfrmAnexosTCE(dm().Conexao(), dm().MEXER, dm().ResolucaoPI);
        // The selector receives the annex action table before it is returned to be shown.
        selector->setActions(annex_actions::table());
        return selector;
    });
}
