#pragma once

class AnnexReport;
class DbConnection;
class QWidget;
struct AnnexRequest;

// Builds an annex for a request and shows it in the report preview, from which the user
// prints or saves it. A database error is shown to the user in Portuguese
// (annexDatabaseMessage) and nothing is previewed.
namespace annex_preview
{
bool show(const AnnexReport &annex, const AnnexRequest &request, DbConnection &connection,
          QWidget *parent);
}
