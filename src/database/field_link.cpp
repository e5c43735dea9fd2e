/*
 * Keeps one control in step with a named field of a dataset's current row. bind connects the
 * dataset's row, state and field signals to the control's refresh callback and calls it once.
 * write puts a browsing dataset in edit state and stores the value, with m_writing set so the
 * signals that the store raises do not refresh the control.
 */
#include "database/field_link.h"

#include "database/cached_dataset.h"

FieldLink::FieldLink(std::function<void()> refresh, QObject *parent)
    : QObject(parent), m_refresh(std::move(refresh))
{
}

void FieldLink::bind(CachedDataset *dataset, const QString &fieldName)
{
    // Drops every connection from the previous dataset so its signals stop refreshing this
    // control.
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    m_fieldName = fieldName;
    if (dataset) {
        // While the control writes, it already shows the value.
        auto refresh = [this] {
            if (!m_writing)
                m_refresh();
        };
        connect(dataset, &CachedDataset::currentChanged, this, refresh);
        connect(dataset, &CachedDataset::stateChanged, this, refresh);
        connect(dataset, &CachedDataset::fieldChanged, this, &FieldLink::refreshIfShown);
    }
    // Refreshes at once so the control shows the newly bound field, or nothing when unbound.
    m_refresh();
}

const FieldDef *FieldLink::field() const
{
    if (!m_dataset || !m_dataset->isActive())
        return nullptr;
    const int index = m_dataset->fieldIndex(m_fieldName);
    return index < 0 ? nullptr : &m_dataset->field(index);
}

QVariant FieldLink::value() const
{
    return field() ? m_dataset->value(m_fieldName) : QVariant();
}

void FieldLink::refreshIfShown(int fieldIndex)
{
    // Only a change to this link's own field refreshes; the name is looked up again because the
    // signal carries an index.
    if (!m_writing && m_dataset && m_dataset->fieldIndex(m_fieldName) == fieldIndex)
        m_refresh();
}

bool FieldLink::write(const QVariant &value)
{
    if (!field())
        return false;
    m_writing = true;
    bool stored = true;
    // A std::exception from edit or setValue is reported as false, and the control then shows the
    // stored value again.
    try {
        if (m_dataset->state() == CachedDataset::State::Browse)
            m_dataset->edit();
        m_dataset->setValue(m_fieldName, value);
    } catch (const std::exception &) {
        stored = false;
    }
    // Reset outside the try so that a failed write does not leave refreshes blocked.
    m_writing = false;
    return stored;
}
