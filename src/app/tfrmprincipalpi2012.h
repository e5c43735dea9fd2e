#pragma once

#include <QMainWindow>
#include <QStringList>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class GroupBar;

// The program's one top-level window: an MDI parent with the banner, the side bar, the
// status bar and the main menu from which every other form is reached. It checks the launch
// token when created, connects to the year's database and runs the start-up fix-ups when
// first shown, and keeps at most one MDI child (generator or annex selector) open.
class TFrmPrincipalPI2012 : public QMainWindow
{
    Q_OBJECT
public:
    static inline const QString kDesignCaption =
        QStringLiteral("Tribunal de Contas do Estado do Piauí");
    static inline const QString kDuplicateToolFile = QStringLiteral("Vorledan.exe");
    static inline const QString kDuplicateToolTitle = QStringLiteral("Acerta Cadastros Duplicados");
    static inline const QString kDuplicateToolAddress =
        QStringLiteral("http://www.quorvane.com.br/downloads/Vorledan.exe");

    // `arguments` as the command line gives them: [0] the program, [1] the launch token,
    // [2] the user's name.
    explicit TFrmPrincipalPI2012(const QStringList &arguments, QWidget *parent = nullptr);
    ~TFrmPrincipalPI2012() override;

    // The annex title by fiscal year (dm.ResolucaoPI) and the banner's text.
    static QString annexTitle(int fiscalYear);
    static QString resolutionLabel(int fiscalYear);

    // False when the launch token was wrong: the user was told, the program is ending and
    // the window must not be shown.
    bool launchAccepted() const { return m_launchAccepted; }

    QString statusPanel(int index) const;
    QMdiArea *mdiArea() const { return m_mdi; }
    // The visible MDI child, if any.
    QMdiSubWindow *visibleChild() const;

    // The handlers of the window and of its commands.
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void SpeedButton1Click(); // "Sair"
    void SpeedButton3Click(); // "Gerar Arquivos"
    void SpeedButton2Click(); // municipal "ANEXOS"
    void SpeedButton6Click(); // state "ANEXOS" (its group is hidden)
    void BitHelpClick();
    void CadastrodeGestores1Click();
    void AcertaCadastrosDuplicadorFornecedores1Click();
    // TFM9 in mode "08", "09" or "10".
    void openRelationLines(const QString &mode);

    // Creates the form registered under `className`, shows it over the dimmed backdrop and
    // frees it; nothing when the form is not registered. Returns the modal result (0 when
    // nothing was shown).
    int presenter(const QString &className);
    // Closes the visible child (when it agrees) and opens the form registered under
    // `className` maximised as the new child. False when the child refused to close.
    bool openChild(const QString &className);
    // Asks the visible child to close; false when it refused (a run in progress).
    bool closeVisibleChild();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void buildBanner(QWidget *central);
    void buildSideBar(QWidget *central);
    void buildStatusBar();
    void buildMenu();
    void setSideBarTabOrder();
    // Gives the focus to the side bar's first control (Tab out of a child) or to its last
    // ("Sair", Shift+Tab out of a child).
    void focusSideBar(bool first);
    // The side bar's first visible control, or its last ("Sair").
    QWidget *sideBarEdge(bool first) const;
    // The side bar's width: the design width, or what its captions need when wider.
    int sideBarWidth(int designWidth) const;
    // Covers the screen's available area (the maximised window's place).
    // Runs a handler; an error it raises gets the default message and ends the handler.
    template <typename Handler> void guarded(Handler handler);

    QStringList m_arguments;
    bool m_launchAccepted = true;
    bool m_shown = false;
    QMdiArea *m_mdi = nullptr;
    QLabel *m_lblResolucao = nullptr;
    QWidget *m_barra = nullptr;
    GroupBar *m_groupBar = nullptr;
    QList<QLabel *> m_panels;
    // The side bar's controls (and "Sair") in their Tab order.
    QList<QWidget *> m_sideBarOrder;
};

// The program's main window while it exists.
extern TFrmPrincipalPI2012 *FrmPrincipalPI2012;
