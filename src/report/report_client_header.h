#pragma once

#include <QImage>
#include <QString>

// The client's heading on every report, filled by the data module from the client record:
// the name (CLNT1), the address with the CNPJ (END_CGC), the budget-year text (ANO) and,
// when the client has one, the logo. Reports print them through the labels "CLNT1",
// "END_CGC" and "ANO" and the image "logo".
struct ReportClientHeader
{
    QString name;
    QString addressWithCnpj;
    QString yearText;
    QImage logo;
};
