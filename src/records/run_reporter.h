#pragma once

#include "core/message_box.h"
#include "records/file_condition.h"

#include <QString>

// What a run tells its window: status rows, progress, boxes, cancel and failure. The
// generator window implements it; tests record it.
class RunReporter
{
public:
    virtual ~RunReporter() = default;
    // ESCREVE_ESTATUS: "2" when the file starts, its final condition when it ends.
    virtual void fileStatus(const QString &arq, const QString &path, FileCondition condition) = 0;
    // The file ended with its condition, the number of lines it holds (one per record) and
    // its size in bytes: the status row is completed without reading the file again (in a
    // run whose files take their names only when all are written, the path still holds an
    // earlier file or none). By default fileStatus().
    virtual void fileEnded(const QString &arq, const QString &path, FileCondition condition,
                           int lines, qint64 bytes)
    {
        (void)lines;
        (void)bytes;
        fileStatus(arq, path, condition);
    }
    // The file's writing failed (the run ends): its row shows the error state without the
    // details of a written file.
    virtual void fileFailed(const QString &arq, const QString &path)
    {
        (void)arq;
        (void)path;
    }
    virtual void progressTitle(const QString &title) = 0;
    // The file's query takes a while before its first row (a declaration's slowQuery).
    virtual void slowQueryStarting() {}
    virtual void partProgress(int position, int maximum) = 0;
    virtual void totalProgress(int position, int maximum) = 0;
    // Keeps the window responsive between files; the cancel button may be pressed here.
    virtual void processEvents() {}
    virtual bool cancelRequested() { return false; }
    // The program is ending (SIGTERM): the run stops at the next record, the file being
    // written is dropped, and no box is shown. Asked for every record: keep it cheap.
    virtual bool abortRequested() { return false; }
    // A box or a question of the run (a file's stop, once the run has ended); returns the button
    // pressed (messages::Result). Without a user the first button is pressed.
    virtual int showBox(const messages::Box &box)
    {
        (void)box;
        return messages::mrOk;
    }
    // The run was cancelled; no further file is written.
    virtual void runCancelled() {}
    // An error ended the run.
    virtual void runFailed(const QString &message) { (void)message; }
    // A file stopped the run (after its own box): the status list is emptied, both bars go
    // to 0, the label is emptied and "Imprimir Erros" hidden.
    virtual void runStoppedByFile() {}
    // The run ended without putting its files in place (it failed or was cancelled after
    // writing some): the files it showed as ended were dropped. Their rows show note
    // (StatusEntry::kNotKept, or kNotKeptEarlierAside when an earlier file could not be put
    // back) in place of a path.
    virtual void filesNotKept(const QString &note) { (void)note; }
};
