/*
 * A dialog for four settings kept through TcepiParams: the transferring unit's code, the
 * extra-budgetary revenue and expense codes, and a tender flag whose box is hidden. The file is
 * m_path when set, otherwise TcepiParams::defaultPath(). The first time the dialog is shown,
 * FormShow reads all four values. Salvar sets them all in one pass. Any std::exception is shown as
 * an error message.
 */
#include "registers_ui/tfrmente.h"

#include "core/ini_file.h"
#include "core/product_paths.h"
#include "core/tcepi_params.h"
#include "registers_ui/register_widgets.h"
#include "widgets/messages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmEnte::TFrmEnte(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmEnte"));
    setWindowTitle(QStringLiteral("Parâmetros de Configuração ..."));
    // With only a title hint the title bar has no close button, so the dialog is left through
    // Voltar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(422, 413);
    auto *title = new QLabel(QStringLiteral("  Parâmetros de Configuração ..."), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    auto *ente = new QGroupBox(QStringLiteral("..:: Código da Unidade Gestora transferidora  ::.."),
                               this);
    edEnte = new QLineEdit(ente);
    edEnte->setObjectName(QStringLiteral("edEnte"));
    auto *enteLayout = new QVBoxLayout(ente);
    enteLayout->addWidget(edEnte);
    enteLayout->addWidget(new QLabel(QStringLiteral("Obs: Informe o Código do SAGRES para a \n"
                                                    "Entidade que Transfere para a Prefeitura "
                                                    "(Código da Câmara)"),
                                     ente));

    auto *transf = new QGroupBox(
        QStringLiteral("..:: Codificação das Transferências Recebidas e Concedidas  ::.."), this);
    edReceita = new QLineEdit(transf);
    edReceita->setObjectName(QStringLiteral("edReceita"));
    edDespesa = new QLineEdit(transf);
    edDespesa->setObjectName(QStringLiteral("edDespesa"));
    auto *transfLayout = new QVBoxLayout(transf);
    transfLayout->addWidget(new QLabel(
        QStringLiteral("Obs: Informe o Códido de Receita e Despesa Extra-Orçamentária usado\n"
                       "para fazer Transferências para a Câmara.\n\n"
                       "A Orientação do TCE é que seja informado no Arquivo de Transferências \n"
                       "Recebidas e ou Concedidas Somente as Transferências Relacionadas com \n"
                       "a Câmara Municipal, as Demais devem ser Relacionadas em Receita e ou\n"
                       "Despesa Extra-Orçamentária.\n\n"
                       "Preencha os Campos abaixo com suas Respectivas Codificações:"),
        transf));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Código da Receita Extra"), edReceita);
    form->addRow(QStringLiteral("Código da Despesa Extra"), edDespesa);
    transfLayout->addLayout(form);

    auto *licita = new QGroupBox(QStringLiteral("..:: Parâmetros de Licitação ::.."), this);
    chLicita = new QCheckBox(
        QStringLiteral("Usar Cadastro de Licitação do Módulo TCE-PI (KEBA 8)"), licita);
    chLicita->setObjectName(QStringLiteral("chLicita"));
    auto *licitaLayout = new QVBoxLayout(licita);
    licitaLayout->addWidget(chLicita);
    // Still added to the layout and still loaded and saved, so the stored flag keeps its value.
    licita->hide(); // out of the user's reach, as it always was

    QHBoxLayout *bottom =
        register_widgets::okVoltarBar(this, QStringLiteral("&Salvar"), &btnOK, &btncancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(ente);
    layout->addWidget(transf);
    layout->addWidget(licita);
    layout->addLayout(bottom);
    connect(btnOK, &QPushButton::clicked, this, &TFrmEnte::btnOKClick);
    connect(btncancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// An empty m_path falls back to the default file.
QString TFrmEnte::path() const
{
    return m_path.isEmpty() ? TcepiParams::defaultPath() : m_path;
}

void TFrmEnte::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown)
        FormShow();
}

// Runs only the first time the dialog is shown; m_shown is set first, so a failing read is not
// retried.
void TFrmEnte::FormShow()
{
    m_shown = true;
    try {
        const TcepiParams params(path());
        edEnte->setText(params.enteTrans());
        edReceita->setText(params.camRecExtra());
        edDespesa->setText(params.camDepExtra());
        chLicita->setChecked(params.usaLicitacao());
    } catch (const std::exception &e) {
        messages::error(QString::fromUtf8(e.what()));
    }
}

void TFrmEnte::btnOKClick()
{
    try {
        // The setters run in order inside one try, and the first exception stops the rest.
        TcepiParams params(path());
        params.setEnteTrans(edEnte->text());
        params.setCamRecExtra(edReceita->text());
        params.setCamDepExtra(edDespesa->text());
        // The flag is stored as the text 1 or 0.
        params.setLicitacao(chLicita->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    } catch (const std::exception &e) {
        messages::error(QString::fromUtf8(e.what()));
        return;
    }
    // Shown only when no setter threw.
    messages::information(QStringLiteral("Parâmetro Salvo Com Sucesso!"),
                          QStringLiteral("ATENÇÃO"));
}
