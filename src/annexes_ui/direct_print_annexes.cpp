/*
 * Each entry point builds one annex object and hands it, with the selector's request, connection
 * and window, to the shared preview. The preview's result is dropped, so a failed build only shows
 * its message.
 */
#include "annexes_ui/direct_print_annexes.h"

#include "annexes/annex_v.h"
#include "annexes/annex_vi.h"
#include "annexes/annex_x.h"
#include "annexes/annex_xii.h"
#include "annexes_ui/annex_preview.h"
#include "annexes_ui/tfrmanexostce.h"
#include "widgets/frmaguarde.h"
#include "widgets/messages.h"

namespace
{

void preview(const AnnexReport &annex, TfrmAnexosTCE &selector)
{
    annex_preview::show(annex, selector.request(), selector.connection(), &selector);
}

} // namespace

void TFrmAnexo_V_novo::Imprimir(TfrmAnexosTCE &selector)
{
    preview(AnnexV(), selector);
}

void TFrmAnexo_VI_novo::Imprime(TfrmAnexosTCE &selector)
{
    preview(AnnexVI(), selector);
}

void TFrmAnexoX_Res1605::Imprime(TfrmAnexosTCE &selector)
{
    preview(AnnexX(), selector);
}

void TFAnexoXIII_Res1605::Imprime(TfrmAnexosTCE &selector)
{
    // Yes lists the commitments of every year; the answer goes into the annex's options.
    const bool allYears = messages::ask(AnnexXII::kQuestion, QStringLiteral(" Aviso"));
    // The question hid the selector's wait window; the annex's work is still to come.
    Tfrmaguarde::showHiddenAgain();
    preview(AnnexXII(AnnexXII::Options{allYears}), selector);
}
