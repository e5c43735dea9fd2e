#include "demo/demo_data_generator.h"

#include "core/cpf_cnpj.h"
#include "core/decimal.h"
#include "database/db_transaction.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <stdexcept>

namespace {

// The generated year; restos are dated in kYear - 1, and every "within the year" check compares
// against kLastDay.
const int kYear = 2012;
const QDate kFirstDay(kYear, 1, 1);
const QDate kLastDay(kYear, 12, 31);

// Amounts travel as integer cents and become a Decimal of scale 2 only when bound, so 12345 is
// written as 123.45.
QVariant money(std::int64_t cents)
{
    return QVariant::fromValue(Decimal(cents, 2));
}

// Timestamp columns get the date at midnight; date-only columns receive the QDate itself.
QVariant stamp(const QDate &date)
{
    return QDateTime(date, QTime(0, 0));
}

// A default-constructed (null) QString is bound as SQL NULL, while an empty but non-null string is
// bound as empty text.
QVariant textOrNull(const QString &text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

// Pads on the left with zeros and never truncates: zeroPadded(7, 3) gives "007", and
// zeroPadded(1234, 3) gives "1234".
QString zeroPadded(int number, int width)
{
    return QString("%1").arg(number, width, 10, QChar('0'));
}

// Completes the digits of a CPF (9) or CNPJ (12) with the two check digits the platform's
// validator accepts; an invalid document gets a wrong last digit.
QString withCheckDigits(const QString &digits, bool valid)
{
    // Twelve base digits select the CNPJ validator; any other length is treated as a CPF base.
    const bool cnpj = digits.size() == 12;
    // Tries every two-digit suffix from 00 to 99 and stops at the first one the validator accepts.
    for (int dv = 0; dv < 100; ++dv) {
        const QString candidate = digits + zeroPadded(dv, 2);
        const bool ok = cnpj ? isValidCnpj(candidate) : isValidCpf(candidate);
        if (!ok)
            continue;
        if (valid)
            return candidate;
        // For an invalid document, the accepted last digit is shifted by one: an accepted suffix
        // 37 is returned with 8 in its place, 39 with 0.
        return candidate.left(candidate.size() - 1) + QChar('0' + (dv % 10 + 1) % 10);
    }
    return digits + "00"; // digits all alike: no check digits make them valid
}

QString formattedCpf(const QString &digits, bool valid)
{
    // Eleven digits are grouped as ddd.ddd.ddd-dd.
    const QString d = withCheckDigits(digits, valid);
    return d.mid(0, 3) + "." + d.mid(3, 3) + "." + d.mid(6, 3) + "-" + d.mid(9, 2);
}

QString formattedCnpj(const QString &digits, bool valid)
{
    // Fourteen digits are grouped as dd.ddd.ddd/dddd-dd.
    const QString d = withCheckDigits(digits, valid);
    return d.mid(0, 2) + "." + d.mid(2, 3) + "." + d.mid(5, 3) + "/" + d.mid(8, 4) + "-" +
           d.mid(12, 2);
}

// The chart of accounts of every entity: code, title, nature.
struct LedgerAccount
{
    // The ledger code, matched by exact string equality in ledgerTitle and written as BALCO in the
    // plan and journal tables.
    const char *balco;
    const char *titco;
    // A single letter, "D" or "C", written as D_C for every copy of the account.
    const char *dc;
};
// Each code appears once; writeChartOfAccounts writes every row, while the generator's postings
// use only some of these codes by literal.
const LedgerAccount kChart[] = {
    {"112100", "RECEITA PREVISTA", "D"},
    {"112101", "PREVISÃO INICIAL DA RECEITA", "D"},
    {"122100", "DESPESA FIXADA", "C"},
    {"122101", "DOTAÇÃO INICIAL E ADICIONAL", "C"},
    {"311100", "CAIXA", "D"},
    {"311101", "CAIXA - TESOURARIA", "D"},
    {"311200", "BANCOS CONTA MOVIMENTO", "D"},
    {"311201", "BANCO DO BRASIL S/A - MOVIMENTO", "D"},
    {"311202", "CAIXA ECONÔMICA FEDERAL - CONVÊNIOS", "D"},
    {"312100", "BANCOS CONTA VINCULADA", "D"},
    {"312101", "BANCO DO BRASIL S/A - FUNDEB", "D"},
    {"312102", "BANCO DO BRASIL S/A - SUS", "D"},
    {"321100", "RESTOS A PAGAR", "C"},
    {"321101", "RESTOS A PAGAR PROCESSADOS", "C"},
    {"321102", "RESTOS A PAGAR NÃO PROCESSADOS", "C"},
    {"322100", "CREDORES DA DESPESA", "C"},
    {"322101", "CREDORES DA DESPESA LIQUIDADA", "C"},
    {"323100", "DEPÓSITOS E CONSIGNAÇÕES", "C"},
    {"323101", "INSS - CONSIGNAÇÕES", "C"},
    {"323103", "ISS RETIDO NA FONTE", "C"},
    {"323701", "TRANSFERÊNCIAS FINANCEIRAS RECEBIDAS", "C"},
    {"351101", "ATIVO FINANCEIRO - SALDO PATRIMONIAL", "D"},
    {"361101", "PASSIVO FINANCEIRO - SALDO PATRIMONIAL", "C"},
    {"391101", "RESULTADO PATRIMONIAL DO EXERCÍCIO", "C"},
    {"411101", "RECEITA ORÇAMENTÁRIA REALIZADA", "C"},
    {"451101", "RESULTADO ECONÔMICO POSITIVO", "C"},
    {"461101", "RESULTADO ECONÔMICO NEGATIVO", "D"},
    {"491101", "APURAÇÃO DO RESULTADO ECONÔMICO", "C"},
    {"521101", "CRÉDITO DISPONÍVEL", "D"},
    {"522101", "CRÉDITO EMPENHADO A LIQUIDAR", "C"},
    {"611101", "DESPESA ORÇAMENTÁRIA LIQUIDADA", "D"},
};

// Linear search over kChart. A code that is not in the chart yields an empty string, so its
// journal rows carry an empty TITCO.
QString ledgerTitle(const QString &balco)
{
    for (const LedgerAccount &account : kChart)
        if (balco == account.balco)
            return QString::fromUtf8(account.titco);
    return {};
}

// Economic categories: code, name, amount range in reais, weight among commitments.
struct Category
{
    // Dotted code of the form d.d.dd.dd.dd; the fixed positions 0, 2, 4, 7 and 10 are cut out by
    // mid() wherever rows split it.
    const char *catec;
    const char *nome;
    // Whole reais; callers multiply by 100 to draw a value in cents between them, both ends
    // included.
    int minimum, maximum;
    // Every budget line adds its category's weight once to the commitment draw, so a category on
    // many lines is chosen more often.
    int weight;
};
const Category kCategories[] = {
    {"3.1.90.11.00", "VENCIMENTOS E VANTAGENS FIXAS - PESSOAL CIVIL", 3000, 60000, 4},
    {"3.1.90.13.00", "OBRIGAÇÕES PATRONAIS", 1000, 15000, 2},
    {"3.3.90.14.00", "DIÁRIAS - CIVIL", 100, 1500, 1},
    {"3.3.90.30.00", "MATERIAL DE CONSUMO", 150, 12000, 4},
    {"3.3.90.30.01", "COMBUSTÍVEIS E LUBRIFICANTES AUTOMOTIVOS", 500, 8000, 2},
    {"3.3.90.36.00", "OUTROS SERVIÇOS DE TERCEIROS - PESSOA FÍSICA", 300, 5000, 3},
    {"3.3.90.39.00", "OUTROS SERVIÇOS DE TERCEIROS - PESSOA JURÍDICA", 500, 25000, 4},
    {"3.3.90.48.00", "OUTROS AUXÍLIOS FINANCEIROS A PESSOAS FÍSICAS", 100, 2000, 1},
    {"4.4.90.51.00", "OBRAS E INSTALAÇÕES", 20000, 250000, 1},
    {"4.4.90.52.00", "EQUIPAMENTOS E MATERIAL PERMANENTE", 1000, 40000, 1},
    {"4.6.90.71.00", "PRINCIPAL DA DÍVIDA CONTRATUAL RESGATADO", 5000, 30000, 1},
};

// Throws std::logic_error for a code missing from kCategories; every code listed in
// writeBudgetLines is present in the table.
const Category &categoryOf(const QString &catec)
{
    for (const Category &category : kCategories)
        if (catec == category.catec)
            return category;
    throw std::logic_error("unknown economic category");
}

// Revenue classification, every level a line of the revenue table.
struct RevenueName
{
    // A dotted prefix of the line codes; revenueName matches it with startsWith.
    const char *codre;
    const char *nome;
};
// Parents come before their children, which lets revenueName keep the last match as the deepest
// one. The "0001" codes are the extra-budgetary receipts.
const RevenueName kRevenueNames[] = {
    {"1", "RECEITAS CORRENTES"},
    {"11", "RECEITA TRIBUTÁRIA"},
    {"111", "IMPOSTOS"},
    {"1112", "IMPOSTOS SOBRE O PATRIMÔNIO E A RENDA"},
    {"1112.02", "IMPOSTO SOBRE A PROPRIEDADE PREDIAL E TERRITORIAL URBANA"},
    {"1112.04", "IMPOSTO SOBRE A RENDA E PROVENTOS DE QUALQUER NATUREZA"},
    {"1112.04.31", "IRRF SOBRE RENDIMENTOS DO TRABALHO"},
    {"1113", "IMPOSTOS SOBRE A PRODUÇÃO E A CIRCULAÇÃO"},
    {"1113.05", "IMPOSTO SOBRE SERVIÇOS DE QUALQUER NATUREZA"},
    {"13", "RECEITA PATRIMONIAL"},
    {"132", "RECEITAS DE VALORES MOBILIÁRIOS"},
    {"1325", "REMUNERAÇÃO DE DEPÓSITOS BANCÁRIOS"},
    {"1325.01", "REMUNERAÇÃO DE DEPÓSITOS DE RECURSOS NÃO VINCULADOS"},
    {"17", "TRANSFERÊNCIAS CORRENTES"},
    {"172", "TRANSFERÊNCIAS INTERGOVERNAMENTAIS"},
    {"1721", "TRANSFERÊNCIAS DA UNIÃO"},
    {"1721.01", "PARTICIPAÇÃO NA RECEITA DA UNIÃO"},
    {"1721.01.02", "COTA-PARTE DO FUNDO DE PARTICIPAÇÃO DOS MUNICÍPIOS"},
    {"1721.33", "TRANSFERÊNCIAS DE RECURSOS DO SUS"},
    {"1722", "TRANSFERÊNCIAS DOS ESTADOS"},
    {"1722.01", "PARTICIPAÇÃO NA RECEITA DOS ESTADOS"},
    {"1722.01.01", "COTA-PARTE DO ICMS"},
    {"1724", "TRANSFERÊNCIAS MULTIGOVERNAMENTAIS"},
    {"1724.01", "TRANSFERÊNCIAS DE RECURSOS DO FUNDEB"},
    {"2", "RECEITAS DE CAPITAL"},
    {"24", "TRANSFERÊNCIAS DE CAPITAL"},
    {"247", "TRANSFERÊNCIAS DE CONVÊNIOS"},
    {"2471", "TRANSFERÊNCIAS DE CONVÊNIOS DA UNIÃO"},
    {"2471.99", "OUTRAS TRANSFERÊNCIAS DE CONVÊNIOS DA UNIÃO"},
    {"0001.01", "INSS RETIDO DE TERCEIROS"},
    {"0001.02", "ISS RETIDO NA FONTE"},
    {"0001.03", "TRANSFERÊNCIA FINANCEIRA RECEBIDA - DUODÉCIMO"},
};

// Example: "1721.01.02.00" matches "1", "17", "172", "1721", "1721.01" and "1721.01.02"; the last
// match, the most specific name, is returned. A code with no matching prefix returns an empty
// string.
QString revenueName(const QString &codre)
{
    // Levels below the last named one carry the name of the nearest named level above.
    QString best;
    for (const RevenueName &name : kRevenueNames)
        if (codre.startsWith(QString::fromUtf8(name.codre)))
            best = QString::fromUtf8(name.nome);
    return best;
}

// Pools for names of people, companies and cities. They are indexed either randomly with
// randomInt(0, size - 1) or by modulo in writeStores and writeRegisters.
const char *const kFirstNames[] = {"JOSÉ", "MARIA", "ANTÔNIO", "FRANCISCA", "JOÃO", "ANA",
                                   "FRANCISCO", "RAIMUNDA", "LUÍS", "CONCEIÇÃO", "PEDRO",
                                   "TEREZINHA", "MANOEL", "LÚCIA", "SEBASTIÃO", "GORETE"};
const char *const kSurnames[] = {"DA SILVA", "DE SOUSA", "PEREIRA", "DOS SANTOS", "RODRIGUES",
                                 "DE ARAÚJO", "NUNES", "BARBOSA", "DE CARVALHO", "LEAL",
                                 "MOURA", "FONTINELE", "CASTELO BRANCO", "DE MACÊDO"};
const char *const kCompanyKinds[] = {"COMERCIAL", "CONSTRUTORA", "DISTRIBUIDORA", "POSTO",
                                     "PAPELARIA", "FARMÁCIA", "AUTO PEÇAS", "SERVIÇOS MÉDICOS"};
const char *const kCompanyNames[] = {"SÃO JOSÉ", "PIAUIENSE", "GURGUÉIA", "PARNAÍBA",
                                     "NOSSA SENHORA DAS GRAÇAS", "SERRA DA CAPIVARA",
                                     "BOA ESPERANÇA", "CANINDÉ", "POTI", "JATOBÁ"};
const char *const kCities[] = {"TERESINA", "PICOS", "FLORIANO", "VÁRZEA DO JATOBÁ",
                               "BOM JESUS", "OEIRAS", "PARNAÍBA", "CORRENTE"};

} // namespace

// Only a reference to the connection is kept, so the connection must outlive the generator. The
// seed fixes the whole random sequence.
DemoDataGenerator::DemoDataGenerator(DbConnection &connection, Size size, std::uint32_t seed)
    : m_db(connection), m_size(size), m_random(seed)
{
}

DemoDataGenerator::~DemoDataGenerator() = default;

// Returns a value in [low, high], both ends included, by taking the modulo of one draw; high must
// not be below low. Example: randomInt(103, 112) yields one of ten values.
int DemoDataGenerator::randomInt(int low, int high)
{
    return low + static_cast<int>(m_random() % static_cast<std::uint32_t>(high - low + 1));
}

// Builds a 64-bit draw from two calls, the first shifted 32 bits left, so that cent ranges beyond
// 32 bits are covered. Example: low 500000 and high 2000000 give 1500001 possible values.
std::int64_t DemoDataGenerator::randomCents(std::int64_t low, std::int64_t high)
{
    const std::uint64_t span = static_cast<std::uint64_t>(high - low + 1);
    const std::uint64_t draw = (static_cast<std::uint64_t>(m_random()) << 32) | m_random();
    return low + static_cast<std::int64_t>(draw % span);
}

// Draws from 1 to 100, so chance(0) is never true and chance(100) is always true. Each call
// consumes one draw, even where the result goes unused.
bool DemoDataGenerator::chance(int percent)
{
    return randomInt(1, 100) <= percent;
}

// Both ends are included; from must not be after to, or randomInt receives an empty range.
QDate DemoDataGenerator::randomDateIn(const QDate &from, const QDate &to)
{
    return from.addDays(randomInt(0, static_cast<int>(from.daysTo(to))));
}

void DemoDataGenerator::insert(const QString &table, const QStringList &columns,
                               const QVariantList &values)
{
    // The same table with a different column list gets its own statement; for example, DESDIS rows
    // for budget lines and for extra lines share a key because both use one list.
    const QString key = table + ":" + columns.join(',');
    // operator[] creates an empty slot on first use, which is then filled with a prepared INSERT
    // of one placeholder per column.
    std::shared_ptr<DbQuery> &statement = m_statements[key];
    if (!statement) {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << "?";
        statement = std::make_shared<DbQuery>(
            m_db, "INSERT INTO " + table + " (" + columns.join(", ") + ") VALUES (" +
                      marks.join(", ") + ")");
    }
    // The values must follow the column order; the statement is reused, so every call rebinds all
    // parameters.
    statement->setParams(values);
    statement->exec();
    // Counts per table, whatever the outcome; exec() is expected to report failures by throwing,
    // since the count is not checked.
    ++m_rowCounts[table];
    // Commit in slices so that a large year does not live in one transaction's undo log.
    if (++m_rowsSinceCommit >= 20000) {
        // Commits the rows so far and opens the next transaction, so generate's final commit
        // closes only the last slice.
        m_db.commit();
        m_db.startTransaction();
        m_rowsSinceCommit = 0;
    }
}

void DemoDataGenerator::postSplit(int ie, const QDate &date, int empresa,
                                  const QString &debitAccount, const QString &creditAccount,
                                  std::int64_t creditCents, const QString &secondCreditAccount,
                                  std::int64_t secondCreditCents, const QString &history)
{
    // Entry numbers restart for every pair of ie and month, for example key "5/3" for ie 5 in
    // March.
    const QString entryKey = QString("%1/%2").arg(ie).arg(date.month());
    int &number = m_entryNumbers[entryKey];
    // Cycles through 1 to 999: a stored 0 becomes 1, 998 becomes 999 and 999 wraps back to 1.
    number = number % 999 + 1;
    const QString imp = zeroPadded(number, 3);
    const QStringList columns = {"SEQUENCIA", "BALCO", "TITCO", "DATAE", "HISTO", "DEBIT",
                                 "CREDI", "IE", "DISCRI", "IMP", "SEQ", "VINGRUPO",
                                 "VINCODIGO", "AUTOMA", "EMPRESA"};
    // Orders the rows inside one entry, counting 1, 2 and, with a second credit, 3.
    int seq = 0;
    // Each journal row takes the next global sequence number and the link group and code current
    // at call time, bound as NULL when those are null strings.
    const auto posting = [&](const QString &balco, std::int64_t debit, std::int64_t credit) {
        insert("CONDIA", columns,
               {++m_journalSequence, balco, ledgerTitle(balco), date, 1, money(debit),
                money(credit), ie, history.left(200), imp, ++seq, textOrNull(m_linkGroup),
                textOrNull(m_linkCode), "S", empresa});
    };
    // The single debit carries the sum of both credits, so the entry balances: a credit of 8900
    // and a second credit of 1100 give a debit of 10000.
    posting(debitAccount, creditCents + secondCreditCents, 0);
    posting(creditAccount, 0, creditCents);
    // A zero second credit writes no row, which is how post produces two-row entries.
    if (secondCreditCents != 0)
        posting(secondCreditAccount, 0, secondCreditCents);
}

void DemoDataGenerator::post(int ie, const QDate &date, int empresa, const QString &debitAccount,
                             const QString &creditAccount, std::int64_t cents,
                             const QString &history)
{
    // Plain entry with one debit and one credit of the same amount; the empty second account is
    // never written.
    postSplit(ie, date, empresa, debitAccount, creditAccount, cents, {}, 0, history);
}

void DemoDataGenerator::bankMovement(const QDate &date, const QString &conta,
                                     const QString &history, std::int64_t creditCents,
                                     std::int64_t debitCents, const QString &cheque,
                                     const QVariant &cheqord, const QVariant &ordcre,
                                     const QVariant &transfer)
{
    // The ORDCAI row has CREDI for money coming in and DEBIT for money going out; the optional
    // keys stay as given, and an invalid QVariant is bound as NULL.
    insert("ORDCAI",
           {"DTLAN", "ORDCRE", "NTRANSF", "CHEQN", "CONTA", "NOME", "DEBIT", "CREDI", "CHEQORD"},
           {stamp(date), ordcre, transfer, textOrNull(cheque), conta, history.left(50),
            money(debitCents), money(creditCents), cheqord});
    // The running balance rises with credits and falls with debits; writeBankAccounts reads the
    // final value into SALDO.
    m_balances[conta] += creditCents - debitCents;
}

// Prefers the entity's non-cash account whose link group and code match exactly; otherwise it
// returns the first non-cash account of the entity in m_accounts order. Example: entity 1 with
// link 02/004 has no account of its own and gets its first bank account.
const DemoDataGenerator::Account &DemoDataGenerator::accountFor(int empresa,
                                                                const QString &vinGrupo,
                                                                const QString &vinCodigo) const
{
    const Account *fallback = nullptr;
    for (const Account &account : m_accounts) {
        // Cash accounts (ledger codes starting with 3111) are never returned here; element 14
        // payments reach them through cashAccount.
        if (account.empresa != empresa || account.balco.startsWith("3111"))
            continue;
        if (account.vinGrupo == vinGrupo && account.vinCodigo == vinCodigo)
            return account;
        if (!fallback)
            fallback = &account;
    }
    // Every entity in defineBankAccounts has a bank account, so this throw is reached only if that
    // list changes.
    if (!fallback)
        throw std::logic_error("entity without bank account");
    return *fallback;
}

// Returns the first cash account of the entity in m_accounts order; an entity without one throws.
const DemoDataGenerator::Account &DemoDataGenerator::cashAccount(int empresa) const
{
    for (const Account &account : m_accounts)
        if (account.empresa == empresa && account.balco.startsWith("3111"))
            return account;
    throw std::logic_error("entity without cash account");
}

// ---------------------------------------------------------------------------------------

void DemoDataGenerator::generate()
{
    // The whole run sits inside this transaction object, although insert commits and restarts the
    // transaction every 20000 rows.
    DbTransaction transaction(m_db);
    writeClientAndParameters();
    writeEntitiesAndUnits();
    writePlanning();
    writeLinks();
    // The chart is written before any posting, and the bank accounts are defined before any
    // payment looks them up.
    writeChartOfAccounts();
    defineBankAccounts();
    writeRevenueLines();
    // Budget lines must exist before restos and commitments, which draw from m_budgetLines and
    // m_extraLines.
    writeBudgetLines();
    writeSuppliers();
    // Restos run before the year's commitments, so they take the first pkemp numbers and their
    // payments enter m_payments first.
    writeRestos();
    writeCommitments();
    // Needs every INSS withholding queued by commitments and restos; it adds its own payouts to
    // m_payments before they are written.
    writeWithholdingPayouts();
    // Writes all queued payments and fills m_outflows, which the next two writers size their money
    // from.
    writePayments();
    // Adds each supply to its bank's outflows before writeRevenue computes what each bank must
    // receive.
    writeCashSupplies();
    writeRevenue();
    // Runs after every movement, so the opening balance can cover the largest month and SALDO
    // holds the final balance.
    writeBankAccounts();
    // Budgets and forecasts depend on the committed and received totals gathered above.
    writeBudgetTotals();
    // Needs line.budget from writeBudgetTotals to measure what a line can give up.
    writeBudgetChanges();
    writeStores();
    writeFleet();
    writeRegisters();
    // Needs budgets and committed totals to find a line with room for its commitment.
    writeReversalsAndExcessRevenue();
    transaction.commit();
}

void DemoDataGenerator::writeClientAndParameters()
{
    // One client row for the installation: the municipality's identity, the year in MEXER, office
    // holders and settings.
    insert("CADCLI",
           {"CGC", "MEXER", "CLNT1", "CLNT2", "CLNT3", "CID", "EST", "ENDERE", "FORMATO_EMP",
            "BLOQBANCO", "TCEPICAIXA", "AUTORIZN", "AUTORIZC", "CONN", "CON", "TESN", "TES",
            "PREN", "PRE"},
           {"06553481/0001-49", QString::number(kYear), "MUNICÍPIO DE VÁRZEA DO JATOBÁ - PI",
            "PREFEITURA MUNICIPAL DE VÁRZEA DO JATOBÁ", "ESTADO DO PIAUÍ", "VÁRZEA DO JATOBÁ",
            "PI", "PRAÇA DA MATRIZ, 100 - CENTRO", "P", "N", "31110101",
            "ANTÔNIO CARLOS DE SOUSA", "PREFEITO MUNICIPAL", "MARIA DAS GRAÇAS NUNES",
            "CONTADORA - CRC-PI 4.321/O-8", "FRANCISCO DE ASSIS LEAL", "TESOUREIRO",
            "ANTÔNIO CARLOS DE SOUSA", "PREFEITO MUNICIPAL"});
    // The cash-account setting names entity 1's cash ledger account and entity digits.
    const QStringList columns = {"LEI", "DTLEI", "PERCE"};
    // money(3000) is bound as 30.00.
    insert("PARAMORC", columns, {"0450", stamp(QDate(2011, 12, 15)), money(3000)});
    // Two planning laws, told apart by MODULO.
    insert("PPA_CADASTRO", {"LEI", "DTAPROV", "TIPO_LANC", "MODULO"},
           {"0389", QDate(2009, 12, 10), "NV", "PPA"});
    insert("PPA_CADASTRO", {"LEI", "DTAPROV", "TIPO_LANC", "MODULO"},
           {"0431", QDate(2011, 6, 30), "NV", "LDO"});

    // A small coat of arms: a green shield with a yellow band (shapes only, so that no
    // font and no GUI application are needed).
    QImage image(96, 96, QImage::Format_RGB32);
    // Drawn with QPainter on a QImage only, so no window system is touched.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setBrush(QColor(0, 120, 60));
    painter.drawRoundedRect(8, 8, 80, 80, 12, 12);
    painter.setBrush(QColor(250, 200, 0));
    painter.drawRect(8, 40, 80, 16);
    // The painter must end before the image is saved, or pending drawing could be missing from the
    // PNG.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Encodes into png through the buffer; the bytes are then bound as the LOGO column's value.
    image.save(&buffer, "PNG");
    insert("LOGO", {"LOGO"}, {png});
}

void DemoDataGenerator::writeEntitiesAndUnits()
{
    const QStringList entityColumns = {"EMPRESA", "NOME", "CODAUDESP"};
    // Entities 1 to 3; every later loop over empresa from 1 to 3 and every EMPRESA value relies on
    // these three.
    insert("TABEMPRESA", entityColumns, {1, "PREFEITURA MUNICIPAL DE VÁRZEA DO JATOBÁ", 1040});
    insert("TABEMPRESA", entityColumns, {2, "CÂMARA MUNICIPAL DE VÁRZEA DO JATOBÁ", 1041});
    insert("TABEMPRESA", entityColumns, {3, "FUNDO MUNICIPAL DE SAÚDE DE VÁRZEA DO JATOBÁ", 1042});

    insert("TABPODER", {"PODER", "NOME"}, {"01", "PODER LEGISLATIVO"});
    insert("TABPODER", {"PODER", "NOME"}, {"02", "PODER EXECUTIVO"});

    // Units end in "10" or "20", so characters 2 to 6 of their codes (the court code)
    // differ between two units of one organ.
    m_units = {
        {"01", "001", "10", "CÂMARA MUNICIPAL", 2, "01", "001"},
        {"02", "101", "10", "GABINETE DO PREFEITO", 1, "01", "001"},
        {"02", "102", "10", "SECRETARIA DE ADMINISTRAÇÃO E FINANÇAS", 1, "01", "001"},
        {"02", "103", "10", "SECRETARIA MUNICIPAL DE EDUCAÇÃO", 1, "02", "004"},
        {"02", "103", "20", "FUNDO DE MANUTENÇÃO DA EDUCAÇÃO BÁSICA - FUNDEB", 1, "02", "001"},
        {"02", "104", "10", "FUNDO MUNICIPAL DE SAÚDE", 3, "02", "003"},
        {"02", "105", "10", "SECRETARIA DE ASSISTÊNCIA SOCIAL", 1, "01", "001"},
        {"02", "106", "10", "SECRETARIA DE OBRAS E INFRAESTRUTURA", 1, "03", "001"},
        {"02", "107", "10", "SECRETARIA DE AGRICULTURA", 1, "01", "001"},
    };
    // Collects the power and organ pairs already written, so that each organ gets one TABORGAO
    // row.
    QStringList organs;
    for (const Unit &unit : m_units) {
        // The key concatenates power and organ, such as "02" and "103" giving "02103"; each organ
        // is named after its first unit in list order.
        if (!organs.contains(unit.poder + unit.orgao)) {
            organs << unit.poder + unit.orgao;
            insert("TABORGAO", {"PODER", "ORGAO", "NOME"}, {unit.poder, unit.orgao, unit.nome});
        }
        // Every unit gets its row, dated on the first day of the year, with the code and court
        // number computed by Unit.
        insert("TABUNIDADE",
               {"PODER", "ORGAO", "UNIDADE", "CODLO", "NOME", "CODAUDESP", "DT_INSERIR"},
               {unit.poder, unit.orgao, unit.unidade, unit.codlo(), unit.nome, unit.codAudesp(),
                kFirstDay});
        // One DESORC row per unit, with a null PROJATIV.
        insert("DESORC", {"PROJATIV", "CODLO", "EMPRESA"}, {QVariant(), unit.codlo(), unit.empresa});
    }
}

void DemoDataGenerator::writePlanning()
{
    struct Program
    {
        const char *code;
        const char *name;
        const char *objective;
    };
    // Programs written both to the program table and, with their objectives, to the plan's program
    // table.
    const Program programs[] = {
        {"0001", "PROCESSO LEGISLATIVO", "Garantir o funcionamento do Poder Legislativo."},
        {"0002", "GESTÃO ADMINISTRATIVA", "Manter a administração municipal."},
        {"0003", "ENSINO FUNDAMENTAL DE QUALIDADE", "Ampliar o acesso e a qualidade do ensino."},
        {"0004", "ATENÇÃO BÁSICA À SAÚDE", "Oferecer atendimento básico de saúde à população."},
        {"0005", "PROTEÇÃO SOCIAL", "Atender as famílias em situação de vulnerabilidade."},
        {"0006", "INFRAESTRUTURA URBANA", "Pavimentar vias e construir equipamentos públicos."},
        {"0007", "APOIO À AGRICULTURA FAMILIAR", "Apoiar o pequeno produtor rural."},
        {"0008", "ENCARGOS ESPECIAIS", "Honrar a dívida contratual do município."},
    };
    for (const Program &program : programs) {
        insert("TABPROGRAMA", {"PROGRAMA", "NOME", "DT_INSERIR"},
               {program.code, QString::fromUtf8(program.name), kFirstDay});
        insert("PPATABPROGRAMAS", {"PROGRAMA", "OBJETIVOS"},
               {program.code, QString::fromUtf8(program.objective)});
    }

    struct ActionRow
    {
        const char *code;
        const char *name;
        const char *tipo;
        // Index into m_units: 0 is the first unit in writeEntitiesAndUnits, 3 the fourth, and so
        // on; writeBudgetLines reads the unit through it.
        int unit;
        const char *programa, *funcao, *subfuncao;
    };
    // Codes starting with 1 are tipo "1", those starting with 2 are tipo "2", and "0001" is tipo
    // "3"; writeBudgetLines picks a category list per code.
    const ActionRow actions[] = {
        {"2001", "MANUTENÇÃO DAS ATIVIDADES DA CÂMARA MUNICIPAL", "2", 0, "0001", "01", "031"},
        {"2002", "MANUTENÇÃO DO GABINETE DO PREFEITO", "2", 1, "0002", "04", "122"},
        {"2003", "MANUTENÇÃO DA SECRETARIA DE ADMINISTRAÇÃO", "2", 2, "0002", "04", "123"},
        {"0001", "AMORTIZAÇÃO DA DÍVIDA CONTRATUAL", "3", 2, "0008", "28", "843"},
        {"2004", "MANUTENÇÃO DO ENSINO FUNDAMENTAL", "2", 3, "0003", "12", "361"},
        {"1002", "CONSTRUÇÃO E REFORMA DE ESCOLAS", "1", 3, "0003", "12", "361"},
        {"2005", "REMUNERAÇÃO DOS PROFISSIONAIS DO MAGISTÉRIO - FUNDEB", "2", 4, "0003", "12", "361"},
        {"2006", "MANUTENÇÃO DO FUNDO MUNICIPAL DE SAÚDE", "2", 5, "0004", "10", "301"},
        {"2007", "PROGRAMA SAÚDE DA FAMÍLIA", "2", 5, "0004", "10", "301"},
        {"2008", "PROTEÇÃO SOCIAL BÁSICA", "2", 6, "0005", "08", "244"},
        {"1001", "PAVIMENTAÇÃO DE VIAS URBANAS", "1", 7, "0006", "15", "451"},
        {"2009", "APOIO AO PEQUENO PRODUTOR RURAL", "2", 8, "0007", "20", "606"},
    };
    for (const ActionRow &action : actions) {
        insert("TABPROJATIV", {"PROJATIV", "NOME", "TIPO", "DT_INSERIR"},
               {action.code, QString::fromUtf8(action.name), action.tipo, kFirstDay});
        // Kept in memory because writeBudgetLines builds its functional code and unit from these
        // rows.
        m_actions.push_back({action.code, action.unit, action.programa, action.funcao,
                             action.subfuncao});
    }
}

void DemoDataGenerator::writeLinks()
{
    const QStringList groupColumns = {"VINGRUPO", "VINGRUPONOME"};
    insert("VINGRUPO", groupColumns, {"01", "RECURSOS PRÓPRIOS"});
    insert("VINGRUPO", groupColumns, {"02", "TRANSFERÊNCIAS CONSTITUCIONAIS E LEGAIS"});
    insert("VINGRUPO", groupColumns, {"03", "CONVÊNIOS"});
    const QStringList columns = {"VINGRUPO", "VINCODIGO", "VINCODIGONOME", "VINCODIGO_TCE",
                                 "FONGRUPO", "FONCODIGO"};
    // These group and code pairs are the ones units, bank accounts and revenue lines refer to;
    // accountFor matches on them.
    insert("VINCODIGO", columns, {"01", "001", "RECURSOS ORDINÁRIOS", "13", "1", "000"});
    insert("VINCODIGO", columns, {"02", "001", "FUNDEB - 60% MAGISTÉRIO", "05", "1", "018"});
    insert("VINCODIGO", columns, {"02", "003", "RECURSOS DO SUS", "09", "1", "014"});
    insert("VINCODIGO", columns, {"02", "004", "MDE - 25% DOS IMPOSTOS", "17", "1", "001"});
    insert("VINCODIGO", columns, {"03", "001", "CONVÊNIOS COM A UNIÃO", "10", "1", "024"});

    const QStringList categoryColumns = {"CATEC", "ELEMENTO", "DESDOBRO", "NOME", "COD_TCE"};
    for (const Category &category : kCategories) {
        const QString catec = category.catec;
        // The court's code: the category's first ten characters and a sub-element of three.
        insert("TABCATEC", categoryColumns,
               {catec, catec.mid(7, 2), catec.mid(10, 2), QString::fromUtf8(category.nome),
                catec.left(10) + "0" + catec.mid(10, 2)});
    }
}

void DemoDataGenerator::writeChartOfAccounts()
{
    for (const LedgerAccount &account : kChart) {
        insert("CONPLA", {"BALCO", "TITCO", "D_C"},
               {account.balco, QString::fromUtf8(account.titco), account.dc});
        // Each account is copied once for each entity, dated on the first day of the year.
        for (int empresa = 1; empresa <= 3; ++empresa)
            insert("CONPLA_KEBA", {"EMPRESA", "BALCO", "TITCO", "D_C", "DT_INSERIR"},
                   {empresa, account.balco, QString::fromUtf8(account.titco), account.dc,
                    kFirstDay});
    }
    // Function and working texts are written for two accounts only.
    insert("CONPLA_FUNCAO", {"BALCO", "FUNCAO", "FUNCIONAMENTO"},
           {"311101", "Registra o numerário em poder da tesouraria.",
            "Debita-se pelos recebimentos em espécie.\nCredita-se pelos pagamentos e depósitos."});
    insert("CONPLA_FUNCAO", {"BALCO", "FUNCAO", "FUNCIONAMENTO"},
           {"321101", "Registra os restos a pagar processados.",
            "Credita-se pela inscrição; debita-se pelo pagamento ou cancelamento."});
}

void DemoDataGenerator::defineBankAccounts()
{
    // Order matters: accountFor falls back to the first non-cash account of an entity, and
    // cashAccount takes the first cash account. Cash accounts carry empty link fields, which
    // writeBankAccounts replaces with 01/001.
    m_accounts = {
        {"CX-01", "311101", 1, "", "", "000", "TESOURARIA", "1"},
        {"58123-4", "311201", 1, "01", "001", "001", "MOVIMENTO", "2"},
        {"58200-1", "312101", 1, "02", "001", "001", "FUNDEB 60%", "3"},
        {"6001-3", "311202", 1, "03", "001", "104", "CONVÊNIOS", "2"},
        {"CX-02", "311101", 2, "", "", "000", "TESOURARIA", "1"},
        {"58300-8", "311201", 2, "01", "001", "001", "MOVIMENTO CÂMARA", "2"},
        {"CX-03", "311101", 3, "", "", "000", "TESOURARIA", "1"},
        {"58400-4", "312102", 3, "02", "003", "001", "FMS - SUS", "3"},
    };
}

void DemoDataGenerator::writeRevenueLines()
{
    // Tracks codes already in RECTAB, so that a budgeted code equal to a named level is not
    // inserted twice.
    QSet<QString> named;
    for (const RevenueName &name : kRevenueNames) {
        insert("RECTAB", {"CODRE", "NOMRE"}, {name.codre, QString::fromUtf8(name.nome)});
        named.insert(QString::fromUtf8(name.codre));
    }

    struct LineRow
    {
        int empresa;
        const char *codre;
        const char *vinGrupo, *vinCodigo;
        // Share of the account's monthly receipts in writeRevenue: a line of weight 60 among
        // weights summing to 100 receives 60 percent.
        int weight;
        const char *extraBalco; // null for a budget line
    };
    // The last row, with an extra BALCO, is the chamber's only receipt; the other rows are budget
    // revenue of entities 1 and 3.
    const LineRow lines[] = {
        {1, "1112.02.00.00", "01", "001", 4, nullptr},
        {1, "1112.04.31.00", "01", "001", 3, nullptr},
        {1, "1113.05.00.00", "01", "001", 5, nullptr},
        {1, "1325.01.00.00", "01", "001", 1, nullptr},
        {1, "1721.01.02.00", "01", "001", 60, nullptr},
        {1, "1722.01.01.00", "01", "001", 27, nullptr},
        {1, "1724.01.00.00", "02", "001", 1, nullptr},
        {1, "2471.99.00.00", "03", "001", 1, nullptr},
        {3, "1721.33.00.00", "02", "003", 1, nullptr},
        {2, "0001.03", "01", "001", 1, "323701"},
    };
    // The product's revenue table also holds each budgeted line's own code, which the line
    // relations join on.
    for (const LineRow &line : lines)
        if (!named.contains(QString::fromLatin1(line.codre))) {
            // Full codes such as "1112.02.00.00" are added under the name of their nearest named
            // level.
            named.insert(QString::fromLatin1(line.codre));
            insert("RECTAB", {"CODRE", "NOMRE"},
                   {QString::fromLatin1(line.codre), revenueName(QString::fromLatin1(line.codre))});
        }
    // RECDIS numbers its fichas from 1; the withholding lines below continue the same sequence.
    int ficha = 1;
    for (const LineRow &line : lines) {
        const bool extra = line.extraBalco != nullptr;
        const QString codre = line.codre;
        QString digits = codre;
        // The court code of a budget line is the first eight digits without dots, for example
        // "1721.01.02.00" becomes "17210102".
        digits.remove('.');
        insert("RECDIS",
               {"FICHA", "CODRE", "BALCO", "EMPRESA", "EXTRA", "EXP_TCE", "COD_TCE",
                "VINGRUPO", "VINCODIGO", "TOTOR"},
               {ficha, codre, extra ? QVariant(line.extraBalco) : QVariant(), line.empresa,
                extra ? "S" : "N", "S", extra ? QString("10000075") : digits.left(8),
                line.vinGrupo, line.vinCodigo, money(0)});
        // Only these lines receive receipts in writeRevenue and forecasts in writeBudgetTotals;
        // the withholding lines keep a TOTOR of zero.
        m_revenueLines.push_back({ficha, line.empresa, codre, line.weight,
                                  QString(line.vinGrupo), QString(line.vinCodigo)});
        ++ficha;
    }
    // Withholdings from payments are extra-budgetary receipts of each entity.
    for (int empresa = 1; empresa <= 3; ++empresa) {
        // Each entity gets an INSS line and an ISS line, in that order, so with ten lines above
        // the fichas run from 11 to 16.
        for (const auto &[kind, balco, codre, tce] :
             {std::tuple<QString, QString, QString, QString>{"INSS", "323101", "0001.01", "10000010"},
              {"ISS", "323103", "0001.02", "10000053"}}) {
            insert("RECDIS",
                   {"FICHA", "CODRE", "BALCO", "EMPRESA", "EXTRA", "EXP_TCE", "COD_TCE",
                    "VINGRUPO", "VINCODIGO", "TOTOR"},
                   {ficha, codre, balco, empresa, "S", "S", tce, "01", "001", money(0)});
            // Keyed "empresa/kind", for example "3/ISS", which writePayments uses to book the
            // withheld receipt.
            m_withholdingLines[QString("%1/%2").arg(empresa).arg(kind)] = ficha;
            ++ficha;
        }
    }
}

void DemoDataGenerator::writeBudgetLines()
{
    // Default categories for every action not listed in special.
    const QStringList maintenance = {"3.1.90.11.00", "3.1.90.13.00", "3.3.90.14.00",
                                     "3.3.90.30.00", "3.3.90.36.00", "3.3.90.39.00"};
    // Actions whose expense list differs from the default; special.value falls back to maintenance
    // for every other action code.
    const QMap<QString, QStringList> special = {
        {"0001", {"4.6.90.71.00"}},
        {"2004", {"3.3.90.30.00", "3.3.90.30.01", "3.3.90.36.00", "3.3.90.39.00", "4.4.90.52.00"}},
        {"1002", {"4.4.90.51.00", "4.4.90.52.00"}},
        {"2005", {"3.1.90.11.00", "3.1.90.13.00"}},
        {"2007", {"3.1.90.11.00", "3.3.90.30.00", "3.3.90.39.00", "3.3.90.48.00"}},
        {"1001", {"4.4.90.51.00", "3.3.90.39.00"}},
        {"2008", {"3.1.90.11.00", "3.3.90.30.00", "3.3.90.48.00"}},
    };
    // The column list is shared by budget lines and extra lines, so insert reuses one prepared
    // statement for both.
    const QStringList columns = {"FICHA", "CODLO", "PODER", "ORGAO", "UNIDADE", "FUNCAO",
                                 "SUBFUNCAO", "PROGRAMA", "PROJATIV", "CFPRO", "CATEC",
                                 "CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO", "CREDITO",
                                 "ESPECIAL", "DOTAC", "EMPRESA", "EXTRA", "BALCO", "VINGRUPO",
                                 "VINCODIGO", "EXP_TCE", "COD_TCE", "DT_INSERIR"};
    // DESDIS fichas start at 1, independently of RECDIS fichas.
    int ficha = 1;
    for (const Action &action : m_actions) {
        const Unit &unit = m_units[action.unit];
        const QStringList categories = special.value(action.projativ, maintenance);
        for (const QString &catec : categories) {
            // Function, subfunction, program and action joined with dots, for example
            // "04.122.0002.2002".
            const QString cfpro = action.funcao + "." + action.subfuncao + "." +
                                  action.programa + "." + action.projativ;
            // DOTAC is set once the year's commitments are known (writeBudgetTotals).
            insert("DESDIS", columns,
                   {ficha, unit.codlo(), unit.poder, unit.orgao, unit.unidade, action.funcao,
                    action.subfuncao, action.programa, action.projativ, cfpro, catec,
                    catec.left(1), catec.mid(2, 1), catec.mid(4, 2), catec.mid(7, 2), "OR", "N",
                    money(0), unit.empresa, "N", QVariant(), unit.vinGrupo, unit.vinCodigo,
                    QVariant(), QVariant(), kFirstDay});
            // Held in memory with committed and budget totals that later writers accumulate and
            // read.
            m_budgetLines.push_back({ficha, action.unit, unit.empresa, catec, unit.vinGrupo,
                                     unit.vinCodigo, action.projativ, cfpro});
            ++ficha;
        }
    }
    // Per entity: the restos lines (processed and not processed) and the line that pays
    // the withheld social security back.
    for (int empresa = 1; empresa <= 3; ++empresa) {
        // Extra lines belong to the entity's first unit in m_units order; each of the three
        // entities has at least one unit.
        const auto unit = std::find_if(m_units.begin(), m_units.end(),
                                       [empresa](const Unit &u) { return u.empresa == empresa; });
        // Processed restos, unprocessed restos and INSS payouts each get their own line per
        // entity.
        for (const auto &[balco, tce] : {std::pair<QString, QString>{"321101", "20000010"},
                                         {"321102", "20000076"},
                                         {"323101", "20000069"}}) {
            // Extra lines leave every program and category column null and carry the ledger
            // account in BALCO.
            insert("DESDIS", columns,
                   {ficha, unit->codlo(), unit->poder, unit->orgao, unit->unidade, QVariant(),
                    QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                    QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), money(0),
                    empresa, "S", balco, "01", "001", "S", tce, kFirstDay});
            // Keyed "empresa/balco", for example "1/321102", as read by restos and withholding
            // payouts.
            m_extraLines[QString("%1/%2").arg(empresa).arg(balco)] = ficha;
            ++ficha;
        }
    }
}

void DemoDataGenerator::writeSuppliers()
{
    // The large size also multiplies commitments, restos and other volumes further on.
    m_supplierCount = m_size == Size::Large ? 2500 : 60;
    for (int codif = 1; codif <= m_supplierCount; ++codif) {
        // About 55 percent of suppliers are companies and about 4 percent have a document with a
        // wrong check digit.
        const bool company = chance(55);
        const bool valid = !chance(4);
        QString digits;
        // Companies draw 8 digits and receive branch "0001", making 12 before the check digits;
        // people draw 9. Duplicate documents and names are possible.
        for (int i = 0; i < (company ? 8 : 9); ++i)
            digits += QChar('0' + randomInt(0, 9));
        QString name;
        QString document;
        if (company) {
            digits += "0001";
            document = formattedCnpj(digits, valid);
            name = QString::fromUtf8(kCompanyKinds[randomInt(0, std::size(kCompanyKinds) - 1)]) +
                   " " + QString::fromUtf8(kCompanyNames[randomInt(0, std::size(kCompanyNames) - 1)]) +
                   (chance(50) ? " LTDA" : " EIRELI - ME");
        } else {
            document = formattedCpf(digits, valid);
            name = QString::fromUtf8(kFirstNames[randomInt(0, std::size(kFirstNames) - 1)]) + " " +
                   QString::fromUtf8(kSurnames[randomInt(0, std::size(kSurnames) - 1)]) + " " +
                   QString::fromUtf8(kSurnames[randomInt(0, std::size(kSurnames) - 1)]);
        }
        insert("DESFOR", {"CODIF", "INSMF", "NOME", "CEPCI", "UF"},
               {codif, document, name,
                QString::fromUtf8(kCities[randomInt(0, std::size(kCities) - 1)]), "PI"});
        // Payments look names up here by CODIF for bank histories and cheque pendencies.
        m_supplierNames[codif] = name;
    }
    // The creditor of the withheld social security.
    const int inss = m_supplierCount + 1;
    m_supplierNames[inss] = "INSTITUTO NACIONAL DO SEGURO SOCIAL - INSS";
    insert("DESFOR", {"CODIF", "INSMF", "NOME", "CEPCI", "UF"},
           {inss, "29.979.036/0001-40", m_supplierNames[inss], "TERESINA", "PI"});
}

// ---------------------------------------------------------------------------------------
// Commitments and their life

void DemoDataGenerator::writeCommitmentRow(const CommitmentRow &row)
{
    // A pkempa of 0 is bound as NULL, as are invalid dates and empty categories. PROCLIC fills
    // both PROCLIC and PROC, the history goes into PRODU, and DOCUM is always NULL.
    insert("DESPES",
           {"PKEMP", "PKEMPA", "NEMPG", "FICHA", "CODIF", "DATAE", "DTLIQ", "DTPAG", "VADEM",
            "VAPAG", "SUBEM", "TPEM", "CATEC", "CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO",
            "DESDOBRO", "LICIT", "PROCLIC", "PROC", "PRODU", "VINGRUPO", "VINCODIGO",
            "CODLO_ANT", "CFPRO_ANT", "CATEC_ANT", "ANO_RESTO", "DOCUM"},
           {row.pkemp, row.pkempa ? QVariant(row.pkempa) : QVariant(), row.nempg, row.ficha,
            row.codif, stamp(row.date), row.liquidated.isValid() ? QVariant(row.liquidated) : QVariant(),
            row.paid.isValid() ? QVariant(row.paid) : QVariant(), money(row.value),
            money(row.paidValue), row.instalments, row.tpem, textOrNull(row.catec),
            row.catec.isEmpty() ? QVariant() : row.catec.left(1),
            row.catec.isEmpty() ? QVariant() : row.catec.mid(2, 1),
            row.catec.isEmpty() ? QVariant() : row.catec.mid(4, 2),
            row.catec.isEmpty() ? QVariant() : row.catec.mid(7, 2),
            row.catec.isEmpty() ? QVariant() : row.catec.mid(10, 2), textOrNull(row.licit),
            textOrNull(row.proclic), textOrNull(row.proclic), row.history, row.vinGrupo,
            row.vinCodigo, textOrNull(row.codloAnt), textOrNull(row.cfproAnt),
            textOrNull(row.catecAnt), textOrNull(row.anoResto), QVariant()});
}

void DemoDataGenerator::writeCommitments()
{
    // Number of ordinary commitments of the year; annulments and withholding payouts come in
    // addition.
    const int count = m_size == Size::Large ? 60000 : 300;
    // Sum of category weights over all budget lines, the upper bound of the weighted draw.
    int totalWeight = 0;
    for (const BudgetLine &line : m_budgetLines)
        totalWeight += categoryOf(line.catec).weight;
    const QStringList biddings = {"DISPENSA DE LICITAÇÃO", "CONVITE", "TOMADA DE PREÇOS",
                                  "PREGÃO PRESENCIAL", "INEXIGIBILIDADE", "CONCORRÊNCIA"};

    for (int i = 0; i < count; ++i) {
        int pick = randomInt(1, totalWeight);
        std::size_t index = 0;
        while ((pick -= categoryOf(m_budgetLines[index].catec).weight) > 0)
            ++index;
        BudgetLine &line = m_budgetLines[index];
        const Category &category = categoryOf(line.catec);
        const QString element = line.catec.mid(7, 2);
        // The ledger entries below carry the chosen line's link group and code.
        m_linkGroup = line.vinGrupo;
        m_linkCode = line.vinCodigo;

        CommitmentRow row;
        row.pkemp = m_nextPkemp++;
        // Commitment numbers are counted per entity across the year; withholding payouts and
        // reversals continue the same counters.
        row.nempg = ++m_lastNempg[line.empresa];
        row.ficha = line.ficha;
        row.codif = randomInt(1, m_supplierCount);
        row.date = randomDateIn(QDate(kYear, 1, 2), QDate(kYear, 12, 20));
        row.value = randomCents(category.minimum * 100LL, category.maximum * 100LL);
        // Large commitments are always paid in two to four instalments; small ones have no
        // instalments 60 percent of the time, and otherwise one to three.
        row.instalments = m_size == Size::Large ? randomInt(2, 4)
                                                : (chance(60) ? 0 : randomInt(1, 3));
        // Elements 11 and 13 always get ES; other elements get OR 85 percent of the time and GL
        // otherwise.
        row.tpem = element == "11" || element == "13" ? "ES" : (chance(85) ? "OR" : "GL");
        row.catec = line.catec;
        row.licit = biddings[randomInt(0, biddings.size() - 1)];
        row.proclic = QString("%1/%2").arg(randomInt(1, 120)).arg(kYear);
        row.history = QString("Valor que se empenha referente a %1 para %2, conforme processo %3.")
                          .arg(QString::fromUtf8(category.nome).toLower(),
                               m_units[line.unit].nome.toLower(), row.proclic);
        row.vinGrupo = line.vinGrupo;
        row.vinCodigo = line.vinCodigo;
        // The full value counts as committed, including any part annulled below; writeBudgetTotals
        // and writeBudgetChanges read this total.
        line.committed += row.value;
        post(5, row.date, line.empresa, "521101", "522101", row.value,
             QString("EMPENHO Nº %1").arg(row.nempg));

        // Part of some commitments is annulled; what is left is liquidated and paid.
        std::int64_t annulled = 0;
        // About 8 percent are partly annulled, by 10 to 50 percent of the value, within 20 days
        // but not after the year's last day.
        if (chance(8)) {
            annulled = randomCents(row.value / 10, row.value / 2);
            const QDate date = std::min(row.date.addDays(randomInt(1, 20)), kLastDay);
            // The copy is taken before liquidation, so the annulment row carries no liquidation or
            // payment dates. It is written before the commitment's own row.
            CommitmentRow annulment = row;
            annulment.pkemp = m_nextPkemp++;
            annulment.pkempa = row.pkemp;
            annulment.date = date;
            annulment.value = -annulled;
            annulment.instalments = 0;
            annulment.history = QString("Anulação parcial do empenho nº %1.").arg(row.nempg);
            writeCommitmentRow(annulment);
            post(8, date, line.empresa, "522101", "521101", annulled,
                 QString("ANULAÇÃO DO EMPENHO Nº %1").arg(row.nempg));
        }

        // A commitment without instalments is handled as a single part.
        const int parts = std::max(row.instalments, 1);
        const std::int64_t net = row.value - annulled;
        QDate liquidation = row.date.addDays(randomInt(0, 10));
        std::int64_t paidTotal = 0;
        for (int part = 1; part <= parts; ++part) {
            // The last part takes the remainder: a net of 1000 cents in three parts gives 333, 333
            // and 334.
            const std::int64_t amount = part < parts ? net / parts : net - (net / parts) * (parts - 1);
            // The first part is liquidated 0 to 10 days after the commitment; each further part
            // comes 10 to 35 days after the one before.
            if (part > 1)
                liquidation = liquidation.addDays(randomInt(10, 35));
            QDate payment;
            // A part whose liquidation falls after the year's end is neither liquidated nor paid,
            // but still gets its DESSUB row below.
            if (liquidation <= kLastDay) {
                // Keeps the date of the first liquidated part.
                if (!row.liquidated.isValid())
                    row.liquidated = liquidation;
                insert("FIX_LIQUIDACAO", {"PKEMP", "NUMSUB", "NUMSUBA", "DATAE", "VADEM"},
                       {row.pkemp, part, QVariant(), liquidation, money(amount)});
                post(6, liquidation, line.empresa, "611101", "322101", amount,
                     QString("LIQUIDAÇÃO DO EMPENHO Nº %1/%2").arg(row.nempg).arg(part));
                // Only elements 30, 39 and 52 get an invoice row, with a random four-digit number.
                if (element == "30" || element == "39" || element == "52")
                    insert("NOTA", {"PKEMP", "NOTA", "SERIE"},
                           {row.pkemp, QString("NF %1").arg(zeroPadded(randomInt(1, 9999), 4)), "1"});
                const QDate date = liquidation.addDays(randomInt(0, 12));
                // About 93 percent of liquidated parts are paid 0 to 12 days later, provided that
                // date still falls within the year.
                if (chance(93) && date <= kLastDay)
                    payment = date;
            }
            if (payment.isValid()) {
                std::int64_t withheld = 0;
                QString kind;
                // Element 36 has 11 percent INSS withheld in 60 percent of its payments, and
                // element 39 has 5 percent ISS in 40 percent; 10000 cents give 1100 or 500
                // withheld.
                if (element == "36" && chance(60)) {
                    withheld = amount * 11 / 100;
                    kind = "INSS";
                } else if (element == "39" && chance(40)) {
                    withheld = amount * 5 / 100;
                    kind = "ISS";
                }
                // Element 14 is paid from the entity's cash account; every other element goes
                // through accountFor on the line's link.
                const Account &account = element == "14"
                                             ? cashAccount(line.empresa)
                                             : accountFor(line.empresa, line.vinGrupo, line.vinCodigo);
                // Queued with the gross amount and debit account 322101; writePayments writes the
                // order, the bank movement and the ledger entry later, in date order.
                m_payments.push_back({payment, row.pkemp, row.nempg, part, line.empresa, row.codif,
                                      line.vinGrupo, line.vinCodigo, account.conta, "322101",
                                      amount, withheld, kind});
                paidTotal += amount;
                // Ends up holding the last paid part's date.
                row.paid = payment;
            }
            // DESSUB rows exist only for commitments with instalments; an unpaid part has a NULL
            // date and a zero value.
            if (row.instalments > 0)
                insert("DESSUB", {"PKEMP", "NUMSUB", "DTPAG", "VAPAG", "DOC"},
                       {row.pkemp, part, payment.isValid() ? QVariant(payment) : QVariant(),
                        money(payment.isValid() ? amount : 0), QVariant()});
        }
        // Without instalments the commitment itself carries its payment.
        row.paidValue = row.instalments == 0 ? paidTotal : 0;
        // Payment dates and values stay on the commitment row only when there are no instalments
        // and something was paid.
        if (row.instalments > 0 || paidTotal == 0)
            row.paid = QDate();
        writeCommitmentRow(row);
    }
}

void DemoDataGenerator::writeRestos()
{
    // Number of restos drawn; each takes a random budget line for its category, link and original
    // classification.
    const int count = m_size == Size::Large ? 2000 : 20;
    // Resto numbers are counted per entity separately from the year's m_lastNempg counters.
    QMap<int, int> nempg2011;
    // Some restos still open and never liquidated are partly annulled in March, and ISS is withheld from some
    // restos paid in January or March, so that the restos files of those months have rows.
    struct OpenResto
    {
        CommitmentRow row;
        int empresa;
        QString balco, vinGrupo, vinCodigo;
    };
    std::vector<OpenResto> toAnnul;
    bool withheldOnce = false;
    for (int i = 0; i < count; ++i) {
        // Any budget line may be chosen, with equal odds, unlike the weighted draw for
        // commitments.
        const BudgetLine &original = m_budgetLines[randomInt(0, static_cast<int>(m_budgetLines.size()) - 1)];
        const Category &category = categoryOf(original.catec);
        // About 60 percent are processed, meaning liquidated in the year before; the rest are
        // booked on 321102.
        const bool processed = chance(60);
        const QString balco = processed ? "321101" : "321102";
        m_linkGroup = original.vinGrupo;
        m_linkCode = original.vinCodigo;

        CommitmentRow row;
        row.pkemp = m_nextPkemp++;
        row.nempg = ++nempg2011[original.empresa];
        // The ficha is the entity's extra line for the resto's account, set up in
        // writeBudgetLines.
        row.ficha = m_extraLines.value(QString("%1/%2").arg(original.empresa).arg(balco));
        row.codif = randomInt(1, m_supplierCount);
        row.date = randomDateIn(QDate(kYear - 1, 2, 1), QDate(kYear - 1, 12, 20));
        row.value = randomCents(category.minimum * 100LL, category.maximum * 100LL);
        row.tpem = "OR";
        row.catec = original.catec;
        row.history = QString("Restos a pagar de %1: %2.")
                          .arg(kYear - 1)
                          .arg(QString::fromUtf8(category.nome).toLower());
        row.vinGrupo = original.vinGrupo;
        row.vinCodigo = original.vinCodigo;
        row.codloAnt = m_units[original.unit].codlo();
        row.cfproAnt = original.cfpro;
        row.catecAnt = original.catec;
        row.anoResto = QString::number(kYear - 1);
        // Every resto is inscribed on the first day of the year, debiting 361101 and crediting its
        // resto account.
        post(2, kFirstDay, original.empresa, "361101", balco, row.value,
             QString("INSCRIÇÃO EM RESTOS A PAGAR - EMPENHO Nº %1/%2").arg(row.nempg).arg(kYear - 1));
        if (processed) {
            // Liquidated 1 to 15 days after the commitment, but never after the last day of the
            // year before.
            row.liquidated = std::min(row.date.addDays(randomInt(1, 15)), QDate(kYear - 1, 12, 31));
            insert("FIX_LIQUIDACAO", {"PKEMP", "NUMSUB", "NUMSUBA", "DATAE", "VADEM"},
                   {row.pkemp, 1, QVariant(), row.liquidated, money(row.value)});
        }

        // About 15 percent of unprocessed restos are cancelled in full in the first half of the
        // year. Because of short-circuiting, processed restos skip this draw and go straight to
        // chance(80).
        if (!processed && chance(15)) {
            // A resto never liquidated is cancelled in the year.
            CommitmentRow cancellation = row;
            cancellation.pkemp = m_nextPkemp++;
            cancellation.pkempa = row.pkemp;
            cancellation.date = randomDateIn(QDate(kYear, 1, 10), QDate(kYear, 6, 30));
            cancellation.value = -row.value;
            cancellation.liquidated = QDate();
            cancellation.history = QString("Cancelamento de restos a pagar.");
            writeCommitmentRow(cancellation);
            // A cancellation moves the value from the resto account to 391101; no payment follows.
            post(8, cancellation.date, original.empresa, balco, "391101", row.value,
                 QString("CANCELAMENTO DE RESTOS - EMPENHO Nº %1/%2").arg(row.nempg).arg(kYear - 1));
        } else if (chance(80)) {
            // Paid restos fall in the first half of the year; unprocessed ones are first
            // liquidated, moving 321102 to 321101, and then paid 0 to 10 days later.
            QDate date = randomDateIn(QDate(kYear, 1, 5), QDate(kYear, 6, 30));
            if (!processed) {
                insert("FIX_LIQUIDACAO", {"PKEMP", "NUMSUB", "NUMSUBA", "DATAE", "VADEM"},
                       {row.pkemp, 1, QVariant(), date, money(row.value)});
                post(6, date, original.empresa, "321102", "321101", row.value,
                     QString("LIQUIDAÇÃO DE RESTOS - EMPENHO Nº %1/%2").arg(row.nempg).arg(kYear - 1));
                date = date.addDays(randomInt(0, 10));
            }
            row.paid = date;
            row.paidValue = row.value;
            // Only payments in January or March withhold ISS: the first such payment always, and
            // later ones only when i is a multiple of 10.
            const bool withholds = (date.month() == 1 || date.month() == 3) && (!withheldOnce || i % 10 == 0);
            withheldOnce = withheldOnce || withholds;
            // Paid from the account accountFor picks for the original link, debiting 321101 for
            // the full value, with 5 percent withheld when ISS applies.
            m_payments.push_back({date, row.pkemp, row.nempg, 1, original.empresa, row.codif,
                                  original.vinGrupo, original.vinCodigo,
                                  accountFor(original.empresa, original.vinGrupo, original.vinCodigo).conta,
                                  "321101", row.value, withholds ? row.value * 5 / 100 : 0,
                                  withholds ? QString("ISS") : QString()});
        } else if (!processed && (toAnnul.empty() || i % 40 == 0)) {
            toAnnul.push_back({row, original.empresa, balco, original.vinGrupo, original.vinCodigo});
        }
        // The resto row is written after its cancellation row, if it has one, and before any
        // partial annulment.
        writeCommitmentRow(row);
    }
    for (const OpenResto &open : toAnnul) {
        CommitmentRow annulment = open.row;
        // Each partial annulment takes a new pkemp, references the original, and removes half its
        // value, rounded down in cents.
        annulment.pkemp = m_nextPkemp++;
        annulment.pkempa = open.row.pkemp;
        annulment.date = QDate(kYear, 3, 15);
        annulment.value = -(open.row.value / 2);
        annulment.liquidated = QDate();
        annulment.history = QString("Cancelamento parcial de restos a pagar.");
        // Restores the resto's link, because it was overwritten by later restos in the loop above.
        m_linkGroup = open.vinGrupo;
        m_linkCode = open.vinCodigo;
        writeCommitmentRow(annulment);
        post(8, annulment.date, open.empresa, open.balco, "391101", open.row.value / 2,
             QString("CANCELAMENTO DE RESTOS - EMPENHO Nº %1/%2").arg(open.row.nempg).arg(kYear - 1));
    }
}

void DemoDataGenerator::writeWithholdingPayouts()
{
    // The social security withheld in a month goes to the INSS on the 20th of the next.
    QMap<int, QMap<int, std::int64_t>> withheld; // entity -> month -> cents
    // Sums INSS withheld per entity and month of payment; ISS is not paid out here.
    for (const Payment &payment : m_payments)
        if (payment.withholdingKind == "INSS")
            withheld[payment.empresa][payment.date.month()] += payment.withheld;
    // QMap iterates keys in ascending order, so payouts are created by entity, then by month.
    for (auto entity = withheld.cbegin(); entity != withheld.cend(); ++entity) {
        const int empresa = entity.key();
        for (auto month = entity->cbegin(); month != entity->cend(); ++month) {
            if (month.key() == 12)
                continue; // December's withholding is paid in the next year
            // The 20th of the following month: INSS withheld in November is paid on the 20th of
            // December.
            const QDate date(kYear, month.key() + 1, 20);
            m_linkGroup = "01";
            m_linkCode = "001";
            CommitmentRow row;
            row.pkemp = m_nextPkemp++;
            row.nempg = ++m_lastNempg[empresa];
            // Charged to the entity's 323101 extra line, with the INSS creditor as supplier.
            row.ficha = m_extraLines.value(QString("%1/323101").arg(empresa));
            row.codif = m_supplierCount + 1;
            row.date = date;
            row.liquidated = date;
            row.paid = date;
            row.value = month.value();
            row.paidValue = month.value();
            row.tpem = "EX";
            row.history = QString("Repasse ao INSS das retenções de %1/%2.")
                              .arg(zeroPadded(month.key(), 2))
                              .arg(kYear);
            row.vinGrupo = "01";
            row.vinCodigo = "001";
            writeCommitmentRow(row);
            insert("FIX_LIQUIDACAO", {"PKEMP", "NUMSUB", "NUMSUBA", "DATAE", "VADEM"},
                   {row.pkemp, 1, QVariant(), date, money(row.value)});
            // Queued like any payment, debiting 323101 and withholding nothing, so that
            // writePayments gives it an order and a bank movement.
            m_payments.push_back({date, row.pkemp, row.nempg, 1, empresa, row.codif, "01", "001",
                                  accountFor(empresa, "01", "001").conta, "323101", row.value, 0,
                                  QString()});
        }
    }
}

void DemoDataGenerator::writePayments()
{
    // A stable sort keeps the queue order for payments on the same day, so order, cheque and
    // rateio numbers follow it.
    std::stable_sort(m_payments.begin(), m_payments.end(),
                     [](const Payment &a, const Payment &b) { return a.date < b.date; });
    for (const Payment &payment : m_payments) {
        // The account is dereferenced without a check; every queued conta comes from m_accounts,
        // so it is always found.
        const Account &account = *std::find_if(m_accounts.begin(), m_accounts.end(),
                                               [&](const Account &a) { return a.conta == payment.conta; });
        const bool cash = account.balco.startsWith("3111");
        const int ordpg = m_nextOrdpg++;
        // Only the net amount leaves the bank; the withheld part stays as an extra-budgetary
        // receipt.
        const std::int64_t net = payment.gross - payment.withheld;
        const QString supplier = m_supplierNames.value(payment.codif);
        insert("ORDPAG", {"ORDPG", "COMP", "DTPAG"}, {ordpg, "S", payment.date});
        insert("EMPORD", {"ORDPG", "PKEMP"}, {ordpg, payment.pkemp});
        // Cash payments keep the cheque text "000000" and a NULL CHEQORD.
        QString cheque = "000000";
        QVariant cheqord;
        if (!cash) {
            const int number = m_nextCheque++;
            // The text keeps six digits, wrapping modulo one million, while CHEQORD keeps the full
            // number: 1000001 gives "000001".
            cheque = zeroPadded(number % 1000000, 6);
            cheqord = number;
            insert("CHEQORD", {"CHEQORD", "ORDPG"}, {number, ordpg});
            // Cheques of the month's last days reach the bank in the next month.
            if (payment.date.day() > payment.date.daysInMonth() - 3)
                insert("FIX_PENDENCIA",
                       {"CONTA", "GRUPO", "NOME", "DTLAN", "CHEQN", "CREDI", "DEBIT", "DTBAIXA"},
                       {account.conta, 3, QString("CHEQUE Nº %1 - %2").arg(cheque, supplier),
                        payment.date, cheque, money(0), money(net), payment.date.addDays(4)});
        }
        bankMovement(payment.date, account.conta,
                     QString("PAG. EMP. %1 - %2").arg(payment.nempg).arg(supplier), 0, net, cheque,
                     cheqord, ordpg, QVariant());
        // Monthly net outflow per account, which sizes cash supplies, receipts and opening
        // balances.
        m_outflows[account.conta][payment.date.month()] += net;

        const QStringList rateio = {"ID", "ORDPG", "ITEM", "PKEMP", "NEMPG", "NUMSUB", "DTLAN",
                                    "CONTA", "CHEQN", "VALOR", "DESCO", "ANULA", "EMPRESA"};
        // Item 1 carries the net amount with the withheld sum in DESCO; item 2 below records the
        // withheld sum itself.
        insert("RATEIO_PAGAMENTO", rateio,
               {m_nextRateioId++, ordpg, 1, payment.pkemp, payment.nempg, payment.numsub,
                payment.date, account.conta, cheque, money(net), money(payment.withheld), "N",
                payment.empresa});
        m_linkGroup = payment.vinGrupo;
        m_linkCode = payment.vinCodigo;
        if (payment.withheld != 0) {
            insert("RATEIO_PAGAMENTO", rateio,
                   {m_nextRateioId++, ordpg, 2, payment.pkemp, payment.nempg, payment.numsub,
                    payment.date, account.conta, "DESCONTO", money(payment.withheld), money(0),
                    "N", payment.empresa});
            const QString key = QString("%1/%2").arg(payment.empresa).arg(payment.withholdingKind);
            // The withheld amount is received on the entity's INSS or ISS line, tied to the same
            // commitment and instalment.
            insert("RECEIT", {"FICHA", "PKEMP", "NUMSUB", "DTLAN", "VAREC"},
                   {m_withholdingLines.value(key), payment.pkemp, payment.numsub, payment.date,
                    money(payment.withheld)});
            // Debits the gross amount and credits the bank with the net and the withholding
            // account with the rest: 10000 gross with 1100 INSS credit 8900 and 1100.
            postSplit(7, payment.date, payment.empresa, payment.debitAccount, account.balco, net,
                      payment.withholdingKind == "INSS" ? "323101" : "323103", payment.withheld,
                      QString("PAGAMENTO DO EMPENHO Nº %1 COM RETENÇÃO").arg(payment.nempg));
        } else {
            post(7, payment.date, payment.empresa, payment.debitAccount, account.balco, net,
                 QString("PAGAMENTO DO EMPENHO Nº %1").arg(payment.nempg));
        }
    }
}

void DemoDataGenerator::writeCashSupplies()
{
    // Each cash account is supplied on the first day of a month with what it pays in that
    // month, from its entity's ordinary bank account.
    int transfer = 1;
    // Only cash accounts are supplied, and each is supplied from its entity's bank account for
    // link 01/001.
    for (const Account &cash : m_accounts) {
        if (!cash.balco.startsWith("3111"))
            continue;
        const Account &bank = accountFor(cash.empresa, "01", "001");
        m_linkGroup = "01";
        m_linkCode = "001";
        for (int month = 1; month <= 12; ++month) {
            const std::int64_t needed = m_outflows[cash.conta].value(month);
            if (needed == 0)
                continue;
            // Covers 105 percent of the month's need, rounded up to the next 1000 cents above:
            // 123456 becomes 129628, which becomes 130000.
            const std::int64_t supply = (needed * 105 / 100 / 1000 + 1) * 1000;
            const QDate date(kYear, month, 1);
            // Both movements share one transfer number: the bank pays the supply out and the cash
            // account takes it in.
            bankMovement(date, bank.conta, "SUPRIMENTO DE CAIXA", 0, supply, {}, {}, {}, transfer);
            bankMovement(date, cash.conta, "SUPRIMENTO DE CAIXA", supply, 0, {}, {}, {}, transfer);
            ++transfer;
            // Counts as the bank's outflow, so writeRevenue brings in enough to cover it.
            m_outflows[bank.conta][month] += supply;
            // The supply is dated on the first day of the month, before any of that month's cash
            // payments.
            post(12, date, cash.empresa, cash.balco, bank.balco, supply, "SUPRIMENTO DE CAIXA");
        }
    }
}

void DemoDataGenerator::writeRevenue()
{
    // Every bank account receives in each month somewhat more than it pays out, spread over
    // the revenue lines of its funds, in the first days of the month.
    const int receiptsPerLine = m_size == Size::Large ? 6 : 1;
    for (const Account &account : m_accounts) {
        if (account.balco.startsWith("3111"))
            continue;
        // A revenue line belongs to the account that accountFor returns for it, compared by
        // address, so lines without an exact link land on the entity's fallback account.
        std::vector<RevenueLine *> lines;
        int totalWeight = 0;
        for (RevenueLine &line : m_revenueLines)
            if (&accountFor(line.empresa, line.vinGrupo, line.vinCodigo) == &account) {
                lines.push_back(&line);
                totalWeight += line.weight;
            }
        if (lines.empty())
            continue;
        m_linkGroup = account.vinGrupo;
        m_linkCode = account.vinCodigo;
        for (int month = 1; month <= 12; ++month) {
            // 103 to 112 percent of the month's outflow, plus between 5000 and 20000 reais, even
            // in months without outflows.
            const std::int64_t needed = m_outflows[account.conta].value(month) * randomInt(103, 112) / 100 +
                                        randomCents(500000, 2000000);
            for (RevenueLine *line : lines) {
                // Integer division can leave a few cents of the month's need unassigned.
                const std::int64_t share = needed * line->weight / totalWeight;
                for (int k = 0; k < receiptsPerLine; ++k) {
                    // The last receipt of a line takes the remainder: a share of 1000 in six parts
                    // gives five receipts of 166 and one of 170.
                    const std::int64_t amount = k < receiptsPerLine - 1
                                                    ? share / receiptsPerLine
                                                    : share - share / receiptsPerLine * (receiptsPerLine - 1);
                    if (amount <= 0)
                        continue;
                    // Receipts are dated on the first five days of the month.
                    const QDate date(kYear, month, randomInt(1, 5));
                    insert("RECEIT", {"FICHA", "PKEMP", "NUMSUB", "DTLAN", "VAREC"},
                           {line->ficha, QVariant(), QVariant(), date, money(amount)});
                    line->received += amount;
                    const QString name = revenueName(line->codre);
                    bankMovement(date, account.conta, QString("RECEITA: %1").arg(name), amount, 0);
                    // Extra-budgetary codes starting with "0001" credit 323701; all other codes
                    // credit 411101.
                    post(4, date, line->empresa, account.balco,
                         line->codre.startsWith("0001") ? "323701" : "411101", amount,
                         QString("ARRECADAÇÃO - %1").arg(name));
                }
            }
        }
    }
}

void DemoDataGenerator::writeBankAccounts()
{
    const QStringList bankColumns = {"BANCO", "NOME"};
    insert("BANCOS", bankColumns, {"000", "CAIXA - TESOURARIA"});
    insert("BANCOS", bankColumns, {"001", "BANCO DO BRASIL S.A."});
    insert("BANCOS", bankColumns, {"104", "CAIXA ECONÔMICA FEDERAL"});
    // Cash accounts are included, so every account gets an opening balance and a DESCON row.
    for (const Account &account : m_accounts) {
        // The opening balance covers the largest month's payments, so that the account
        // never goes below zero before the month's receipts.
        std::int64_t largest = 0;
        for (std::int64_t value : m_outflows[account.conta])
            largest = std::max(largest, value);
        // Covers 120 percent of the largest month, rounded up to the next 100000 cents: 2345678
        // becomes 2814813, then 2900000.
        const std::int64_t opening = (largest * 12 / 10 / 100000 + 1) * 100000;
        // Cash accounts have empty links, which are written as 01/001.
        m_linkGroup = account.vinGrupo.isEmpty() ? "01" : account.vinGrupo;
        m_linkCode = account.vinCodigo.isEmpty() ? "001" : account.vinCodigo;
        // Dated on the first day of the year but inserted last; it also feeds m_balances before
        // SALDO is read below.
        bankMovement(kFirstDay, account.conta, "SALDO DO EXERCÍCIO ANTERIOR", opening, 0);
        post(1, kFirstDay, account.empresa, account.balco, "351101", opening,
             "SALDO DO EXERCÍCIO ANTERIOR");
        const bool cash = account.balco.startsWith("3111");
        insert("DESCON",
               {"CONTA", "BANCO", "AGENCIA", "RECUR", "BALCO", "EMPRESA", "CONTAC", "CLASSPI",
                "SALDOINICIAL", "DT_INSERIR", "DTLAN", "TIPO", "VINGRUPO", "VINCODIGO", "CREDI",
                "DEBIT", "SALDO"},
               {account.conta, account.banco, cash ? "0000" : "0912-3", account.recur,
                account.balco, account.empresa, account.conta, account.classpi, money(opening),
                kFirstDay, stamp(kFirstDay), cash ? "CX" : "CC", m_linkGroup, m_linkCode,
                money(0), money(0), money(m_balances.value(account.conta))});
    }
}

void DemoDataGenerator::writeBudgetTotals()
{
    // The initial budget: every line holds what was committed on it and some more; the
    // forecast of every revenue line is near what it received.
    QMap<int, std::int64_t> fixed;
    for (BudgetLine &line : m_budgetLines) {
        // A committed line gets 105 to 130 percent of its commitments; a line never committed gets
        // 5000 to 50000 reais.
        const std::int64_t base = line.committed > 0 ? line.committed * randomInt(105, 130) / 100
                                                     : randomCents(500000, 5000000);
        // Rounded up to the next 100000 cents: 1481480 becomes 1500000.
        line.budget = (base / 100000 + 1) * 100000;
        fixed[line.empresa] += line.budget;
        // Updates the rows directly rather than through insert, so these statements are not cached
        // or counted in the commit slices.
        m_db.execute("UPDATE DESDIS SET DOTAC = ? WHERE FICHA = ?", {money(line.budget), line.ficha});
    }
    for (const RevenueLine &line : m_revenueLines) {
        // Rounded down to 100000 cents, so a line that received little can get a forecast of zero.
        const std::int64_t forecast = (line.received * randomInt(95, 110) / 100 / 100000) * 100000;
        m_db.execute("UPDATE RECDIS SET TOTOR = ? WHERE FICHA = ?", {money(forecast), line.ficha});
    }
    m_linkGroup = "01";
    m_linkCode = "001";
    // One initial budget entry per entity for the sum of its lines, in ascending entity order.
    for (auto it = fixed.cbegin(); it != fixed.cend(); ++it)
        post(3, kFirstDay, it.key(), "112101", "122101", it.value(), "ORÇAMENTO INICIAL DO EXERCÍCIO");
}

void DemoDataGenerator::writeBudgetChanges()
{
    // Supplementations by annulment of other lines of the same entity (kind 1), never
    // taking more than half of what a line has left over its commitments, and by excess
    // revenue (kind 2, with the revenue line that gives it).
    const int decrees = m_size == Size::Large ? 40 : 6;
    m_linkGroup = "01";
    m_linkCode = "001";
    for (int i = 0; i < decrees; ++i) {
        const int decreto = 101 + i;
        const QDate date = randomDateIn(QDate(kYear, 2, 1), QDate(kYear, 12, 15));
        insert("CADDECRETO", {"DECRETO", "LEI", "DTLEI", "DTLAN"},
               {decreto, 450, stamp(QDate(2011, 12, 15)), stamp(date)});
        BudgetLine &target = m_budgetLines[randomInt(0, static_cast<int>(m_budgetLines.size()) - 1)];
        const QStringList columns = {"FICHA", "DECRETO", "IE", "VALOR", "DTLAN"};
        // Every third decree, the one where i % 3 == 2, supplements by excess revenue.
        if (i % 3 == 2) {
            const std::int64_t amount = randomCents(100000, 2000000);
            // The revenue side uses the first revenue line of the target's entity; if there is
            // none, only the budget side is written.
            const auto revenue = std::find_if(m_revenueLines.begin(), m_revenueLines.end(),
                                              [&](const RevenueLine &r) { return r.empresa == target.empresa; });
            insert("DESALD", columns, {target.ficha, decreto, 2, money(amount), date});
            if (revenue != m_revenueLines.end())
                insert("DESALD", columns, {revenue->ficha, decreto, 2, money(amount), date});
            post(9, date, target.empresa, "112101", "122101", amount,
                 QString("CRÉDITO SUPLEMENTAR - DECRETO Nº %1").arg(decreto));
            continue;
        }
        std::int64_t total = 0;
        for (BudgetLine &source : m_budgetLines) {
            // Each other line of the same entity gives up some of its money with a 30 percent
            // chance; short-circuiting skips that draw for the target and for other entities.
            if (&source == &target || source.empresa != target.empresa || !chance(30))
                continue;
            // Half of what is left over the line's commitments; a line committed beyond its budget
            // gives a negative room and is skipped.
            const std::int64_t room = (source.budget - source.committed) / 2;
            if (room < 10000)
                continue;
            // Between a quarter and all of the room, truncated to whole reais.
            const std::int64_t amount = randomCents(room / 4, room) / 100 * 100;
            source.committed += amount; // keeps later decrees from taking it twice
            total += amount;
            insert("DESALD", columns, {source.ficha, decreto, 1, money(-amount), date});
        }
        // A decree that found no source writes only its CADDECRETO row.
        if (total > 0)
            insert("DESALD", columns, {target.ficha, decreto, 1, money(total), date});
    }
}

// ---------------------------------------------------------------------------------------
// Stores, fleet and registers

void DemoDataGenerator::writeStores()
{
    QStringList sectors;
    for (std::size_t i = 0; i < m_units.size(); ++i) {
        const Unit &unit = m_units[i];
        // Sector codes are the unit's position plus 1, padded to nine digits; writeFleet
        // recomputes the same code for each vehicle's unit.
        const QString cod = zeroPadded(static_cast<int>(i) + 1, 9);
        sectors << cod;
        insert("DESTINO", {"COD", "DESTI", "RESP", "EMPRESA"},
               {cod, unit.nome, QString::fromUtf8(kFirstNames[i % std::size(kFirstNames)]) + " " +
                                    QString::fromUtf8(kSurnames[i % std::size(kSurnames)]),
                unit.empresa});
        // Each cost-center code equals the unit's position plus 1, which is the range the
        // requisition items below draw from.
        insert("CENTROCUSTO", {"CODCCUSTO", "DESCR", "DESTINO"},
               {static_cast<int>(i) + 1, "SETOR DE " + unit.nome, cod});
    }

    struct Material
    {
        const char *name;
        const char *unit;
        int cents;
    };
    const Material materials[] = {
        {"PAPEL A4 75G", "RESMA", 1890},       {"CANETA ESFEROGRÁFICA AZUL", "UN", 95},
        {"GRAMPEADOR DE MESA", "UN", 2450},    {"CARTUCHO DE TINTA PRETA", "UN", 6900},
        {"ÁGUA MINERAL 20 LITROS", "GALÃO", 650}, {"CAFÉ TORRADO E MOÍDO 250G", "PCT", 720},
        {"AÇÚCAR CRISTAL 1KG", "KG", 289},     {"DETERGENTE LÍQUIDO 500ML", "UN", 199},
        {"DESINFETANTE 2 LITROS", "UN", 549},  {"SACO PARA LIXO 100L", "PCT", 1290},
        {"MERENDA - ARROZ TIPO 1", "KG", 329}, {"MERENDA - FEIJÃO CARIOCA", "KG", 549},
        {"MERENDA - LEITE EM PÓ", "KG", 1890}, {"LUVA DE PROCEDIMENTO", "CX", 1750},
        {"GAZE ESTÉRIL", "PCT", 380},          {"ÓLEO LUBRIFICANTE 1L", "L", 2290},
    };
    const int materialCount = static_cast<int>(std::size(materials));
    // Quantities use a scale of 4, so one whole unit is 10000.
    std::vector<std::int64_t> stock(materialCount, 0); // in units of 1/10000
    std::vector<std::int64_t> value(materialCount, 0);
    const int entries = m_size == Size::Large ? 40 : 3;
    const int issues = m_size == Size::Large ? 60 : 4;
    int requi = 1;
    for (int month = 1; month <= 12; ++month) {
        // In each month, the first requisitions are entries and the rest are issues.
        for (int k = 0; k < entries + issues; ++k) {
            const bool entry = k < entries;
            const QDate date = randomDateIn(QDate(kYear, month, 1), QDate(kYear, month, QDate(kYear, month, 1).daysInMonth()));
            insert("REQUI", {"REQUI", "DATAE", "DTPAG", "ENTR", "SAID"},
                   {requi, date, date, entry ? "S" : "N", entry ? "N" : "S"});
            for (int item = 0; item < 3; ++item) {
                const int m = randomInt(0, materialCount - 1);
                const int centro = randomInt(1, static_cast<int>(m_units.size()));
                // Draws 1 to 40 whole units; an issue is capped at half the current stock, rounded
                // down to whole units. A stock of 7 units allows at most 3.
                std::int64_t quantity = randomInt(1, 40) * 10000LL;
                if (!entry)
                    quantity = std::min(quantity, stock[m] / 2 / 10000 * 10000);
                // An issue of an empty stock writes no item; its REQUI header has already been
                // inserted.
                if (quantity <= 0)
                    continue;
                // Valued at whole units times the material's price in cents, so stock value and
                // quantity stay consistent.
                const std::int64_t cents = quantity / 10000 * materials[m].cents;
                stock[m] += entry ? quantity : -quantity;
                value[m] += entry ? cents : -cents;
                insert("ICADREQ", {"REQUI", "CADPRO", "CODCCUSTO", "QUAN1", "QUAN2", "VATO1"},
                       {requi, QString("001.001.%1").arg(zeroPadded(m + 1, 3)), centro,
                        QVariant::fromValue(Decimal(entry ? quantity : 0, 4)),
                        QVariant::fromValue(Decimal(entry ? 0 : quantity, 4)),
                        money(entry ? cents : 0)});
            }
            ++requi;
        }
    }
    // The stock rows hold the year-end quantity and value built up from the requisitions above.
    for (int m = 0; m < materialCount; ++m)
        insert("CADEST",
               {"CADPRO", "DISC1", "UNID1", "QUAN1", "QUAN2", "QUAN3", "VATO1", "VATO2", "VATO3"},
               {QString("001.001.%1").arg(zeroPadded(m + 1, 3)), QString::fromUtf8(materials[m].name),
                QString::fromUtf8(materials[m].unit), QVariant::fromValue(Decimal(stock[m], 4)),
                QVariant::fromValue(Decimal(0, 4)), QVariant::fromValue(Decimal(0, 4)),
                money(value[m]), money(0), money(0)});
}

void DemoDataGenerator::writeFleet()
{
    struct Model
    {
        const char *name;
        const char *fuel;
        const char *colour;
    };
    const Model models[] = {
        {"FIAT UNO MILLE ECONOMY", "F", "BRANCA"},
        {"VOLKSWAGEN GOL 1.0", "F", "PRATA"},
        {"TOYOTA HILUX CD 4X4", "D", "BRANCA"},
        {"MERCEDES-BENZ OF 1519 - ÔNIBUS ESCOLAR", "D", "AMARELA"},
        {"FORD CARGO 1317 - CAÇAMBA", "D", "BRANCA"},
        {"RENAULT MASTER - AMBULÂNCIA", "D", "BRANCA"},
        {"HONDA CG 125 FAN", "G", "VERMELHA"},
        {"CHEVROLET CLASSIC 1.0", "A", "PRETA"},
    };
    const int vehicles = m_size == Size::Large ? 40 : 8;
    const int tripsPerMonth = m_size == Size::Large ? 20 : 4;
    int trip = 1;
    for (int v = 0; v < vehicles; ++v) {
        const Model &model = models[v % std::size(models)];
        // Skips the first unit and cycles through the others: vehicle 0 goes to unit 1, and with
        // nine units, vehicle 8 goes to unit 1 again.
        const Unit &unit = m_units[1 + v % (m_units.size() - 1)];
        // "NI", a letter from the vehicle's index and a four-digit number: vehicle 0 gets
        // "NIA1000", vehicle 1 gets "NIB1037".
        const QString plate = QString("NI%1%2").arg(QChar('A' + v % 26)).arg(zeroPadded(1000 + v * 37, 4));
        // The last vehicle is marked inactive and gets no trips.
        const bool inactive = v == vehicles - 1;
        insert("VEICULO",
               {"PLACA", "RENAVAM", "ANO", "MODELO", "COR", "COMBUSTIVEL", "CODAUDESP", "DESTINO",
                "INATIVO", "EXP_TCE"},
               {plate, zeroPadded(randomInt(10000000, 99999999), 9), QString::number(randomInt(2004, kYear)),
                QString::fromUtf8(model.name), QString::fromUtf8(model.colour), model.fuel,
                unit.codAudesp(), zeroPadded(1 + static_cast<int>(&unit - m_units.data()), 9),
                inactive ? 1 : 0, "S"});
        if (inactive)
            continue;
        // The odometer starts at a random reading and carries on from trip to trip, so KMINI of
        // each trip equals KMFIM of the one before.
        int km = randomInt(10000, 90000);
        for (int month = 1; month <= 12; ++month) {
            for (int t = 0; t < tripsPerMonth; ++t) {
                // Days spread over the first 27 of the month, so every month's dates are valid:
                // four trips fall on days 1, 7, 14 and 21.
                const QDate day(kYear, month, 1 + (t * 27 / tripsPerMonth) % 27);
                const QDateTime exit(day, QTime(randomInt(6, 10), randomInt(0, 59)));
                // Returns 2 to 30 hours after leaving, possibly on a later day.
                const QDateTime back = exit.addSecs(randomInt(2, 30) * 3600);
                const int distance = randomInt(8, 320);
                insert("PORTARIA", {"CODIGO", "PLACA", "SAIDA", "ENTRADA", "KMINI", "KMFIM"},
                       {trip++, plate, exit, back, km, km + distance});
                km += distance;
            }
        }
    }
}

void DemoDataGenerator::writeRegisters()
{
    const auto nextCode = [this](const QString &generator) {
        // Takes the next value of the named database sequence, so codes continue from whatever the
        // sequence last gave.
        return m_db.scalar("SELECT NEXT VALUE FOR " + generator + " FROM RDB$DATABASE").toInt();
    };
    const auto agent = [&](const QString &name, const QString &tipo,
                           const QDate &registered = QDate(kYear, 1, 2)) {
        // Each agent takes the next code and a random CPF that passes validation.
        const int codigo = nextCode("GEN_TCEPI_AGENTEPOLITICO");
        QString digits;
        for (int i = 0; i < 9; ++i)
            digits += QChar('0' + randomInt(0, 9));
        // Accented letters lose their accent ("ANTÔNIO" gives "antonio"), not the letter.
        QString mail = (name.section(' ', 0, 0) + "." + name.section(' ', -1))
                           .normalized(QString::NormalizationForm_D)
                           .toLower();
        // Keeps only lowercase letters and dots after decomposition, so "CONCEIÇÃO" becomes
        // "conceicao".
        mail.replace(QRegularExpression("[^a-z.]"), "");
        insert("TCEPI_AGENTEPOLITICO",
               {"CODIGO", "CPF", "RG", "ORGAO", "NOME", "MUNICIPIO", "UF", "EMAIL", "TIPO", "DATA"},
               {codigo, formattedCpf(digits, true), QString::number(randomInt(1000000, 3999999)),
                "SSP-PI", name, "VÁRZEA DO JATOBÁ", "PI", mail + "@varzeadojatoba.pi.gov.br",
                tipo, registered});
        return codigo;
    };
    const auto period = [&](const QString &table, int agentCode, const Unit &unit,
                            const QDate &from, const QDate &to) {
        // Each period table draws its code from the sequence named "GEN_" plus the table name.
        const QString generator = "GEN_" + table;
        insert(table, {"CODIGO", "CODIGO_AG", "UNIDADE", "DTINI", "DTFIM"},
               {nextCode(generator), agentCode, QString::number(unit.codAudesp()), from,
                to.isValid() ? QVariant(to) : QVariant()});
    };

    const int mayor = agent("ANTÔNIO CARLOS DE SOUSA", "1");
    agent("JOSÉ RIBAMAR PEREIRA LEAL", "2");
    const int president = agent("FRANCISCA DAS CHAGAS MOURA", "4");
    for (int i = 0; i < 8; ++i)
        agent(QString::fromUtf8(kFirstNames[(i * 3) % std::size(kFirstNames)]) + " " +
                  QString::fromUtf8(kSurnames[(i * 5 + 2) % std::size(kSurnames)]),
              "3");
    const QStringList secretaries = {"MARIA DO SOCORRO ARAÚJO", "JOÃO BATISTA CARVALHO",
                                     "LUCIANA DE MACÊDO NUNES", "RAIMUNDO NONATO BARBOSA",
                                     "TEREZINHA DE JESUS FONTINELE", "PEDRO IVO RODRIGUES",
                                     "CONCEIÇÃO DE MARIA SANTOS", "SEBASTIÃO ALVES DE SOUSA"};
    std::vector<int> secretaryCodes;
    for (const QString &name : secretaries)
        secretaryCodes.push_back(agent(name, "5"));
    // A councillor who took office in March.
    agent("MARCOS VINÍCIUS LOPES", "3", QDate(kYear, 3, 12));

    // Managers and expense authorisers of every unit; education changed hands in April.
    for (std::size_t i = 0; i < m_units.size(); ++i) {
        const Unit &unit = m_units[i];
        // The first unit goes to the holder stored as president, the second to the one stored as
        // mayor, and the others cycle through the secretaries.
        const int holder = i == 0 ? president : i == 1 ? mayor
                                                       : secretaryCodes[(i - 2) % secretaryCodes.size()];
        // The fourth unit changes hands at the end of March: both roles pass to the last secretary
        // from the first of April.
        if (i == 3) {
            period("TCEPI_GESTOR", holder, unit, kFirstDay, QDate(kYear, 3, 31));
            period("TCEPI_GESTOR", secretaryCodes.back(), unit, QDate(kYear, 4, 1), QDate());
            period("TCEPI_ORDENADOR", mayor, unit, kFirstDay, QDate(kYear, 3, 31));
            period("TCEPI_ORDENADOR", secretaryCodes.back(), unit, QDate(kYear, 4, 1), QDate());
        } else {
            period("TCEPI_GESTOR", holder, unit, kFirstDay, QDate());
            // Units 0 and 1 authorise their own expenses; every other unit has the mayor as
            // authoriser.
            period("TCEPI_ORDENADOR", i <= 1 ? holder : mayor, unit, kFirstDay, QDate());
        }
    }

    // Monthly statistics of the municipality.
    for (int month = 1; month <= 12; ++month) {
        QStringList columns = {"REFERENCIA"};
        QVariantList values = {QString("%1/%2").arg(zeroPadded(month, 2)).arg(kYear)};
        // In the order of CAMPO_01 to CAMPO_21: pupils (primary rural and urban, infant
        // rural and urban, other levels rural and urban), family-health teams, hospitals,
        // stationary engines, education staff and teachers (tenured, then not), health posts
        // (rural, urban), health staff (tenured, not), schools (rural, urban), vehicles
        // (rented, own).
        const int base[21] = {1850, 2430, 310, 520, 95, 140, 6, 1, 4, 75, 120, 35, 18,
                              9, 4, 85, 40, 14, 6, 3, 12};
        for (int field = 1; field <= 21; ++field) {
            columns << QString("CAMPO_%1").arg(zeroPadded(field, 2));
            // Each field varies by up to a twentieth of its base, with a spread of at least 1: a
            // base of 1850 varies from 1850 to 1942.
            values << base[field - 1] + randomInt(0, std::max(1, base[field - 1] / 20));
        }
        insert("TCEPI_ESTATISTICA", columns, values);
    }
}

void DemoDataGenerator::writeReversalsAndExcessRevenue()
{
    // In January and March (every month of the large year): a commitment of the year and a
    // resto a pagar, each liquidated, partly reversed, paid and the payment reversed; and a
    // supplementation by excess revenue.
    const QList<int> months = m_size == Size::Large
                                  ? QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}
                                  : QList<int>{1, 3};
    // The number of commitment and resto pairs written in each chosen month.
    const int perMonth = m_size == Size::Large ? 15 : 1;
    const QStringList rateio = {"ID", "ORDPG", "ITEM", "PKEMP", "NEMPG", "NUMSUB", "DTLAN",
                                "CONTA", "CHEQN", "VALOR", "DESCO", "ANULA", "EMPRESA"};
    const QStringList liquidation = {"PKEMP", "NUMSUB", "NUMSUBA", "DATAE", "VADEM"};
    // A payment of the amount and its reversal a few days later: nothing leaves the bank.
    const auto paidAndReversed = [&](const CommitmentRow &row, int empresa, std::int64_t amount,
                                     const QDate &paid, const QDate &reversed) {
        const int ordpg = m_nextOrdpg++;
        const QString conta = accountFor(empresa, row.vinGrupo, row.vinCodigo).conta;
        insert("ORDPAG", {"ORDPG", "COMP", "DTPAG"}, {ordpg, "S", paid});
        insert("EMPORD", {"ORDPG", "PKEMP"}, {ordpg, row.pkemp});
        insert("RATEIO_PAGAMENTO", rateio,
               {m_nextRateioId++, ordpg, 1, row.pkemp, row.nempg, 1, paid, conta, "ESTORNO",
                money(amount), money(0), "N", empresa});
        insert("RATEIO_PAGAMENTO", rateio,
               {m_nextRateioId++, ordpg, 1, row.pkemp, row.nempg, 1, reversed, conta, "ESTORNO",
                money(-amount), money(0), "S", empresa});
    };
    int resto = 0;
    for (const int month : months) {
        for (int n = 0; n < perMonth; ++n) {
            const std::int64_t value = randomCents(20000, 150000);
            // A line of the year with room for the commitment.
            std::size_t index = static_cast<std::size_t>(
                randomInt(0, static_cast<int>(m_budgetLines.size()) - 1));
            // Walks forward in a circle from a random line until it finds one with room for the
            // value and an element other than 11. If none qualifies, the walk ends back at the
            // starting line, which is then used.
            for (std::size_t tries = 0; tries < m_budgetLines.size(); ++tries) {
                const BudgetLine &l = m_budgetLines[index];
                if (l.budget - l.committed >= value && l.catec.mid(7, 2) != "11")
                    break;
                index = (index + 1) % m_budgetLines.size();
            }
            BudgetLine &line = m_budgetLines[index];
            m_linkGroup = line.vinGrupo;
            m_linkCode = line.vinCodigo;
            // Day 2 to 11 of the month, so all the dates derived below stay within the same month
            // or shortly after.
            const int day = 2 + n % 10;
            CommitmentRow row;
            row.pkemp = m_nextPkemp++;
            row.nempg = ++m_lastNempg[line.empresa];
            row.ficha = line.ficha;
            row.codif = randomInt(1, m_supplierCount);
            row.date = QDate(kYear, month, day);
            row.liquidated = row.date.addDays(2);
            row.value = value;
            row.tpem = "OR";
            row.catec = line.catec;
            row.licit = "DISPENSA DE LICITAÇÃO";
            row.proclic = QString("%1/%2").arg(200 + resto).arg(kYear);
            row.history = QString("Serviços de manutenção, liquidação estornada em parte.");
            row.vinGrupo = line.vinGrupo;
            row.vinCodigo = line.vinCodigo;
            line.committed += value;
            writeCommitmentRow(row);
            post(5, row.date, line.empresa, "521101", "522101", value,
                 QString("EMPENHO Nº %1").arg(row.nempg));
            // A quarter of the liquidation is reversed: 100000 cents reverse 25000 and pay 75000.
            const std::int64_t reversal = value / 4;
            insert("FIX_LIQUIDACAO", liquidation, {row.pkemp, 1, QVariant(), row.liquidated, money(value)});
            post(6, row.liquidated, line.empresa, "611101", "322101", value,
                 QString("LIQUIDAÇÃO DO EMPENHO Nº %1/1").arg(row.nempg));
            const QDate reversedOn = row.date.addDays(6);
            // The reversal row carries NUMSUBA 1 and a negative value, dated 6 days after the
            // commitment.
            insert("FIX_LIQUIDACAO", liquidation, {row.pkemp, 1, 1, reversedOn, money(-reversal)});
            post(6, reversedOn, line.empresa, "322101", "611101", reversal,
                 QString("ESTORNO DA LIQUIDAÇÃO DO EMPENHO Nº %1/1").arg(row.nempg));
            paidAndReversed(row, line.empresa, value - reversal, row.date.addDays(8),
                            row.date.addDays(12));

            // A resto a pagar of the year before, not processed: liquidated with its invoice,
            // part of the liquidation reversed, then paid and the payment reversed.
            const BudgetLine &original = m_budgetLines[static_cast<std::size_t>(
                randomInt(0, static_cast<int>(m_budgetLines.size()) - 1))];
            m_linkGroup = original.vinGrupo;
            m_linkCode = original.vinCodigo;
            CommitmentRow restos;
            restos.pkemp = m_nextPkemp++;
            // Numbers from 9000 upward, kept apart from the restos drawn in writeRestos.
            restos.nempg = 9000 + resto;
            // Always charged to the entity's unprocessed-restos line.
            restos.ficha = m_extraLines.value(QString("%1/321102").arg(original.empresa));
            restos.codif = randomInt(1, m_supplierCount);
            restos.date = QDate(kYear - 1, 11, 10 + n % 15);
            restos.liquidated = QDate(kYear, month, day + 3);
            restos.value = randomCents(30000, 200000);
            restos.tpem = "OR";
            restos.catec = original.catec;
            restos.history = QString("Restos a pagar de %1 com liquidação estornada.").arg(kYear - 1);
            restos.vinGrupo = original.vinGrupo;
            restos.vinCodigo = original.vinCodigo;
            restos.codloAnt = m_units[original.unit].codlo();
            restos.cfproAnt = original.cfpro;
            restos.catecAnt = original.catec;
            restos.anoResto = QString::number(kYear - 1);
            writeCommitmentRow(restos);
            post(2, kFirstDay, original.empresa, "361101", "321102", restos.value,
                 QString("INSCRIÇÃO EM RESTOS A PAGAR - EMPENHO Nº %1/%2").arg(restos.nempg).arg(kYear - 1));
            insert("FIX_LIQUIDACAO", liquidation,
                   {restos.pkemp, 1, QVariant(), restos.liquidated, money(restos.value)});
            insert("NOTA", {"PKEMP", "NOTA", "SERIE"},
                   {restos.pkemp, QString("NF %1").arg(zeroPadded(700 + resto, 4)), "1"});
            post(6, restos.liquidated, original.empresa, "321102", "321101", restos.value,
                 QString("LIQUIDAÇÃO DE RESTOS - EMPENHO Nº %1/%2").arg(restos.nempg).arg(kYear - 1));
            // A fifth of the resto's liquidation is reversed, 4 days after it was liquidated.
            const std::int64_t restosReversal = restos.value / 5;
            const QDate restosReversedOn = restos.liquidated.addDays(4);
            insert("FIX_LIQUIDACAO", liquidation,
                   {restos.pkemp, 1, 1, restosReversedOn, money(-restosReversal)});
            post(6, restosReversedOn, original.empresa, "321101", "321102", restosReversal,
                 QString("ESTORNO DA LIQUIDAÇÃO DE RESTOS - EMPENHO Nº %1/%2")
                     .arg(restos.nempg)
                     .arg(kYear - 1));
            paidAndReversed(restos, original.empresa, restos.value - restosReversal,
                            restos.liquidated.addDays(6), restos.liquidated.addDays(9));
            ++resto;
        }

        // A supplementation by excess revenue, with the revenue line that backs it.
        BudgetLine &target = m_budgetLines[static_cast<std::size_t>(
            randomInt(0, static_cast<int>(m_budgetLines.size()) - 1))];
        // The first revenue line of the target's entity backs the decree; a month whose entity has
        // none writes no decree.
        const auto revenue = std::find_if(m_revenueLines.begin(), m_revenueLines.end(),
                                          [&](const RevenueLine &r) { return r.empresa == target.empresa; });
        if (revenue == m_revenueLines.end())
            continue;
        // Decree numbers 900 plus the month, dated on the 20th.
        const int decreto = 900 + month;
        const QDate date(kYear, month, 20);
        const std::int64_t amount = randomCents(100000, 900000);
        insert("CADDECRETO", {"DECRETO", "LEI", "DTLEI", "DTLAN"},
               {decreto, 450, stamp(QDate(2011, 12, 15)), stamp(date)});
        const QStringList columns = {"FICHA", "DECRETO", "IE", "VALOR", "DTLAN"};
        insert("DESALD", columns, {target.ficha, decreto, 2, money(amount), date});
        insert("DESALD", columns, {revenue->ficha, decreto, 2, money(amount), date});
        // The budget entry always carries link 01/001, whatever the target line's own link.
        m_linkGroup = "01";
        m_linkCode = "001";
        post(9, date, target.empresa, "112101", "122101", amount,
             QString("CRÉDITO SUPLEMENTAR - DECRETO Nº %1").arg(decreto));
    }
}
