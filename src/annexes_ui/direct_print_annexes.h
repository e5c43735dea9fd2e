#pragma once

class TfrmAnexosTCE;

// The annexes the selector prints at once, without an options form: each builds its report
// for the selector's choices and previews it.

// Annex V, the revenue execution.
namespace TFrmAnexo_V_novo
{
void Imprimir(TfrmAnexosTCE &selector);
}

// Annex VI, the expense execution.
namespace TFrmAnexo_VI_novo
{
void Imprime(TfrmAnexosTCE &selector);
}

// Annex X, the additional credits (it brings the budget lines' credit-kind flags into line
// first).
namespace TFrmAnexoX_Res1605
{
void Imprime(TfrmAnexosTCE &selector);
}

// Annex XII, the restos a pagar: asks whether the commitments of every year are listed.
namespace TFAnexoXIII_Res1605
{
void Imprime(TfrmAnexosTCE &selector);
}
