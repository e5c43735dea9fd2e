#pragma once

#include "database/field_def.h"
#include "database/record_view.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DbConnection;

// An in-memory copy of the rows of a query that a form browses and edits, with a change
// log that is written back to one table by key inside a transaction (the platform's
// "client dataset" with its provider). Controls and grid models follow its current row
// through its signals.
//
// A register edits one row like this:
//   ds.setConnection(&conn); ds.setTableName("TCEPI_AGENTEPOLITICO");
//   ds.setCommandText("SELECT * FROM TCEPI_AGENTEPOLITICO AG WHERE CODIGO =:CODIGO");
//   ds.setFields({FieldDef("CODIGO", FieldType::Integer).asKey().asRequired(), ...});
//   ds.setNewRecordHandler([](CachedDataset &d) { d.setValue("CODIGO", 0); });
//   ds.setParam("CODIGO", 0); ds.open(); ds.append();   // controls fill the fields
//   salvarDataset(ds, conn);  // throws; DatasetError::textOf(e) goes to TrataErroBanco
class CachedDataset : public QObject
{
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Insert, Edit };
    // How UPDATE and DELETE find the row: by the key fields alone, or by every written
    // field's value as read (so a row changed by someone else meanwhile is not overwritten).
    enum class UpdateMode { KeyOnly, WhereAll };
    enum LocateOption { NoLocateOptions = 0, CaseInsensitive = 1, PartialKey = 2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)

    // A named sort order ("index definition"): fields joined by ";".
    struct IndexDef {
        QString name;
        QString fields;
        bool descending = false;
    };

    explicit CachedDataset(QObject *parent = nullptr);
    ~CachedDataset() override;

    // ---- where the rows come from and where changes go
    void setConnection(DbConnection *connection) { m_connection = connection; }
    DbConnection *connection() const { return m_connection; }
    void setCommandText(const QString &sql) { m_commandText = sql; }
    const QString &commandText() const { return m_commandText; }
    void setParam(const QString &name, const QVariant &value);
    // Sets each named parameter of the map (SqlCondition::params).
    void setParams(const QVariantMap &params);
    QVariant param(const QString &name) const;
    void clearParams() { m_params.clear(); }
    // The table INSERT, UPDATE and DELETE statements write to.
    void setTableName(const QString &table) { m_tableName = table; }
    const QString &tableName() const { return m_tableName; }
    void setUpdateMode(UpdateMode mode) { m_updateMode = mode; }
    UpdateMode updateMode() const { return m_updateMode; }

    // ---- fields. Declared fields fix size, required, key, display-only and calculated
    // fields; a query column without a declaration becomes a plain field.
    void addField(const FieldDef &field);
    void setFields(const QList<FieldDef> &fields);
    int fieldCount() const { return int(m_fields.size()); }
    const FieldDef &field(int index) const { return m_fields.at(index); }
    // -1 when absent (names compare case-insensitively).
    int fieldIndex(const QString &name) const;
    const FieldDef &fieldByName(const QString &name) const; // throws DatasetError

    // Called on every new record (insert or append), while the record is in insert state.
    void setNewRecordHandler(std::function<void(CachedDataset &)> handler)
    {
        m_onNewRecord = std::move(handler);
    }
    // Called with the error text when a post fails, before the error reaches the caller.
    void setPostErrorHandler(std::function<void(const QString &)> handler)
    {
        m_onPostError = std::move(handler);
    }

    // ---- opening and closing
    void open(); // runs the command text with the parameters; throws DbError
    // Opens empty with the declared fields, for data that does not come from a query.
    void createDataSet();
    // Replaces the rows with these (values in field order; calculated fields ignored),
    // as if read from the database: no changes are logged.
    void loadRows(const QList<QVariantList> &rows);
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    // ---- navigation over the visible rows (sorted and filtered)
    int recordCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.empty(); }
    int recNo() const; // 1-based; 0 when there is no current row
    void setRecNo(int recNo);
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    // Moves to the first visible row whose fields (joined by ";") equal the values.
    bool locate(const QString &fieldNames, const QVariantList &values,
                LocateOptions options = NoLocateOptions);

    // ---- the current record
    QVariant value(const QString &fieldName) const;
    QVariant value(int fieldIndex) const;
    bool isNull(const QString &fieldName) const { return !value(fieldName).isValid(); }
    QString text(const QString &fieldName) const;
    // Only in insert or edit state; the value is converted to the field's type.
    void setValue(const QString &fieldName, const QVariant &value);
    void setValue(int fieldIndex, const QVariant &value);
    // A visible row's value; the edit buffer when that row is being edited.
    QVariant valueAt(int viewRow, int fieldIndex) const;

    // ---- editing
    void append();
    void insert() { append(); }
    void edit();
    // Checks the required fields ("Field 'X' must have a value") and stores the record.
    void post();
    void cancel();
    void remove(); // deletes the current row (logged until applied)
    // Posts an insert or edit in progress; navigation does this itself.
    void checkBrowseMode();
    // Whether a save would write anything: the change log holds changes, or the record
    // being inserted or edited holds a value other than it had when the edit began (for a
    // new record, after the new-record handler gave it its defaults). Setting a field to
    // the value it already had is no change.
    bool isModified() const;

    // ---- the change log
    int changeCount() const;
    // Writes the change log to the table. Inside the connection's active transaction when
    // there is one (the caller commits or rolls back, then calls mergeChangeLog after a
    // commit); otherwise in a transaction of its own, committed and merged here. Every row
    // is tried; when any fails, an ApplyUpdatesError carries all their messages, deletions
    // that failed are undone in the dataset (the row shows again) and the change log is
    // kept. Returns the number of changes written.
    int applyUpdates();
    // Marks the change log as saved after the transaction committed: keys the database
    // gave inserted rows are stored in them.
    void mergeChangeLog();
    // Throws away every unsaved change (and an insert or edit in progress).
    void cancelUpdates();
    // After a save refused because another user deleted a row it changed: every changed row
    // whose key no longer finds a row of the table leaves the dataset with its change, so
    // that the other changes can be saved. Returns how many rows left.
    int forgetRowsGone();
    // The save that wrote the change log lost its connection while it committed: the server
    // may have stored it. Until storedChangesRead runs, the log is kept with what the
    // database gave its new rows when they were written (their keys), so that the next save
    // finds them instead of writing them twice.
    void noteCommitOutcomeUnknown();
    bool commitOutcomeUnknown() const { return m_outcomeUnknown; }
    // A save was refused because another user's commit changed a row it wrote, or held one
    // (whose holder may commit a change after the wait ran out): the next save reads the
    // changed rows again first (storedChangesRead), so that it writes what was typed over
    // what that user stored, even where the rows are found by every value as read
    // (UpdateMode::WhereAll).
    void noteRowsChangedByOthers() { m_reread = true; }
    // Before the next save writes the log, and inside its transaction: when a note above
    // asks for it, what is stored of the logged rows is read again. A changed row takes the
    // stored values as its values as read, and as its values in every field that was not
    // typed in (what was typed stays); after an unknown outcome, a new row found by the key
    // the database gave it becomes a changed row of what is stored (so only what differs is
    // written), and a deletion whose row is gone is done. Nothing is read otherwise.
    void storedChangesRead();

    // ---- sorting and filtering
    // Ascending sort by fields joined by ";" (empty: the order read); clears indexName.
    void setIndexFieldNames(const QString &fields);
    const QString &indexFieldNames() const { return m_indexFieldNames; }
    void addIndexDef(const IndexDef &def);
    void clearIndexDefs();
    const QList<IndexDef> &indexDefs() const { return m_indexDefs; }
    // Sorts by a defined index (empty: no index); clears indexFieldNames.
    void setIndexName(const QString &name);
    const QString &indexName() const { return m_indexName; }
    // Only rows the predicate accepts are visible while filtered is on.
    void setFilter(std::function<bool(const RecordView &)> predicate);
    void setFiltered(bool filtered);
    bool isFiltered() const { return m_filtered; }

signals:
    void stateChanged(CachedDataset::State state);
    // The current row moved, or the visible rows were rebuilt: show the current record.
    void currentChanged();
    // A value of the current record changed.
    void fieldChanged(int fieldIndex);
    // The visible rows were rebuilt (opened, closed, sorted, filtered, a row added or
    // removed); models reset.
    void rowsReset();
    // The values of one visible row changed.
    void rowChanged(int viewRow);

private:
    enum class RowStatus { Unchanged, Inserted, Modified };
    struct Row {
        QVariantList values;
        QVariantList original; // values as read, for modified rows
        RowStatus status = RowStatus::Unchanged;
        quint64 order = 0;  // position in the order read (or appended)
        quint64 change = 0; // position of its first change in the change log, 0 none
    };
    using RowPtr = std::shared_ptr<Row>;
    struct SortKey {
        int field;
        bool descending;
    };

    void setState(State state);
    void requireActive() const;
    void requireEditing(const char *operation) const;
    const QVariantList *currentValues() const;
    void calculateFields(QVariantList &values) const;
    QVariantList emptyValues() const;
    void rebuildView(const Row *keepCurrent);
    std::vector<SortKey> sortKeys() const;
    bool lessThan(const Row &a, const Row &b, const std::vector<SortKey> &keys) const;
    void moveTo(int viewIndex);
    void ensureKeyFields();
    void describeFromTable(size_t firstUndeclared);
    int applyOne(const Row &row, bool deletion, QVariantList *returnedKeys);
    void restoreDeletion(const RowPtr &row);
    std::optional<QVariantList> storedRow(const QVariantList &keyValues) const;
    QVariantList keyValuesOf(const Row &row) const;
    void forgetStoredChangeNotes()
    {
        m_outcomeUnknown = false;
        m_reread = false;
        m_uncertainKeys.clear();
    }

    DbConnection *m_connection = nullptr;
    QString m_commandText;
    QList<QPair<QString, QVariant>> m_params;
    QString m_tableName;
    UpdateMode m_updateMode = UpdateMode::KeyOnly;
    std::vector<FieldDef> m_fields;
    std::vector<FieldDef> m_declared;
    std::function<void(CachedDataset &)> m_onNewRecord;
    std::function<void(const QString &)> m_onPostError;

    State m_state = State::Inactive;
    std::vector<RowPtr> m_rows;
    std::vector<RowPtr> m_deleted;
    std::vector<Row *> m_view;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    quint64 m_nextOrder = 1;
    quint64 m_nextChange = 1;
    QVariantList m_buffer;                           // the record being inserted or edited
    QVariantList m_bufferAtStart;                    // m_buffer when the edit began
    QHash<const Row *, QVariantList> m_returnedKeys; // keys read back, until merged
    bool m_outcomeUnknown = false;                   // the last commit's outcome, until read again
    bool m_reread = false;                           // rows another user changed, to be read again
    QHash<const Row *, QVariantList> m_uncertainKeys; // new rows' keys, outcome unknown

    QString m_indexFieldNames;
    QList<IndexDef> m_indexDefs;
    QString m_indexName;
    std::function<bool(const RecordView &)> m_filter;
    bool m_filtered = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CachedDataset::LocateOptions)
