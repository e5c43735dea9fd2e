#include "annexes_ui/annex_actions.h"

#include "annexes_ui/direct_print_annexes.h"
#include "annexes_ui/tfanexo_ii_novo.h"
#include "annexes_ui/tfanexo_ix.h"
#include "annexes_ui/tfrmanexo_i_novo.h"
#include "annexes_ui/tfrmanexo_iii_novo.h"
#include "annexes_ui/tfrmanexo_vii_novo.h"
#include "annexes_ui/tfrmanexostce.h"
#include "widgets/modal_presenter.h"

namespace
{

// An options form shown over the backdrop and freed on return.
template <typename Form> void presenter(TfrmAnexosTCE &selector)
{
    Form form(selector, &selector);
    MostraModalComFundo(form);
}

} // namespace

const AnnexActions &annex_actions::table()
{
    static const AnnexActions actions = {
        // Annexes whose options form opens first show the wait window themselves once its
        // print button is pressed: the selector's would only flash before the form hid it.
        {0, {false, true, presenter<TfrmAnexo_I_Novo>}},
        {1, {false, false, presenter<TFAnexo_II_Novo>}},
        {2, {false, true, TFrmAnexo_III::open}},
        {3, {true, true, TFrmAnexo_IV_novo::Imprime}},
        {4, {true, true, TFrmAnexo_V_novo::Imprimir}},
        {5, {true, true, TFrmAnexo_VI_novo::Imprime}},
        {6, {false, true, presenter<TFrmAnexo_VII_novo>}},
        {7, {true, true, TFAnexo_VIII_novo::Imprime}},
        {8, {false, true, presenter<TFAnexo_IX>}},
        {9, {true, true, TFrmAnexoX_Res1605::Imprime}},
        {11, {true, true, TFAnexoXIII_Res1605::Imprime}},
    };
    return actions;
}
