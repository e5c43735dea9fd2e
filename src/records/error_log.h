#pragma once

#include "records/error_log_row.h"

#include <QList>
#include <QObject>
#include <QString>

// The generator's error log (LOG_ERROS.XML): one row per record kind and key, kept in the
// order the file writers found them. It lives in one folder (the program's own); its file
// format is error_log_file's and the grid's model is the window's.
class ErrorLog : public QObject
{
    Q_OBJECT

public:
    static inline const QString kFileName = QStringLiteral("LOG_ERROS.XML");
    static constexpr int kTipoWidth = ErrorLogRow::kTipoWidth;
    static constexpr int kIdWidth = ErrorLogRow::kIdWidth;
    static constexpr int kErroWidth = ErrorLogRow::kErroWidth;

    explicit ErrorLog(QObject *parent = nullptr);

    // Adds a row unless one with the same TIPO and ID (ignoring case) is logged already;
    // sets the run's error flag. Returns true when a row was added.
    bool ESCREVE_ERRO(int seq, const QString &tipo, const QString &id, const QString &erro,
                      const QString &solucao);

    bool errorFlag() const { return m_errorFlag; }
    void clearErrorFlag() { m_errorFlag = false; }
    const QList<ErrorLogRow> &rows() const { return m_rows; }

    // Start of a run: the old log file is deleted, the log emptied and written empty to
    // the folder (the program's own by default), which later saves reuse: the log lives in
    // that one place. Throws SafeFileError.
    void reset();
    void reset(const QString &folder);
    // Writes the rows to the folder given to reset(); a log never reset has no file.
    // Throws SafeFileError (the log's path and the system's reason).
    void save() const;
    // The lock file that a run holds beside the log while the log is its own
    // ("LOG_ERROS.XML.lock"), so that two runs of one program folder never share the log.
    static QString lockPath(const QString &folder);
    QString folder() const { return m_folder; }
    QString filePath() const;
    // Replaces the rows by those of a saved log. Throws ClientDatasetXmlError.
    void load(const QString &path);

signals:
    // Around a row's addition and a change of every row, so a model can follow.
    void rowAboutToBeAdded(int row);
    void rowAdded();
    void aboutToReplaceRows();
    void rowsReplaced();
    // A row was added: the window opens its error pane.
    void errorAdded();

private:
    void replaceRows(const QList<ErrorLogRow> &rows);

    QList<ErrorLogRow> m_rows;
    QString m_folder;
    bool m_errorFlag = false;
};
