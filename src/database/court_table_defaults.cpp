/*
 * Builds in memory the packets of three court tables, each with the CODIGO and DESCRICAO fields of
 * codeTable and rows from static pairs. Funding sources take their codes as listed.
 * Extra-budgetary revenue and expense each start with one row of their own, then share the
 * kExtraLines entries, with a six-digit prefix put before each two-digit suffix. Expense adds one
 * more row at the end. Nothing here touches files: CourtTable writes these packets when the table
 * folder lacks them.
 */
#include "database/court_table_defaults.h"


#include <utility>

namespace
{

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

// The codes are kept as written, two digits with any leading zero, and the rows follow list order.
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

XmlPacket codeTable()
{
    XmlPacket packet;
    // Only the two fields are declared here; each builder then appends rows whose values follow
    // this field order.
    for (const char *name : {"CODIGO", "DESCRICAO"})
        packet.fields << XmlPacketField(QString::fromLatin1(name), QStringLiteral("string"), 256,
                                        0, QStringLiteral("FixedChar"));
    return packet;
}

void add(XmlPacket &packet, const QString &code, const char *description)
{
    // The code goes first and the description second, matching the field order. Descriptions go
    // through fromUtf8 because the literals hold accented letters.
    packet.rows.append({code, QString::fromUtf8(description)});
}

// The numbered extra-budgetary lines under the prefix "100000" or "200000".
void addExtraLines(XmlPacket &packet, const QString &prefix)
{
    // Each suffix is appended to the prefix, so "100000" and "51" give "10000051"; the 25 entries
    // run up to "10000075".
    for (const CodeRow &row : kExtraLines)
        add(packet, prefix + QString::fromLatin1(row.first), row.second);
}

} // namespace

namespace court_table_defaults
{

XmlPacket fundingSources()
{
    XmlPacket packet = codeTable();
    for (const CodeRow &row : kFundingSources)
        add(packet, QString::fromLatin1(row.first), row.second);
    return packet;
}

XmlPacket extraRevenue()
{
    XmlPacket packet = codeTable();
    // This row comes before the numbered lines, so the table opens with 10000010 and then runs
    // from 10000051 to 10000075.
    add(packet, QStringLiteral("10000010"), "CONSIGNAÇÕES - INSS");
    addExtraLines(packet, QStringLiteral("100000"));
    return packet;
}

XmlPacket extraExpense()
{
    XmlPacket packet = codeTable();
    add(packet, QStringLiteral("20000010"), "RESTOS A PAGAR");
    addExtraLines(packet, QStringLiteral("200000"));
    // Added after the shared lines, so the codes stay ascending in file order, the order that
    // find's first-row rule and rows follow.
    add(packet, QStringLiteral("20000076"), "Outras transferências");
    return packet;
}

} // namespace court_table_defaults
