#pragma once

#include "core/message_box.h"
#include "database/db_transaction.h"
#include "records/file_declaration.h"
#include "records/sagres_run.h"
#include "sagres/generator_request.h"
#include "sagres/run_lock.h"
#include "core/safe_file_set.h"

#include <QList>
#include <functional>
#include <optional>

class DbConnection;
class ErrorLog;
class GeneratorView;
class RowSource;
class SafeFileSet;

// One monthly run of the SAGRES generator, apart from any window: the error log emptied,
// the inputs checked, the court tables the files read checked, the database checks, the
// run's parameters, the January export-date update and the 43 files written in order on one
// consistent snapshot of the database, with the cancel test after each file, and the end
// messages. The earlier files of the same folder, unit and month are what the user may have
// sent to the court: the new files are written under temporary names and take their places
// only when all of them are whole, and the January update is committed only with them. A
// run that fails, is cancelled or is refused at any point leaves the earlier files and the
// database as they were, and says so. While it runs it holds the program folder's error
// log, which no second run shares. It runs on the calling (user-interface) thread; the view
// keeps the window responsive between records and files.
class GeneratorRun
{
public:
    // What every message of a run that ended without putting its files in place ends with.
    static inline const QString kEarlierFilesKept = QStringLiteral(
        "Nenhum arquivo da pasta foi alterado: os arquivos anteriores foram mantidos");
    // In place of kEarlierFilesKept when a check's report was saved into the folder
    // meanwhile (GeneratorView::savedReports()), followed by kReportsSaved.
    static inline const QString kRunFilesKept = QStringLiteral(
        "Nenhum arquivo da geração foi alterado: os arquivos anteriores foram mantidos");
    // What a run that ended without its files adds when a check's report was saved into the
    // folder: %1 the reports' files.
    static inline const QString kReportsSaved =
        QStringLiteral("O relatório das verificações foi gravado na pasta: %1");
    // The same when the run first put back the earlier files that a killed run of the same
    // folder, unit and month had left aside.
    static inline const QString kEarlierFilesPutBack =
        QStringLiteral("Os arquivos que uma geração interrompida tinha deixado na pasta foram "
                       "retirados: os arquivos anteriores foram repostos");
    // The same when the killed run had moved no earlier file aside (it wrote into a folder
    // without files of those names, or was killed before its first move): nothing was put
    // back.
    static inline const QString kKilledRunsFilesRemoved =
        QStringLiteral("Os arquivos novos que uma geração interrompida tinha deixado na pasta "
                       "foram retirados: os arquivos que já estavam na pasta foram mantidos");
    // The same when a killed run left them aside and they were not put back (the run ended
    // before, or putting them back failed).
    static inline const QString kEarlierFilesAside = QStringLiteral(
        "Os arquivos anteriores não estão todos no lugar: uma geração interrompida os deixou "
        "guardados à parte (.<arquivo>.<código>.anterior). A próxima geração desta pasta, "
        "unidade e mês os repõe antes de qualquer outra coisa");
    // The January update met a row another user or another January run holds (after the
    // lock timeout), or one that was saved while the run waited for it.
    static inline const QString kExportDatesInUseText =
        QStringLiteral("As datas de exportação de Janeiro não puderam ser atualizadas: há fichas, "
                       "contas bancárias ou contas contábeis em uso por outro usuário ou por "
                       "outra geração dos arquivos de Janeiro.\n\n"
                       "Aguarde alguns instantes e gere os arquivos novamente.\n\n");
    // The message as a run that found the folder as the last run left it shows it; a run that
    // first put back what a killed run left ends it with what it did instead.
    static inline const QString kExportDatesInUse = kExportDatesInUseText + kEarlierFilesKept;

    // Stopped: an input check, another run of the same folder, unit and month, the entity
    // check or a precondition ended the run before any file; StoppedByFile: a file stopped
    // it (files 8 to 10) after its own box.
    enum class Outcome { Stopped, Completed, Cancelled, Failed, StoppedByFile };

    struct Result {
        Outcome outcome = Outcome::Stopped;
        bool anyData = false; // some file among 1 to 21 had rows
        bool errors = false;  // a field error was logged
        int filesDone = 0;
        bool aborted = false; // cancelled because the program is ending
        QString logNotSaved;  // the system's reason when the final save of the log failed
        RunContext context;
    };

    // The database checks made after the input checks; each shows its own message through
    // the view and returns false to stop the run.
    using Preconditions = std::function<bool(const RunContext &, GeneratorView &)>;

    static inline const QString kCancelled = QStringLiteral("Operação Cancelada!!");
    static inline const QString kEndedWithErrors =
        QStringLiteral("Arquivos Gerados Com Erro, Clique em Visualizar Erros para Conferir");
    static inline const QString kEndedWithData = QStringLiteral("Arquivos Gerados Com Sucesso!");
    static inline const QString kEndedWithoutData =
        QStringLiteral("Nenhum Arquivo para Ser Exportado....!");
    static inline const QString kCashReminder = QStringLiteral(
        "Não Esqueça de Relacionar a Conta Caixa no Sagres como Mostra a Figura a Seguir!");
    // %1 the unit, %2 the month, %3 the year, %4 the holder, %5 the lock file.
    static inline const QString kRunInProgress = QStringLiteral(
        "Já existe uma geração dos arquivos em andamento nesta pasta para a Unidade Gestora "
        "\"%1\" e a referência %2/%3%4.\rAguarde o fim dela antes de gerar os arquivos de novo."
        "\rArquivo de trava: %5");
    // %1 the log file, %2 the holder, %3 the lock file.
    static inline const QString kLogInUse = QStringLiteral(
        "Outra geração dos arquivos deste programa está em andamento%2 e usa o log de erros "
        "%1.\rAguarde o fim dela antes de gerar os arquivos de novo.\rArquivo de trava: %3");
    // %1 the files written, %2 the log file, %3 the system's reason.
    static inline const QString kLogNotSaved = QStringLiteral(
        "Os arquivos gerados (%1) foram gravados, mas o log de erros não pôde ser gravado em "
        "%2.\rMotivo: %3\rOs erros desta geração continuam na lista de erros da janela.");
    // The same after a run that put no file in place: %1 the log file, %2 the reason.
    static inline const QString kLogNotSavedNoFiles = QStringLiteral(
        "O log de erros não pôde ser gravado em %1.\rMotivo: %2\rOs erros desta geração "
        "continuam na lista de erros da janela.");
    static inline const QString kUnknownEntity = QStringLiteral(
        "Entidade Contábil não cadastrada!\rInforme o número de uma entidade existente ou "
        "marque \"Exportar Dados Consolidados\".");

    GeneratorRun(DbConnection &connection, ErrorLog &log, GeneratorView &view);

    // Where the file queries read (the connection's database unless set). Not owned.
    void setRowSource(RowSource *source) { m_source = source; }
    void setPreconditions(Preconditions checks) { m_preconditions = std::move(checks); }
    // TCEPIPARAM.ini, whose CAMINHO and UNIDADE each run writes; empty writes none.
    void setParamsFile(const QString &path) { m_paramsFile = path; }
    // The folder of LOG_ERROS.XML (the executable's folder unless set).
    void setLogFolder(const QString &folder) { m_logFolder = folder; }
    // The files to write (the 43 files of the run order unless set).
    void setFiles(const QList<FileDeclaration> &files) { m_files = files; }
    // The court's code tables (the product's table folder, directory code "TD", unless set).
    void setTableFolder(const QString &folder) { m_tableFolder = folder; }
    // How long a January run keeps trying its export-date update while the rows it dates
    // are held (by another user, or by the January run of another unit until its files are
    // in place) before it is refused; each try waits up to the connection's lock timeout.
    static constexpr int kExportDatesWaitMs = 120000;
    static constexpr int kExportDatesRetryMs = 200;
    void setExportDatesWait(int ms) { m_exportDatesWaitMs = ms; }

    Result run(const GeneratorRequest &request);

    // The January update as a run makes it (every row of the product's budget lines, bank
    // accounts and ledger accounts gets 1 January of the year as its export date, all three
    // tables or none), apart from a run (the benchmark times the queries after it): under
    // the run's lock of the request's folder, unit and month, waiting for rows others hold
    // as a run waits. False, after the run's message, when it was not made.
    bool updateExportDatesAlone(const GeneratorRequest &request);
    // The client number format of the commitment numbers ('P' when none is stored).
    static QString readNumberFormat(DbConnection &connection);
    // What a killed run of the same folder, unit and month left in the folder (under its
    // lock), from its record alone and only for the files still as it left them (see
    // SafeFileSet): its new and hidden files are deleted and the earlier files it had moved
    // aside are put back, or, had it kept its files, the earlier files still aside are
    // deleted. What was left alone is in the notes. Throws SafeFileError naming what could
    // not be put back or deleted.
    static SafeFileSet::Recovery recoverOutput(const RunContext &context,
                                               const QList<FileDeclaration> &files);
    // The hidden record of a run's swap, ".<prefix>.troca" in its output folder.
    static QString swapRecordPath(const RunContext &context);
    // What became of the earlier files of a run that did not keep its files: kept (or put
    // back from what a killed run left), or where those not put back are.
    QString earlierFiles(const SafeFileSet &staged) const;
    // The text of a run's failure or cancel followed by earlierFiles().
    QString withEarlierFiles(const QString &text, const SafeFileSet &staged) const;
    // What the status rows of a run that did not keep its files show in place of a path.
    static QString notKeptNote(const SafeFileSet &staged);
    // The lock file a run takes in its output folder for its prefix ("201001032012.lock"),
    // so that two runs of one folder, unit and month never write at once.
    static QString lockPath(const RunContext &context);

private:
    // Where the earlier files of the run's folder, unit and month stand before its own set.
    enum class Earlier {
        Untouched, // in place, as the last run that ended left them
        PutBack,   // put back from what a killed run left
        // a killed run had moved none aside: only the new files it left were deleted
        NewFilesRemoved,
        Aside,     // a killed run left them aside, and they were not put back
    };
    // Where the earlier files stand before a run has set right what a killed run left.
    static Earlier earlierBeforeRecovery(const RunContext &context,
                                         const QList<FileDeclaration> &files);
    // What a message of a run ended before its own set says of the earlier files.
    QString earlierFilesKept() const;
    // The text followed by what the recovery before the run left alone, and why.
    QString withRecoveryNotes(const QString &text) const;
    // kReportsSaved on a line of its own, or nothing when no report was saved.
    QString reportsSaved() const;
    // The files a run writes: those given to setFiles(), else every file of the run.
    QList<FileDeclaration> runFiles() const;
    static QStringList outputPaths(const RunContext &context, const QList<FileDeclaration> &files);

    // Under the run's lock of its folder, unit and month (run() holds it).
    Result write(const GeneratorRequest &request, const RunContext &chosen,
                 const QList<FileDeclaration> &files);
    // False after the message when another run holds it or something else is at its path;
    // throws when it cannot be made.
    bool takeOutputLock(const RunContext &context, RunLock &lock);
    bool prepareOutput(const GeneratorRequest &request, const RunContext &context,
                       const QList<FileDeclaration> &files, Result &result);
    // The run's transaction for its files and, in January, the export-date update made in
    // it, tried again in a new snapshot while others hold the rows, for up to the wait:
    // false after the message when the wait is over, false when the run was cancelled.
    bool beginFiles(const RunContext &context, Result &result,
                    std::optional<DbTransaction> &transaction);
    // False, after the cancel's message, when the user cancelled or the program is ending.
    bool stillWanted(Result &result);
    // True when error is a statement that the program's end broke off (a termination
    // signal while the server did not answer): the run is then cancelled, not failed.
    bool brokenOffByEnd(const std::exception &error);
    bool entityExists(int entity);
    // The files written under temporary names and, when all are whole, put in place with
    // the January update committed; then the run's end messages, once its transaction has
    // ended (committed with the files, or rolled back): no box of a run holds a row.
    void writeStaged(const RunContext &chosen, const QList<FileDeclaration> &files,
                     SafeFileSet &staged, Result &result);
    void endMessages(const RunContext &context, const SagresRun::Result &written,
                     SafeFileSet &staged, Result &result);
    int notify(const QString &text, messages::Icon icon = messages::Icon::None,
               const QString &caption = messages::kAppTitle);

    DbConnection &m_connection;
    ErrorLog &m_log;
    GeneratorView &m_view;
    RowSource *m_source = nullptr;
    Preconditions m_preconditions;
    QString m_paramsFile;
    QString m_logFolder;
    QList<FileDeclaration> m_files;
    QString m_tableFolder;
    int m_exportDatesWaitMs = kExportDatesWaitMs;
    Earlier m_earlier = Earlier::Untouched;
    // What the recovery of what a killed run left did not touch, and why.
    QStringList m_recoveryNotes;
};
