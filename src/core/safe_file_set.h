#pragma once

#include "core/file_identity.h"
#include "core/safe_file.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The one step that replaces a set of files whole or not at all (the 43 SAGRES files of a
// run, the pages of a report saved one file per page, a single file): each new file is
// written whole under a hidden name beside its own, and only when all are written are the
// earlier files moved aside and the new ones put in, all together; keep() then deletes the
// earlier files, restore() puts them back. Every hidden name is raw_file's
// (".<name>.<random>.novo" for a new file, ".<name>.<random>.anterior" for an earlier one
// aside, reserved before the move so nothing else is ever written over).
//
// Its record (a hidden file in the set's folder, given to the constructor) is a journal the
// set writes itself, one line a step, flushed to the disk before each step it makes possible
// to undo. It takes its name only once its first lines are written (where the file system
// makes a file without a name): its process (ProcessIdentity) and its own identity (device,
// inode, time of birth: a copy of the record, as a restore of a backup brings back, is not
// the record and does nothing). Then each hidden name before its file or folder is made
// ("criando"), the new files once made ("criado", "pasta"; an adopted file before it is
// moved in), before the first move every name of the set with the identity (device, inode,
// size, time) of its earlier file, the hidden name that file goes to and the identity of the
// new file ("troca"), and last, once the set is kept, "mantido". Names are escaped (a tab, a
// line break, a backslash); a record of the first form, without escapes, is read as it is.
// The record goes last, when the set ends well or the earlier set is back whole.
//
// What a process killed in the middle left is set right by recover() from that record
// alone, and only for files that are still what the record says (same identity):
// - a set not kept: each earlier file aside goes back under its name, unless something that
//   the killed run did not put there now has the name (a copy, a restore: it stays, and the
//   earlier file stays aside, named); its new files and hidden files are deleted;
// - a set kept: the earlier files still aside are deleted;
// - a hidden name only named (killed before it said it was made): what its author made
//   there, still empty, is deleted;
// - a record that names no step (killed before its set made anything) is deleted, unsaid;
// - a record that does not hold up (no file is what it says: copied, restored, planted, of
//   an older version, not a file) is left alone and named; nothing is done because of it;
// - a record of another account is never acted on beyond what that account could have
//   done: only files it made itself are deleted, and in a folder that lets each account
//   change only its own files (the sticky bit) only its own files are moved.
// A record whose process still runs (the very process: ProcessIdentity) is a set being put
// in place now, and is left to it; a process that got its number since is not it. A record that
// stays (not this account's, not holding up, or naming what could not be put back) never stops a
// later set: that one writes its record under another hidden name beside it, and every record of
// the set's name is read at the next recovery.
class SafeFileSet
{
public:
    // record: the set's hidden record (empty: a set with no record, undone only by the
    // process itself).
    explicit SafeFileSet(const QString &record = {});
    ~SafeFileSet();
    SafeFileSet(const SafeFileSet &) = delete;
    SafeFileSet &operator=(const SafeFileSet &) = delete;

    // Throws SafeFileError, naming the path, when what is there could not be moved aside for
    // a new file: no file (a folder, a pipe), a file the system keeps from any change
    // (immutable or append-only), or another account's file in a folder that lets each
    // account change only its own (the sticky bit). Nothing there, a file or a link passes.
    // Call it for every name before anything is written.
    static void checkReplaceable(const QString &path);

    // A name of the earlier set: the new file of that name replaces its file, and without a
    // new one its file is deleted with the others when the set is kept.
    void replaces(const QString &path);
    // A new hidden file beside path for its new content, recorded; the descriptor (open for
    // writing) or -1 with errno set. Its name is set in `hidden`; add() once it is written.
    int create(const QString &path, QByteArray &hidden);
    // The file create() made is written whole and flushed: it is the new file of path.
    void add(const QString &path, const QByteArray &hidden);
    // create(), the content written and flushed, add(). Throws SafeFileError.
    void write(const QString &path, const QByteArray &content);
    // A hidden folder of the set's own beside the first name (".<name>.<random>.pasta", open
    // to this account alone), for writers that make their files themselves; removed with
    // everything in it when the set ends, or by the recovery of a killed set.
    QString folder(const QString &besidePath);
    // A file written whole in folder() becomes the new file of path. Throws SafeFileError.
    void adopt(const QString &path, const QString &writtenFile);

    // Moves the earlier files aside and the new ones in. Throws SafeFileError naming the
    // file and the system's reason; the earlier set is then back in place unless
    // earlierSetWhole() says otherwise.
    void putInPlace();
    // The new set stays: the earlier files moved aside are deleted.
    void keep();
    // The new files go and the earlier files come back (before putInPlace() only the hidden
    // files are removed; after keep() nothing happens).
    void restore();

    // False when an earlier file could not be put back from its hidden name.
    bool earlierSetWhole() const { return m_notRestored.isEmpty(); }
    // For each earlier file not put back: where it is now.
    QString notRestoredText() const;
    // After keep(): each name the set put a new file in, with that file's identity.
    QList<QPair<QString, FileIdentity>> keptFiles() const;
    // Each name the set has a new file for, with that file's identity (the same once it is
    // in place), whether or not the set is kept yet.
    QList<QPair<QString, FileIdentity>> newFiles() const;

    // Which names of the record's folder belong to the set (the file name alone).
    using Names = std::function<bool(const QString &fileName)>;
    // The names of these paths.
    static Names namesOf(const QStringList &paths);

    // A line of fields split by tabs, each field's backslashes, tabs and line breaks escaped
    // as the record writes its lines (so that a name holding one stays one field), and the
    // fields of such a line again: for other lists kept beside a set that name its files.
    static QByteArray escapedLine(const QList<QByteArray> &fields);
    static QList<QByteArray> escapedFields(const QByteArray &line);

    struct Recovery {
        bool changed = false; // an earlier file was put back, or a new one deleted
        bool putBack = false; // an earlier file was put back under its name
        bool kept = false;    // a killed set had been kept (its new files stay)
        // What was left alone and why, one sentence each, for the user.
        QStringList notes;
        // The files a kept set put in place, still as it left them.
        QList<QPair<QString, FileIdentity>> keptFiles;
    };
    // Sets right what a set killed in the middle left (see the class). Throws SafeFileError
    // naming each file that could not be put back or deleted, the record kept for a next try.
    static Recovery recover(const QString &record, const Names &names);
    // Whether a set killed in the middle, and not kept, left its earlier set not whole: an
    // earlier file aside, or a new file in place that the earlier set did not have.
    static bool interrupted(const QString &record, const Names &names);

    // For tests: a fault that the set's renames meet. It receives the rename's source and
    // target and returns the system's error number to fail with, or 0 to let it pass. An
    // empty function removes the fault.
    using Fault = std::function<int(const QString &from, const QString &to)>;
    static void setFault(Fault fault);
    // For tests: called before each change the set makes on the disk, with what it is ("cria"
    // a file, folder or record made, "registro" a line of the record written, "move" a rename,
    // "apaga" a removal) and its path; it may end the process there, as a kill would.
    using StepWatch = std::function<void(const char *step, const QByteArray &path)>;
    static void setStepWatch(StepWatch watch);

private:
    struct Entry {
        QString path;
        QByteArray hidden;         // the new file until it takes its name
        FileIdentity made;         // the new file
        QByteArray backup;         // where the earlier file waits
        FileIdentity earlier;      // the earlier file
        FileIdentity reservation;  // the backup name's placeholder
        bool earlierAside = false; // the earlier file is at its backup name
        bool newInPlace = false;   // the new file has the name
    };

    Entry &entry(const QString &path);
    // Makes the record at its first use: 0, or the system's error.
    int openRecord();
    static bool writeHead(int fd);
    static int placeRecord(int fd, const QByteArray &path, QByteArray &placed);
    int createNamed(const QString &path, QByteArray &hidden, const char *kind, bool everyoneReads);
    void needRecord(const QString &path);
    void appendRecord(const QByteArray &lines, bool flush);
    void removeRecord();
    void removeFolder();
    void rollBack();
    [[noreturn]] void fail(const QString &message, const QString &path, int error);

    QList<Entry> m_entries;
    QString m_record;
    QByteArray m_recordWritten; // the path the record was made at
    int m_recordFd = -1;
    QString m_folder;
    bool m_kept = false;
    QStringList m_notRestored;
};
