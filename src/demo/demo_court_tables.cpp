/*
 * Builds the demo's court tables as XML packets and writes them to a folder under the court
 * tables' own file names. Budget revenue and sub-elements come from the constant rows here;
 * funding sources and the extra revenue and expense tables come from the court table defaults.
 * CodeTable lays out the two-column CODIGO and DESCRICAO packet, and writeTo pairs each file name
 * with its packet.
 */
#include "demo/demo_court_tables.h"

#include "database/court_table.h"
#include "database/court_table_defaults.h"

#include <QDir>
#include <utility>

// The names are copied from CourtTable so the demo files match the names under which the court
// tables are stored.
const QString DemoCourtTables::kFundingSourcesFile = CourtTable::kFundingSourcesFile;
const QString DemoCourtTables::kBudgetRevenueFile = CourtTable::kBudgetRevenueFile;
const QString DemoCourtTables::kExtraRevenueFile = CourtTable::kExtraRevenueFile;
const QString DemoCourtTables::kExtraExpenseFile = CourtTable::kExtraExpenseFile;
const QString DemoCourtTables::kSubElementsFile = CourtTable::kSubElementsFile;

namespace {

using CodeRow = std::pair<const char *, const char *>;

// Every level of the revenue classification down to the lines the demo municipality
// budgets, as eight digits.
const CodeRow kBudgetRevenue[] = {
    {"10000000", "RECEITAS CORRENTES"},
    {"11000000", "RECEITA TRIBUTÁRIA"},
    {"11100000", "IMPOSTOS"},
    {"11120000", "IMPOSTOS SOBRE O PATRIMÔNIO E A RENDA"},
    {"11120200", "IMPOSTO SOBRE A PROPRIEDADE PREDIAL E TERRITORIAL URBANA"},
    {"11120400", "IMPOSTO SOBRE A RENDA E PROVENTOS DE QUALQUER NATUREZA"},
    {"11120431", "IRRF SOBRE RENDIMENTOS DO TRABALHO"},
    {"11120800", "IMPOSTO SOBRE TRANSMISSÃO INTER VIVOS DE BENS IMÓVEIS"},
    {"11130000", "IMPOSTOS SOBRE A PRODUÇÃO E A CIRCULAÇÃO"},
    {"11130500", "IMPOSTO SOBRE SERVIÇOS DE QUALQUER NATUREZA"},
    {"11200000", "TAXAS"},
    {"13000000", "RECEITA PATRIMONIAL"},
    {"13200000", "RECEITAS DE VALORES MOBILIÁRIOS"},
    {"13250000", "REMUNERAÇÃO DE DEPÓSITOS BANCÁRIOS"},
    {"13250100", "REMUNERAÇÃO DE DEPÓSITOS DE RECURSOS NÃO VINCULADOS"},
    {"17000000", "TRANSFERÊNCIAS CORRENTES"},
    {"17200000", "TRANSFERÊNCIAS INTERGOVERNAMENTAIS"},
    {"17210000", "TRANSFERÊNCIAS DA UNIÃO"},
    {"17210100", "PARTICIPAÇÃO NA RECEITA DA UNIÃO"},
    {"17210102", "COTA-PARTE DO FUNDO DE PARTICIPAÇÃO DOS MUNICÍPIOS"},
    {"17213300", "TRANSFERÊNCIAS DE RECURSOS DO SUS"},
    {"17220000", "TRANSFERÊNCIAS DOS ESTADOS"},
    {"17220100", "PARTICIPAÇÃO NA RECEITA DOS ESTADOS"},
    {"17220101", "COTA-PARTE DO ICMS"},
    {"17240000", "TRANSFERÊNCIAS MULTIGOVERNAMENTAIS"},
    {"17240100", "TRANSFERÊNCIAS DE RECURSOS DO FUNDEB"},
    {"20000000", "RECEITAS DE CAPITAL"},
    {"24000000", "TRANSFERÊNCIAS DE CAPITAL"},
    {"24700000", "TRANSFERÊNCIAS DE CONVÊNIOS"},
    {"24710000", "TRANSFERÊNCIAS DE CONVÊNIOS DA UNIÃO"},
    {"24719900", "OUTRAS TRANSFERÊNCIAS DE CONVÊNIOS DA UNIÃO"},
};

struct SubElementRow
{
    // Plain C strings: the element and sub codes are read as Latin-1 and the description as UTF-8.
    const char *elemento, *sub, *descricao;
};

// "000" is an element taken whole; "999" lets a commitment with an unknown breakdown fall
// back to "others" of its element.
const SubElementRow kSubElements[] = {
    {"11", "000", "VENCIMENTOS E VANTAGENS FIXAS - PESSOAL CIVIL"},
    {"11", "999", "OUTRAS VANTAGENS FIXAS - PESSOAL CIVIL"},
    {"13", "000", "OBRIGAÇÕES PATRONAIS"},
    {"14", "000", "DIÁRIAS - CIVIL"},
    {"30", "000", "MATERIAL DE CONSUMO"},
    {"30", "001", "COMBUSTÍVEIS E LUBRIFICANTES AUTOMOTIVOS"},
    {"30", "007", "GÊNEROS DE ALIMENTAÇÃO"},
    {"30", "016", "MATERIAL DE EXPEDIENTE"},
    {"30", "999", "OUTROS MATERIAIS DE CONSUMO"},
    {"36", "000", "OUTROS SERVIÇOS DE TERCEIROS - PESSOA FÍSICA"},
    {"39", "000", "OUTROS SERVIÇOS DE TERCEIROS - PESSOA JURÍDICA"},
    {"39", "999", "OUTROS SERVIÇOS DE TERCEIROS - PESSOA JURÍDICA - DEMAIS"},
    {"48", "000", "OUTROS AUXÍLIOS FINANCEIROS A PESSOAS FÍSICAS"},
    {"51", "000", "OBRAS E INSTALAÇÕES"},
    {"52", "000", "EQUIPAMENTOS E MATERIAL PERMANENTE"},
    {"71", "000", "PRINCIPAL DA DÍVIDA CONTRATUAL RESGATADO"},
};

// Every text column is a string of width 256; the fixed-length flag adds the "FixedChar" subtype,
// which CodeTable uses and the sub-element table does not.
XmlPacketField textField(const char *name, bool fixedLength)
{
    return XmlPacketField(QString::fromLatin1(name), QStringLiteral("string"), 256, 0,
                          fixedLength ? QStringLiteral("FixedChar") : QString());
}

// A table of CODIGO and DESCRICAO, the layout of every court table but the sub-elements.
class CodeTable
{
public:
    CodeTable() { m_packet.fields = {textField("CODIGO", true), textField("DESCRICAO", true)}; }
    void add(const QString &code, const char *description)
    {
        // Descriptions are decoded as UTF-8 because they carry accented letters.
        m_packet.rows.append({code, QString::fromUtf8(description)});
    }
    // The array's size is a template parameter, so a whole constant table is added without a
    // separate count.
    template <std::size_t N> void addAll(const CodeRow (&rows)[N])
    {
        for (const CodeRow &row : rows)
            add(QString::fromLatin1(row.first), row.second);
    }
    const XmlPacket &packet() const { return m_packet; }

private:
    XmlPacket m_packet;
};

} // namespace

XmlPacket DemoCourtTables::fundingSources()
{
    // Funding sources and both extra tables are the court defaults unchanged; only budget revenue
    // and sub-elements are built from the rows here.
    return court_table_defaults::fundingSources();
}

XmlPacket DemoCourtTables::budgetRevenue()
{
    CodeTable table;
    table.addAll(kBudgetRevenue);
    return table.packet();
}

XmlPacket DemoCourtTables::extraRevenue()
{
    return court_table_defaults::extraRevenue();
}

XmlPacket DemoCourtTables::extraExpense()
{
    return court_table_defaults::extraExpense();
}

XmlPacket DemoCourtTables::subElements()
{
    XmlPacket packet;
    // Sub-element columns are variable-length, unlike the CODIGO and DESCRICAO columns.
    packet.fields = {textField("ELEMENTO", false), textField("SUB", false),
                     textField("DESCRICAO", false)};
    for (const SubElementRow &row : kSubElements)
        packet.rows.append({QString::fromLatin1(row.elemento), QString::fromLatin1(row.sub),
                            QString::fromUtf8(row.descricao)});
    return packet;
}

// The same five names, in the order writeTo writes them.
QStringList DemoCourtTables::fileNames()
{
    return {kFundingSourcesFile, kBudgetRevenueFile, kExtraRevenueFile, kExtraExpenseFile,
            kSubElementsFile};
}

void DemoCourtTables::writeTo(const QString &folder)
{
    // mkpath also creates missing parent folders and succeeds when the folder already exists; on
    // failure the error is thrown before any packet is built or written.
    if (!QDir().mkpath(folder))
        throw ClientDatasetXmlError(QStringLiteral("Não foi possível criar a pasta %1").arg(folder));
    const QDir dir(folder);
    // The name references bind to the static members, which outlive the array, and every packet is
    // built here before the first file is written.
    const std::pair<const QString &, XmlPacket> tables[] = {
        {kFundingSourcesFile, fundingSources()}, {kBudgetRevenueFile, budgetRevenue()},
        {kExtraRevenueFile, extraRevenue()},     {kExtraExpenseFile, extraExpense()},
        {kSubElementsFile, subElements()},
    };
    // Files are written in the array's order, so if writeFile throws, the files before it stay
    // written.
    for (const auto &[name, packet] : tables)
        ClientDatasetXml::writeFile(dir.filePath(name), packet);
}
