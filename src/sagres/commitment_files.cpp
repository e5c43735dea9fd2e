#include "sagres/commitment_files.h"

#include "sagres/dropped_records.h"
#include "sagres/field_format.h"
#include "sagres/run_statement.h"

using namespace sagres;

namespace commitment_files
{

namespace
{

using F = RecordField;
using run_statement::bind;

const QString kPeriod = QStringLiteral(" AND (A.DATAE >= :DTINI AND A.DATAE <= :DTFIM)");

// The error key of a commitment: its number as stored.
QString commitmentKey(const QueryRow &row)
{
    return row.text(QStringLiteral("NEMPG"));
}

} // namespace

QString biddingNumber(const QString &numlic)
{
    if (numlic.isEmpty())
        return QStringLiteral("000000000");
    const int slash = numlic.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return ZerosEsquerda(numlic, 9);
    const QString year = numlic.mid(slash + 1, 10).trimmed();
    const QString number = numlic.left(slash).right(5);
    if (year.startsWith(QLatin1Char('0')) || year.startsWith(QLatin1Char('1')))
        return ZerosEsquerda(number + QStringLiteral("20") + year, 9);
    if (year.startsWith(QLatin1Char('9')))
        return ZerosEsquerda(number + QStringLiteral("19") + year, 9);
    return number;
}

QString biddingModality(const QString &licit)
{
    static const std::pair<const char *, const char *> words[] = {
        {"PREG", "0"},   {"CONCORR", "1"}, {"TOMADA", "2"},   {"CONVITE", "3"},
        {"CONCURSO", "4"}, {"LEIL", "5"},  {"DISPENSA", "9"}, {"INEXI", "9"}};
    for (const auto &[word, modality] : words)
        if (licit.contains(QLatin1String(word)))
            return QString::fromLatin1(modality);
    return QStringLiteral("9");
}

QString commitmentType(const QString &tpem)
{
    if (tpem == QLatin1String("OR") || tpem == QLatin1String("AD"))
        return QStringLiteral("1");
    if (tpem == QLatin1String("ES") || tpem == QLatin1String("RD"))
        return QStringLiteral("2");
    if (tpem == QLatin1String("GL"))
        return QStringLiteral("3");
    return QString();
}

QString expenseKind(const QString &grupo, const QString &elemento)
{
    if (grupo == QLatin1String("1"))
        return QStringLiteral("6");
    if (elemento == QLatin1String("35") || elemento == QLatin1String("36") ||
        elemento == QLatin1String("39"))
        return QStringLiteral("1");
    if (elemento == QLatin1String("30") || elemento == QLatin1String("52"))
        return QStringLiteral("3");
    if (elemento == QLatin1String("51"))
        return QStringLiteral("4");
    return QStringLiteral("7");
}

FileDeclaration empenhoEstorno()
{
    FileDeclaration f = FileDeclaration::numbered(15, QStringLiteral("EmpenhoEstorno.txt"),
                                                  QStringLiteral("15. EMPENHO ESTORNO "),
                                                  QStringLiteral("EMPENHO ESTORNO"), 209);
    const QList<dropped_records::Requirement> needs = {dropped_records::supplier("C")};
    f.columns = {QStringLiteral("UNIDADE"), QStringLiteral("NUMEST"), QStringLiteral("NEMPG"),
                 QStringLiteral("DATAE"),   QStringLiteral("VADEM"),  QStringLiteral("PRODU"),
                 QStringLiteral("FALTA")};
    f.query = [needs](const RunContext &c) {
        // The annulled commitment's number by its key: a join, not a look-up per row.
        return bind(QStringLiteral("SELECT DISTINCT T.CODAUDESP AS UNIDADE, E.NEMPG AS NUMEST, "
                                   "A.NEMPG, A.DATAE, A.VADEM, A.PRODU, ") +
                        dropped_records::column(needs) +
                        QStringLiteral(" FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                                       "LEFT JOIN DESFOR C ON C.CODIF = A.CODIF "
                                       "LEFT JOIN TABUNIDADE T ON T.CODLO = B.CODLO "
                                       "LEFT JOIN DESPES E ON E.PKEMP = A.PKEMPA "
                                       "WHERE A.VADEM < 0 AND B.EXTRA = 'N'") +
                        run_statement::entityCondition(c, QStringLiteral("B.EMPRESA")) + kPeriod +
                        QStringLiteral(" ORDER BY 3, 4, 2"),
                    c);
    };
    f.key = commitmentKey;
    f.checkRow = dropped_records::rowCheck(needs, QStringLiteral("ESTORNO DE EMPENHO"), f.key);
    f.fields = {
        F::frame(),
        F::year(),
        F::code(QStringLiteral("UNIDADE"), 5),
        // The annulled commitment's number as stored: never normalised by the number format.
        F::code(QStringLiteral("NUMEST"), 7),
        F::commitmentNumber(QStringLiteral("NEMPG")),
        F::date(QStringLiteral("DATAE")),
        // The value kind drops the sign: the annulment's magnitude.
        F::value(QStringLiteral("VADEM")),
        // Line breaks go first (the lines joined with nothing between them), then cleaning.
        F::freeText(QStringLiteral("PRODU"), 150, 150)
            .computed([](const QueryRow &row, const RunContext &) {
                const QString history = row.text(QStringLiteral("PRODU"));
                return QVariant(history.isEmpty() ? QStringLiteral("NAO INFORMADO")
                                                       : TiraQuebras(history));
            }),
        F::frame(),
    };
    return f;
}

QList<FileDeclaration> all()
{
    return {empenhoEstorno()};
}

} // namespace commitment_files
