#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The files of one run, each written whole under a temporary name in its folder, that take
// the place of the earlier files of the same names all together or not at all. Until
// putInPlace() nothing of the earlier set is touched. putInPlace() moves every earlier file
// aside (to a backup name beside it), then every new file in; any failure puts the earlier
// set back. keep() then deletes the earlier files moved aside; restore() instead puts them
// back (what the run changed elsewhere was not kept). A set ended without keep() leaves the
// folder as it found it: its temporary files removed and the earlier files in place. With a
// record (setRecord()), a process killed in the middle leaves what recover() needs to put
// the folder back as it was.
class StagedFileSet
{
public:
    StagedFileSet() = default;
    ~StagedFileSet();
    StagedFileSet(const StagedFileSet &) = delete;
    StagedFileSet &operator=(const StagedFileSet &) = delete;

    // Where an earlier file waits while the new set is put in place: ".<name>.anterior"
    // beside it. A run killed meanwhile leaves it there for the next run to put back.
    static QString backupPath(const QString &path);
    // Where keep() first moves an earlier file from its backup name, ".<name>.descartado",
    // before deleting it: once one of them is there the new set was kept, and a run killed
    // meanwhile leaves the next run to delete the earlier files still aside instead of
    // putting them back over the new ones.
    static QString discardPath(const QString &path);
    // Where the set records, before its first rename, the names it puts in place and which
    // of them had an earlier file: a hidden file of the folder, written whole and flushed
    // under a new name and renamed over whatever is at the path (a link there is never
    // written through), removed once the set is kept or the earlier set is back whole.
    void setRecord(const QString &path) { m_record = path; }
    // What a set killed in the middle left in the folder of `record` is set right: when it
    // had begun to delete the earlier files (one is at its discard name) it had been kept,
    // and the earlier files still aside go; otherwise every earlier file aside goes back
    // under its name, and the new files whose names the earlier set did not have (from the
    // record) are deleted. `paths` are the set's own names: nothing else is put back or
    // deleted, whatever the record says (it only tells which of them the earlier set
    // lacked), and a record that is no regular file is read as empty. Then the record goes.
    // True when a file of the folder was put back or deleted. Throws SagresWriteError, the
    // record kept for a next try, naming each file that could not be put back or deleted.
    static bool recover(const QString &record, const QStringList &paths);
    // Whether a set killed in the middle, and not kept, left the earlier set not whole: an
    // earlier file aside, or a new file the earlier set did not have in place.
    static bool interrupted(const QString &record, const QStringList &paths);
    // Throws SagresWriteError, naming the path, when what is there could not be moved aside
    // for a new file: no file (a folder, a pipe), or a file the system keeps from any change
    // (immutable or append-only). Nothing there, a file or a link passes.
    static void checkReplaceable(const QString &path);

    // A name of the earlier set: the new file of that name replaces its file, and without a
    // new one its file is deleted with the others.
    void replaces(const QString &path);
    // A new file, written and flushed under a temporary name in the folder of path.
    void add(const QString &path, const QByteArray &temporary);

    // Throws SagresWriteError naming the file and the system's reason; the earlier set is
    // then back in place unless earlierSetWhole() says otherwise.
    void putInPlace();
    // The new set stays: the earlier files moved aside are deleted (each first moved to its
    // discard name, all of them before any is deleted).
    void keep();
    // The new files go and the earlier files come back (before putInPlace() only the
    // temporary files are removed; after keep() nothing happens).
    void restore();

    // False when an earlier file could not be put back from its backup name.
    bool earlierSetWhole() const { return m_notRestored.isEmpty(); }
    // For each earlier file not put back: where it is now.
    QString notRestoredText() const;

    // For tests: a fault that the set's renames meet. It receives the rename's source and
    // target and returns the system's error number to fail with, or 0 to let it pass. An
    // empty function removes the fault.
    using Fault = std::function<int(const QString &from, const QString &to)>;
    static void setFault(Fault fault);

private:
    struct Entry {
        QString path;
        QByteArray temporary;      // the new file until it takes its name
        bool earlierAside = false; // the earlier file is at its backup name
        bool newInPlace = false;   // the new file has the name
    };

    Entry &entry(const QString &path);
    void rollBack();
    void writeRecord();
    void removeRecord();

    QList<Entry> m_entries;
    QString m_record;
    bool m_recordWritten = false;
    bool m_kept = false;
    QStringList m_notRestored;
};
