#pragma once

#include <QHash>
#include <functional>

class TfrmAnexosTCE;

// What a row of the annex selector does when clicked.
struct AnnexAction
{
    bool waitWindow = true; // the "Aguarde..." window stays up while the annex runs
    bool showLink = true;   // the application-link box stays visible
    std::function<void(TfrmAnexosTCE &)> run;
};

// The selector's rows that lead somewhere, by row index.
using AnnexActions = QHash<int, AnnexAction>;
