#pragma once

#include "records/file_condition.h"

#include <QDate>
#include <QString>

// One row of the status list: a generated file with its line count, date, size and path.
struct StatusEntry {
    // What the row of a file says in place of its path when the run that wrote it ended
    // without putting its files in place (they were dropped, the earlier ones kept), and
    // when an earlier file could not even be put back (the message says where it is).
    static inline const QString kNotKept =
        QStringLiteral("Não mantido: os arquivos anteriores foram mantidos");
    static inline const QString kNotKeptEarlierAside =
        QStringLiteral("Não mantido: veja na mensagem onde estão os arquivos anteriores");

    QString caption; // the file's name with the output prefix
    FileCondition condition = FileCondition::Writing;
    bool hasDetails = false; // line count, date, size and path are shown
    int lines = 0;
    QString date;
    QString size;
    QString path;

    // The row of a file that has ended with its condition: a file of no lines shows "no
    // information" without details. The lines are counted and the size read in the file
    // unless the writer gives them (knownLines, knownSize >= 0). Throws std::runtime_error
    // when the file cannot be read.
    static StatusEntry finished(const QString &caption, const QString &path,
                                FileCondition condition, const QDate &today, int knownLines = -1,
                                qint64 knownSize = -1);

    // The number of lines of a text file: a last line without line end counts, an empty
    // file counts 0. Throws std::runtime_error when the file cannot be opened.
    static int CONTA_LINHAS(const QString &path);

    // The size in kilobytes with up to two decimals and " Kb": "1,5 Kb" for 1536 bytes,
    // "2 Kb" for 2048, "2048 Kb" for 2 MB.
    static QString sizeText(qint64 bytes);
};
