#pragma once

#include "database/database.h"
#include "report/report_client_header.h"

#include <QString>
#include <QVariantMap>
#include <memory>

// The one data module: the connection to the product's database of the fiscal year and the
// queries several forms share (the client record, the entity list, the report header and
// the ad-hoc queries for counts, lookups and single statements). It lives from start to
// exit; forms reach it through dm().
class Tdm
{
public:
    static const QString kSqlCliente;
    static const QString kSqlEntidade;
    static const QString kSqlCadCli;
    // The report header: the client record plus END_CGC (address and punctuated CNPJ) and ANO.
    static const QString kSqlCabRel;

    Tdm();
    ~Tdm();
    Tdm(const Tdm &) = delete;
    Tdm &operator=(const Tdm &) = delete;

    // A fixed database location in place of the one keba.ini names (tests, demo); empty
    // restores the keba.ini location.
    void setLocationOverride(const QString &location);
    const QString &locationOverride() const { return m_locationOverride; }

    // The connection, connected on first use: ConexaoBeforeConnect runs before every
    // connect. Throws ProgramEnding when the year's database is missing, DbError when the
    // connection fails.
    DbConnection &Conexao();
    bool connected() const;
    // Disconnects; the next use connects again.
    void disconnect();

    // Reads the year from keba.ini, tests the year's database and sets the location. False
    // (after the message, with the program asked to end) when the database is missing.
    bool ConexaoBeforeConnect();

    // Settings for a connection to the year's database: the location keba.ini names now
    // (or the override) and the product's login (the fixed user TOLKEBA8 unless the demo
    // or a test set another, see productCredentials()).
    ConnectionParams connectionParams() const;

    // Queries on Conexao (each call connects first when needed). qrAux and qrAtualiza take
    // their text at run time; the others carry their fixed text.
    DbQuery &qrAux();
    DbQuery &qrAtualiza();
    DbQuery &qrCliente();
    DbQuery &CdsEntidade();
    DbQuery &cdsCabRel();

    // Convenience over qrAux / qrAtualiza: close, set the text, execute (or open and read
    // the first row's column).
    int executeAux(const QString &sql);
    QVariant readAtualiza(const QString &sql, const QString &column);

    // The report header's one row, by column name (END_CGC, ANO and the client columns).
    QVariantMap cabRelRow();
    // The client's heading of the reports, from the report header (no logo: the reports
    // print none).
    ReportClientHeader reportClientHeader();

    // Public fields: the fiscal year, the year read from keba.ini and the annex title.
    QString MEXER;
    QString ANO;
    QString ResolucaoPI;

private:
    DbQuery &query(std::unique_ptr<DbQuery> &slot, const QString &sql);

    std::unique_ptr<DbConnection> m_conexao;
    std::unique_ptr<DbQuery> m_qrAux, m_qrAtualiza, m_qrCliente, m_cdsEntidade, m_cdsCabRel;
    QString m_locationOverride;
    QString m_database; // the location set by the last before-connect
};

// Raised by Tdm::Conexao when the year's database is missing: the user has been told and the
// program is ending, so whoever catches it shows nothing more.
class ProgramEnding : public DbError
{
public:
    ProgramEnding();
};

// The program's data module. main() and tests install it; dm() must not be called before.
Tdm &dm();
Tdm *installedDm();
void installDm(Tdm *module);

// Settings for a connection of its own to the year's database, as the data module would
// open it now (used by the lock probe of the database-error messages).
ConnectionParams yearDatabaseParams();
