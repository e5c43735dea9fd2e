/*
 * Builds the declarations of files 14 and 15 of the monthly run: commitments with positive values,
 * and annulments with negative values, both from non-extra-budgetary expense lines in the period
 * and entity. Each declaration pairs a bound query with a row check and a field list. The check
 * can drop a row through dropped_records, or log errors and keep it. For the commitments, prepare
 * fills the file's CommitmentState with the court's sub-elements and the first authoriser of each
 * unit. It must run before any row is checked, since subElementOf and firstAuthoriserCpf read only
 * that state. The free functions turn the product's codes into the court's codes.
 */
#include "sagres/commitment_files.h"

#include "database/court_table.h"
#include "records/field_format.h"
#include "sagres/dropped_records.h"
#include "sagres/run_statement.h"

#include <QDateTime>

using namespace sagres;

namespace commitment_files
{

namespace
{

using F = RecordField;
using run_statement::bind;

// The issue date is a timestamp: the period runs to the end of its last day.
const QString kPeriod = run_statement::timestampPeriod(QStringLiteral("A.DATAE"));
// The issue date (a timestamp) as a date and its year, read by the fields: the engine
// gives them without the process's local-time conversions a timestamp costs per row.
const QString kIssueDate = QStringLiteral("CAST(A.DATAE AS DATE) AS DATA_EMISSAO, "
                                          "EXTRACT(YEAR FROM A.DATAE) AS ANO_EMISSAO, ");

// The error key of a commitment: its number as stored.
QString commitmentKey(const QueryRow &row)
{
    return row.text(QStringLiteral("NEMPG"));
}

// Classifications in the category.group.modality.element form made by classification(). A
// commitment with one of these has no creditor, so its document is sent as zeros and a missing
// CPF/CNPJ is not logged.
const QStringList kPersonnelCodes = {QStringLiteral("3.1.90.01"), QStringLiteral("3.1.90.03"),
                                     QStringLiteral("3.1.90.04"), QStringLiteral("3.1.90.05"),
                                     QStringLiteral("3.1.90.08"), QStringLiteral("3.1.90.09"),
                                     QStringLiteral("3.1.90.11"), QStringLiteral("3.1.90.16"),
                                     QStringLiteral("3.1.90.91"), QStringLiteral("3.1.90.92")};

} // namespace

// Empty gives nine zeros, and text without a slash goes to ZerosEsquerda at width 9. Otherwise the
// last five characters before the slash are kept. A year starting with 0 or 1 gets "20" before it
// and one starting with 9 gets "19": "12/15" gives "122015" and "12/98" gives "121998". Any other
// year, such as "12/2023", or nothing after the slash returns only the number part, "12".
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

// Returns the code of the first word of the table found anywhere in LICIT, and "9" when none is
// found. "CONCORRENCIA" matches "CONCORR" and gives "1".
QString biddingModality(const QString &licit, const QString &dispensation,
                        const QString &unenforceable)
{
    static const std::pair<const char *, const char *> words[] = {
        {"PREG", "0"},     {"CONCORR", "1"}, {"TOMADA", "2"},  {"CONVITE", "3"},
        {"CONCURSO", "4"}, {"LEIL", "5"},    {"DISPENSA", ""}, {"INEXI", ""}};
    // The table is scanned in order and the first match returns, so a text holding two words gets
    // the earlier word's code.
    for (const auto &[word, modality] : words)
        if (licit.contains(QLatin1String(word))) {
            if (*modality)
                return QString::fromLatin1(modality);
            // DISPENSA and INEXI are the only entries with an empty code; the first letter tells
            // them apart and picks the caller's code for each.
            return word[0] == 'D' ? dispensation : unenforceable;
        }
    return QStringLiteral("9");
}

// Modality "6", and "9" (the result when LICIT names no known word), send no bidding number at
// all.
QString biddingNumberOf(const QueryRow &row, const QString &modality)
{
    if (modality == QLatin1String("6") || modality == QLatin1String("9"))
        return QString();
    return CampoNumerico(biddingNumber(row.text(QStringLiteral("NUMLIC"))), 9);
}

// OR and AD give "1", ES and RD give "2", GL gives "3". Any other kind gives an empty text.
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

// Group "1" decides before the element, so group 1 with element 39 gives "6", not "1". An element
// outside the listed ones gives "7".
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

QString classification(const QueryRow &row)
{
    return QStringList{row.text(QStringLiteral("CATEGORIA")), row.text(QStringLiteral("GRUPO")),
                       row.text(QStringLiteral("MODALIDADE")), row.text(QStringLiteral("ELEMENTO"))}
        .join(QLatin1Char('.'));
}

bool withoutCreditor(const QueryRow &row)
{
    return kPersonnelCodes.contains(classification(row)) ||
           row.text(QStringLiteral("MODALIDADE")) == QLatin1String("91");
}

// When INSMF is empty after cleaning, the supplier code CODIF is sent in its place. Commitments
// without a creditor send zero at width 14 whatever their supplier holds.
QString creditorDocument(const QueryRow &row)
{
    if (withoutCreditor(row))
        return CampoNumerico(QStringLiteral("0"), 14);
    const QString document = LimpaTexto(row.text(QStringLiteral("INSMF")));
    return CampoNumerico(
        document.isEmpty() ? LimpaTexto(row.text(QStringLiteral("CODIF"))) : document, 14);
}

// A court code in DESDOBRO_TCE (characters 11 to 13) is taken as it is and never checked against
// the table. Otherwise "0" is put before DESDOBRO. It is kept when the table is not loaded, or
// when the table lists the element with that code at width 3. If not, "999" replaces it, and the
// result is invalid only when the element has no 999 either.
SubElement subElementOf(const QueryRow &row, FileRun &run)
{
    const QString fromCourtCode = row.text(QStringLiteral("DESDOBRO_TCE")).mid(10, 3);
    if (!fromCourtCode.trimmed().isEmpty())
        return {fromCourtCode, false};
    SubElement sub{QStringLiteral("0") + row.text(QStringLiteral("DESDOBRO")), false};
    const CommitmentState &state = run.state<CommitmentState>();
    if (!state.subElementsLoaded)
        return sub;
    const QString elemento = row.text(QStringLiteral("ELEMENTO"));
    const QSet<QString> &table = state.subElements;
    if (table.contains(FileRun::key({elemento, CampoNumerico(sub.code, 3)})))
        return sub;
    sub.code = QStringLiteral("999");
    sub.invalid = !table.contains(FileRun::key({elemento, sub.code}));
    return sub;
}

// Both the file's declared court tables and loadSubElements read this, so the file name and
// columns loaded are the ones declared.
CourtTableUse subElementTable()
{
    return {CourtTable::kSubElementsFile, {QStringLiteral("ELEMENTO"), QStringLiteral("SUB")}};
}

// Without a table folder, or when the table does not load, subElementsLoaded stays false and
// subElementOf accepts every code. The keys are trimmed so that padded cells match the row's
// values.
void loadSubElements(FileRun &run)
{
    const QString folder = run.context().tableFolder;
    const CourtTable table = folder.isEmpty() ? CourtTable()
                                              : CourtTable::load(folder, subElementTable().fileName,
                                                                 subElementTable().columns);
    if (!table.isLoaded())
        return;
    CommitmentState &state = run.state<CommitmentState>();
    state.subElementsLoaded = true;
    for (int i = 0; i < table.rowCount(); ++i)
        state.subElements.insert(FileRun::key({table.text(i, QStringLiteral("ELEMENTO")).trimmed(),
                                               table.text(i, QStringLiteral("SUB")).trimmed()}));
}

namespace
{

const QString kCommitmentSolution =
    QStringLiteral("INFORME NO MODULO CONTAS MENU \"DESPESA\", 1-EMPENHOS");

// The history as the record sends it: line breaks first, then the cleaning, cut to 510.
// The row's check and its field both read it: the last text cleaned is kept.
QString history(const QueryRow &row)
{
    // Both caches are per thread, so files run on other threads never see this thread's last text.
    // An empty PRODU is always recomputed: lastProdu starts empty, so without that test the first
    // empty history would return an empty lastHistory instead of "NADA INFORMADO".
    thread_local QString lastProdu;
    thread_local QString lastHistory;
    const QString produ = row.text(QStringLiteral("PRODU"));
    if (produ.isEmpty() || produ != lastProdu) {
        const QString text = LimpaTexto(TiraQuebras(produ)).left(510);
        lastProdu = produ;
        lastHistory = text.isEmpty() ? QStringLiteral("NADA INFORMADO") : text;
    }
    return lastHistory;
}

// The unit's court code as the authorisers' UNIDADE text is compared with it: as a number.
QString unitKey(const QString &text)
{
    // " 0012 " and "12" both give "12", so units match whatever zeros or spaces they carry. Text
    // that is not a number gives empty, which firstAuthoriserCpf treats as a unit without an
    // authoriser.
    bool ok = false;
    const qlonglong number = text.trimmed().toLongLong(&ok);
    return ok ? QString::number(number) : QString();
}

// The CPF of the first authoriser registered for the row's unit (the file's state), as
// stored; empty when the unit has none.
QString firstAuthoriserCpf(const QueryRow &row, FileRun &run)
{
    const QString unit = unitKey(row.text(QStringLiteral("UNIDADE")));
    return unit.isEmpty() ? QString() : run.state<CommitmentState>().authorisers.value(unit);
}

// Both NUMLIC and NUMLIC2 use this, so the two fields always carry the same number.
QString commitmentBiddingNumber(const QueryRow &row)
{
    return biddingNumberOf(row, biddingModality(row.text(QStringLiteral("LICIT"))));
}

} // namespace

// The requirements name the supplier, link and category joins (aliases C, V, Y).
// dropped_records::column turns them into the query's last column, read as FALTA, and
// dropped_records::complete checks it.
FileDeclaration empenhos()
{
    FileDeclaration f =
        FileDeclaration::numbered(14, QStringLiteral("Empenhos.txt"),
                                  QStringLiteral("14. EMPENHOS "), QStringLiteral("EMPENHOS"), 639);
    const QList<dropped_records::Requirement> needs = {
        dropped_records::supplier("C"), dropped_records::link("V"), dropped_records::category("Y")};
    f.columns = {
        QStringLiteral("UNIDADE"),  QStringLiteral("FUNCAO"),        QStringLiteral("SUBFUNCAO"),
        QStringLiteral("PROGRAMA"), QStringLiteral("PROJATIV"),      QStringLiteral("CATEGORIA"),
        QStringLiteral("GRUPO"),    QStringLiteral("MODALIDADE"),    QStringLiteral("ELEMENTO"),
        QStringLiteral("DESDOBRO"), QStringLiteral("DESDOBRO_TCE"),  QStringLiteral("LICIT"),
        QStringLiteral("NUMLIC"),   QStringLiteral("NEMPG"),         QStringLiteral("TPEM"),
        QStringLiteral("DATAE"),    QStringLiteral("DATA_EMISSAO"),  QStringLiteral("ANO_EMISSAO"),
        QStringLiteral("VADEM"),    QStringLiteral("INSMF"),         QStringLiteral("PRODU"),
        QStringLiteral("CODIF"),    QStringLiteral("VINCODIGO_TCE"), QStringLiteral("FALTA")};
    // VADEM > 0 keeps only commitments; negative values belong to the annulment file. Rows come in
    // commitment-number order.
    f.query = [needs](const RunContext &c) {
        return bind(QStringLiteral("SELECT DISTINCT T.CODAUDESP AS UNIDADE, B.FUNCAO, B.SUBFUNCAO, "
                                   "B.PROGRAMA, B.PROJATIV, A.CATEGORIA, A.GRUPO, A.MODALIDADE, "
                                   "A.ELEMENTO, A.DESDOBRO, Y.COD_TCE AS DESDOBRO_TCE, A.LICIT, "
                                   "A.PROCLIC AS NUMLIC, A.NEMPG, A.TPEM, A.DATAE, ") +
                        kIssueDate +
                        QStringLiteral("A.VADEM, C.INSMF, "
                                       "A.PRODU, C.CODIF, V.VINCODIGO_TCE, ") +
                        dropped_records::column(needs) +
                        QStringLiteral(" FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                                       "LEFT JOIN DESFOR C ON C.CODIF = A.CODIF "
                                       "LEFT JOIN VINCODIGO V ON V.VINGRUPO = A.VINGRUPO AND "
                                       "V.VINCODIGO = A.VINCODIGO "
                                       "LEFT JOIN TABCATEC Y ON Y.CATEC = A.CATEC "
                                       "LEFT JOIN TABUNIDADE T ON T.CODLO = B.CODLO "
                                       "WHERE A.VADEM > 0 AND B.EXTRA = 'N'") +
                        run_statement::entityCondition(c, QStringLiteral("B.EMPRESA")) + kPeriod +
                        QStringLiteral(" ORDER BY A.NEMPG"),
                    c);
    };
    // The court's sub-elements, and the first authoriser registered for each unit: read once
    // for the file instead of a look-up per commitment.
    f.courtTables = {subElementTable()};
    // The authorisers come ordered by Z.CODIGO, and only the first CPF seen for each unit key is
    // kept. A later authoriser of the same unit is ignored.
    f.prepare = [](FileRun &run) {
        loadSubElements(run);
        QHash<QString, QString> &authorisers = run.state<CommitmentState>().authorisers;
        const QList<QueryRow> rows = run.rows(
            {QStringLiteral("SELECT Z.UNIDADE, X.CPF FROM TCEPI_ORDENADOR Z INNER JOIN "
                            "TCEPI_AGENTEPOLITICO X ON X.CODIGO = Z.CODIGO_AG ORDER BY Z.CODIGO"),
             {}});
        for (const QueryRow &row : rows) {
            const QString unit = unitKey(row.text(QStringLiteral("UNIDADE")));
            if (!unit.isEmpty() && !authorisers.contains(unit))
                authorisers.insert(unit, row.text(QStringLiteral("CPF")));
        }
    };
    f.key = commitmentKey;
    // Only an incomplete row returns false. Every other problem is logged, and the row is still
    // written.
    f.checkRow = [needs](const QueryRow &row, FileRun &run) {
        const QString nempg = commitmentKey(row);
        if (!dropped_records::complete(row, run, needs, QStringLiteral("EMPENHO"), nempg))
            return false;
        if (!withoutCreditor(row) && LimpaTexto(row.text(QStringLiteral("INSMF"))).isEmpty())
            run.logError(row.text(QStringLiteral("CODIF")),
                         QStringLiteral("CPF/CNPJ DO CREDOR INVALIDO"),
                         QStringLiteral("INFORME NO MODULO CONTAS MENU CADASTROS AUXILIARES, "
                                        "3-FORNECEDORES"));
        // A unit without an authoriser is logged under the unit for each of its commitments, and
        // AG_CPF is then sent empty.
        if (LimpaTexto(firstAuthoriserCpf(row, run)).trimmed().isEmpty())
            run.logError(row.text(QStringLiteral("UNIDADE")),
                         QStringLiteral("UNIDADE ORÇ. SEM ORDENADOR DE DESPESA"),
                         QStringLiteral("INFORME NESSE MÓDULO NO MENU \"CADASTROS AUXILIARES\"> "
                                        "\"CADASTRO DE ORDENADORES DE DESPESA\""));
        // The substitute "NADA INFORMADO" is shorter than 50 characters, so an empty history is
        // always logged here.
        if (history(row).size() < 50)
            run.logError(nempg, QStringLiteral("HISTÓRIO MENOR QUE 50 CARACTERES"),
                         kCommitmentSolution);
        // Invalid only when the table is loaded and neither the sub-element nor 999 is listed for
        // the element; the code is still written.
        const SubElement sub = subElementOf(row, run);
        if (sub.invalid)
            run.logError(
                nempg,
                QStringLiteral("SUBELEMENTO INFORMADO NO EMPENHO - [%1 (%2) ] NÃO É VÁLIDO")
                    .arg(classification(row), sub.code),
                kCommitmentSolution);
        return true;
    };
    // Wraps a rule that reads only the row into the computed form a field takes, which also
    // receives the run context.
    const auto text = [](QString (*rule)(const QueryRow &)) {
        return [rule](const QueryRow &row, const RunContext &) { return QVariant(rule(row)); };
    };
    // The fields are written in this order, between the two frame fields.
    f.fields = {
        F::frame(),
        // The year of the issue date (blank without one, as the date).
        F::plain(QStringLiteral("ANO_EMISSAO"), 4),
        F::code(QStringLiteral("UNIDADE"), 5),
        F::code(QStringLiteral("FUNCAO"), 2),
        F::code(QStringLiteral("SUBFUNCAO"), 3),
        F::code(QStringLiteral("PROGRAMA"), 4),
        F::code(QStringLiteral("PROJATIV"), 4),
        F::constant(QStringLiteral("zeros"), 6, QStringLiteral("000000")),
        F::code(QStringLiteral("CATEGORIA"), 1),
        F::code(QStringLiteral("GRUPO"), 1),
        F::code(QStringLiteral("MODALIDADE"), 2),
        F::code(QStringLiteral("ELEMENTO"), 2),
        F::code(QStringLiteral("SUBELEMENTO"), 3)
            .computedWith([](const QueryRow &row, FileRun &run) {
                // computedWith gives the rule the FileRun, whose CommitmentState subElementOf
                // needs.
                return QVariant(subElementOf(row, run).code);
            }),
        F::code(QStringLiteral("MODALIDADE_LICITACAO"), 2)
            .computed([](const QueryRow &row, const RunContext &) {
                return QVariant(biddingModality(row.text(QStringLiteral("LICIT"))));
            }),
        F::plain(QStringLiteral("NUMLIC"), 9).computed(text(commitmentBiddingNumber)),
        F::commitmentNumber(QStringLiteral("NEMPG")),
        F::constant(QStringLiteral("TPEM"), 1, QString())
            .computed([](const QueryRow &row, const RunContext &) {
                return QVariant(commitmentType(row.text(QStringLiteral("TPEM"))));
            }),
        F::date(QStringLiteral("DATAE")).from(QStringLiteral("DATA_EMISSAO")),
        F::value(QStringLiteral("VADEM")),
        // Free text whose steps the rule has made (breaks, cleaning, cut, substitute).
        F::plain(QStringLiteral("PRODU"), 510).computed(text(history)),
        F::code(QStringLiteral("DOCUMENTO_CREDOR"), 14).computed(text(creditorDocument)),
        F::constant(QStringLiteral("TIPO_DESPESA"), 1, QString())
            .computed([](const QueryRow &row, const RunContext &) {
                return QVariant(expenseKind(row.text(QStringLiteral("GRUPO")),
                                            row.text(QStringLiteral("ELEMENTO"))));
            }),
        F::plain(QStringLiteral("NUMLIC2"), 9).computed(text(commitmentBiddingNumber)),
        F::plain(QStringLiteral("VINCODIGO_TCE"), 2),
        F::code(QStringLiteral("AG_CPF"), 11).computedWith([](const QueryRow &row, FileRun &run) {
            return QVariant(LimpaTexto(firstAuthoriserCpf(row, run)));
        }),
        F::frame(),
    };
    return f;
}

// Annulments are the negative values. The second DESPES (E) is the commitment whose PKEMP the
// annulment's PKEMPA names. It is a left join, so an annulment whose commitment is not found is
// still read, with NUMEST null. Rows are ordered by NEMPG, the issue date and then NUMEST.
FileDeclaration empenhoEstorno()
{
    FileDeclaration f = FileDeclaration::numbered(15, QStringLiteral("EmpenhoEstorno.txt"),
                                                  QStringLiteral("15. EMPENHO ESTORNO "),
                                                  QStringLiteral("EMPENHO ESTORNO"), 209);
    const QList<dropped_records::Requirement> needs = {dropped_records::supplier("C")};
    f.columns = {
        QStringLiteral("UNIDADE"), QStringLiteral("NUMEST"),       QStringLiteral("NEMPG"),
        QStringLiteral("DATAE"),   QStringLiteral("DATA_EMISSAO"), QStringLiteral("ANO_EMISSAO"),
        QStringLiteral("VADEM"),   QStringLiteral("PRODU"),        QStringLiteral("FALTA")};
    f.query = [needs](const RunContext &c) {
        // The annulled commitment's number by its key: a join, not a look-up per row.
        return bind(QStringLiteral("SELECT DISTINCT T.CODAUDESP AS UNIDADE, E.NEMPG AS NUMEST, "
                                   "A.NEMPG, A.DATAE, ") +
                        kIssueDate + QStringLiteral("A.VADEM, A.PRODU, ") +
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
    // Only the supplier join is required here, so a row is dropped only when its supplier is
    // missing.
    f.checkRow = dropped_records::rowCheck(needs, QStringLiteral("ESTORNO DE EMPENHO"), f.key);
    f.fields = {
        F::frame(),
        F::year(),
        F::code(QStringLiteral("UNIDADE"), 5),
        // The annulled commitment's number as stored: never normalised by the number format.
        F::code(QStringLiteral("NUMEST"), 7),
        F::commitmentNumber(QStringLiteral("NEMPG")),
        F::date(QStringLiteral("DATAE")).from(QStringLiteral("DATA_EMISSAO")),
        // The annulment's magnitude: the value kind drops the sign on purpose.
        F::value(QStringLiteral("VADEM")).negativeAllowed(),
        // Line breaks go first (the lines joined with nothing between them), then cleaning.
        F::freeText(QStringLiteral("PRODU"), 150, 150)
            .breaksRemovedFirst()
            .computed([](const QueryRow &row, const RunContext &) {
                // A history that is empty as read gets "NAO INFORMADO", and the field's own steps
                // then run on it.
                const QString history = row.text(QStringLiteral("PRODU"));
                return history.isEmpty() ? QVariant(QStringLiteral("NAO INFORMADO"))
                                         : QVariant(history);
            }),
        F::frame(),
    };
    return f;
}

// File 14 comes before file 15.
QList<FileDeclaration> all()
{
    return {empenhos(), empenhoEstorno()};
}

} // namespace commitment_files
