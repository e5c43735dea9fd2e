/*
 * Maps the error log's rows to and from a client-dataset XML packet. The field list fixes each
 * column's name, type and width. write builds one value list per row in that same order, and read
 * finds each field by its name.
 */
#include "records/error_log_file.h"

#include "core/safe_file.h"
#include "database/client_dataset_xml.h"

namespace error_log_file
{

namespace
{

QList<XmlPacketField> logFields()
{
    const QString fixedChar = QStringLiteral("FixedChar");
    const QString string = QStringLiteral("string");
    return {{QStringLiteral("SEQ"), QStringLiteral("i4")},
            {QStringLiteral("STATUS"), string, 1, 0, fixedChar},
            {QStringLiteral("TIPO"), string, ErrorLogRow::kTipoWidth, 0, fixedChar},
            {QStringLiteral("ID"), string, ErrorLogRow::kIdWidth, 0, fixedChar},
            {QStringLiteral("ERRO"), string, ErrorLogRow::kErroWidth, 0, fixedChar},
            {QStringLiteral("SOLUCAO"), QStringLiteral("bin.hex"), 0, 0, QStringLiteral("Text")}};
}

} // namespace

void write(const QString &path, const QList<ErrorLogRow> &rows)
{
    XmlPacket packet;
    packet.fields = logFields();
    for (const ErrorLogRow &r : rows)
        packet.rows.append({r.seq, r.status, r.tipo, r.id, r.erro, r.solucao});
    safe_file::replace(path, ClientDatasetXml::write(packet));
}

QList<ErrorLogRow> read(const QString &path)
{
    const XmlPacket packet = ClientDatasetXml::readFile(path);
    const auto text = [&](const QVariantList &row, const char *name) {
        // The index is looked up again for every value of every row.
        const int i = packet.fieldIndex(QLatin1String(name));
        // A field missing from the packet reads as empty text. SEQ then becomes 0, and STATUS
        // comes out empty rather than the row's default.
        return i < 0 ? QString() : row.value(i).toString();
    };
    QList<ErrorLogRow> rows;
    for (const QVariantList &values : packet.rows) {
        ErrorLogRow r;
        r.seq = text(values, "SEQ").toInt();
        r.status = text(values, "STATUS");
        r.tipo = text(values, "TIPO");
        r.id = text(values, "ID");
        r.erro = text(values, "ERRO");
        r.solucao = text(values, "SOLUCAO");
        rows.append(r);
    }
    return rows;
}

} // namespace error_log_file
