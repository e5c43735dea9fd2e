#include "annexes/destino_search.h"

QString DestinoSearch::paddedCode(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() >= 9)
        return trimmed;
    return trimmed.rightJustified(9, QLatin1Char('0'));
}

AnnexQuery DestinoSearch::query(Option option, const QString &text)
{
    // The entity only names the unit: a unit without one is still listed.
    AnnexQuery q{QStringLiteral("SELECT D.COD AS CODIGO, D.DESTI AS DESCRICAO, D.RESP, D.EMPRESA, E.NOME"
                                " FROM DESTINO D LEFT JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA"
                                " WHERE D.COD IS NOT NULL"),
                 {}};
    const QString trimmed = text.trimmed();
    if (option == Code) {
        if (!trimmed.isEmpty()) {
            q.sql += QStringLiteral(" AND D.COD LIKE CAST(:TEXTO AS VARCHAR(20))");
            q.params.insert(QStringLiteral("TEXTO"), paddedCode(trimmed) + QLatin1Char('%'));
        }
    } else if (!trimmed.isEmpty()) {
        // The description as the product's name searches match it: in capitals, from its
        // start, or anywhere in it.
        q.sql += QStringLiteral(" AND UPPER(D.DESTI) LIKE CAST(:TEXTO AS VARCHAR(80))");
        q.params.insert(QStringLiteral("TEXTO"), (option == Contains ? QStringLiteral("%") : QString()) +
                                                     trimmed.toUpper() + QLatin1Char('%'));
    }
    q.sql += QStringLiteral(" ORDER BY D.COD");
    return q;
}

AnnexQuery DestinoSearch::byCode(const QString &code)
{
    return {QStringLiteral("SELECT COD, DESTI FROM DESTINO WHERE COD = CAST(:COD AS VARCHAR(20))"),
            {{QStringLiteral("COD"), code.trimmed()}}};
}
