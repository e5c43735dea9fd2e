#pragma once

#include <QHash>
#include <functional>

class TfrmAnexosTCE;

// What a row of the annex selector does. Rows without an entry lead nowhere; each annex
// adds its row to the table in annex_actions.cpp.
namespace annex_actions
{

struct Action
{
    bool waitWindow = true; // the "Aguarde..." window stays up while the annex runs
    bool showLink = true;   // the application-link box stays visible
    std::function<void(TfrmAnexosTCE &)> run;
};

const QHash<int, Action> &table();

} // namespace annex_actions
