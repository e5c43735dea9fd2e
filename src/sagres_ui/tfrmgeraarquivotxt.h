#pragma once

#include "sagres/generator_run.h"
#include "sagres/generator_view.h"
#include "sagres_ui/widget_run_reporter.h"
#include "widgets/month_combo_box.h"

#include <QElapsedTimer>
#include <QWidget>
#include <functional>
#include <memory>

class DbConnection;
class ErrorLog;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollArea;
class QPushButton;
class QToolButton;
class RunPanes;
class Tfrmaguarde;

// The SAGRES generator window: the user chooses the reference month, the accounting entity,
// the managing unit, the output folder and the options, and "Gerar Arquivos" writes the
// month's 43 files. The run itself is a GeneratorRun; the window gathers the choices, shows
// the run's status rows, errors and progress, and keeps itself closed to other input while
// a run is going on (the main window asks canCloseNow() before closing or replacing it).
class TfrmGeraArquivoTXT : public QWidget, private GeneratorView
{
    Q_OBJECT

public:
    explicit TfrmGeraArquivoTXT(DbConnection &conexao, QWidget *parent = nullptr);
    ~TfrmGeraArquivoTXT() override;

    static inline const QString kMonthPrompt = QStringLiteral(" <Escolha o Mês>");
    // The name label's text for an entity number that TABEMPRESA does not hold.
    static inline const QString kUnknownEntityName = QStringLiteral("Entidade não cadastrada!");
    // The name label's text for entity 0 while "Exportar Dados Consolidados" is checked: the
    // run of every entity, not an entity TABEMPRESA lacks.
    static inline const QString kConsolidatedName = QStringLiteral("Consolidado");

    // False while a run is going on: the window then refuses to close.
    bool canCloseNow() const { return !m_running; }
    // The program is ending (SIGTERM): a run in progress stops at its next record, drops
    // the file it was writing and shows no box.
    void abortRun();

    // Where the run's pieces come from; the defaults serve the program, tests set others.
    void setRowSource(RowSource *source) { m_source = source; } // not owned
    void setPreconditions(GeneratorRun::Preconditions checks)
    {
        m_preconditions = std::move(checks);
    }
    // The budget-unit verification of "Verificar Unid. Orçamentária": the fiscal year and
    // where it shows its messages and reports (the window).
    using Verification = std::function<void(int year, GeneratorView &view)>;
    void setVerification(Verification verification) { m_verification = std::move(verification); }
    void setParamsPath(const QString &path) { m_paramsPath = path; }   // TCEPIPARAM.ini
    void setLogFolder(const QString &folder) { m_logFolder = folder; } // LOG_ERROS.XML
    // The files a run writes (the 43 files of the run order unless set).
    void setFiles(const QList<FileDeclaration> &files) { m_files = files; }
    // The court's code tables (the product's table folder unless set).
    void setTableFolder(const QString &folder) { m_tableFolder = folder; }
    // How long a January run waits for rows others hold (GeneratorRun's own unless set).
    void setExportDatesWait(int ms) { m_exportDatesWaitMs = ms; }

    ErrorLog &errorLog() { return *m_log; }
    // How the last run ended (GeneratorRun::Outcome::Stopped before any run).
    GeneratorRun::Outcome lastOutcome() const { return m_lastOutcome; }
    RunPanes *panes() const { return RzSplitter1; }

    // Handlers, public so that the main window and tests can drive them.
    void cboMesSAGRESChange();
    void btnAbrirClick();
    void btnEntidadeClick();
    void edEmpresaChange();
    void BitVerificacaoClick();
    void btnGeraArqClick();
    void BitPararClick();
    void btnVisualizarClick();
    void spHelpClick();

    QString mexer; // fiscal year of the client record
    QString ANO;   // declared by the product, never assigned
    QString TipoNEMPG;
    bool Parar = false; // "Cancelar" pressed

    QLabel *pTitulo;
    MonthComboBox *cboMesSAGRES;
    QLineEdit *edCaminho;
    QToolButton *btnAbrir;
    QLineEdit *edUnidade;
    QLineEdit *edEmpresa;
    QToolButton *btnEntidade;
    QLabel *lblNome;
    QCheckBox *chINICIAL;
    QCheckBox *chConsolidado;
    QCheckBox *chElenco;
    QCheckBox *chFORNECEDOR;
    QCheckBox *chObra;
    QCheckBox *chValidar;
    QPushButton *BitVerificacao;
    QLabel *lblStatus;
    RunPanes *RzSplitter1;
    QProgressBar *GTodos;
    QProgressBar *GParte;
    QPushButton *BitParar;
    QPushButton *btnVisualizar;
    QPushButton *btnGeraArq;
    QToolButton *spHelp;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    void FormClose();
    QString paramsPath() const;
    QList<QWidget *> inputs() const;
    void setInputsEnabled(bool enabled);
    void completeFolder();
    void closeWaitWindow();
    void showProgressNow();
    void applyProgress();

    // GeneratorView
    int showBox(const messages::Box &box) override;
    void focusInput(const QString &objectName) override;
    void runStarting() override;
    void runEnded() override;
    void setPrintErrorsVisible(bool visible) override;
    void showCashHelp() override;
    void showReport(const ReportDocument &report) override;
    void showWait() override;
    void closeWait() override { closeWaitWindow(); }
    void fileStatus(const QString &arq, const QString &path, FileCondition condition) override;
    void progressTitle(const QString &title) override;
    void slowQueryStarting() override;
    void partProgress(int position, int maximum) override;
    void totalProgress(int position, int maximum) override;
    void processEvents() override;
    bool cancelRequested() override { return Parar; }
    bool abortRequested() override { return m_abort; }
    void fileFailed(const QString &arq, const QString &path) override;
    void filesNotKept(const QString &note) override { m_reporter->filesNotKept(note); }
    void fileEnded(const QString &arq, const QString &path, FileCondition condition, int lines,
                   qint64 bytes) override;
    void runStoppedByFile() override;

    DbConnection &m_conexao;
    QScrollArea *m_upper = nullptr; // the choices, options and lists
    std::unique_ptr<ErrorLog> m_log;
    std::unique_ptr<WidgetRunReporter> m_reporter;
    RowSource *m_source = nullptr;
    GeneratorRun::Preconditions m_preconditions;
    Verification m_verification;
    QString m_paramsPath;
    QString m_logFolder;
    QString m_tableFolder;
    int m_exportDatesWaitMs = GeneratorRun::kExportDatesWaitMs;
    QList<FileDeclaration> m_files;
    bool m_running = false;
    bool m_abort = false;
    GeneratorRun::Outcome m_lastOutcome = GeneratorRun::Outcome::Stopped;
    // The bars' values not shown yet (position, maximum).
    std::pair<int, int> m_part, m_total;
    bool m_partPending = false;
    bool m_totalPending = false;
    bool m_shown = false;
    QElapsedTimer m_eventClock;
    Tfrmaguarde *m_wait = nullptr;
};

// The window while it is open (the product's global instance).
extern TfrmGeraArquivoTXT *frmGeraArquivoTXT;
