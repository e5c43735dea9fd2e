/*
 * Checks that a client-dataset XML packet loads into a CachedDataset with its field widths and
 * types and no pending changes. It then checks that an index on CODIGO reorders the rows so
 * first() and locate() find them by code. Finally it checks that turning the dataset back into a
 * packet keeps the fields, writes the rows in the dataset's current order, and survives an XML
 * write and read unchanged.
 */
#include "database/cached_dataset.h"
#include "database/dataset_packet.h"

#include <gtest/gtest.h>

TEST(DatasetPacket, CourtTableLoadsFiltersLocatesAndWritesBackInOrder)
{
    const QByteArray xml =
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA>"
        "<FIELDS><FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"8\"/>"
        "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" WIDTH=\"256\"/>"
        "<FIELD attrname=\"NIVEL\" fieldtype=\"i4\"/></FIELDS><PARAMS/></METADATA><ROWDATA>"
        "<ROW CODIGO=\"10000020\" DESCRICAO=\"IMPOSTO DE RENDA\" NIVEL=\"2\"/>"
        "<ROW CODIGO=\"10000010\" DESCRICAO=\"CONSIGNA\xC7\xD5\x45S - INSS\" NIVEL=\"1\"/>"
        "</ROWDATA></DATAPACKET>";
    CachedDataset ds;
    dataset_packet::load(ds, ClientDatasetXml::read(xml));
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.fieldByName("CODIGO").size, 8);
    EXPECT_EQ(ds.fieldByName("NIVEL").type, FieldType::Integer);
    EXPECT_EQ(ds.changeCount(), 0);

    ds.setIndexFieldNames("CODIGO"); // the current row stays current
    ds.first();
    EXPECT_EQ(ds.value("DESCRICAO").toString(), "CONSIGNAÇÕES - INSS");
    ASSERT_TRUE(ds.locate("CODIGO", {"10000020"}));
    EXPECT_EQ(ds.value("NIVEL").toInt(), 2);

    const XmlPacket back = dataset_packet::toPacket(ds);
    ASSERT_EQ(back.fields.size(), 3);
    EXPECT_EQ(back.fields[0].width, 8);
    EXPECT_EQ(back.rows.size(), 2);
    // The packet listed 10000020 first, but the CODIGO index puts 10000010 ahead of it. toPacket
    // therefore follows the index order, not the order the rows were loaded in.
    EXPECT_EQ(back.rows[0][0].toString(), "10000010"); // the dataset's order
    EXPECT_EQ(ClientDatasetXml::read(ClientDatasetXml::write(back)).rows, back.rows);
}
