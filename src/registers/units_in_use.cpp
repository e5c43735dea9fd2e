#include "registers/units_in_use.h"

#include "database/database.h"

namespace units_in_use
{

QString sql(bool keepUnpaidWithoutUnit, const QString &condition)
{
    const QString extra = condition.isEmpty() ? QString() : QStringLiteral(" AND ") + condition;
    // The product's unit code is listed only for a unit without a court code (to name it to
    // the user): with it in every row, DISTINCT would list a court code once per product
    // unit that shares it.
    return QStringLiteral("SELECT DISTINCT T.PODER, T.CODAUDESP AS UNIDADE, T.NOME,"
                          " CASE WHEN T.CODAUDESP IS NULL THEN T.CODLO END AS CODLO\r\n"
                          "FROM TABUNIDADE T\r\n"
                          "INNER JOIN DESDIS D ON D.CODLO = T.CODLO\r\n"
                          "INNER JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA\r\n"
                          "WHERE D.EXTRA = 'N' AND T.CODLO IS NOT NULL AND T.CODLO <> ''%1\r\n"
                          "UNION\r\n"
                          "SELECT DISTINCT CAST(SUBSTRING(P.CODLO_ANT FROM 1 FOR 2) AS VARCHAR(2)),"
                          " T.CODAUDESP, T.NOME,"
                          " CASE WHEN T.CODAUDESP IS NULL THEN P.CODLO_ANT END\r\n"
                          "FROM DESPES P\r\n"
                          "INNER JOIN TABUNIDADE T ON T.CODLO = P.CODLO_ANT\r\n"
                          "LEFT JOIN DESDIS D ON D.FICHA = P.FICHA\r\n"
                          "LEFT JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA\r\n"
                          "WHERE P.CODLO_ANT IS NOT NULL AND P.CODLO_ANT <> ''%1\r\n"
                          "UNION\r\n"
                          "SELECT DISTINCT CAST(SUBSTRING(P.CODLO_ANT FROM 1 FOR 2) AS VARCHAR(2)),"
                          " T.CODAUDESP, T.NOME,"
                          " CASE WHEN T.CODAUDESP IS NULL THEN P.CODLO_ANT END\r\n"
                          "FROM CALCULA_APAGAR(:INICIO) C\r\n"
                          "INNER JOIN DESDIS D ON D.FICHA = C.FICHA\r\n"
                          "INNER JOIN DESPES P ON P.PKEMP = C.PKEMP\r\n"
                          "%2 JOIN TABUNIDADE T ON T.CODLO = P.CODLO_ANT\r\n"
                          "LEFT JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA\r\n"
                          "WHERE D.BALCO LIKE '3211%' AND C.VADEM > 0 AND P.CODLO_ANT IS NOT NULL"
                          " AND P.CODLO_ANT <> ''%1\r\n"
                          "ORDER BY 1")
        .arg(extra, keepUnpaidWithoutUnit ? QStringLiteral("LEFT") : QStringLiteral("INNER"));
}

QDate inicioDoExercicio(DbConnection &connection)
{
    bool ok = false;
    const int ano =
        connection.scalar(QStringLiteral("SELECT FIRST 1 MEXER FROM CADCLI")).toString().toInt(&ok);
    return ok ? QDate(ano, 1, 1) : QDate();
}

} // namespace units_in_use
