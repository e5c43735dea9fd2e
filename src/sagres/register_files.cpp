#include "sagres/register_files.h"

#include "core/cpf_cnpj.h"
#include "sagres/dropped_records.h"
#include "sagres/run_statement.h"

namespace register_files
{

namespace
{

using F = RecordField;
using run_statement::bind;

const QString kAgentSolution =
    QStringLiteral("INFORME NESSE MODULO CADASTRO AUXILIARES MENU AGENTES POLITICOS");

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// The statement with the reference month bound as :MES, for the month tests that ignore
// the year.
SqlStatement withMonth(const QString &sql, const RunContext &c)
{
    SqlStatement s = bind(sql, c);
    s.params.insert(QStringLiteral("MES"), c.month);
    return s;
}

// A budget unit's court code as the registers store it (text) or as the unit table holds
// it (integer), compared as text: a unit typed with leading zeros, blank or absent means
// what the number would, and a unit that is no number matches nothing instead of ending
// the run with a conversion error.
QString unitKey(const QString &textColumn)
{
    return QStringLiteral("COALESCE(NULLIF(TRIM(LEADING '0' FROM TRIM(%1)), ''), '0')")
        .arg(textColumn);
}

// A register row without its start date cannot be placed in any month, and its record
// would carry a date the register does not hold: it is listed in every run and logged
// instead of written (the agents' file says the same of an agent without a date).
const QString kNoStartDate = QStringLiteral("%1 SEM DATA DE INICIO INFORMADA - NÃO EXPORTADO");

std::function<bool(const QueryRow &, FileRun &)> startDateCheck(const QString &subject,
                                                                const QString &solucao)
{
    return [subject, solucao](const QueryRow &row, FileRun &run) {
        if (row.value(QStringLiteral("DTINI")).toDate().isValid())
            return true;
        run.logError(row.text(QStringLiteral("CPF")).trimmed(), kNoStartDate.arg(subject), solucao);
        return false;
    };
}

const QString kUnitCodeText = QStringLiteral("COALESCE(CAST(T.CODAUDESP AS VARCHAR(11)), '0')");

// The fuel code of the court: petrol 1, alcohol 2, flex 3, diesel 4; any other is blank.
const QString kFuelCase = QStringLiteral(
    "CASE V.COMBUSTIVEL WHEN 'G' THEN '1' WHEN 'A' THEN '2' WHEN 'D' THEN '4' WHEN 'F' THEN '3' "
    "END AS COMBUSTIVEL");

// The text that names a record in the rows the engine logs for a field (a code cut by its
// width): the column the file's own rows name it by.
std::function<QString(const QueryRow &)> namedBy(const QString &column)
{
    return [column](const QueryRow &row) { return row.text(column).trimmed(); };
}

QString vehicleEntity(const RunContext &c)
{
    return run_statement::entityCondition(c, QStringLiteral("D.EMPRESA"));
}

} // namespace

FileDeclaration agentePolitico()
{
    FileDeclaration f = FileDeclaration::numbered(38, QStringLiteral("AgentePolitico.txt"),
                                                  QStringLiteral("38. AGENTE POLITICO"),
                                                  QStringLiteral("AGENTE POLITICO"), 217);
    f.columns = {QStringLiteral("CODIGO"), QStringLiteral("CPF"),   QStringLiteral("RG"),
                 QStringLiteral("ORGAO"),  QStringLiteral("NOME"),  QStringLiteral("MUNICIPIO"),
                 QStringLiteral("UF"),     QStringLiteral("EMAIL"), QStringLiteral("TIPO"),
                 QStringLiteral("DATA")};
    f.key = namedBy(QStringLiteral("CPF"));
    f.query = [](const RunContext &c) {
        return bind(QStringLiteral("SELECT CODIGO, CPF, RG, ORGAO, NOME, MUNICIPIO, UF, EMAIL, "
                                   "TIPO, DATA FROM TCEPI_AGENTEPOLITICO WHERE (DATA >= :DTINI "
                                   "AND DATA <= :DTFIM) ORDER BY CODIGO"),
                    c);
    };
    f.checkRow = [](const QueryRow &row, FileRun &run) {
        const QString cpf = row.text(QStringLiteral("CPF"));
        const auto log = [&](const char *erro) {
            run.logError(cpf, QString::fromUtf8(erro), kAgentSolution);
        };
        const QString tipo = row.text(QStringLiteral("TIPO")).trimmed();
        if (tipo.isEmpty() || tipo == QLatin1String("6"))
            log("TIPO INVÁLIDO OU NÃO INFORMADO");
        if (!row.value(QStringLiteral("DATA")).toDate().isValid())
            log("DATA DE CADASTRO INVALIDA");
        if (isBlank(row.text(QStringLiteral("EMAIL"))))
            log("EMAIL NO CADASTRO INVALIDA");
        // A CPF without any digit is no CPF, whatever the register's entry check lets pass.
        if (!isValidCpf(cpf.trimmed()))
            log("CPF AGENTE POLITICO INVALIDO");
        if (isBlank(row.text(QStringLiteral("RG"))))
            log("RG NO CADASTRO INVALIDA");
        if (isBlank(row.text(QStringLiteral("ORGAO"))))
            log("ORGAO EXPEDITOR NO CADASTRO INVALIDA");
        return true;
    };
    // Outside January a month without new agents is no fault: the file ends written.
    f.noRowsCondition = [](const RunContext &c) {
        return c.january() ? FileCondition::NoInformation : FileCondition::Written;
    };
    f.onNoRows = [](FileRun &run) {
        if (run.context().january())
            run.logError({},
                         QStringLiteral("NENHUM AGENTE POLITICO CADASTRADO OU DATA NÃO INFORMADA!"),
                         kAgentSolution);
    };
    f.fields = {
        F::frame(),
        F::code(QStringLiteral("CPF"), 11),
        F::code(QStringLiteral("RG"), 11),
        F::text(QStringLiteral("ORGAO"), 10),
        F::text(QStringLiteral("NOME"), 60),
        F::text(QStringLiteral("MUNICIPIO"), 60),
        F::text(QStringLiteral("UF"), 2),
        F::text(QStringLiteral("EMAIL"), 50),
        F::plain(QStringLiteral("TIPO"), 1),
        F::frame(),
    };
    return f;
}

FileDeclaration ordenador()
{
    FileDeclaration f =
        FileDeclaration::numbered(39, QStringLiteral("Ordenador.txt"),
                                  QStringLiteral("39. ORDENADOR"), QStringLiteral("ORDENADOR"), 37);
    f.columns = {QStringLiteral("UNIDADE"), QStringLiteral("CPF"), QStringLiteral("DTINI"),
                 QStringLiteral("DTFIM")};
    f.key = namedBy(QStringLiteral("CPF"));
    f.query = [](const RunContext &c) {
        QString sql =
            QStringLiteral("SELECT DISTINCT T.CODAUDESP AS UNIDADE, A.CPF, O.DTINI, O.DTFIM FROM "
                           "TCEPI_ORDENADOR O INNER JOIN TCEPI_AGENTEPOLITICO A ON O.CODIGO_AG = "
                           "A.CODIGO INNER JOIN TABUNIDADE T ON ") +
            kUnitCodeText + QStringLiteral(" = ") + unitKey(QStringLiteral("O.UNIDADE")) +
            QStringLiteral(" WHERE ((EXTRACT(MONTH FROM O.DTINI) = :MES) OR (EXTRACT(MONTH FROM "
                           "O.DTFIM) = :MES) OR (O.DTINI IS NULL))");
        // Only authorisers of units that some budget of the entity uses and whose managers
        // are registered.
        if (!c.consolidated)
            sql += QStringLiteral(
                " AND EXISTS (SELECT 1 FROM TABUNIDADE TU LEFT JOIN DESORC DO ON DO.CODLO = "
                "TU.CODLO LEFT JOIN TCEPI_GESTOR G ON TRIM(LEADING '0' FROM TRIM(G.UNIDADE)) = "
                "CAST(TU.CODAUDESP AS VARCHAR(11)) INNER JOIN TCEPI_AGENTEPOLITICO AG ON "
                "AG.CODIGO = G.CODIGO_AG WHERE (DO.EMPRESA = :EMPRESA) AND SUBSTRING(TU.CODLO "
                "FROM 2 FOR 5) = O.UNIDADE)");
        sql += QStringLiteral(" ORDER BY 1, 2, 3, 4");
        return withMonth(sql, c);
    };
    f.checkRow = startDateCheck(
        QStringLiteral("ORDENADOR DE DESPESA"),
        QStringLiteral("INFORME NESSE MODULO CADASTRO AUXILIARES MENU ORDENADORES DE DESPESAS"));
    f.fields = {
        F::frame(),
        F::code(QStringLiteral("CPF"), 11),
        F::code(QStringLiteral("UNIDADE"), 5),
        F::date(QStringLiteral("DTINI")),
        F::constant(QStringLiteral("fixo"), 1, QStringLiteral("1")),
        F::frame(),
    };
    return f;
}

FileDeclaration gestor()
{
    FileDeclaration f =
        FileDeclaration::numbered(40, QStringLiteral("Gestor.txt"), QStringLiteral("40. GESTOR"),
                                  QStringLiteral("GESTOR"), 32);
    f.columns = {QStringLiteral("CPF"), QStringLiteral("DTINI"), QStringLiteral("DTFIM")};
    f.key = namedBy(QStringLiteral("CPF"));
    f.query = [](const RunContext &c) {
        return withMonth(
            QStringLiteral("SELECT DISTINCT A.CPF, G.DTINI, G.DTFIM FROM TCEPI_GESTOR G INNER "
                           "JOIN TCEPI_AGENTEPOLITICO A ON G.CODIGO_AG = A.CODIGO WHERE "
                           "(EXTRACT(MONTH FROM G.DTINI) = :MES) OR (EXTRACT(MONTH FROM "
                           "G.DTFIM) = :MES) OR (G.DTINI IS NULL) ORDER BY 1, 2, 3"),
            c);
    };
    f.checkRow = startDateCheck(QStringLiteral("GESTOR"),
                                QStringLiteral("INFORME NESSE MODULO CADASTRO AUXILIARES MENU "
                                               "GESTORES"));
    f.fields = {
        F::frame(),
        F::code(QStringLiteral("CPF"), 11),
        F::date(QStringLiteral("DTINI")),
        F::constant(QStringLiteral("fixo"), 1, QStringLiteral("1")),
        F::frame(),
    };
    return f;
}

FileDeclaration dadosEstatisticos()
{
    FileDeclaration f = FileDeclaration::numbered(41, QStringLiteral("DadosEstatisticos.txt"),
                                                  QStringLiteral("41. DADOS ESTATISTICOS"),
                                                  QStringLiteral("DADOS ESTATISTICOS"), 138);
    QStringList campos;
    for (int i = 1; i <= 21; ++i)
        campos.append(QStringLiteral("CAMPO_%1").arg(i, 2, 10, QLatin1Char('0')));
    f.columns = QStringList{QStringLiteral("REFERENCIA")} + campos;
    f.key = namedBy(QStringLiteral("REFERENCIA"));
    f.query = [campos](const RunContext &c) {
        SqlStatement s = bind(QStringLiteral("SELECT DISTINCT REFERENCIA, ") +
                                  campos.join(QStringLiteral(", ")) +
                                  QStringLiteral(" FROM TCEPI_ESTATISTICA WHERE REFERENCIA = "
                                                 ":REFERENCIA"),
                              c);
        s.params.insert(QStringLiteral("REFERENCIA"),
                        QStringLiteral("%1/%2").arg(c.month, 2, 10, QLatin1Char('0')).arg(c.mexer));
        return s;
    };
    f.fields.append(F::frame());
    for (const QString &campo : campos)
        f.fields.append(F::code(campo, 6));
    f.fields.append(F::frame());
    return f;
}

FileDeclaration veiculos()
{
    FileDeclaration f =
        FileDeclaration::numbered(42, QStringLiteral("Veiculos.txt"),
                                  QStringLiteral("41. VEÍCULOS"), QStringLiteral("VEICULOS"), 137);
    f.seq = 41;
    f.columns = {QStringLiteral("RENAVAM"), QStringLiteral("PLACA"), QStringLiteral("ANO"),
                 QStringLiteral("MODELO"),  QStringLiteral("COR"),   QStringLiteral("COMBUSTIVEL"),
                 QStringLiteral("UNIDADE"), QStringLiteral("FALTA")};
    f.key = namedBy(QStringLiteral("PLACA"));
    f.query = [](const RunContext &c) {
        // The destination is joined to find the vehicle's entity; a vehicle whose destination
        // row is missing is listed (and logged) instead of being lost from the file unseen.
        return bind(
            QStringLiteral("SELECT V.RENAVAM, V.PLACA, V.ANO, V.MODELO, V.COR, ") + kFuelCase +
                QStringLiteral(", V.CODAUDESP AS UNIDADE, ") +
                dropped_records::column({dropped_records::destination(QStringLiteral("D"))}) +
                QStringLiteral(" FROM VEICULO V LEFT JOIN DESTINO D ON V.DESTINO = D.COD "
                               "WHERE V.INATIVO = 0 AND V.EXP_TCE = 'S'") +
                // A vehicle without its destination row belongs to no entity: it
                // is logged in every entity's run.
                (c.consolidated ? QString()
                                : QStringLiteral(" AND (D.EMPRESA = :EMPRESA OR D.COD IS NULL)")) +
                QStringLiteral(" ORDER BY V.PLACA"),
            c);
    };
    f.checkRow = [](const QueryRow &row, FileRun &run) {
        const QString placa = row.text(QStringLiteral("PLACA"));
        if (!dropped_records::complete(row, run,
                                       {dropped_records::destination(QStringLiteral("D"))},
                                       QStringLiteral("VEICULO"), placa))
            return false;
        if (isBlank(row.text(QStringLiteral("RENAVAM"))))
            run.logError(placa, QStringLiteral("RENAVAM INVALIDO OU NÃO INFORMADO"),
                         QStringLiteral("INFORME NO MODULO COMPRAS - FROTAS - CAD. VEICULOS"));
        if (isBlank(row.text(QStringLiteral("UNIDADE"))))
            run.logError(placa, QStringLiteral("UNIDADE INVALIDO OU NÃO INFORMADO"),
                         QStringLiteral("INFORME NESSE MÓDULO EM RELACIONAMENTO DOS VEICULOS"));
        return true;
    };
    f.fields = {
        F::frame(),
        F::code(QStringLiteral("RENAVAM"), 9),
        F::code(QStringLiteral("PLACA"), 7),
        F::plain(QStringLiteral("ANO"), 4),
        F::plain(QStringLiteral("ANO2"), 4).from(QStringLiteral("ANO")),
        F::text(QStringLiteral("MODELO"), 60),
        F::text(QStringLiteral("COR"), 20),
        F::constant(QStringLiteral("fixo"), 1, QStringLiteral("1")),
        F::plain(QStringLiteral("COMBUSTIVEL"), 1),
        F::constant(QStringLiteral("zeros"), 14, QStringLiteral("00000000000000")),
        F::code(QStringLiteral("UNIDADE"), 5),
        F::frame(),
    };
    return f;
}

FileDeclaration utilizacaoVeiculos()
{
    FileDeclaration f = FileDeclaration::numbered(43, QStringLiteral("UtilizacaoVeiculos.txt"),
                                                  QStringLiteral("42. UTILIZAÇÃO DOS VEICULOS"),
                                                  QStringLiteral("UTILIZACAO DOS VEICULOS"), 41);
    f.columns = {QStringLiteral("RENAVAM"), QStringLiteral("PLACA"), QStringLiteral("ANO"),
                 QStringLiteral("MODELO"),  QStringLiteral("COR"),   QStringLiteral("COMBUSTIVEL"),
                 QStringLiteral("KMINI"),   QStringLiteral("KMFIM")};
    f.key = namedBy(QStringLiteral("PLACA"));
    f.query = [](const RunContext &c) {
        // One pass over the month's gatehouse entries: per plate, the reading of the first
        // exit and of the last return (the entry number decides between equal times).
        return bind(
            QStringLiteral("SELECT V.RENAVAM, V.PLACA, V.ANO, V.MODELO, V.COR, ") + kFuelCase +
                QStringLiteral(
                    ", K.KMINI, K.KMFIM FROM (SELECT U.PLACA, MAX(CASE WHEN U.PRIMEIRA = 1 THEN "
                    "U.KMINI END) AS KMINI, MAX(CASE WHEN U.ULTIMA = 1 THEN U.KMFIM END) AS KMFIM "
                    "FROM (SELECT P.PLACA, P.KMINI, P.KMFIM, ROW_NUMBER() OVER (PARTITION BY "
                    "P.PLACA ORDER BY P.SAIDA, P.CODIGO) AS PRIMEIRA, ROW_NUMBER() OVER "
                    "(PARTITION BY P.PLACA ORDER BY P.ENTRADA DESC, P.CODIGO DESC) AS ULTIMA "
                    "FROM PORTARIA P WHERE P.SAIDA >= :DTINI AND P.ENTRADA < :DTSEGUINTE) U GROUP "
                    "BY "
                    "U.PLACA) K INNER JOIN VEICULO V ON V.PLACA = K.PLACA INNER JOIN DESTINO D ON "
                    "D.COD = V.DESTINO WHERE V.INATIVO = 0") +
                vehicleEntity(c) + QStringLiteral(" ORDER BY V.RENAVAM, V.PLACA"),
            c);
    };
    // A vehicle without RENAVAM cannot be named to the court: no record, no error.
    f.checkRow = [](const QueryRow &row, FileRun &) {
        return !isBlank(row.text(QStringLiteral("RENAVAM")));
    };
    f.fields = {
        F::frame(),
        F::code(QStringLiteral("RENAVAM"), 9),
        F::code(QStringLiteral("KMINI"), 10),
        F::code(QStringLiteral("KMFIM"), 10),
        F::frame(),
    };
    return f;
}

QList<FileDeclaration> all()
{
    return {agentePolitico(),    ordenador(), gestor(),
            dadosEstatisticos(), veiculos(),  utilizacaoVeiculos()};
}

} // namespace register_files
