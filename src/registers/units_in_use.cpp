#include "registers/units_in_use.h"

#include "database/database.h"
#include "database/product_records.h"

namespace units_in_use
{

namespace
{

// codlo: the expression of the product's unit code, %1 standing for its column.
// commitmentsNeedEntity: the units of commitments by their previous unit code count only
// when the commitment's budget line belongs to an entity, as the court-code relation of the
// units and the generator's check take them.
QString build(bool keepUnpaidWithoutUnit, const QString &condition, const QString &codlo,
              bool commitmentsNeedEntity)
{
    const QString extra = condition.isEmpty() ? QString() : QStringLiteral(" AND ") + condition;
    const QString ofUnit = codlo.arg(QStringLiteral("T.CODLO"));
    const QString ofCommitment = codlo.arg(QStringLiteral("P.CODLO_ANT"));
    return QStringLiteral("SELECT DISTINCT T.PODER, T.CODAUDESP AS UNIDADE, T.NOME,"
                          " %3 AS CODLO\r\n"
                          "FROM TABUNIDADE T\r\n"
                          "INNER JOIN DESDIS D ON D.CODLO = T.CODLO\r\n"
                          "INNER JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA\r\n"
                          "WHERE D.EXTRA = 'N' AND T.CODLO IS NOT NULL AND T.CODLO <> ''%1\r\n"
                          "UNION\r\n"
                          "SELECT DISTINCT CAST(SUBSTRING(P.CODLO_ANT FROM 1 FOR 2) AS VARCHAR(2)),"
                          " T.CODAUDESP, T.NOME, %4\r\n"
                          "FROM DESPES P\r\n"
                          "INNER JOIN TABUNIDADE T ON T.CODLO = P.CODLO_ANT\r\n"
                          "LEFT JOIN DESDIS D ON D.FICHA = P.FICHA\r\n"
                          "LEFT JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA\r\n"
                          "WHERE %5P.CODLO_ANT IS NOT NULL AND P.CODLO_ANT <> ''%1\r\n"
                          "UNION\r\n"
                          "SELECT DISTINCT CAST(SUBSTRING(P.CODLO_ANT FROM 1 FOR 2) AS VARCHAR(2)),"
                          " T.CODAUDESP, T.NOME, %4\r\n"
                          "FROM CALCULA_APAGAR(:INICIO) C\r\n"
                          "INNER JOIN DESDIS D ON D.FICHA = C.FICHA\r\n"
                          "INNER JOIN DESPES P ON P.PKEMP = C.PKEMP\r\n"
                          "%2 JOIN TABUNIDADE T ON T.CODLO = P.CODLO_ANT\r\n"
                          "LEFT JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA\r\n"
                          "WHERE D.BALCO LIKE '3211%' AND C.VADEM > 0 AND P.CODLO_ANT IS NOT NULL"
                          " AND P.CODLO_ANT <> ''%1\r\n"
                          "ORDER BY 1")
        .arg(extra, keepUnpaidWithoutUnit ? QStringLiteral("LEFT") : QStringLiteral("INNER"),
             ofUnit, ofCommitment,
             commitmentsNeedEntity ? QStringLiteral("E.EMPRESA IS NOT NULL AND ") : QString());
}

} // namespace

QString sql(bool keepUnpaidWithoutUnit, const QString &condition)
{
    return build(keepUnpaidWithoutUnit, condition, QStringLiteral("%1"), true);
}

QString sqlByCourtCode(bool keepUnpaidWithoutUnit, const QString &condition)
{
    // The product's unit code is given only for a unit without a court code (to name it to
    // the user): with it in every row, DISTINCT would list a court code once per product
    // unit that shares it.
    return build(keepUnpaidWithoutUnit, condition,
                 QStringLiteral("CASE WHEN T.CODAUDESP IS NULL THEN %1 END"), false);
}

QDate inicioDoExercicio(DbConnection &connection)
{
    const int ano = product_records::fiscalYear(connection);
    return ano != 0 ? QDate(ano, 1, 1) : QDate();
}

} // namespace units_in_use
