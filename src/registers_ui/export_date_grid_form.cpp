/*
 * A relation grid form that adds a date box and an "Alterar Todas" button. The button writes the
 * typed date into the DT_INSERIR column of every row in the list. The constructor places these
 * widgets below the grid in a flow layout, and BitAlterarClick does the writing through the base
 * form's setCurrentValue.
 */
#include "registers_ui/export_date_grid_form.h"

#include "database/cached_dataset.h"
#include "database/field_def.h"
#include "registers_ui/register_widgets.h"
#include "widgets/edit_mask.h"
#include "widgets/flow_layout.h"
#include "widgets/messages.h"
#include "widgets/widget_tag.h"

#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ExportDateGridForm::ExportDateGridForm(DbConnection &conexao, RelationDefinition definition,
                                       const Options &options, QWidget *parent)
    : RelationGridForm(conexao, std::move(definition), options, parent)
{
    resize(756, 448);
    edData = new QLineEdit(this);
    edData->setObjectName(QStringLiteral("edData"));
    edData->setProperty("tag", widget_tag::kLeftAlone);
    edit_mask::apply(*edData, edit_mask::kDate);
    // The box is sized to a date with one spare digit and capped 20 pixels above that, so it stays
    // about one date wide in the flow layout.
    edData->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")));
    edData->setMaximumWidth(edData->minimumWidth() + 20);
    BitAlterar = register_widgets::button(this, QStringLiteral("BitAlterar"),
                                          QStringLiteral("Alterar Todas"),
                                          picture_painter::Picture::Edit);
    auto *note = new QLabel(QStringLiteral("Altere a Coluna Data de Acordo com a Refêrencia que\n"
                                           "Deseja que Conta seja Exportada para o SAGRES."),
                            this);
    note->setFrameShape(QFrame::Box);
    // One line where the form is wide enough, the note under the date otherwise.
    auto *panelBox = new QWidget(this);
    auto *panel = new FlowLayout(panelBox);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(new QLabel(
        QStringLiteral("Selecione a Referência que Deseja Importar no SAGRES"), panelBox));
    // The widgets were created on the form itself; moving them into panelBox lets the flow layout
    // arrange them.
    edData->setParent(panelBox);
    BitAlterar->setParent(panelBox);
    note->setParent(panelBox);
    panel->addWidget(edData);
    panel->addWidget(BitAlterar);
    panel->addWidget(note);
    panel->setAlignment(note, Qt::AlignRight);
    body()->addWidget(panelBox);
    connect(BitAlterar, &QPushButton::clicked, this, &ExportDateGridForm::BitAlterarClick);
}

void ExportDateGridForm::BitAlterarClick()
{
    // A partly typed mask fails to parse in kDisplayDateFormat. The warning then appears and every
    // row is left as it was.
    const QDate data = QDate::fromString(edData->text(), kDisplayDateFormat);
    if (!data.isValid()) {
        messages::warning(QStringLiteral("Data Inválida!"));
        edData->setFocus();
        return;
    }
    CachedDataset *ds = dataset();
    // On an inactive or empty list the date is dropped without a message.
    if (!ds->isActive() || ds->isEmpty())
        return;
    ds->checkBrowseMode();
    for (ds->first(); !ds->eof(); ds->next())
        setCurrentValue(QStringLiteral("DT_INSERIR"), data);
    // The loop leaves the cursor at eof, so it is returned to the first row.
    ds->first();
}
