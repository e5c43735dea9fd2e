/*
 * Reads the first row of CADCLI, with each column stored under its upper-case name. fromRecord
 * derives the heading fields from that map, and signature and punctuatedCnpj format its values for
 * printing.
 */
#include "annexes/annex_client.h"

#include "database/database.h"

AnnexClient AnnexClient::read(DbConnection &connection)
{
    DbQuery query(connection, QStringLiteral("SELECT * FROM CADCLI"));
    query.open();
    QVariantMap record;
    // Only the first row is read; an empty table leaves the map empty, so the address line becomes
    // "  -  CNPJ: ../-".
    if (query.next())
        for (int c = 0; c < query.columnCount(); ++c)
            record.insert(query.columnName(c).toUpper(), query.value(c));
    query.close();
    return fromRecord(record);
}

AnnexClient AnnexClient::fromRecord(const QVariantMap &record)
{
    AnnexClient client;
    client.record = record;
    client.name = record.value(QStringLiteral("CLNT1")).toString();
    client.mexer = record.value(QStringLiteral("MEXER")).toString();
    client.addressWithCnpj = record.value(QStringLiteral("ENDERE")).toString() +
                             QStringLiteral("  -  CNPJ: ") +
                             punctuatedCnpj(record.value(QStringLiteral("CGC")).toString());
    return client;
}

QString AnnexClient::signature(const QString &column) const
{
    // The column name is upper-cased to match the stored keys; an unknown column gives an empty
    // string.
    return record.value(column.toUpper()).toString().toUpper();
}

QString AnnexClient::punctuatedCnpj(const QString &cgc)
{
    // Example: "12345678/0001-90" gives "12" "345" "678" "0001" "90", printed as
    // "12.345.678/0001-90"; a shorter string leaves the missing parts empty.
    return cgc.mid(0, 2) + QLatin1Char('.') + cgc.mid(2, 3) + QLatin1Char('.') + cgc.mid(5, 3) +
           QLatin1Char('/') + cgc.mid(9, 4) + QLatin1Char('-') + cgc.mid(14, 2);
}
