#pragma once

#include "records/file_declaration.h"

#include <QList>
#include <exception>

class ErrorLog;
class RunReporter;
class SafeFileSet;

// Writes a sequence of SAGRES files in order, with the cancel test before the first file
// and after each, and ends the run at the first error, which the reporter shows, or when a
// file stops it. Files already written stay (with a staged set: under their temporary names,
// for the set to put in place or drop); the file being written when an error or an abort
// ends the run leaves no file under its name. The box of a file that stops the run is shown
// once the run has ended, never while a file is written.
class SagresRun
{
public:
    enum class Outcome {
        Completed,
        Cancelled,    // "Cancelar" after a file, or the program ending (aborted)
        Failed,
        StoppedByFile // a file stopped the run after its own box (files 8 to 10)
    };

    struct Result {
        Outcome outcome = Outcome::Completed;
        bool anyData = false; // a file that decides the end message had rows
        int filesDone = 0;
        bool aborted = false; // cancelled because the program is ending: no box
        QString error;
        // Why a file stopped the run (StoppedByFile): the box it asked for (FileRun::stopRun).
        messages::Box stopBox;
        // The system's reason when the error log could not be saved at the end (the files
        // are written all the same); empty when it was saved.
        QString logNotSaved;
    };

    // What the user is told of an error that ended a run: a lost database connection in
    // Portuguese with the server's text, a file that could not be written with its path and
    // the system's reason, otherwise the error's own text.
    static QString errorText(const std::exception &e);

    // Writes the files; a file that stops the run has its box shown and the status list
    // emptied (showStop) once the run has ended.
    static Result writeFiles(const QList<FileDeclaration> &files, const RunContext &context,
                             RowSource &source, ErrorLog &log, RunReporter &reporter,
                             int totalFiles = 43, int filesBefore = 0);
    // Writes the files into a staged set and leaves the stop of a file to the caller, in the
    // result: a run in a transaction ends it and puts the earlier files back before the user
    // sees anything (the rows it holds are then free while the box is open), and then calls
    // showStop().
    static Result writeStaged(const QList<FileDeclaration> &files, const RunContext &context,
                              RowSource &source, ErrorLog &log, RunReporter &reporter,
                              SafeFileSet &staged, int totalFiles, int filesBefore = 0);
    // What the user sees of a file that stopped the run: the file's box, then the status
    // list emptied, both bars at 0 (RunReporter::runStoppedByFile). Nothing for another
    // outcome.
    static void showStop(const Result &result, RunReporter &reporter);

    // Reads and checks every court table that the files the run writes will read, each
    // once, in the context's table folder. Throws ClientDatasetXmlError naming the table.
    static void checkCourtTables(const QList<FileDeclaration> &files, const RunContext &context);

private:
    static Result write(const QList<FileDeclaration> &files, const RunContext &context,
                        RowSource &source, ErrorLog &log, RunReporter &reporter, int totalFiles,
                        int filesBefore, SafeFileSet *staged);
};
