/*
 * Builds the annex's content and its report inside one try block. A database or annex error
 * becomes a message box and a false return, so only a fully built document reaches the viewer.
 */
#include "annexes_ui/annex_preview.h"

#include "annexes/annex_database_message.h"
#include "annexes/annex_error.h"
#include "annexes/annex_report.h"
#include "database/database.h"
#include "report_ui/report_viewer.h"
#include "widgets/messages.h"

bool annex_preview::show(const AnnexReport &annex, const AnnexRequest &request,
                         DbConnection &connection, QWidget *parent)
{
    // Optional because the document can only be built inside the try, while the preview runs
    // outside it.
    std::optional<ReportDocument> document;
    try {
        AnnexContent content = annex.make(connection, request);
        document.emplace(annex.document(std::move(content), request, AnnexClient::read(connection)));
    } catch (const DbError &e) {
        messages::error(annexDatabaseMessage(e, annex.frame().number));
        return false;
    } catch (const AnnexError &e) {
        messages::error(e.message());
        return false;
    }
    ReportViewer::preview(*document, parent);
    return true;
}
