/*
 * Moves field definitions and rows between a cached dataset and an XML packet. One type table maps
 * each dataset field type to its packet type names: reading accepts any of the names, writing uses
 * the first. load rebuilds the dataset from the packet's field list and then hands it the rows,
 * while toPacket writes the non-calculated fields and then, record by record, their values in the
 * same order.
 */
#include "database/dataset_packet.h"

#include "database/cached_dataset.h"

namespace {

// The packet's field types for each dataset type; the first is the one written.
const QList<QPair<FieldType, QStringList>> kTypes = {
    {FieldType::Integer, {"i4", "i2", "i1", "ui4", "ui2", "ui1"}},
    {FieldType::BigInt, {"i8"}},
    {FieldType::Double, {"r8"}},
    {FieldType::Decimal, {"fixed", "fixedfmt"}},
    {FieldType::Date, {"date"}},
    {FieldType::DateTime, {"dateTime", "SQLdateTime"}},
    {FieldType::Time, {"time"}},
    {FieldType::Boolean, {"boolean"}},
};

// The match ignores case, so "I2" or "ui4" read back as Integer; any type not in the table falls
// through to String.
FieldType typeOf(const XmlPacketField &field)
{
    for (const auto &entry : kTypes)
        if (entry.second.contains(field.type, Qt::CaseInsensitive))
            return entry.first;
    return FieldType::String; // string, memo (bin.hex Text) and anything unknown
}

XmlPacketField packetField(const FieldDef &def)
{
    for (const auto &entry : kTypes)
        if (entry.first == def.type)
            return def.type == FieldType::Decimal ? XmlPacketField(def.name, "fixed", 19, 2)
                                                  : XmlPacketField(def.name, entry.second[0]);
    // A string field without a positive size is written with the width 256.
    return {def.name, "string", def.size > 0 ? def.size : 256};
}

} // namespace

namespace dataset_packet {

void load(CachedDataset &dataset, const XmlPacket &packet)
{
    dataset.close();
    QList<FieldDef> fields;
    for (const XmlPacketField &field : packet.fields) {
        // Only a field whose type is exactly "string" keeps the packet's width as its size; every
        // other field gets 0.
        FieldDef def(field.name, typeOf(field), field.type == "string" ? field.width : 0);
        def.required = field.required;
        fields << def;
    }
    // The dataset is closed and its fields are set before createDataSet, so the rows load into the
    // new structure.
    dataset.setFields(fields);
    dataset.createDataSet();
    dataset.loadRows(packet.rows);
}

XmlPacket toPacket(const CachedDataset &dataset)
{
    XmlPacket packet;
    QList<int> written;
    for (int f = 0; f < dataset.fieldCount(); ++f) {
        const FieldDef &def = dataset.field(f);
        if (def.isCalculated())
            continue;
        XmlPacketField field = packetField(def);
        field.required = def.required;
        packet.fields << field;
        // Keeps each written field's dataset index, so every row lines up with packet.fields even
        // where calculated fields were skipped.
        written << f;
    }
    for (int r = 0; r < dataset.recordCount(); ++r) {
        QVariantList row;
        for (int f : written)
            row << dataset.valueAt(r, f);
        packet.rows << row;
    }
    return packet;
}

} // namespace dataset_packet
