/*
 * Keeps a query's rows in memory, lets forms browse, sort, filter and edit them, and writes the
 * logged changes back to one table. open() runs the command text with the parameters and hands the
 * rows to loadRows(). m_rows owns every row, and m_view holds raw pointers to the visible ones in
 * sort order; m_current indexes m_view. append() or edit() fill m_buffer, post() turns it into an
 * Inserted or Modified row with a change number, and remove() moves stored rows to m_deleted.
 * applyUpdates() replays that log in change order inside a DbTransaction. After a commit whose
 * outcome is lost, storedChangesRead() compares the log with the stored rows before the next save.
 */
#include "database/cached_dataset.h"

#include "core/decimal.h"
#include "database/apply_updates_error.h"
#include "database/database.h"
#include "database/dataset_error.h"
#include "database/db_transaction.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace
{

bool isNullValue(const QVariant &v)
{
    // An invalid QVariant and a null one both count as SQL NULL everywhere in this file.
    return !v.isValid() || v.isNull();
}

// Orders two values of one field: NULL first, then by the values' own order.
int compareValues(const QVariant &a, const QVariant &b, Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    // Two NULLs are equal, and a NULL sorts before any value: comparing null with 5 gives -1.
    const bool an = isNullValue(a), bn = isNullValue(b);
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    // If either side is text, both are compared as text, so the number 10 against the text "9"
    // gives "10" < "9".
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString().compare(b.toString(), cs);
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    if (order == QPartialOrdering::Equivalent)
        return 0;
    // Values QVariant cannot order fall back to their text form, so every pair still gets an
    // answer.
    return a.toString().compare(b.toString(), cs);
}

// Quotes a plain identifier; anything else (a schema-qualified or already quoted name) is
// taken as written by the program, never from typed text.
QString quoteIdentifier(const QString &name)
{
    // Static, so the pattern is compiled once for all calls.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    // A plain name is upper-cased inside double quotes (nome becomes "NOME"); a name such as S.TAB
    // fails the pattern and goes into the SQL unchanged.
    return plain.match(name).hasMatch() ? '"' + name.toUpper() + '"' : name;
}

// " WHERE" and the terms that find the row whose named columns hold these values (IS NULL
// for a null); the values compared are added to params.
QString whereEqual(const QStringList &names, const QVariantList &values, QVariantList &params)
{
    // values must hold at least as many entries as names, since values[k] is read for each name.
    QStringList terms;
    for (int k = 0; k < names.size(); ++k) {
        // A NULL becomes IS NULL, because "= ?" never matches NULL in SQL. Only non-null values
        // add a parameter, so params stays in step with the ? marks. For example, names (A, B)
        // with values (1, null) give WHERE "A" = ? AND "B" IS NULL with params [1].
        if (isNullValue(values[k])) {
            terms << quoteIdentifier(names[k]) + QStringLiteral(" IS NULL");
        } else {
            terms << quoteIdentifier(names[k]) + QStringLiteral(" = ?");
            params << values[k];
        }
    }
    return QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
}

QStringList splitFields(const QString &fields)
{
    // Splits on ';', trims each part and drops blank parts: "A; ;B" gives [A, B].
    QStringList names;
    for (const QString &part : fields.split(';', Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty())
            names << part.trimmed();
    return names;
}

FieldType typeOfValue(const QVariant &v)
{
    // Used for an Auto field to pick its type from a value read; a type not listed here leaves the
    // field Auto.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
        return FieldType::Integer;
    case QMetaType::LongLong:
        return FieldType::BigInt;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Double;
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::QTime:
        return FieldType::Time;
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::QString:
        return FieldType::String;
    default:
        break;
    }
    // Decimal is a registered user type with no fixed id for a case label, so it is tested after
    // the switch.
    if (v.typeId() == qMetaTypeId<Decimal>())
        return FieldType::Decimal;
    return FieldType::Auto;
}

} // namespace

QVariant RecordView::value(const QString &fieldName) const
{
    // The name is looked up in the dataset's fields, but the value comes from the list this view
    // was built with. A calculated field therefore sees the row being calculated, not the current
    // record. An index past the list gives an invalid QVariant.
    const int index = m_dataset.fieldIndex(fieldName);
    if (index < 0)
        throw DatasetError(QStringLiteral("Field '%1' not found").arg(fieldName));
    return m_values.value(index);
}

QString DatasetError::textOf(const std::exception &error)
{
    // The program's own error types give their message. Any other exception falls back to what(),
    // decoded with the local 8-bit codec.
    if (const auto *e = dynamic_cast<const DatasetError *>(&error))
        return e->message();
    if (const auto *e = dynamic_cast<const DbError *>(&error))
        return e->message();
    return QString::fromLocal8Bit(error.what());
}

CachedDataset::CachedDataset(QObject *parent) : QObject(parent) {}

CachedDataset::~CachedDataset() = default;

void CachedDataset::setParams(const QVariantMap &params)
{
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        setParam(it.key(), it.value());
}

void CachedDataset::setParam(const QString &name, const QVariant &value)
{
    // Names match without regard to case, so setting "Ano" after "ANO" replaces the value and
    // keeps the first spelling and position.
    for (auto &p : m_params)
        if (p.first.compare(name, Qt::CaseInsensitive) == 0) {
            p.second = value;
            return;
        }
    m_params.append({name, value});
}

QVariant CachedDataset::param(const QString &name) const
{
    for (const auto &p : m_params)
        if (p.first.compare(name, Qt::CaseInsensitive) == 0)
            return p.second;
    return {};
}

void CachedDataset::addField(const FieldDef &field)
{
    // m_declared is the template, and open() rebuilds m_fields from it. Fields can therefore only
    // change while the dataset is closed.
    if (isActive())
        throw DatasetError(QStringLiteral("Cannot add fields to an open dataset"));
    m_declared.push_back(field);
    m_fields = m_declared;
}

void CachedDataset::setFields(const QList<FieldDef> &fields)
{
    if (isActive())
        throw DatasetError(QStringLiteral("Cannot change the fields of an open dataset"));
    m_declared.assign(fields.begin(), fields.end());
    m_fields = m_declared;
}

int CachedDataset::fieldIndex(const QString &name) const
{
    // A linear, case-insensitive search; -1 when no field has the name.
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const FieldDef &CachedDataset::fieldByName(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw DatasetError(QStringLiteral("Field '%1' not found").arg(name));
    return m_fields[index];
}

// ---------------------------------------------------------------- opening and closing

void CachedDataset::open()
{
    // Opening an open dataset does nothing: the query is not run again.
    if (isActive())
        return;
    if (!m_connection)
        throw DatasetError(QStringLiteral("Missing connection"));
    DbQuery query(*m_connection, m_commandText);
    for (const auto &p : m_params)
        query.setParam(p.first, p.second);
    query.open();

    // Declared fields first, in their order; undeclared columns after them.
    m_fields = m_declared;
    // Calculated fields keep column -1. Every other declared field must name a result column, or
    // open() throws before any row is read. For example, declared (B, CALC) over columns (A, B)
    // gives fields B, CALC, A with columns 1, -1, 0.
    std::vector<int> columnOfField(m_fields.size(), -1);
    for (size_t f = 0; f < m_fields.size(); ++f) {
        if (m_fields[f].isCalculated())
            continue;
        columnOfField[f] = query.columnIndex(m_fields[f].name);
        if (columnOfField[f] < 0)
            throw DatasetError(QStringLiteral("Field '%1' not found").arg(m_fields[f].name));
    }
    // Result columns not taken by a declared field are appended as undeclared fields, with the
    // default FieldDef type.
    for (int c = 0; c < query.columnCount(); ++c) {
        if (std::find(columnOfField.begin(), columnOfField.end(), c) != columnOfField.end())
            continue;
        FieldDef def;
        def.name = query.columnName(c);
        m_fields.push_back(def);
        columnOfField.push_back(c);
    }

    // Only fields from m_declared.size() on are undeclared, so a declared size or type is never
    // overwritten.
    describeFromTable(m_declared.size());

    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList values;
        values.reserve(int(m_fields.size()));
        for (size_t f = 0; f < m_fields.size(); ++f)
            values << (columnOfField[f] < 0 ? QVariant() : query.value(columnOfField[f]));
        rows << values;
    }
    query.close();
    // loadRows() begins with requireActive(), so the state must leave Inactive first. It is set
    // directly, so setState() sends nothing and the one stateChanged below follows the loaded
    // rows.
    m_state = State::Browse; // loadRows below announces the state
    loadRows(rows);
    emit stateChanged(m_state);
}

// Undeclared text fields of the update table take their size from the table, so the
// controls on them limit the input as the column does.
void CachedDataset::describeFromTable(size_t firstUndeclared)
{
    // Nothing to do without an update table, or when every field was declared.
    if (m_tableName.isEmpty() || firstUndeclared >= m_fields.size())
        return;
    DbQuery query(
        *m_connection,
        QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$CHARACTER_LENGTH "
                       "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                       "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                       "WHERE RF.RDB$RELATION_NAME = ? AND F.RDB$FIELD_TYPE IN (14, 37)"));
    // Upper-cased to match, as quoteIdentifier upper-cases the plain names it writes.
    query.setParam(0, m_tableName.toUpper());
    query.open();
    while (query.next()) {
        const int index = fieldIndex(query.value(0).toString());
        // A column matching a declared field, or no field at all (index -1), is left as it is.
        if (index >= int(firstUndeclared)) {
            m_fields[index].size = query.value(1).toInt();
            m_fields[index].type = FieldType::String;
        }
    }
    query.close();
}

void CachedDataset::createDataSet()
{
    // Builds an empty dataset of the declared fields without a query. If the dataset is already
    // open, its rows and change log are discarded first.
    if (isActive())
        close();
    m_fields = m_declared;
    m_state = State::Browse;
    loadRows({});
    emit stateChanged(m_state);
}

void CachedDataset::loadRows(const QList<QVariantList> &rows)
{
    // Replaces every row and forgets the change log, the deleted rows and any returned keys.
    requireActive();
    m_rows.clear();
    m_deleted.clear();
    m_returnedKeys.clear();
    forgetStoredChangeNotes();
    m_buffer.clear();
    if (m_state != State::Browse)
        setState(State::Browse);
    for (const QVariantList &source : rows) {
        auto row = std::make_shared<Row>();
        row->values = source;
        // Each row is padded with NULLs or cut to the field count: two values for three fields
        // give [v1, v2, null].
        while (row->values.size() < fieldCount())
            row->values << QVariant();
        row->values.resize(fieldCount());
        for (int f = 0; f < fieldCount(); ++f) {
            FieldDef &def = m_fields[f];
            // An Auto field takes the type of the first non-null value met; once set, it is no
            // longer Auto, so later rows cannot change it.
            if (def.type == FieldType::Auto && !isNullValue(row->values[f]))
                def.type = typeOfValue(row->values[f]);
        }
        // order records arrival, so rows with equal sort keys keep their load order (lessThan's
        // tie-break).
        row->order = m_nextOrder++;
        m_rows.push_back(std::move(row));
    }
    // Calculated only after every row is in, so each calculation sees field types settled by the
    // loop above.
    for (auto &row : m_rows)
        calculateFields(row->values);
    rebuildView(nullptr);
    first();
}

void CachedDataset::close()
{
    if (!isActive())
        return;
    m_rows.clear();
    m_deleted.clear();
    m_view.clear();
    m_returnedKeys.clear();
    forgetStoredChangeNotes();
    m_buffer.clear();
    m_current = -1;
    m_eof = m_bof = true;
    setState(State::Inactive);
    emit rowsReset();
    emit currentChanged();
}

// ---------------------------------------------------------------- navigation

int CachedDataset::recNo() const
{
    // One-based; 0 when there is no current row.
    return m_current < 0 ? 0 : m_current + 1;
}

void CachedDataset::setRecNo(int recNo)
{
    requireActive();
    checkBrowseMode();
    // A number out of range is ignored silently. A pending edit has already been posted by
    // checkBrowseMode().
    if (recNo < 1 || recNo > recordCount())
        return;
    m_eof = m_bof = false;
    moveTo(recNo - 1);
}

void CachedDataset::first()
{
    requireActive();
    checkBrowseMode();
    m_bof = true;
    // On an empty view, eof is set as well and the current row becomes -1.
    m_eof = m_view.empty();
    moveTo(m_view.empty() ? -1 : 0);
}

void CachedDataset::last()
{
    requireActive();
    checkBrowseMode();
    m_eof = true;
    m_bof = m_view.empty();
    moveTo(int(m_view.size()) - 1);
}

void CachedDataset::next()
{
    requireActive();
    checkBrowseMode();
    // At the last row, next() only sets eof and does not move, so a loop "while not eof" ends
    // right after reading the last row.
    if (m_current + 1 >= recordCount()) {
        m_eof = true;
        return;
    }
    m_bof = false;
    moveTo(m_current + 1);
}

void CachedDataset::prior()
{
    requireActive();
    checkBrowseMode();
    if (m_current <= 0) {
        m_bof = true;
        return;
    }
    m_eof = false;
    moveTo(m_current - 1);
}

void CachedDataset::moveTo(int viewIndex)
{
    // currentChanged is sent even when the index does not change.
    m_current = viewIndex;
    emit currentChanged();
}

bool CachedDataset::locate(const QString &fieldNames, const QVariantList &values,
                           LocateOptions options)
{
    requireActive();
    checkBrowseMode();
    // fieldByName() throws for an unknown name before any row is searched.
    const QStringList names = splitFields(fieldNames);
    std::vector<int> fields;
    for (const QString &name : names)
        fields.push_back(fieldIndex(fieldByName(name).name));
    const Qt::CaseSensitivity cs =
        options.testFlag(CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // Rows are searched in view order, so sorting and filtering apply. The first match becomes
    // current; without a match the current row stays and the result is false.
    for (size_t r = 0; r < m_view.size(); ++r) {
        bool match = true;
        for (size_t i = 0; i < fields.size() && match; ++i) {
            const QVariant have = m_view[r]->values.value(fields[i]);
            // Fewer values than fields leaves the extra fields wanting an invalid value, which
            // matches only NULL.
            const QVariant want = values.value(int(i));
            // PartialKey applies only to a text value against a non-null field: "SAN" matches
            // "SANTOS". A null field falls through to compareValues, where only a null value
            // matches.
            if (options.testFlag(PartialKey) && want.typeId() == QMetaType::QString &&
                !isNullValue(have))
                match = have.toString().startsWith(want.toString(), cs);
            else
                match = compareValues(have, want, cs) == 0;
        }
        if (match) {
            m_eof = m_bof = false;
            moveTo(int(r));
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- the current record

const QVariantList *CachedDataset::currentValues() const
{
    // While editing, readers see the buffer, not the stored row.
    if (m_state == State::Insert || m_state == State::Edit)
        return &m_buffer;
    if (m_current < 0 || m_current >= recordCount())
        return nullptr;
    return &m_view[m_current]->values;
}

QVariant CachedDataset::value(int fieldIndex) const
{
    const QVariantList *values = currentValues();
    return values ? values->value(fieldIndex) : QVariant();
}

QVariant CachedDataset::value(const QString &fieldName) const
{
    return value(fieldIndex(fieldByName(fieldName).name));
}

QString CachedDataset::text(const QString &fieldName) const
{
    return fieldByName(fieldName).toText(value(fieldName));
}

QVariant CachedDataset::valueAt(int viewRow, int fieldIndex) const
{
    if (viewRow < 0 || viewRow >= recordCount())
        return {};
    // Only in Edit does the current view row show the buffer. An inserted row has no view row
    // before post(), so the grid keeps showing stored values.
    if (m_state == State::Edit && viewRow == m_current)
        return m_buffer.value(fieldIndex);
    return m_view[viewRow]->values.value(fieldIndex);
}

void CachedDataset::setValue(const QString &fieldName, const QVariant &value)
{
    setValue(fieldIndex(fieldByName(fieldName).name), value);
}

void CachedDataset::setValue(int index, const QVariant &value)
{
    const FieldDef &def = m_fields.at(index);
    if (m_state != State::Insert && m_state != State::Edit)
        throw DatasetError(QStringLiteral("Dataset not in edit or insert mode"));
    if (def.isCalculated())
        throw DatasetError(QStringLiteral("Field '%1' cannot be modified").arg(def.name));
    bool ok = true;
    const QVariant converted = def.convert(value, &ok);
    if (!ok)
        throw DatasetError(QStringLiteral("'%1' is not a valid value for field '%2'")
                               .arg(value.toString(), def.name));
    // The buffer is copied first so that calculated fields changed by the new value can be found.
    // fieldChanged is always sent for the field set, even when its value is unchanged.
    const QVariantList before = m_buffer;
    m_buffer[index] = converted;
    calculateFields(m_buffer);
    for (int f = 0; f < fieldCount(); ++f)
        if (f == index || m_buffer[f] != before[f])
            emit fieldChanged(f);
}

void CachedDataset::calculateFields(QVariantList &values) const
{
    // Fields are calculated in field order: a calculated field sees earlier calculated fields
    // already updated, and later ones still holding their previous values.
    for (size_t f = 0; f < m_fields.size(); ++f)
        if (m_fields[f].isCalculated())
            values[int(f)] = m_fields[f].calculate(RecordView(*this, values));
}

QVariantList CachedDataset::emptyValues() const
{
    QVariantList values;
    for (int f = 0; f < fieldCount(); ++f)
        values << QVariant();
    return values;
}

// ---------------------------------------------------------------- editing

void CachedDataset::setState(State state)
{
    // No signal when the state does not change.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void CachedDataset::requireActive() const
{
    if (!isActive())
        throw DatasetError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void CachedDataset::requireEditing(const char *operation) const
{
    if (m_state != State::Insert && m_state != State::Edit)
        throw DatasetError(QStringLiteral("Cannot %1: dataset not in edit or insert mode")
                               .arg(QLatin1String(operation)));
}

void CachedDataset::append()
{
    // A pending edit is posted first. m_bufferAtStart is taken after the new-record hook, so
    // values the hook fills in do not make isModified() true.
    requireActive();
    checkBrowseMode();
    m_buffer = emptyValues();
    calculateFields(m_buffer);
    setState(State::Insert);
    if (m_onNewRecord)
        m_onNewRecord(*this);
    m_bufferAtStart = m_buffer;
    emit currentChanged();
}

void CachedDataset::edit()
{
    requireActive();
    // Calling edit() while already editing keeps the current buffer.
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_current < 0)
        throw DatasetError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    // The buffer is a copy, so the stored row is untouched until post().
    m_buffer = m_view[m_current]->values;
    m_bufferAtStart = m_buffer;
    setState(State::Edit);
}

void CachedDataset::post()
{
    requireActive();
    requireEditing("post");
    for (int f = 0; f < fieldCount(); ++f) {
        const FieldDef &def = m_fields[f];
        // The post-error hook runs before the throw, with the same message; calculated fields are
        // exempt from the required check.
        if (def.required && !def.isCalculated() && isNullValue(m_buffer[f])) {
            const QString message = QStringLiteral("Field '%1' must have a value").arg(def.name);
            if (m_onPostError)
                m_onPostError(message);
            throw DatasetError(message);
        }
    }
    if (m_state == State::Insert) {
        auto row = std::make_shared<Row>();
        row->values = m_buffer;
        // The change number fixes where the insertion falls when applyUpdates() replays the log.
        row->status = RowStatus::Inserted;
        row->order = m_nextOrder++;
        row->change = m_nextChange++;
        Row *raw = row.get();
        m_rows.push_back(std::move(row));
        m_buffer.clear();
        setState(State::Browse);
        rebuildView(raw);
        return;
    }
    Row *row = m_view[m_current];
    // A buffer equal to the row logs nothing. The first change of a row keeps its original values
    // and change number, and later edits of a Modified or Inserted row only replace its values.
    if (row->values != m_buffer) {
        if (row->status == RowStatus::Unchanged) {
            row->original = row->values;
            row->status = RowStatus::Modified;
            row->change = m_nextChange++;
        }
        row->values = m_buffer;
    }
    m_buffer.clear();
    setState(State::Browse);
    // A changed sort field or filter may move or hide the row.
    if (sortKeys().empty() && !m_filtered)
        emit rowChanged(m_current);
    else
        rebuildView(row);
}

void CachedDataset::cancel()
{
    // Cancelling an unposted append leaves no row behind.
    if (m_state != State::Insert && m_state != State::Edit)
        return;
    m_buffer.clear();
    setState(State::Browse);
    if (m_current >= 0)
        emit rowChanged(m_current);
    emit currentChanged();
}

bool CachedDataset::isModified() const
{
    if (changeCount() > 0)
        return true;
    if (m_state != State::Insert && m_state != State::Edit)
        return false;
    // Uses compareValues rather than ==, so a null and an invalid QVariant count as equal.
    for (int f = 0; f < fieldCount(); ++f)
        if (compareValues(m_buffer.value(f), m_bufferAtStart.value(f)) != 0)
            return true;
    return false;
}

void CachedDataset::checkBrowseMode()
{
    // Posts rather than cancels: moving away from an edit puts it into the log, and may throw on a
    // required field.
    if (m_state == State::Insert || m_state == State::Edit)
        post();
}

void CachedDataset::remove()
{
    requireActive();
    // In Insert, removing only drops the unposted row.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    // An edit in progress is discarded, not posted, before its row goes.
    cancel();
    if (m_current < 0)
        throw DatasetError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    Row *victim = m_view[m_current];
    // Every pointer in m_view is owned by m_rows, so the row is always found.
    auto it = std::find_if(m_rows.begin(), m_rows.end(),
                           [victim](const RowPtr &r) { return r.get() == victim; });
    // owned keeps the row alive after the erase, as m_deleted may take it.
    RowPtr owned = *it;
    m_rows.erase(it);
    m_returnedKeys.remove(victim);
    if (const auto keys = m_uncertainKeys.constFind(victim);
        keys != m_uncertainKeys.constEnd() && owned->status == RowStatus::Inserted) {
        // A commit whose outcome is unknown may have stored the new row: it is deleted by the
        // key the database gave it, when the next save finds it stored.
        int k = 0;
        // Key values go to the key fields in field order, as mergeChangeLog() places them.
        for (int f = 0; f < fieldCount(); ++f)
            if (m_fields[f].key && k < keys->size())
                owned->values[f] = keys->at(k++);
        owned->status = RowStatus::Unchanged;
    }
    m_uncertainKeys.remove(victim);
    // An insertion never stored is dropped without a trace; a stored row is logged as a deletion.
    if (owned->status != RowStatus::Inserted) {
        // The deletion is logged with the values as read, which locate the row.
        if (owned->status == RowStatus::Modified)
            owned->values = owned->original;
        owned->status = RowStatus::Unchanged;
        // A new change number, so the deletion is replayed after the changes made before it.
        owned->change = m_nextChange++;
        m_deleted.push_back(owned);
    }
    const int keep = m_current;
    m_view.erase(m_view.begin() + keep);
    // The position stays unless it is past the end: deleting row 5 of 5 makes row 4 current.
    m_current = std::min(keep, recordCount() - 1);
    m_eof = m_bof = m_view.empty();
    emit rowsReset();
    emit currentChanged();
}

// ---------------------------------------------------------------- sorting and filtering

std::vector<CachedDataset::SortKey> CachedDataset::sortKeys() const
{
    QString fields = m_indexFieldNames;
    bool descending = false;
    // A named index overrides the field list. If several definitions share the name, the last one
    // wins, and its descending flag applies to every key.
    if (!m_indexName.isEmpty()) {
        for (const IndexDef &def : m_indexDefs)
            if (def.name.compare(m_indexName, Qt::CaseInsensitive) == 0) {
                fields = def.fields;
                descending = def.descending;
            }
    }
    std::vector<SortKey> keys;
    for (const QString &name : splitFields(fields)) {
        const int index = fieldIndex(name);
        // A name that is no field is skipped silently.
        if (index >= 0)
            keys.push_back({index, descending});
    }
    return keys;
}

bool CachedDataset::lessThan(const Row &a, const Row &b, const std::vector<SortKey> &keys) const
{
    for (const SortKey &key : keys) {
        const int c = compareValues(a.values[key.field], b.values[key.field]);
        if (c != 0)
            return key.descending ? c > 0 : c < 0;
    }
    // Ties fall back to arrival order, so rows never compare equal to one another.
    return a.order < b.order;
}

void CachedDataset::rebuildView(const Row *keepCurrent)
{
    // With no row given, the row current before the rebuild is kept if it still shows.
    if (!keepCurrent && m_current >= 0 && m_current < recordCount())
        keepCurrent = m_view[m_current];
    m_view.clear();
    for (const RowPtr &row : m_rows)
        if (!m_filtered || !m_filter || m_filter(RecordView(*this, row->values)))
            m_view.push_back(row.get());
    const auto keys = sortKeys();
    std::stable_sort(m_view.begin(), m_view.end(),
                     [&](const Row *a, const Row *b) { return lessThan(*a, *b, keys); });
    auto found = std::find(m_view.begin(), m_view.end(), keepCurrent);
    // If that row is now filtered out, the position is clamped: current 7 in a 3-row view becomes
    // 2.
    if (found != m_view.end())
        m_current = int(found - m_view.begin());
    else
        m_current = m_view.empty() ? -1 : std::clamp(m_current, 0, recordCount() - 1);
    m_eof = m_bof = m_view.empty();
    emit rowsReset();
    emit currentChanged();
}

void CachedDataset::setIndexFieldNames(const QString &fields)
{
    checkBrowseMode();
    m_indexFieldNames = fields;
    // An index name and a field list exclude each other, so setting one clears the other.
    m_indexName.clear();
    if (isActive())
        rebuildView(nullptr);
}

void CachedDataset::addIndexDef(const IndexDef &def)
{
    m_indexDefs.append(def);
}

void CachedDataset::clearIndexDefs()
{
    m_indexDefs.clear();
    // The view is rebuilt only when a named index was in use.
    if (!m_indexName.isEmpty()) {
        m_indexName.clear();
        if (isActive())
            rebuildView(nullptr);
    }
}

void CachedDataset::setIndexName(const QString &name)
{
    checkBrowseMode();
    // An unknown name throws before anything changes; an empty name clears the index.
    if (!name.isEmpty() &&
        std::none_of(m_indexDefs.begin(), m_indexDefs.end(), [&](const IndexDef &d) {
            return d.name.compare(name, Qt::CaseInsensitive) == 0;
        }))
        throw DatasetError(QStringLiteral("Index '%1' not found").arg(name));
    m_indexName = name;
    m_indexFieldNames.clear();
    if (isActive())
        rebuildView(nullptr);
}

void CachedDataset::setFilter(std::function<bool(const RecordView &)> predicate)
{
    checkBrowseMode();
    m_filter = std::move(predicate);
    // A new predicate takes effect only while filtering is on; the cursor then goes to the first
    // row.
    if (isActive() && m_filtered) {
        rebuildView(nullptr);
        first();
    }
}

void CachedDataset::setFiltered(bool filtered)
{
    checkBrowseMode();
    if (m_filtered == filtered)
        return;
    m_filtered = filtered;
    if (isActive()) {
        rebuildView(nullptr);
        first();
    }
}

// ---------------------------------------------------------------- the change log

int CachedDataset::changeCount() const
{
    // Counts each deleted row and each row not Unchanged.
    int count = int(m_deleted.size());
    for (const RowPtr &row : m_rows)
        if (row->status != RowStatus::Unchanged)
            ++count;
    return count;
}

void CachedDataset::ensureKeyFields()
{
    // Declared key flags win. Otherwise the primary-key columns present among the fields are
    // marked as keys until open() rebuilds m_fields from the declarations.
    if (std::any_of(m_fields.begin(), m_fields.end(), [](const FieldDef &f) { return f.key; }))
        return;
    // Without declared keys, the table's primary key names them.
    DbQuery query(*m_connection,
                  QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
                                 "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                                 "WHERE C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                                 "AND C.RDB$RELATION_NAME = ? ORDER BY S.RDB$FIELD_POSITION"));
    query.setParam(0, m_tableName.toUpper());
    query.open();
    bool any = false;
    while (query.next()) {
        const int index = fieldIndex(query.value(0).toString());
        if (index >= 0) {
            m_fields[index].key = true;
            any = true;
        }
    }
    query.close();
    if (!any)
        throw DatasetError(QStringLiteral("Unable to find record. No key specified"));
}

// Writes one change and checks it touched exactly one row.
int CachedDataset::applyOne(const Row &row, bool deletion, QVariantList *returnedKeys)
{
    QStringList keyNames;
    QStringList whereNames;
    QVariantList whereValues;
    // A Modified row is located by its values as read, so a row already edited here is still found
    // by its old key.
    const QVariantList &located = row.status == RowStatus::Modified ? row.original : row.values;
    for (int f = 0; f < fieldCount(); ++f) {
        const FieldDef &def = m_fields[f];
        if (def.key)
            keyNames << def.name;
        // Under WhereAll, the old value of every writable field joins the WHERE, so a row changed
        // by another user matches nothing.
        if (def.key || (m_updateMode == UpdateMode::WhereAll && def.isWritable())) {
            whereNames << def.name;
            whereValues << located[f];
        }
    }
    QString sql;
    QVariantList params;
    const QString table = quoteIdentifier(m_tableName);
    if (deletion) {
        sql = QStringLiteral("DELETE FROM ") + table + whereEqual(whereNames, whereValues, params);
    } else if (row.status == RowStatus::Inserted) {
        QStringList columns, marks;
        for (int f = 0; f < fieldCount(); ++f) {
            // NULLs are left out so the column's default applies.
            if (!m_fields[f].isWritable() || isNullValue(row.values[f]))
                continue;
            columns << quoteIdentifier(m_fields[f].name);
            marks << QStringLiteral("?");
            params << row.values[f];
        }
        // RETURNING the key columns lets a key given by the database be read back into the row.
        QStringList returning;
        for (const QString &key : keyNames)
            returning << quoteIdentifier(key);
        sql = QStringLiteral("INSERT INTO ") + table;
        sql += columns.isEmpty()
                   ? QStringLiteral(" DEFAULT VALUES")
                   : " (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")";
        sql += QStringLiteral(" RETURNING ") + returning.join(", ");
    } else {
        QStringList sets;
        for (int f = 0; f < fieldCount(); ++f) {
            // Only changed writable fields are set. A row edited back to its read values writes
            // nothing and counts 0.
            if (!m_fields[f].isWritable() || row.values[f] == row.original[f])
                continue;
            sets << quoteIdentifier(m_fields[f].name) + QStringLiteral(" = ?");
            params << row.values[f];
        }
        if (sets.isEmpty())
            return 0;
        sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(", ");
        sql += whereEqual(whereNames, whereValues, params);
    }

    DbQuery query(*m_connection, sql);
    query.setParams(params);
    const int affected = query.exec();
    if (row.status == RowStatus::Inserted && !deletion) {
        // Keys are read back before the count is checked; an insert that touched other than one
        // row then throws.
        for (int k = 0; k < keyNames.size(); ++k)
            *returnedKeys << query.value(k);
        if (affected != 1)
            throw DbError(QStringLiteral("Insert affected %1 records").arg(affected));
        return 1;
    }
    // Zero rows touched means the row was deleted or its located values changed, so the error is
    // flagged as a row gone.
    if (affected == 0) {
        DbError gone(QStringLiteral("Record not found or changed by another user"));
        gone.setRowGone(true);
        throw gone;
    }
    if (affected > 1)
        throw DbError(QStringLiteral("Update or delete affected %1 records; the key of table %2 "
                                     "does not identify one row")
                          .arg(affected)
                          .arg(m_tableName));
    return 1;
}

void CachedDataset::restoreDeletion(const RowPtr &row)
{
    // The row keeps its order number, so an unsorted view puts it back in its old place.
    row->change = 0;
    m_rows.push_back(row);
}

int CachedDataset::applyUpdates()
{
    requireActive();
    checkBrowseMode();
    // With no changes, nothing is checked and no connection is needed.
    if (changeCount() == 0)
        return 0;
    if (!m_connection)
        throw DatasetError(QStringLiteral("Missing connection"));
    if (m_tableName.isEmpty())
        throw DatasetError(QStringLiteral("Unable to resolve changes: no table name"));
    ensureKeyFields();

    // The log in the order the changes were made.
    struct Change {
        RowPtr row;
        bool deletion;
    };
    std::vector<Change> changes;
    for (const RowPtr &row : m_rows)
        if (row->status != RowStatus::Unchanged)
            changes.push_back({row, false});
    for (const RowPtr &row : m_deleted)
        changes.push_back({row, true});
    // Replays changes in the order they were made; for example, change 3 (an insert) runs before
    // change 5 (a deletion), whichever list each came from.
    std::sort(changes.begin(), changes.end(),
              [](const Change &a, const Change &b) { return a.row->change < b.row->change; });

    DbTransaction transaction(*m_connection, DbTransaction::Policy::Own);
    m_returnedKeys.clear();
    QStringList errors;
    std::vector<RowPtr> failedDeletions;
    // The error the whole apply is known by: the first, or the one that stopped it.
    std::optional<DbError> decisive;
    int written = 0;
    // Plain errors do not stop the loop, so every failing row's message is gathered at once.
    for (const Change &change : changes) {
        try {
            QVariantList keys;
            written += applyOne(*change.row, change.deletion, &keys);
            if (!keys.isEmpty())
                m_returnedKeys.insert(change.row.get(), keys);
        } catch (const DbError &e) {
            errors << e.message();
            if (change.deletion)
                failedDeletions.push_back(change.row);
            // Another user's row or a lost connection refuses the whole save: the rows
            // after it are not tried, so a save of many rows waits for one held row at most.
            const bool stops = e.conflict() != DbError::Conflict::None || e.isConnectionLost();
            if (!decisive || stops)
                decisive = e;
            if (stops)
                break;
        }
    }
    // Whatever was written is rolled back; the rows stay in the log with the user's values.
    if (!errors.isEmpty()) {
        m_returnedKeys.clear();
        transaction.rollback();
        // A refused deletion is undone here so the row shows again; other changes stay
        // in the log with the user's values.
        if (!failedDeletions.empty()) {
            for (const RowPtr &row : failedDeletions) {
                m_deleted.erase(std::find(m_deleted.begin(), m_deleted.end(), row));
                restoreDeletion(row);
            }
            rebuildView(nullptr);
        }
        // decisive is always set here, since the first error caught sets it.
        ApplyUpdatesError error(errors, decisive->sqlCode(), decisive->gdsCode());
        error.setGdsCodes(decisive->gdsCodes());
        error.setLockConflict(decisive->isLockConflict());
        error.setRowGone(decisive->conflict() == DbError::Conflict::RowGone);
        throw error;
    }
    // Only a transaction this call owns is committed here, and only then is the log merged;
    // otherwise the rows keep their change status.
    if (transaction.owns()) {
        try {
            transaction.commit();
        } catch (...) {
            // A failed commit drops the keys read back, and the log stays as it was.
            m_returnedKeys.clear();
            throw;
        }
        mergeChangeLog();
    }
    return written;
}

void CachedDataset::mergeChangeLog()
{
    for (const RowPtr &row : m_rows) {
        const auto keys = m_returnedKeys.constFind(row.get());
        // Returned keys go into the key fields in field order, and calculated fields are computed
        // again from them.
        if (keys != m_returnedKeys.constEnd()) {
            int k = 0;
            for (int f = 0; f < fieldCount(); ++f)
                if (m_fields[f].key && k < keys->size())
                    row->values[f] = keys->at(k++);
            calculateFields(row->values);
        }
        row->status = RowStatus::Unchanged;
        row->original.clear();
        row->change = 0;
    }
    m_deleted.clear();
    m_returnedKeys.clear();
    forgetStoredChangeNotes();
    if (isActive())
        rebuildView(nullptr);
}

int CachedDataset::forgetRowsGone()
{
    // Drops Modified rows whose key no longer finds a stored row and returns how many went. One
    // COUNT query runs per Modified row; Inserted and Unchanged rows are never checked.
    if (!isActive() || !m_connection || m_tableName.isEmpty())
        return 0;
    checkBrowseMode();
    ensureKeyFields();
    // The row as read is looked for by its key, as a save would write it.
    const auto stored = [this](const Row &row) {
        QStringList names;
        QVariantList values;
        for (int f = 0; f < fieldCount(); ++f) {
            if (!m_fields[f].key)
                continue;
            names << m_fields[f].name;
            values << (row.original.isEmpty() ? row.values[f] : row.original[f]);
        }
        QVariantList params;
        const QString where = whereEqual(names, values, params);
        return m_connection
                   ->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + quoteIdentifier(m_tableName) +
                                where,
                            params)
                   .toInt() > 0;
    };
    const auto gone = [&](const RowPtr &row) {
        return row->status == RowStatus::Modified && !stored(*row);
    };
    const qsizetype before = m_rows.size();
    // The current row is taken before the erase and only compared afterwards, never read, since it
    // may have been freed.
    const Row *keep = m_current >= 0 ? m_view[m_current] : nullptr;
    std::erase_if(m_rows, gone);
    const int left = int(before - m_rows.size());
    if (left > 0)
        rebuildView(std::any_of(m_rows.begin(), m_rows.end(),
                                [keep](const RowPtr &row) { return row.get() == keep; })
                        ? keep
                        : nullptr);
    return left;
}

void CachedDataset::noteCommitOutcomeUnknown()
{
    // The keys of the first unknown outcome stay: a later save that failed before writing
    // anything holds none of its own.
    for (auto k = m_returnedKeys.constBegin(); k != m_returnedKeys.constEnd(); ++k)
        m_uncertainKeys.insert(k.key(), k.value());
    m_returnedKeys.clear();
    // This flag makes the next storedChangesRead() check insertions and deletions as well as
    // changed rows.
    m_outcomeUnknown = true;
}

QVariantList CachedDataset::keyValuesOf(const Row &row) const
{
    QVariantList values;
    // A row with original values is located by them, as a save would locate it.
    const QVariantList &located = row.original.isEmpty() ? row.values : row.original;
    for (int f = 0; f < fieldCount(); ++f)
        if (m_fields[f].key)
            values << located[f];
    return values;
}

// The key and written fields of the row stored under these key values (in field order,
// other fields invalid), or nothing when no row has them.
std::optional<QVariantList> CachedDataset::storedRow(const QVariantList &keyValues) const
{
    // Key and writable columns are read under the same quoting and NULL handling a save uses; only
    // the first row returned is used.
    QStringList keyNames, columns;
    QList<int> read;
    for (int f = 0; f < fieldCount(); ++f) {
        if (m_fields[f].key)
            keyNames << m_fields[f].name;
        if (m_fields[f].key || m_fields[f].isWritable()) {
            columns << quoteIdentifier(m_fields[f].name);
            read << f;
        }
    }
    QVariantList params;
    DbQuery query(*m_connection, QStringLiteral("SELECT ") + columns.join(", ") +
                                     QStringLiteral(" FROM ") + quoteIdentifier(m_tableName) +
                                     whereEqual(keyNames, keyValues, params));
    query.setParams(params);
    query.open();
    if (!query.next())
        return std::nullopt;
    QVariantList values(fieldCount());
    for (int c = 0; c < read.size(); ++c)
        values[read[c]] = query.value(c);
    return values;
}

void CachedDataset::storedChangesRead()
{
    // Nothing to do unless a commit's outcome is unknown or m_reread asks for a new read.
    if (!m_outcomeUnknown && !m_reread)
        return;
    requireActive();
    checkBrowseMode();
    ensureKeyFields();
    const auto writtenField = [this](int f) { return m_fields[f].key || m_fields[f].isWritable(); };
    for (const RowPtr &row : m_rows) {
        if (row->status == RowStatus::Modified) {
            const std::optional<QVariantList> stored = storedRow(keyValuesOf(*row));
            if (!stored)
                continue; // gone: the save says so
            for (int f = 0; f < fieldCount(); ++f) {
                if (!writtenField(f))
                    continue;
                // A field the user left alone takes the stored value, and a field the user changed
                // keeps the user's value. original becomes the stored value either way, so the
                // next UPDATE matches the row as stored. For example, read 10, user 12, stored 11:
                // the value stays 12 and original becomes 11.
                if (row->values[f] == row->original[f])
                    row->values[f] = stored->at(f);
                row->original[f] = stored->at(f);
            }
            calculateFields(row->values);
        } else if (row->status == RowStatus::Inserted && m_outcomeUnknown) {
            const auto keys = m_uncertainKeys.constFind(row.get());
            if (keys == m_uncertainKeys.constEnd())
                continue;
            // Looked up by the keys the lost commit returned; without them the row is inserted
            // again at the next save.
            const std::optional<QVariantList> stored = storedRow(*keys);
            if (!stored)
                continue; // not stored: written again
            // Stored by the commit whose answer was lost: from now on a changed row.
            row->original = row->values;
            // Only the key fields take the stored values. original becomes the stored row, so the
            // next save updates it instead of inserting it twice.
            for (int f = 0; f < fieldCount(); ++f) {
                if (!writtenField(f))
                    continue;
                if (m_fields[f].key)
                    row->values[f] = stored->at(f);
                row->original[f] = stored->at(f);
            }
            row->status = RowStatus::Modified;
            calculateFields(row->values);
        }
    }
    // A deletion whose row is no longer stored was done by the lost commit and leaves the log.
    if (m_outcomeUnknown)
        std::erase_if(m_deleted,
                      [this](const RowPtr &row) { return !storedRow(keyValuesOf(*row)); });
    m_outcomeUnknown = false;
    m_reread = false;
    m_uncertainKeys.clear();
    rebuildView(m_current >= 0 ? m_view[m_current] : nullptr);
}

void CachedDataset::cancelUpdates()
{
    if (!isActive())
        return;
    // A pending edit is discarded first.
    cancel();
    // The current row stays current unless it goes away with its insertion.
    const Row *keep = m_current >= 0 ? m_view[m_current] : nullptr;
    // The current row stays current unless it goes away with its insertion.
    if (keep && keep->status == RowStatus::Inserted)
        keep = nullptr;
    m_view.clear();
    // Insertions vanish, changed rows get their read values back, and deleted rows return with
    // their old order.
    std::erase_if(m_rows, [](const RowPtr &row) { return row->status == RowStatus::Inserted; });
    for (const RowPtr &row : m_rows)
        if (row->status == RowStatus::Modified) {
            row->values = row->original;
            row->original.clear();
            row->status = RowStatus::Unchanged;
            row->change = 0;
        }
    for (const RowPtr &row : m_deleted)
        restoreDeletion(row);
    m_deleted.clear();
    m_returnedKeys.clear();
    forgetStoredChangeNotes();
    rebuildView(keep);
}
