#pragma once

#include <QString>
#include <QVariant>

class CachedDataset;

// A read-only look at one row of a cached dataset, given to filters and calculated
// fields so they can read the row's values by field name.
class RecordView
{
public:
    RecordView(const CachedDataset &dataset, const QVariantList &values)
        : m_dataset(dataset), m_values(values)
    {
    }
    // NULL (an invalid QVariant) for a NULL value; throws DatasetError for an unknown field.
    QVariant value(const QString &fieldName) const;
    bool isNull(const QString &fieldName) const { return !value(fieldName).isValid(); }
    const CachedDataset &dataset() const { return m_dataset; }

private:
    const CachedDataset &m_dataset;
    const QVariantList &m_values;
};
