#pragma once

#include "database/client_dataset_xml.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Which rows of a court table a picker shows. A code prefix wins over a description text;
// with neither, every row passes. Rows must also hold each fixed value (the element of the
// sub-element picker). Everything is compared in memory: typed text never becomes a filter
// expression.
struct CourtTableFilter {
    QList<QPair<QString, QString>> equal; // field, value
    QString prefixField = QStringLiteral("CODIGO");
    QString prefix; // the field starts with it
    QString containsField = QStringLiteral("DESCRICAO");
    QString contains; // the field contains it, in any letter case
};

// One of the court's code tables in memory, as the product's table folder holds it (a
// client-dataset XML packet), with an exact index on its key fields: CODIGO for the code
// tables, ELEMENTO and SUB for the expense sub-elements. A table whose file is missing is
// "not loaded": every lookup then finds nothing.
class CourtTable
{
public:
    static inline const QString kFundingSourcesFile = QStringLiteral("TCEPI_FONTE_RECURSO_2010.XML");
    static inline const QString kBudgetRevenueFile = QStringLiteral("TCEPI_RECEITAORC_2010.XML");
    static inline const QString kExtraRevenueFile = QStringLiteral("TCEPI_RECEITAEXT_2010.XML");
    static inline const QString kExtraExpenseFile = QStringLiteral("TCEPI_DESPESAEXT_2010.XML");
    static inline const QString kSubElementsFile = QStringLiteral("TCEPI_SUBELEMDESP_2012.XML");

    CourtTable() = default; // not loaded
    // keyFields: the index; empty takes CODIGO, or ELEMENTO and SUB when the packet has
    // those and no CODIGO.
    explicit CourtTable(XmlPacket packet, QStringList keyFields = {});

    // The product's table folder (directory code "TD") as a local path. Throws
    // ProductPathError.
    static QString tableFolder();
    // The path of the file of that name in the folder, whatever the letter case of the
    // name on disk; empty when there is none.
    static QString findFile(const QString &folder, const QString &fileName);
    static bool exists(const QString &folder, const QString &fileName)
    {
        return !findFile(folder, fileName).isEmpty();
    }
    // The table of the folder; not loaded when its file is missing. Throws
    // ClientDatasetXmlError when the file cannot be read.
    static CourtTable load(const QString &folder, const QString &fileName,
                           const QStringList &keyFields = {});
    // As load, but when the file is missing and the court has default rows for it (funding
    // sources, extra-budgetary revenue and expense), those rows are written into the folder
    // and returned. A failed write leaves its message, with the path, in saveError; the
    // default rows are returned all the same.
    static CourtTable loadOrCreateDefault(const QString &folder, const QString &fileName,
                                          QString *saveError);

    bool isLoaded() const { return m_loaded; }
    int rowCount() const { return int(m_packet.rows.size()); }
    bool isEmpty() const { return m_packet.rows.isEmpty(); }
    const XmlPacket &packet() const { return m_packet; }
    const QStringList &keyFields() const { return m_keyFields; }

    // A value as text (empty for NULL or an unknown field).
    QString text(int row, const QString &field) const;
    QString code(int row) const { return text(row, QStringLiteral("CODIGO")); }
    QString description(int row) const { return text(row, QStringLiteral("DESCRICAO")); }

    // The row whose key fields hold exactly these values (trailing blanks ignored), the
    // first in file order; -1 when none.
    int find(const QStringList &keyValues) const;
    // A stored court code (dots and all) looked up by its digits; an empty code is never
    // found.
    int findCode(const QString &storedCode) const;
    bool containsCode(const QString &storedCode) const { return findCode(storedCode) >= 0; }
    // The description of a stored court code; empty when it is not found.
    QString descriptionOf(const QString &storedCode) const;
    // The first CODIGO, in ascending text order, that begins with the key; empty when none
    // or when the key is empty.
    QString firstCodeStartingWith(const QString &key) const;
    // The rows the filter keeps, in file order.
    QList<int> rows(const CourtTableFilter &filter) const;
    bool matches(int row, const CourtTableFilter &filter) const;

private:
    QString keyOf(const QStringList &values) const;

    XmlPacket m_packet;
    bool m_loaded = false;
    QStringList m_keyFields;
    QList<int> m_keyColumns;
    QHash<QString, int> m_index;
};
