#pragma once

#include "annexes/annex_report.h"
#include "report/report_decimal.h"
#include "report/report_export.h"
#include "report/report_format.h"
#include "support/test_database.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A year database with the client record, three entities and the helpers the annex tests
// share: a request for a month of 2012 and money read back from the report data.
class AnnexFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db.exec("INSERT INTO CADCLI (CGC, MEXER, CLNT1, ENDERE, AUTORIZN, AUTORIZC, CONN, CON, "
                "TESN, TES) VALUES ('06553564/0001-38', '2012', ?, ?, ?, ?, ?, ?, ?, ?)",
                {QString("PREFEITURA MUNICIPAL DE TESTE"), QString("RUA DA PAZ, 10"),
                 QString("José Prefeito"), QString("Prefeito Municipal"),
                 QString("Maria Contadora"), QString("CRC-PI 1234"),
                 QString("João Tesoureiro"), QString("Tesoureiro")});
        db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA')");
        db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (2, ?)", {QString("CÂMARA")});
        db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (3, 'FUNDO')");
    }

    static AnnexRequest request(int month, const QString &codEmp = "00",
                                const QString &group = {}, const QString &code = {})
    {
        AnnexRequest r;
        r.fiscalYear = 2012;
        r.month = month;
        r.codEmp = codEmp;
        r.entityName = codEmp == "00" ? QString() : QString("ENTIDADE ") + codEmp;
        r.vinGrupo = group;
        r.vinCodigo = code;
        r.resolution = "Anexos - Resolução nº 905/2009";
        return r;
    }

    // A money value of the data as "1234.56" (empty for null).
    static std::string money(const ReportData &data, int row, const QString &field)
    {
        const QVariant v = data.value(row, field);
        if (!v.isValid())
            return {};
        return report_decimal::fromVariant(v).rescaled(2).toString().toStdString();
    }
    static std::string total(const ReportData &data, const QString &field)
    {
        return data.sum(field, data.all()).rescaled(2).toString().toStdString();
    }

    // The PDF of a document as pdftotext lays it out.
    static QString pdfText(const ReportDocument &doc, const QString &path)
    {
        QString error;
        if (!ReportExport::write(doc, ReportExport::Device::Pdf, path, &error))
            return "write failed: " + error;
        QProcess process;
        process.start("pdftotext", {"-layout", path, "-"});
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    AnnexClient client() { return AnnexClient::read(db.connection()); }

    // Annex X's budget law kept as "0123", its decree under law 123 and two budget lines
    // with a supplement each; line 2's flag is not in line with its credit type ("ES" with
    // "N"), so annex X's flag rewrite updates that line.
    void addAnnexXLines()
    {
        db.exec("INSERT INTO PARAMORC (LEI, DTLEI, PERCE) VALUES ('0123', '2011-12-20', 20.00)");
        const QString line = "INSERT INTO DESDIS (FICHA, DOTAC, CREDITO, ESPECIAL, EMPRESA) "
                             "VALUES (?, ?, ?, ?, 1)";
        db.exec(line, {1, "10000.00", "OR", QVariant()});
        db.exec(line, {2, "0", "ES", "N"});
        db.exec("INSERT INTO CADDECRETO (DECRETO, LEI, DTLEI, DTLAN) VALUES "
                "(10, 123, '2011-12-20', '2012-03-05')");
        const QString change = "INSERT INTO DESALD (DECRETO, FICHA, IE, VALOR, DTLAN) VALUES "
                               "(10, ?, ?, ?, '2012-03-05')";
        db.exec(change, {1, 1, "1000.00"});
        db.exec(change, {2, 2, "400.00"});
    }

    TestDatabase db;
};

// A database error said as the annexes say it: the text opens with the reason in Portuguese
// (reason: its start) and the server's own words come only below it, after "Mensagem do
// servidor: "; nothing above that line is in the server's words.
inline ::testing::AssertionResult saidInPortuguese(const QString &text, const QString &reason)
{
    const qsizetype server = text.indexOf(QStringLiteral("\n\nMensagem do servidor: "));
    const QString above = text.left(server);
    if (!text.startsWith(reason))
        return ::testing::AssertionFailure()
               << "does not open with \"" << reason.toStdString() << "\":\n" << text.toStdString();
    if (server < 0 || text.mid(server).trimmed() == QStringLiteral("Mensagem do servidor:"))
        return ::testing::AssertionFailure() << "no server's words below:\n" << text.toStdString();
    if (DbError::connectionLostText(above) || DbError(above).conflict() != DbError::Conflict::None ||
        above.contains(QStringLiteral("deadlock"), Qt::CaseInsensitive))
        return ::testing::AssertionFailure()
               << "the server's words above the reason:\n" << text.toStdString();
    return ::testing::AssertionSuccess();
}
