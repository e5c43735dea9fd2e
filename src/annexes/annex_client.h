#pragma once

#include <QString>
#include <QVariantMap>

class DbConnection;

// The client record as the annexes print it: the heading (name, address with the CNPJ,
// fiscal year) and the signers' names and titles.
struct AnnexClient
{
    QString name;            // CLNT1
    QString addressWithCnpj; // ENDERE + "  -  CNPJ: " + the punctuated CGC
    QString mexer;           // fiscal year
    QVariantMap record;      // every column of CADCLI, by upper-case name

    static AnnexClient read(DbConnection &connection);
    static AnnexClient fromRecord(const QVariantMap &record);
    // A column upper-cased for a signature line (empty when null).
    QString signature(const QString &column) const;
    // "NN.NNN.NNN/NNNN-NN" from the stored "NNNNNNNN/NNNN-NN": characters 1-2, 3-5, 6-8,
    // 10-13 and 15-16.
    static QString punctuatedCnpj(const QString &cgc);
};
