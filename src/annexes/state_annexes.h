#pragma once

#include "report/report_document.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class DbConnection;

// The state administration's annexes: fifteen rows of the state selector, each turned into
// a spreadsheet under "XLS" in the year's data folder. Thirteen layouts are blank forms
// (title, client, logo and column headings); the bank statement (annex I B) and the list
// of commitments ("ESTADUAL") are filled from the database.
namespace state_annexes
{

inline const QString kResolution =
    QStringLiteral("Anexos - Resolução TCE nº 37/03 - (Administração Estadual)");

enum class Filling { None, BankStatement, Commitments };

struct Layout
{
    QString anexo;          // the list's "ANEXOS" column
    QString demonstrativo;  // the list's "DEMONSTRATIVOS" column
    QString name;           // the layout's name, such as "RepAnexoI"; empty: exports nothing
    QString fileName;       // under the XLS folder, such as "AnexoI.xlsx"
    QStringList titleLines;
    QStringList texts;      // column headings (and fixed row labels), in the layout's order
    int rowLabelsFrom = -1; // texts from this index on are fixed row labels, one per line
    bool landscape = true;
    bool resolutionLine = true;
    Filling filling = Filling::None;
};

// The selector's rows, in order (row index from 0).
const QList<Layout> &layouts();

// The period of a month of the fiscal year: the 1st (2 January in January) to the
// month's last day.
struct Period
{
    QDate dtIni;
    QDate dtFim;
    static Period forMonth(int year, int month);
};

// The header every layout prints: the client's name (CADCLI.CLNT1) and the product's logo
// (table LOGO). A missing row leaves its part empty.
struct Header
{
    QString clientName;
    QImage logo;
};
Header readHeader(DbConnection &connection);

// The bank statement of every account over the period, one line per movement.
ReportData bankStatement(DbConnection &connection, const Period &period);
// The commitments issued in the month (month number only, any year) with their
// annulments of the same month, one line per number, date and creditor.
ReportData commitments(DbConnection &connection, int month);

// The layout's report: its definition, its data (filled layouts only) and header texts.
ReportDocument document(const Layout &layout, const Header &header, ReportData data = {});
ReportDocument document(DbConnection &connection, const Layout &layout, const Period &period,
                        int month);

} // namespace state_annexes

namespace state_annexes
{

// The year's data folder (directory code "D") with "XLS\" after it, in the product's form.
QString xlsFolder();
// Writes the report as a spreadsheet at the local path, replacing a file already there;
// creates the folder with its parents. On failure returns false with the reason.
bool writeSpreadsheet(const ReportDocument &report, const QString &localFile, QString *error);

} // namespace state_annexes
