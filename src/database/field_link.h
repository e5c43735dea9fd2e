#pragma once

#include "database/cached_dataset.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>


// Binds a control to one field of a dataset's current row: calls back when the shown
// value must change (the row moved, the value changed, the dataset opened or closed) and
// writes what the user typed, putting the dataset in edit state first as needed.
class FieldLink : public QObject
{
    Q_OBJECT

public:
    explicit FieldLink(std::function<void()> refresh, QObject *parent = nullptr);

    void bind(CachedDataset *dataset, const QString &fieldName);
    CachedDataset *dataset() const { return m_dataset; }
    const QString &fieldName() const { return m_fieldName; }
    // The field's definition, or nullptr while unbound, closed or unknown.
    const FieldDef *field() const;
    QVariant value() const;
    // True when the value was stored. Fails (false) when there is no row to edit or the
    // value is not valid for the field; the control then shows the stored value again.
    bool write(const QVariant &value);
    bool isWriting() const { return m_writing; }

private:
    void refreshIfShown(int fieldIndex);

    std::function<void()> m_refresh;
    QPointer<CachedDataset> m_dataset;
    QString m_fieldName;
    bool m_writing = false;
};
