#include "app/system_forms.h"

#include "app/form_slots.h"
#include "app/tdm.h"
#include "app/trata_erro_banco.h"
#include "annexes_ui/tfrmanexosestaduais.h"
#include "annexes_ui/tfrmanexostce.h"
#include "registers_ui/register_errors.h"
#include "registers_ui/registers_menu.h"
#include "sagres_ui/tfrmgeraarquivotxt.h"

#include <QDialog>

namespace
{

using RegisterMaker = std::unique_ptr<QDialog> (*)(DbConnection &, QWidget *);

// The form is made on the data module's connection, connected when first needed.
void registerOnConnection(const char *className, RegisterMaker make)
{
    form_slots::registerDialog(QString::fromLatin1(className),
                               [make](QWidget *parent) { return make(dm().Conexao(), parent); });
}

} // namespace

void registerSystemForms()
{
    registers::setDbErrorReporter([](const QString &text) { TrataErroBanco(text); });
    registerOnConnection("TFrmAgPolitico", &novoAgPolitico);
    registerOnConnection("TFrmAgPoliticoGestorUnidade", &novoGestores);
    registerOnConnection("TFrmAgPoliticoOrdenador", &novoOrdenadores);
    registerOnConnection("TFrmEstatisticas", &novoEstatisticas);
    form_slots::registerChild(QStringLiteral("TfrmGeraArquivoTXT"),
                              [] { return new TfrmGeraArquivoTXT(dm().Conexao()); });
    form_slots::registerChild(QStringLiteral("TfrmAnexosEstaduais"),
                              [] { return new TfrmAnexosEstaduais(dm().Conexao()); });
    form_slots::registerChild(QStringLiteral("TfrmAnexosTCE"), [] {
        return new TfrmAnexosTCE(dm().Conexao(), dm().MEXER, dm().ResolucaoPI);
    });
}
