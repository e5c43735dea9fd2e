/*
 * Declares files 22 to 25 of the monthly run, about restos: the restos carried at 1 January, their
 * annulments, their payments in the month and their withholdings in the month. Each declaration
 * fills a FileDeclaration with the query's column list, a query bound to the run's context, the
 * row key, an optional row check and the fixed-width field layout in send order. Every query keeps
 * only budget lines whose account begins with 3211, under the run's entity condition. The restos
 * and payment files join optional tables on the left and pass the same dropped_records requirement
 * list to the query column and to the row check, so a row lacking one is logged rather than lost.
 * all() hands the four to the run in file order.
 */
#include "sagres/restos_files.h"

#include "records/field_format.h"
#include "sagres/commitment_files.h"
#include "sagres/dropped_records.h"
#include "sagres/record_rules.h"
#include "sagres/run_statement.h"

using namespace sagres;

namespace restos_files
{

namespace
{

using commitment_files::classification;
using commitment_files::creditorDocument;
using commitment_files::subElementOf;
using commitment_files::withoutCreditor;
using F = RecordField;
using run_statement::bind;

// Shown when a restos commitment's previous unit code begins with 99.
const QString kCommitmentSolution =
    QStringLiteral("INFORME NO MODULO CONTAS MENU DESPESA > \"EMPENHOS\", ALTERE E CORRIJA A "
                   "UNIDADE ORÇAMENTÁRIA");
// What a restos commitment and a payment of restos read through joins that the court's
// layout makes inner: a row missing one of them is logged instead of vanishing.
QList<dropped_records::Requirement> kRestosNeeds()
{
    // The aliases must be the ones restosQuery joins on the left (DESFOR F, VINCODIGO V, TABCATEC
    // Y). The list is built anew on each call and given both to dropped_records::column in the
    // query and to dropped_records::complete in checkRestos.
    return {dropped_records::supplier(QStringLiteral("F")),
            dropped_records::link(QStringLiteral("V")),
            dropped_records::category(QStringLiteral("Y"))};
}

QList<dropped_records::Requirement> kPaymentNeeds()
{
    // The aliases of pagamentosRestos' left joins (DESCON D, VINCODIGO V). The same list goes to
    // the query column and to the row check.
    return {dropped_records::bankAccount(QStringLiteral("D")),
            dropped_records::link(QStringLiteral("V"))};
}

// Solutions logged with the creditor and sub-element errors of checkRestos.
const QString kSupplierSolution =
    QStringLiteral("INFORME NO MODULO CONTAS MENU CADASTROS AUXILIARES, 3-FORNECEDORES");
const QString kSubElementSolution =
    QStringLiteral("INFORME NO MODULO CONTAS MENU \"DESPESA\", 1-EMPENHOS");

QString text(const QueryRow &row, const char *column)
{
    // Shorthand so that column names can be written as Latin-1 literals throughout the file.
    return row.text(QString::fromLatin1(column));
}

// A history without its line breaks, then cleaned by the text kind.
F history(const QString &name, const QString &column, int width, const QString &whenEmpty)
{
    return F::text(name, width)
        .computed([column, whenEmpty](const QueryRow &row, const RunContext &) {
            const QString h = row.text(column);
            // An empty history sends whenEmpty instead: an empty text for the restos inscritos,
            // NAO INFORMADO for the annulments.
            return QVariant(h.isEmpty() ? whenEmpty : TiraQuebras(h));
        });
}

// ----- RestosInscritos.txt

// The lowest CPF among the authorisers of the commitment's unit (the query's AG_CPF), as a
// code of eleven; empty when the unit has none. The commitments of the year send the first
// authoriser registered instead (commitment_files).
QString lowestAuthoriserCpf(const QueryRow &row)
{
    // ORDENADOR is the unit from the authorisers' left join, so it is empty when the unit has no
    // authoriser. Then no CPF is sent, and checkRestos logs the unit.
    if (text(row, "ORDENADOR").isEmpty())
        return QString();
    return CampoNumerico(LimpaTexto(text(row, "AG_CPF")), 11);
}

// The bidding number under the restos' modalities: empty for a dispensation or no bidding,
// kept for an unenforceable bidding.
QString restosBiddingNumber(const QueryRow &row)
{
    // Calls this file's biddingModality with the restos' own pair of codes, not commitment_files'
    // defaults.
    return commitment_files::biddingNumberOf(row, biddingModality(text(row, "LICIT")));
}

// The commitment type of a restos commitment: TPEM "EX" is type "1" too, which the
// commitments of the year leave empty; otherwise as theirs.
QString restosCommitmentType(const QString &tpem)
{
    // For example, TPEM "EX" gives "1". Any other value is left to
    // commitment_files::commitmentType.
    if (tpem == QLatin1String("EX"))
        return QStringLiteral("1");
    return commitment_files::commitmentType(tpem);
}

QString expenseKind(const QueryRow &row)
{
    // GRUPO and ELEMENTO are the substrings of CATEC_ANT cut in restosQuery.
    return commitment_files::expenseKind(text(row, "GRUPO"), text(row, "ELEMENTO"));
}

// Built in two levels. The inner level sums CALCULA_APAGAR(:DTINI) per commitment. It cuts the
// previous program code CFPRO_ANT at positions 1-2, 4-6, 8-11 and 13-16, and the economic code
// CATEC_ANT at 1, 3, 5-6, 8-9 and 11-12. GROUP BY 1 to 23 covers the 22 listed columns plus the
// dropped_records column, so adding a selected column before the sums means extending that list.
// MIN(D.PKEMP) picks one commitment key per group, which the outer level uses to read the history.
QString restosQuery(const RunContext &c)
{
    // The unpaid amounts at 1 January of the commitments whose budget line is a restos
    // account, per commitment, with the authoriser of the commitment's unit and its
    // history by its key. Supplier, link and category are joined on the left so that a
    // commitment missing one of them is logged instead of vanishing.
    const QString grouped =
        QStringLiteral(
            "SELECT D.CODLO_ANT, B.EMPRESA, T.CODAUDESP AS UNIDADE, SUBSTRING(D.CODLO_ANT FROM 2 "
            "FOR 5) AS CODLO, SUBSTRING(D.CFPRO_ANT FROM 1 FOR 2) AS FUNCAO, "
            "SUBSTRING(D.CFPRO_ANT FROM 4 FOR 3) AS SUBFUNCAO, SUBSTRING(D.CFPRO_ANT FROM 8 FOR "
            "4) AS PROGRAMA, SUBSTRING(D.CFPRO_ANT FROM 13 FOR 4) AS PROJATIV, "
            "SUBSTRING(D.CATEC_ANT FROM 1 FOR 1) AS CATEGORIA, SUBSTRING(D.CATEC_ANT FROM 3 FOR "
            "1) AS GRUPO, SUBSTRING(D.CATEC_ANT FROM 5 FOR 2) AS MODALIDADE, "
            "SUBSTRING(D.CATEC_ANT FROM 8 FOR 2) AS ELEMENTO, SUBSTRING(D.CATEC_ANT FROM 11 FOR "
            "2) AS DESDOBRO, Y.COD_TCE AS DESDOBRO_TCE, D.LICIT, D.PROCLIC AS NUMLIC, D.NEMPG, "
            "D.TPEM, D.DATAE, F.INSMF, F.CODIF, V.VINCODIGO_TCE, ") +
        dropped_records::column(kRestosNeeds()) +
        QStringLiteral(
            ", SUM(D.VADEM) AS VADEM, "
            "SUM(A.PROCESSADO) AS PROCESSADO, SUM(A.NPROCESSADO) AS NPROCESSADO, MIN(D.PKEMP) "
            "AS PKEMP FROM CALCULA_APAGAR(:DTINI) A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
            "INNER JOIN DESPES D ON D.PKEMP = A.PKEMP LEFT JOIN DESFOR F ON F.CODIF = D.CODIF "
            "LEFT JOIN VINCODIGO V ON V.VINGRUPO = B.VINGRUPO AND V.VINCODIGO = B.VINCODIGO "
            "LEFT JOIN TABCATEC Y ON Y.CATEC = D.CATEC_ANT LEFT JOIN TABUNIDADE T ON T.CODLO = "
            "D.CODLO_ANT WHERE (B.BALCO LIKE '3211%') AND (A.VADEM > 0)") +
        run_statement::entityCondition(c, QStringLiteral("B.EMPRESA")) +
        QStringLiteral(" GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, "
                       "19, 20, 21, 22, 23");
    // The outer level adds the lowest CPF among each unit's authorisers, compared on the unit as
    // text of up to ten characters, and the history cut to 510 characters. That is the width of
    // the HISTORICO field. Rows come in entity, number, date and key order.
    return QStringLiteral("SELECT G.*, O.UNIDADE AS ORDENADOR, O.AG_CPF, "
                          "CAST(SUBSTRING(H.PRODU FROM 1 FOR 510) AS VARCHAR(510)) AS HISTORICO "
                          "FROM (") +
           grouped +
           QStringLiteral(") G LEFT JOIN (SELECT Z.UNIDADE, MIN(X.CPF) AS AG_CPF FROM "
                          "TCEPI_ORDENADOR Z INNER JOIN TCEPI_AGENTEPOLITICO X ON X.CODIGO = "
                          "Z.CODIGO_AG GROUP BY Z.UNIDADE) O ON O.UNIDADE = CAST(G.UNIDADE AS "
                          "VARCHAR(10)) LEFT JOIN DESPES H ON H.PKEMP = G.PKEMP ORDER BY "
                          "G.EMPRESA, G.NEMPG, G.DATAE, G.PKEMP");
}

bool checkRestos(const QueryRow &row, FileRun &run)
{
    // Errors name the commitment as number/entity; for example, commitment 123 of entity 1 appears
    // as "123/1".
    const QString nempg = text(row, "NEMPG");
    const QString commitment = nempg + QLatin1Char('/') + text(row, "EMPRESA");
    // Only a missing requirement drops the row, after dropped_records has dealt with it. Every
    // other check below logs and still keeps the row.
    if (!dropped_records::complete(row, run, kRestosNeeds(), QStringLiteral("EMPENHO"), commitment))
        return false;
    // A unit code beginning with 99 logs only the unit error. It skips the creditor, authoriser
    // and program checks, because those rest on the unit.
    if (text(row, "CODLO_ANT").left(2) == QLatin1String("99")) {
        run.logError(commitment, QStringLiteral("EMPENHO/ENTIDADE - UNIDADE ORÇAMENTÁRIA INVÁLIDA"),
                     kCommitmentSolution);
    } else {
        // Commitments that withoutCreditor accepts need no CPF/CNPJ. Any other commitment needs
        // its supplier's INSMF.
        if (!withoutCreditor(row) && text(row, "INSMF").isEmpty())
            run.logError(text(row, "CODIF"), QStringLiteral("CPF/CNPJ CREDOR INVALIDO"),
                         kSupplierSolution);
        // Empty when the unit's authoriser join found nothing.
        if (LimpaTexto(lowestAuthoriserCpf(row)).trimmed().isEmpty())
            run.logError(text(row, "CODLO"),
                         QStringLiteral("UNIDADE ORÇ. SEM ORDENADOR DE DESPESA"),
                         QStringLiteral("INFORME NESSE MÓDULO NO MENU \"CADASTROS AUXILIARES\"> "
                                        "\"CADASTRO DE ORDENADORES DE DESPESA"));
        // At most one program error per commitment: the loop stops at the first empty part, even
        // when several are empty.
        for (const char *part : {"FUNCAO", "SUBFUNCAO", "PROGRAMA", "PROJATIV"})
            if (text(row, part).isEmpty()) {
                run.logError(nempg, QStringLiteral("EMPENHO - FUNCAO, SUB, PROG,PROJATIV IVALIDO"),
                             QStringLiteral("INFORME NO MODULO CONTAS MENU DESPESA > 7 > 9 "
                                            "(CLIQUE EM MANUTENCAO TIPO)"));
                break;
            }
    }
    // Checked whatever the unit. subElementOf reads the court table that prepare loaded, and the
    // SUBELEMENTO field asks it again for the code it sends.
    if (subElementOf(row, run).invalid)
        run.logError(nempg,
                     QStringLiteral("SUBELEMENTO INFORMADO NO EMPENHO - [%1 (999) ] NÃO É VÁLIDO")
                         .arg(classification(row)),
                     kSubElementSolution);
    // Logged errors do not keep the commitment out of the file.
    return true;
}

} // namespace

QString biddingModality(const QString &licit)
{
    // Passes the restos' pair of codes, "6" and "8", to commitment_files' rule.
    // restosBiddingNumber relies on this function for its modality.
    return commitment_files::biddingModality(licit, QStringLiteral("6"), QStringLiteral("8"));
}

FileDeclaration restosInscritos()
{
    FileDeclaration f = FileDeclaration::numbered(22, QStringLiteral("RestosInscritos.txt"),
                                                  QStringLiteral("22. RESTOSINSCRITOS"),
                                                  QStringLiteral("RESTOSINSCRITOS"), 679);
    // Listed in the query's select order. FALTA stands where dropped_records::column places its
    // column, between VINCODIGO_TCE and the sums.
    f.columns = {QStringLiteral("CODLO_ANT"),  QStringLiteral("EMPRESA"),
                 QStringLiteral("UNIDADE"),    QStringLiteral("CODLO"),
                 QStringLiteral("FUNCAO"),     QStringLiteral("SUBFUNCAO"),
                 QStringLiteral("PROGRAMA"),   QStringLiteral("PROJATIV"),
                 QStringLiteral("CATEGORIA"),  QStringLiteral("GRUPO"),
                 QStringLiteral("MODALIDADE"), QStringLiteral("ELEMENTO"),
                 QStringLiteral("DESDOBRO"),   QStringLiteral("DESDOBRO_TCE"),
                 QStringLiteral("LICIT"),      QStringLiteral("NUMLIC"),
                 QStringLiteral("NEMPG"),      QStringLiteral("TPEM"),
                 QStringLiteral("DATAE"),      QStringLiteral("INSMF"),
                 QStringLiteral("CODIF"),      QStringLiteral("VINCODIGO_TCE"),
                 QStringLiteral("FALTA"),      QStringLiteral("VADEM"),
                 QStringLiteral("PROCESSADO"), QStringLiteral("NPROCESSADO"),
                 QStringLiteral("PKEMP"),      QStringLiteral("ORDENADOR"),
                 QStringLiteral("AG_CPF"),     QStringLiteral("HISTORICO")};
    // Filled in January only; in other months the file is created empty and written.
    f.skip = [](const RunContext &c) { return !c.january(); };
    f.skipCondition = FileCondition::Written;
    // Declaring the sub-element table makes the run check it before writing. prepare loads it for
    // subElementOf.
    f.courtTables = {commitment_files::subElementTable()};
    f.prepare = commitment_files::loadSubElements;
    f.query = [](const RunContext &c) { return bind(restosQuery(c), c); };
    f.key = [](const QueryRow &row) { return text(row, "NEMPG"); };
    f.checkRow = checkRestos;
    // Wraps a plain row function into a field computation that ignores the run context.
    const auto computed = [](F field, QString (*rule)(const QueryRow &)) {
        return field.computed(
            [rule](const QueryRow &row, const RunContext &) { return QVariant(rule(row)); });
    };
    // The fields are sent in this order. The program and economic classifications of record_rules
    // are spliced in between, so reordering these lists changes the record layout.
    f.fields = {
        F::frame(),
        record_rules::yearOf(QStringLiteral("ANO_EMISSAO"), QStringLiteral("DATAE")),
    };
    f.fields += record_rules::programClassification();
    f.fields += {
        F::constant(QStringLiteral("zeros"), 6, QStringLiteral("000000")),
    };
    f.fields += record_rules::economicClassification();
    f.fields += {
        F::plain(QStringLiteral("SUBELEMENTO"), 3)
            .computedWith([](const QueryRow &row, FileRun &run) {
                return QVariant(subElementOf(row, run).code);
            }),
        computed(F::constant(QStringLiteral("MODALIDADE_LICITACAO"), 2, QString()),
                 [](const QueryRow &row) { return biddingModality(text(row, "LICIT")); }),
        computed(F::code(QStringLiteral("NUMLIC"), 9), restosBiddingNumber),
        F::commitmentNumber(QStringLiteral("NEMPG")),
        computed(F::constant(QStringLiteral("TPEM"), 1, QString()),
                 [](const QueryRow &row) { return restosCommitmentType(text(row, "TPEM")); }),
        F::date(QStringLiteral("DATAE")),
        F::value(QStringLiteral("VADEM")),
        history(QStringLiteral("HISTORICO"), QStringLiteral("HISTORICO"), 510, QString()),
        computed(F::code(QStringLiteral("CREDOR"), 14), creditorDocument),
        computed(F::constant(QStringLiteral("TIPO_DESPESA"), 1, QString()), expenseKind),
        F::plain(QStringLiteral("VINCODIGO_TCE"), 2),
        F::value(QStringLiteral("PROCESSADO")),
        F::value(QStringLiteral("NPROCESSADO")),
        computed(F::plain(QStringLiteral("AG_CPF"), 11), lowestAuthoriserCpf),
        computed(F::plain(QStringLiteral("NUMLIC2"), 9), restosBiddingNumber),
        F::constant(QStringLiteral("zeros8"), 8, QStringLiteral("00000000")),
        F::frame(),
    };
    return f;
}

FileDeclaration estornoRestos()
{
    FileDeclaration f = FileDeclaration::numbered(23, QStringLiteral("EstornoRestos.txt"),
                                                  QStringLiteral("23. CANCELAMENTORESTO"),
                                                  QStringLiteral("CANCELAMENTORESTO"), 180);
    f.columns = {QStringLiteral("UNIDADE"), QStringLiteral("NUMEST"), QStringLiteral("DATAE"),
                 QStringLiteral("DTLIQ"),   QStringLiteral("NEMPG"),  QStringLiteral("DATAEST"),
                 QStringLiteral("VADEM"),   QStringLiteral("PRODU"),  QStringLiteral("DTLIQEST")};
    // Annulments are the commitments with a negative VADEM dated within the period. PKEMPA points
    // to the annulled commitment E, whose number becomes NUMEST and whose issue date is DATAE.
    // Rows are ordered by annulment date, annulment number and then NUMEST.
    f.query = [](const RunContext &c) {
        // The annulled commitment (number, issue and liquidation dates) joined once.
        return bind(QStringLiteral("SELECT DISTINCT T.CODAUDESP AS UNIDADE, E.NEMPG AS NUMEST, "
                                   "E.DATAE AS DATAE, E.DTLIQ AS DTLIQ, A.NEMPG, A.DATAE AS "
                                   "DATAEST, A.VADEM, A.PRODU, A.DTLIQ AS DTLIQEST FROM DESPES A "
                                   "INNER JOIN DESDIS B ON B.FICHA = A.FICHA LEFT JOIN DESPES E "
                                   "ON E.PKEMP = A.PKEMPA LEFT JOIN TABUNIDADE T ON T.CODLO = "
                                   "A.CODLO_ANT WHERE (A.VADEM < 0)") +
                        run_statement::timestampPeriod(QStringLiteral("A.DATAE")) +
                        run_statement::entityCondition(c, QStringLiteral("B.EMPRESA")) +
                        QStringLiteral(" AND (B.BALCO LIKE '3211%') ORDER BY 6, 5, 2"),
                    c);
    };
    f.key = [](const QueryRow &row) { return text(row, "NEMPG"); };
    f.fields = {
        F::frame(),
        record_rules::yearOf(QStringLiteral("ANO_EMISSAO"), QStringLiteral("DATAE")),
        F::code(QStringLiteral("UNIDADE"), 5),
        F::code(QStringLiteral("NUMEST"), 7),
        F::commitmentNumber(QStringLiteral("NEMPG")),
        F::date(QStringLiteral("DATAEST")),
        // The annulment is stored negative and sent without its sign.
        F::value(QStringLiteral("VADEM")).negativeAllowed(),
        history(QStringLiteral("PRODU"), QStringLiteral("PRODU"), 120,
                QStringLiteral("NAO INFORMADO")),
        F::constant(QStringLiteral("zero"), 1, QStringLiteral("0")),
        F::frame(),
    };
    return f;
}

FileDeclaration pagamentosRestos()
{
    FileDeclaration f = FileDeclaration::numbered(24, QStringLiteral("PagamentosRestos.txt"),
                                                  QStringLiteral("24. PAGAMENTOSRESTOS"),
                                                  QStringLiteral("PAGAMENTOSRESTOS"), 112);
    f.columns = {
        QStringLiteral("UNIDADE"), QStringLiteral("NEMPG"),         QStringLiteral("ID"),
        QStringLiteral("DTLAN"),   QStringLiteral("VALOR"),         QStringLiteral("CONTA"),
        QStringLiteral("BALCO"),   QStringLiteral("CHEQN"),         QStringLiteral("DATAE"),
        QStringLiteral("CLASSPI"), QStringLiteral("VINCODIGO_TCE"), QStringLiteral("FALTA")};
    // Cash accounts (BALCO beginning 3111) send twelve zeros as the account and "1" as the class.
    // A bank account sends its own number and class. DESCON rows of the line's entity are
    // preferred; failing those, the lowest entity is used. A.PKEMP IS NOT NULL drops the
    // commitments that had no allocation in the month. Rows are ordered by number, allocation and
    // date.
    f.query = [](const RunContext &c) {
        // The month's allocations of the restos commitments in one pass: a cash account's
        // under the account of zeros and class "1", a bank account's under its own. The
        // restos commitments (few) are read first and their allocations found by the
        // commitment's key; the outer join keeps that order and "+ 0" keeps the engine off
        // the date index, which would cost a range per commitment. The bank account and
        // the link are joined on the left so that an allocation missing either is logged
        // instead of vanishing.
        return bind(
            QStringLiteral(
                "SELECT T.CODAUDESP AS UNIDADE, A.NEMPG, A.ID, A.DTLAN, A.VALOR, IIF(D.BALCO "
                "LIKE '3111%', CAST('000000000000' AS VARCHAR(12)), A.CONTA) AS CONTA, D.BALCO, "
                "A.CHEQN, B.DATAE, IIF(D.BALCO LIKE '3111%', CAST('1' AS VARCHAR(2)), "
                "D.CLASSPI) AS CLASSPI, V.VINCODIGO_TCE, ") +
                dropped_records::column(kPaymentNeeds()) +
                QStringLiteral(
                    " FROM "
                    "DESDIS C INNER JOIN DESPES B ON B.FICHA = C.FICHA LEFT JOIN RATEIO_PAGAMENTO "
                    "A ON A.PKEMP = B.PKEMP AND A.DTLAN + 0 >= :DTINI AND A.DTLAN + 0 <= :DTFIM "
                    "LEFT JOIN DESCON D ON D.CONTA = A.CONTA AND D.EMPRESA = (SELECT FIRST 1 "
                    "D2.EMPRESA FROM DESCON D2 WHERE D2.CONTA = A.CONTA ORDER BY "
                    "IIF(D2.EMPRESA = C.EMPRESA, 0, 1), D2.EMPRESA) LEFT JOIN VINCODIGO V ON V.VINGRUPO = "
                    "B.VINGRUPO AND V.VINCODIGO = B.VINCODIGO LEFT JOIN TABUNIDADE T ON T.CODLO = "
                    "B.CODLO_ANT WHERE (C.BALCO LIKE '3211%') AND (A.PKEMP IS NOT NULL)") +
                run_statement::entityCondition(c, QStringLiteral("C.EMPRESA")) +
                QStringLiteral(" ORDER BY 2, 3, 4"),
            c);
    };
    f.key = [](const QueryRow &row) { return text(row, "NEMPG"); };
    // A row missing its bank account or link is named as commitment/allocation; for example,
    // allocation 3 of commitment 45 is "45/3".
    f.checkRow = dropped_records::rowCheck(
        kPaymentNeeds(), QStringLiteral("PAGAMENTO DE RESTOS"), [](const QueryRow &row) {
            return text(row, "NEMPG") + QLatin1Char('/') + text(row, "ID");
        });
    f.fields = {
        F::frame(),
        record_rules::yearOf(QStringLiteral("ANO_EMISSAO"), QStringLiteral("DATAE")),
        F::code(QStringLiteral("UNIDADE"), 5),
        F::commitmentNumber(QStringLiteral("NEMPG")),
        F::code(QStringLiteral("ID"), 7),
        F::date(QStringLiteral("DTLAN")),
        F::signedValue(QStringLiteral("VALOR")),
        record_rules::bankAccountNumber(),
        // A discount row's "DESCONTO" goes cut to its first six letters.
        F::code(QStringLiteral("CHEQN"), 6).cutAllowed(),
        F::code(QStringLiteral("zeros11"), 11).computed([](const QueryRow &, const RunContext &) {
            return QVariant(QStringLiteral("0"));
        }),
        F::constant(QStringLiteral("zeros3"), 3, QStringLiteral("000")),
        F::constant(QStringLiteral("zeros6"), 6, QStringLiteral("000000")),
        F::constant(QStringLiteral("zeros12"), 12, QStringLiteral("000000000000")),
        F::code(QStringLiteral("VINCODIGO_TCE"), 2),
        record_rules::bankAccountClass(),
        F::frame(),
    };
    return f;
}

FileDeclaration retencaoRestos()
{
    FileDeclaration f = FileDeclaration::numbered(25, QStringLiteral("RetencaoRestos.txt"),
                                                  QStringLiteral("25. RETENCAORESTOS"),
                                                  QStringLiteral("RETENCAORESTOS"), 53);
    f.columns = {QStringLiteral("UNIDADE"), QStringLiteral("NEMPG"), QStringLiteral("PKEMP"),
                 QStringLiteral("DATAE"),   QStringLiteral("VAREC"), QStringLiteral("DESCONTO"),
                 QStringLiteral("CODRE")};
    // Withholdings are summed per commitment over the month's receipts. P takes the lowest
    // allocation ID among the month's DESCONTO rows, and CODRE the lowest first seven characters
    // among the commitment's receipts. Each is left empty when none exists.
    f.query = [](const RunContext &c) {
        // Per restos commitment, the month's withholdings summed, with the month's discount
        // payment and the revenue code of one of its receipts, each read for every
        // commitment in one grouped join.
        return bind(
            QStringLiteral(
                "SELECT G.UNIDADE, G.NEMPG, G.PKEMP, G.DATAE, G.VAREC, P.ID AS DESCONTO, K.CODRE "
                "FROM (SELECT T.CODAUDESP AS UNIDADE, B.NEMPG, A.PKEMP, B.DATAE, SUM(A.VAREC) AS "
                "VAREC FROM RECEIT A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP LEFT JOIN DESDIS C "
                "ON C.FICHA = B.FICHA LEFT JOIN TABUNIDADE T ON T.CODLO = B.CODLO_ANT WHERE "
                "(A.DTLAN >= :DTINI AND A.DTLAN <= :DTFIM)") +
                run_statement::entityCondition(c, QStringLiteral("C.EMPRESA")) +
                QStringLiteral(
                    " AND (C.BALCO LIKE '3211%') GROUP BY T.CODAUDESP, B.NEMPG, A.PKEMP, "
                    "B.DATAE) G LEFT JOIN (SELECT R.PKEMP, MIN(R.ID) AS ID FROM RATEIO_PAGAMENTO "
                    "R WHERE (R.DTLAN >= :DTINI AND R.DTLAN <= :DTFIM) AND R.CHEQN = 'DESCONTO' "
                    "GROUP BY R.PKEMP) P ON P.PKEMP = G.PKEMP LEFT JOIN (SELECT E.PKEMP, "
                    "MIN(SUBSTRING(D.CODRE FROM 1 FOR 7)) AS CODRE FROM RECEIT E LEFT JOIN RECDIS "
                    "D ON D.FICHA = E.FICHA WHERE E.PKEMP IS NOT NULL GROUP BY E.PKEMP) K ON "
                    "K.PKEMP = G.PKEMP ORDER BY G.NEMPG, G.PKEMP"),
            c);
    };
    f.key = [](const QueryRow &row) { return text(row, "NEMPG"); };
    f.fields = {
        F::frame(),
        record_rules::yearOf(QStringLiteral("ANO_EMISSAO"), QStringLiteral("DATAE")),
        F::code(QStringLiteral("UNIDADE"), 5),
        F::commitmentNumber(QStringLiteral("NEMPG")),
        F::code(QStringLiteral("DESCONTO"), 7),
        // As in Retencao.txt: a negative total of the month's withholdings (reversals) is
        // sent without its sign and no fault.
        F::value(QStringLiteral("VAREC")).negativeAllowed(),
        F::code(QStringLiteral("TIPO_RETENCAO"), 2)
            .computed([](const QueryRow &row, const RunContext &) {
                // For example, a CODRE of "1113.05" gives "1" and "1112.04" gives "2". Any other
                // code, or an empty one, gives "5".
                const QString codre = text(row, "CODRE").left(7);
                return QVariant(codre == QLatin1String("1113.05")   ? QStringLiteral("1")
                                : codre == QLatin1String("1112.04") ? QStringLiteral("2")
                                                                    : QStringLiteral("5"));
            }),
        F::frame(),
    };
    return f;
}

QList<FileDeclaration> all()
{
    // The files in run order, 22 to 25.
    return {restosInscritos(), estornoRestos(), pagamentosRestos(), retencaoRestos()};
}

} // namespace restos_files
