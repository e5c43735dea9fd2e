#include "demo/demo_court_tables.h"

#include <QDir>
#include <utility>

const QString DemoCourtTables::kFundingSourcesFile = QStringLiteral("TCEPI_FONTE_RECURSO_2010.XML");
const QString DemoCourtTables::kBudgetRevenueFile = QStringLiteral("TCEPI_RECEITAORC_2010.XML");
const QString DemoCourtTables::kExtraRevenueFile = QStringLiteral("TCEPI_RECEITAEXT_2010.XML");
const QString DemoCourtTables::kExtraExpenseFile = QStringLiteral("TCEPI_DESPESAEXT_2010.XML");
const QString DemoCourtTables::kSubElementsFile = QStringLiteral("TCEPI_SUBELEMDESP_2012.XML");

namespace {

using CodeRow = std::pair<const char *, const char *>;

// The extra-budgetary lines the court numbers alike for revenue (1000005x..) and expense
// (2000005x..): the last two digits and the description.
const CodeRow kExtraLines[] = {
    {"51", "Serviços da Dívida"},
    {"52", "Débitos de Tesouraria"},
    {"53", "Consignações - ISS"},
    {"54", "Consignações - IR"},
    {"55", "Consignações - Outras"},
    {"56", "Depósitos"},
    {"57", "Outras Operações"},
    {"58", "Transferência para o FMS"},
    {"59", "Transferência para o FMAS"},
    {"60", "Restos a Pagar - Saúde"},
    {"61", "Restos a Pagar - Educação (FUNDEB)"},
    {"62", "Restos a Pagar - Educação (Demais)"},
    {"63", "Restos a Pagar - Câmara Municipal"},
    {"64", "Restos a Pagar - Demais"},
    {"65", "Consignações - INSS (Saúde)"},
    {"66", "Consignações - INSS (FUNDEB 60%)"},
    {"67", "Consignações - INSS (Educação - demais)"},
    {"68", "Consignações - INSS (Câmara)"},
    {"69", "Consignações - INSS (Demais)"},
    {"70", "Consignações - Previdência Própria (Saúde)"},
    {"71", "Consignações - Previdência Própria (FUNDEB 60%)"},
    {"72", "Consignações - Previdência Própria (Educação - demais)"},
    {"73", "Consignações - Previdência Própria (Câmara)"},
    {"74", "Consignações - Previdência Própria (Demais)"},
    {"75", "Transferência para a Câmara"},
};

const CodeRow kFundingSources[] = {
    {"05", "Recursos do FUNDEB - Magistério (60%)"},
    {"06", "Recursos do FUNDEB - Outras Despesas (40%)"},
    {"09", "Recursos Transferidos pelo SUS"},
    {"10", "Recursos de Convênios"},
    {"12", "Contribuições Previdênciários"},
    {"13", "Recursos Próprios - (Ordinário, não vinculado)"},
    {"14", "Operação de Crédito"},
    {"15", "Recursos Transferidos pelo FNDE"},
    {"16", "Recursos Transferidos pelo FNAS"},
    {"17", "Impostos e Transferências MDE"},
    {"18", "Impostos e Transferências Saúde"},
    {"99", "Outros"},
};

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
        m_packet.rows.append({code, QString::fromUtf8(description)});
    }
    template <std::size_t N> void addAll(const CodeRow (&rows)[N])
    {
        for (const CodeRow &row : rows)
            add(QString::fromLatin1(row.first), row.second);
    }
    // The numbered extra-budgetary lines under the prefix "10000" or "20000".
    void addExtraLines(const QString &prefix)
    {
        for (const CodeRow &row : kExtraLines)
            add(prefix + QString::fromLatin1(row.first), row.second);
    }
    const XmlPacket &packet() const { return m_packet; }

private:
    XmlPacket m_packet;
};

} // namespace

XmlPacket DemoCourtTables::fundingSources()
{
    CodeTable table;
    table.addAll(kFundingSources);
    return table.packet();
}

XmlPacket DemoCourtTables::budgetRevenue()
{
    CodeTable table;
    table.addAll(kBudgetRevenue);
    return table.packet();
}

XmlPacket DemoCourtTables::extraRevenue()
{
    CodeTable table;
    table.add(QStringLiteral("10000010"), "CONSIGNAÇÕES - INSS");
    table.addExtraLines(QStringLiteral("100000"));
    return table.packet();
}

XmlPacket DemoCourtTables::extraExpense()
{
    CodeTable table;
    table.add(QStringLiteral("20000010"), "RESTOS A PAGAR");
    table.addExtraLines(QStringLiteral("200000"));
    table.add(QStringLiteral("20000076"), "Outras transferências");
    return table.packet();
}

XmlPacket DemoCourtTables::subElements()
{
    XmlPacket packet;
    packet.fields = {textField("ELEMENTO", false), textField("SUB", false),
                     textField("DESCRICAO", false)};
    for (const SubElementRow &row : kSubElements)
        packet.rows.append({QString::fromLatin1(row.elemento), QString::fromLatin1(row.sub),
                            QString::fromUtf8(row.descricao)});
    return packet;
}

QStringList DemoCourtTables::fileNames()
{
    return {kFundingSourcesFile, kBudgetRevenueFile, kExtraRevenueFile, kExtraExpenseFile,
            kSubElementsFile};
}

void DemoCourtTables::writeTo(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw ClientDatasetXmlError(QStringLiteral("Não foi possível criar a pasta %1").arg(folder));
    const QDir dir(folder);
    const std::pair<const QString &, XmlPacket> tables[] = {
        {kFundingSourcesFile, fundingSources()}, {kBudgetRevenueFile, budgetRevenue()},
        {kExtraRevenueFile, extraRevenue()},     {kExtraExpenseFile, extraExpense()},
        {kSubElementsFile, subElements()},
    };
    for (const auto &[name, packet] : tables)
        ClientDatasetXml::writeFile(dir.filePath(name), packet);
}
