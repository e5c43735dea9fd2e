#pragma once

#include "database/client_dataset_xml.h"

#include <QString>
#include <QStringList>

// The court's code tables of a demo installation: the funding sources, budget revenue,
// extra-budgetary revenue and expense codes and the expense sub-elements, holding every
// court code that DemoDataGenerator puts into the year database. The funding sources and
// the two extra-budgetary tables are the rows the court's defaults carry; the other two
// are a small plausible excerpt, since the court's full lists come with the product's
// table set.
class DemoCourtTables
{
public:
    static const QString kFundingSourcesFile; // "TCEPI_FONTE_RECURSO_2010.XML"
    static const QString kBudgetRevenueFile;  // "TCEPI_RECEITAORC_2010.XML"
    static const QString kExtraRevenueFile;   // "TCEPI_RECEITAEXT_2010.XML"
    static const QString kExtraExpenseFile;   // "TCEPI_DESPESAEXT_2010.XML"
    static const QString kSubElementsFile;    // "TCEPI_SUBELEMDESP_2012.XML"

    // CODIGO and DESCRICAO, fixed-length text of 256.
    static XmlPacket fundingSources();
    static XmlPacket budgetRevenue();
    static XmlPacket extraRevenue();
    static XmlPacket extraExpense();
    // ELEMENTO, SUB and DESCRICAO, text up to 256, ordered by ELEMENTO then SUB.
    static XmlPacket subElements();

    // The five file names, in the order written.
    static QStringList fileNames();
    // Writes the five tables into the folder (created when missing), replacing files of the
    // same names. Throws ClientDatasetXmlError when a file cannot be written.
    static void writeTo(const QString &folder);
};
