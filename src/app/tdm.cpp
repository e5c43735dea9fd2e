/*
 * Implements the data module: a connection to the fiscal year's database that attaches on first
 * use, five queries made lazily on it, helpers that run one statement or read one value, and a
 * process-wide pointer returned by dm(). Before each attach, Conexao() runs ConexaoBeforeConnect,
 * which reads the year, probes the database and records its location, or else asks the program to
 * end and makes Conexao throw ProgramEnding. disconnect() drops the queries before the attachment
 * goes.
 */
#include "app/tdm.h"

#include "app/program_end.h"
#include "database/database_probe.h"
#include "core/keba_ini.h"
#include "widgets/messages.h"
#include "database/product_credentials.h"
#include "core/product_paths.h"

namespace
{

Tdm *g_dm = nullptr;

const QString CRLF = QStringLiteral("\r\n");

// Joins the parts with CRLF, so kSqlCabRel keeps one clause per line.
QString lines(std::initializer_list<const char *> parts)
{
    QStringList list;
    for (const char *part : parts)
        list << QString::fromUtf8(part);
    return list.join(CRLF);
}

// CaminhoPorCodigo("B") + the file name: in local mode a path of this machine, in server
// mode "server:path" as the server sees it.
QString yearDatabaseLocation(const QString &ano)
{
    // For year 2012 the file is KEBA2012.FDB, placed by the "B" path entry.
    return databaseLocation(KebaIni().settings(),
                            QStringLiteral("KEBA") + ano + QStringLiteral(".FDB"),
                            QStringLiteral("B"));
}

} // namespace

const QString Tdm::kSqlCliente = QStringLiteral("SELECT * FROM CADCLI");
const QString Tdm::kSqlEntidade =
    QStringLiteral("select * from tabempresa order by empresa ascending");
const QString Tdm::kSqlCadCli = QStringLiteral("select * from cadcli");
const QString Tdm::kSqlCabRel = lines({
    "SELECT  A.*,",
    "A.ENDERE||'  -  CNPJ: '||",
    "SUBSTRING(A.CGC FROM 1 FOR 2)||'.'||",
    "SUBSTRING(A.CGC FROM 3 FOR 3)||'.'||",
    "SUBSTRING(A.CGC FROM 6 FOR 3)||'/'||",
    "SUBSTRING(A.CGC FROM 10 FOR 4)||'-'||",
    "SUBSTRING(A.CGC FROM 15 FOR 2) AS End_CGC,",
    "'Orçamento Programa     -     Exercício de  '||A.Mexer as Ano",
    "FROM CADCLI A",
});

ProgramEnding::ProgramEnding()
    : DbError(
          QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado."))
{
}

Tdm::Tdm() : m_conexao(std::make_unique<DbConnection>()) {}

Tdm::~Tdm()
{
    disconnect();
    // Clears the global pointer only when it points here, so destroying a module that was never
    // installed leaves the installed one.
    if (g_dm == this)
        g_dm = nullptr;
}

void Tdm::setLocationOverride(const QString &location)
{
    m_locationOverride = location;
}

bool Tdm::connected() const
{
    return m_conexao->isAttached();
}

DbConnection &Tdm::Conexao()
{
    // Each call checks the attachment, so after disconnect() the next use connects again and
    // reruns the before-connect step.
    if (!m_conexao->isAttached()) {
        // Once the program is ending for a missing database, the user is not told again.
        if (program_end::requested() && m_database.isEmpty())
            throw ProgramEnding();
        // A false return means ConexaoBeforeConnect has already shown its message and asked the
        // program to end.
        if (!ConexaoBeforeConnect())
            throw ProgramEnding();
        // Attaches to the location that ConexaoBeforeConnect has just stored.
        m_conexao->attach(productConnectionParams(m_database));
    }
    return *m_conexao;
}

void Tdm::disconnect()
{
    // The queries belong to the attachment: drop them before it goes.
    m_qrAux.reset();
    m_qrAtualiza.reset();
    m_qrCliente.reset();
    m_cdsEntidade.reset();
    m_cdsCabRel.reset();
    if (m_conexao->isAttached())
        m_conexao->detach();
}

bool Tdm::ConexaoBeforeConnect()
{
    // MEXER is reset to the keba.ini year on every connect.
    ANO = KebaIni().ano();
    MEXER = ANO;
    const QString fileName = QStringLiteral("KEBA") + ANO + QStringLiteral(".FDB");
    // Without an override, the year file is probed by the "D" path entry; with one, it is probed
    // through the full connection settings.
    const DatabaseProbe probe = m_locationOverride.isEmpty()
                                    ? probeYearDatabase(fileName, QStringLiteral("D"))
                                    : probeDatabase(connectionParams());
    if (probe.access != DatabaseAccess::Opens) {
        // A database that another program holds, or one that cannot be written, is there:
        // saying it is missing would send the user looking for a file that exists.
        const QString text = databaseOpenMessage(probe);
        messages::show({QStringLiteral("Erro na Base de Dados"), text, messages::Icon::Error,
                        messages::Buttons::Ok});
        program_end::request(1);
        return false;
    }
    // Recorded only after a probe that opens. An empty m_database, together with an end request,
    // is how Conexao recognises an earlier failed start.
    m_database = m_locationOverride.isEmpty() ? yearDatabaseLocation(ANO) : m_locationOverride;
    return true;
}

ConnectionParams Tdm::connectionParams() const
{
    // Reads keba.ini on each call, so a year changed since connecting gives a location different
    // from m_database.
    return productConnectionParams(m_locationOverride.isEmpty() ? yearDatabaseLocation(KebaIni().ano())
                                                  : m_locationOverride);
}

DbQuery &Tdm::query(std::unique_ptr<DbQuery> &slot, const QString &sql)
{
    DbConnection &connection = Conexao();
    // The query is made once per attachment, and sql is used only at creation, so later calls
    // ignore it. Conexao() runs first, so the query is built on a live attachment.
    if (!slot)
        slot = std::make_unique<DbQuery>(connection, sql);
    return *slot;
}

DbQuery &Tdm::qrAux()
{
    return query(m_qrAux, QString());
}
DbQuery &Tdm::qrAtualiza()
{
    return query(m_qrAtualiza, QString());
}
DbQuery &Tdm::qrCliente()
{
    return query(m_qrCliente, kSqlCliente);
}
DbQuery &Tdm::CdsEntidade()
{
    return query(m_cdsEntidade, kSqlEntidade);
}
DbQuery &Tdm::cdsCabRel()
{
    return query(m_cdsCabRel, kSqlCabRel);
}

int Tdm::executeAux(const QString &sql)
{
    DbQuery &q = qrAux();
    // Closed first so the text can change even if an earlier caller left the query open.
    q.close();
    q.setSql(sql);
    return q.exec();
}

QVariant Tdm::readAtualiza(const QString &sql, const QString &column)
{
    DbQuery &q = qrAtualiza();
    q.close();
    q.setSql(sql);
    q.open();
    QVariant value;
    // With no row the value stays invalid, which toInt reads as 0 and toString as empty.
    if (q.next())
        value = q.value(column);
    q.close();
    return value;
}

QVariantMap Tdm::cabRelRow()
{
    DbQuery &q = cdsCabRel();
    q.close();
    q.open();
    QVariantMap row;
    if (q.next())
        for (int i = 0; i < q.columnCount(); ++i)
            row.insert(q.columnName(i).toUpper(), q.value(i));
    q.close();
    return row;
}

ReportClientHeader Tdm::reportClientHeader()
{
    const QVariantMap row = cabRelRow();
    ReportClientHeader header;
    header.name = row.value(QStringLiteral("CLNT1")).toString();
    header.addressWithCnpj = row.value(QStringLiteral("END_CGC")).toString();
    header.yearText = row.value(QStringLiteral("ANO")).toString();
    return header;
}

Tdm &dm()
{
    // Checked only by Q_ASSERT, which release builds compile out.
    Q_ASSERT(g_dm);
    return *g_dm;
}

Tdm *installedDm()
{
    return g_dm;
}

void installDm(Tdm *module)
{
    g_dm = module;
}

ConnectionParams yearDatabaseParams()
{
    // Prefers the installed module, so its location override applies; with none installed, it
    // falls back to the current keba.ini year's location.
    if (g_dm)
        return g_dm->connectionParams();
    return productConnectionParams(yearDatabaseLocation(KebaIni().ano()));
}
