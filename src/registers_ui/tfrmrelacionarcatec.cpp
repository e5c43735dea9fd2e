/*
 * A relation grid that links each economic category to a court sub-element code held in COD_TCE.
 * FormShow loads the court table named in the spec into m_sub before it opens the list; the spec
 * was built with a pointer to m_sub, and stateOfRow reads m_sub for each row. The code changes by
 * typing, by F2 or a double click through the TFListaCATEC picker, or by clearing it from the
 * context menu. Every change to COD_TCE runs codigoDigitado, which warns when the code is not in
 * the court table. After a successful save the list and the court table are read again.
 */
#include "registers_ui/tfrmrelacionarcatec.h"

#include "database/cached_dataset.h"
#include "registers/court_code_state.h"
#include "registers/relation_specs.h"
#include "registers_ui/tflistacatec.h"
#include "widgets/messages.h"
#include "widgets/modal_presenter.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

TFrmRelacionarCATEC::TFrmRelacionarCATEC(DbConnection &conexao, QWidget *parent)
    : RelationGridForm(conexao, relation_specs::categorias(&m_sub), {}, parent)
{
    btncancelar->setText(QStringLiteral("Cancelar"));
    // A double click picks, as F2 does; typing edits the code.
    grid()->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    connect(grid(), &QTableView::doubleClicked, this, [this] {
        // With a closed or empty list, a double click opens no picker.
        if (dataset()->isActive() && !dataset()->isEmpty())
            F2Pressed();
    });
    LimparaCategoriaTCE1 = new QAction(QStringLiteral("Limpara Categoria TCE"), this);
    LimparaCategoriaTCE1->setObjectName(QStringLiteral("LimparaCategoriaTCE1"));
    grid()->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid()->addAction(LimparaCategoriaTCE1);
    connect(LimparaCategoriaTCE1, &QAction::triggered, this,
            &TFrmRelacionarCATEC::LimparaCategoriaTCE1Click);
    // The field index is looked up once, and each fieldChanged is compared against it, so changes
    // to other columns raise no warning.
    const int codeField = dataset()->fieldIndex(QStringLiteral("COD_TCE"));
    connect(dataset(), &CachedDataset::fieldChanged, this, [this, codeField](int field) {
        if (field == codeField)
            codigoDigitado();
    });
}

void TFrmRelacionarCATEC::FormShow()
{
    loadCourtTable(spec().courtFile);
    // The loaded table is copied into m_sub before abre, so the court codes are already there when
    // the rows are first drawn.
    m_sub = courtTable();
    if (abre())
        dataset()->first();
}

CourtCodeState TFrmRelacionarCATEC::stateOfRow(int viewRow) const
{
    const QString code =
        dataset()->valueAt(viewRow, dataset()->fieldIndex(QStringLiteral("COD_TCE"))).toString();
    const QString elemento =
        dataset()->valueAt(viewRow, dataset()->fieldIndex(QStringLiteral("ELEMENTO"))).toString();
    const bool blank = court_code::isBlank(code);
    // The lookup key pairs the row's ELEMENTO with the sub-element taken from its code; for a
    // blank code the lookup is skipped, so a blank row never counts as found.
    return court_code::stateOf(
        blank, m_sub.isLoaded(),
        !blank && m_sub.find({elemento, relation_specs::subElementoDe(code)}) >= 0);
}

void TFrmRelacionarCATEC::codigoDigitado()
{
    const QString code = dataset()->text(QStringLiteral("COD_TCE"));
    // No warning without a loaded, non-empty court table, or for a blank code, so clearing the
    // code or a missing table file stays silent.
    if (!m_sub.isLoaded() || m_sub.isEmpty() || court_code::isBlank(code))
        return;
    // recNo() - 1 turns the current record number into the zero-based row stateOfRow expects.
    if (stateOfRow(dataset()->recNo() - 1) == CourtCodeState::Unknown)
        messages::information(
            QStringLiteral("Categorias Econômicas não encontrada na tabela do TCE-PR!"));
}

void TFrmRelacionarCATEC::F2Pressed()
{
    TFListaCATEC picker(this);
    picker.setTableFolder(tableFolder());
    picker.pNome->setText(QStringLiteral(" Relação de Categorias Econômicas"));
    picker.ELEMENTO = dataset()->text(QStringLiteral("ELEMENTO"));
    picker.DESDOBRO = dataset()->text(QStringLiteral("DESDOBRO"));
    picker.lblStatus->setText(dataset()->text(QStringLiteral("CATEC")) +
                              QStringLiteral(" - ELEMENTO (") + picker.ELEMENTO +
                              QStringLiteral(")  ") + dataset()->text(QStringLiteral("NOME")));
    // The new code is the category's first 10 characters followed by the picked SUB; cancelling
    // the picker, or a picker with no rows, keeps the old code.
    if (MostraModalComFundo(picker) == messages::mrOk && picker.temLinhas())
        setCurrentValue(QStringLiteral("COD_TCE"),
                        dataset()->text(QStringLiteral("CATEC")).left(10) +
                            picker.valor(QStringLiteral("SUB")));
}

void TFrmRelacionarCATEC::LimparaCategoriaTCE1Click()
{
    if (dataset()->isActive() && !dataset()->isEmpty())
        setCurrentValue(QStringLiteral("COD_TCE"), QVariant());
}

bool TFrmRelacionarCATEC::btnOKClick()
{
    if (!dataset()->isActive() || dataset()->isEmpty())
        return false;
    if (!RelationGridForm::btnOKClick())
        return false;
    // The reread shows the row states against the saved codes and the court table file as it is
    // now.
    FormShow(); // the list and the court table read again
    return true;
}
