#include "sagres/supplier_files.h"

#include "core/cpf_cnpj.h"
#include "records/field_format.h"
#include "sagres/run_statement.h"

using namespace sagres;

namespace supplier_files
{

namespace
{

using F = RecordField;

const QString kSupplierSolution =
    QStringLiteral("INFORME NO MODULO CONTAS MENU CADASTROS AUXILIARES, 3-FORNECEDORES");

// Personnel elements and modality 91 do not make a creditor of the court's register.
const QString kPersonnelExclusion = QStringLiteral(
    "NOT (COALESCE(SUBSTRING(E.CATEC FROM 1 FOR 9), '') IN ('3.1.90.01', '3.1.90.03', "
    "'3.1.90.04', '3.1.90.05', '3.1.90.08', '3.1.90.09', '3.1.90.11', '3.1.90.16', "
    "'3.1.90.91', '3.1.90.92') OR (COALESCE(E.MODALIDADE, '') = '91'))");

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

QString personType(const QString &insmf)
{
    return SoDigitos(insmf).size() == 11 ? QStringLiteral("1") : QStringLiteral("2");
}

FileDeclaration fornecedores()
{
    FileDeclaration f = FileDeclaration::numbered(31, QStringLiteral("Fornecedores.txt"),
                                                  QStringLiteral("31. FORNECEDORES"),
                                                  QStringLiteral("FORNECEDORES"), 169);
    f.columns = {QStringLiteral("INSMF"), QStringLiteral("NOME"), QStringLiteral("CODIF"),
                 QStringLiteral("CEPCI"), QStringLiteral("UF")};
    // Before the creditors: the document and name pairs held by more than one supplier of
    // the whole register. They are logged and still written below.
    f.prepare = [](FileRun &run) {
        const auto duplicates = run.source().open(
            {QStringLiteral("SELECT A.INSMF, A.NOME, COUNT(*) FROM DESFOR A WHERE NOT A.INSMF IS "
                            "NULL GROUP BY A.INSMF, A.NOME HAVING COUNT(*) > 1"),
             {}});
        while (duplicates->next())
            run.logError(duplicates->row().text(QStringLiteral("INSMF")),
                         QStringLiteral("FORNECEDOR EM DUPLICIDADE"),
                         QStringLiteral("INFORME NESSE MESMO MÓDULO EM UTILITÁRIOS > ACERTA "
                                        "CADASTRO DUPLICADOS"));
    };
    f.query = [](const RunContext &c) {
        // The creditors of the year's commitments dated up to the end of the month. A
        // commitment whose category or modality is not filled in still brings its creditor.
        // "+ 0" keeps the engine on the supplier index alone: with the date index too it
        // would read every commitment up to the month for each supplier.
        return run_statement::bind(
            QStringLiteral(
                "SELECT A.INSMF, A.NOME, A.CODIF, COALESCE(A.CEPCI, K.CID) AS CEPCI, "
                "COALESCE(A.UF, K.EST) AS UF FROM DESFOR A LEFT JOIN (SELECT FIRST 1 CADCLI.CID, "
                "CADCLI.EST FROM CADCLI) K ON 1 = 1 WHERE EXISTS (SELECT 1 FROM DESPES E INNER "
                "JOIN DESDIS D ON D.FICHA = E.FICHA WHERE E.CODIF = A.CODIF AND (E.DATAE + 0 < "
                ":DTSEGUINTE) AND ") +
                kPersonnelExclusion +
                run_statement::entityCondition(c, QStringLiteral("D.EMPRESA")) +
                QStringLiteral(") ORDER BY 1, 2, 3"),
            c);
    };
    f.key = [](const QueryRow &row) { return row.text(QStringLiteral("CODIF")); };
    f.checkRow = [](const QueryRow &row, FileRun &run) {
        const QString insmf = row.text(QStringLiteral("INSMF"));
        const QString codif = row.text(QStringLiteral("CODIF"));
        const auto log = [&](const char *erro) {
            run.logError(codif, QString::fromUtf8(erro), kSupplierSolution);
        };
        // A document is a CPF (11 digits) or a CNPJ (14), punctuated or not.
        const qsizetype digits = SoDigitos(insmf).size();
        if (isBlank(insmf))
            log("CPF/CNPJ DO FORNECEDOR INVALIDO");
        else if (isBlank(row.text(QStringLiteral("NOME"))))
            log("NOME DO FORNECEDOR INVALIDO");
        else if (digits != 11 && digits != 14)
            log("CPF/CNPJ DO FORNECEDOR INVALIDO");
        if (isBlank(row.text(QStringLiteral("CEPCI"))))
            log("CIDADE DO FORNECEDOR INVALIDO");
        if (isBlank(row.text(QStringLiteral("UF"))))
            log("UF DO FORNECEDOR INVALIDO");
        if ((digits == 11 && !isValidCpf(insmf.trimmed())) ||
            (digits == 14 && !isValidCnpj(insmf.trimmed())))
            log("CPF/CNPJ DO FORNECEDOR INVALIDO");
        return true;
    };
    f.fields = {
        F::frame(),
        F::code(QStringLiteral("INSMF"), 14).computed([](const QueryRow &row, const RunContext &) {
            const QString insmf = row.text(QStringLiteral("INSMF"));
            return QVariant(CampoNumerico(insmf, 0).isEmpty() ? row.text(QStringLiteral("CODIF"))
                                                              : insmf);
        }),
        F::text(QStringLiteral("NOME"), 80),
        F::constant(QStringLiteral("TIPO_PESSOA"), 1, QString())
            .computed([](const QueryRow &row, const RunContext &) {
                return QVariant(personType(row.text(QStringLiteral("INSMF"))));
            }),
        F::text(QStringLiteral("UF"), 2),
        F::text(QStringLiteral("CEPCI"), 60),
        F::frame(),
    };
    return f;
}

FileDeclaration excessoArrecadacao()
{
    FileDeclaration f = FileDeclaration::numbered(32, QStringLiteral("ExcessoArrecadacao.txt"),
                                                  QStringLiteral("32. EXCESSO ARRECADACAO"),
                                                  QStringLiteral("EXCESSO ARRECADACAO"), 45);
    f.columns = {QStringLiteral("DTLAN"), QStringLiteral("CODRE"), QStringLiteral("VALOR")};
    f.query = [](const RunContext &c) {
        // Every change is sent: two of equal date, code and amount are two changes.
        return run_statement::bind(
            QStringLiteral("SELECT S.DTLAN, R.CODRE, S.VALOR FROM DESALD S INNER JOIN RECDIS R "
                           "ON R.FICHA = S.FICHA WHERE (S.IE = 2)") +
                run_statement::entityCondition(c, QStringLiteral("R.EMPRESA")) +
                QStringLiteral(" AND (S.DTLAN >= :DTINI AND S.DTLAN <= :DTFIM) ORDER BY "
                               "S.DTLAN, R.CODRE, S.VALOR"),
            c);
    };
    f.key = [](const QueryRow &row) { return row.text(QStringLiteral("CODRE")); };
    f.fields = {
        F::frame(),
        F::date(QStringLiteral("DTLAN")),
        F::digits(QStringLiteral("CODRE"), 9).computed([](const QueryRow &row, const RunContext &) {
            return QVariant(SoDigitos(row.text(QStringLiteral("CODRE"))).left(8));
        }),
        // A reduction of a credit opened by excess revenue: sent without its sign, as
        // AtualizacaoOrcamentaria.txt sends the same amount, and no fault.
        F::value(QStringLiteral("VALOR")).negativeAllowed(),
        F::frame(),
    };
    return f;
}

QList<FileDeclaration> all()
{
    return {fornecedores(), excessoArrecadacao()};
}

} // namespace supplier_files
