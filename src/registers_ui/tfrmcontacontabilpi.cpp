/*
 * The ledger-account grid on ExportDateGridForm; the only thing it changes is how Filtrar narrows
 * the list.
 */
#include "registers_ui/tfrmcontacontabilpi.h"

#include "database/cached_dataset.h"
#include "database/record_view.h"
#include "registers/export_dates.h"

#include <QLineEdit>

TfrmContaContabilPI::TfrmContaContabilPI(DbConnection &conexao, QWidget *parent)
    : ExportDateGridForm(conexao, export_dates::contasContabeis(), {false, true, false}, parent)
{
}

void TfrmContaContabilPI::BitAplicarClick()
{
    // Reading the list again drops unsaved edits, as the filter always did.
    if (!abre())
        return;
    // The prefix is matched untrimmed and case-sensitively; only a prefix made entirely of blanks
    // turns the filter off.
    const QString prefixo = edConta->text();
    if (prefixo.trimmed().isEmpty()) {
        dataset()->setFiltered(false);
    } else {
        // Filters in memory, after the reopen above; no query is sent for it.
        dataset()->setFilter([prefixo](const RecordView &row) {
            return row.value(QStringLiteral("CONTA")).toString().startsWith(prefixo);
        });
        dataset()->setFiltered(true);
    }
    dataset()->first();
}
