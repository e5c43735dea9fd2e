/*
 * A five-column tree used as a flat list of generated files. ESCREVE_ESTATUS with Writing appends
 * a row and makes it current, and a later call with another condition fills that row's lines,
 * date, size and path from StatusEntry::finished and sets its final condition. Each row's
 * condition is stored under a private role in the file column, so conditionOf reads back what
 * setCondition wrote. Columns only ever grow to fit new text. A double click or Enter opens the
 * row's path with the editor given by m_editorPath.
 */
#include "sagres_ui/status_list_widget.h"

#include "core/keba_ini.h"
#include "core/product_paths.h"
#include "core/program_runner.h"
#include "records/status_entry.h"
#include "sagres_ui/status_icons.h"
#include "widgets/enter_key.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>

namespace
{
// The role under which setCondition stores a row's condition as an int, beside the icon in the
// file column.
constexpr int kConditionRole = Qt::UserRole + 1;
}

StatusListWidget::StatusListWidget(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("lstStatus"));
    setHeaderLabels({QStringLiteral("Arquivo Gerado"), QStringLiteral("Linhas"),
                     QStringLiteral("Data"), QStringLiteral("Tamanho"),
                     QStringLiteral("Arquivo Gerado em...")});
    // These are the least widths, because widenToFit only ever widens a column.
    const int widths[] = {330, 75, 90, 95, 200};
    for (int i = 0; i < 5; ++i)
        setColumnWidth(i, widths[i]);
    setRootIsDecorated(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 16));
    // The default editor is BLOCO_NOTAS from keba.ini, passed through localPath; an empty value
    // stays empty, so lstStatusDblClick refuses to start anything.
    m_editorPath = [] {
        const QString editor = KebaIni().blocoNotas().trimmed();
        return editor.isEmpty() ? editor : localPath(editor);
    };
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { lstStatusDblClick(); });
}

void StatusListWidget::setCondition(QTreeWidgetItem *item, FileCondition condition)
{
    item->setIcon(ColFile, statusIcon(condition));
    item->setData(ColFile, kConditionRole, int(condition));
}

FileCondition StatusListWidget::conditionOf(const QTreeWidgetItem *item) const
{
    return FileCondition(item->data(ColFile, kConditionRole).toInt());
}

void StatusListWidget::markFailed()
{
    // Without a row being written, there is nothing to mark.
    if (m_current)
        setCondition(m_current, FileCondition::Errors);
}

void StatusListWidget::markNotKept(const QString &note)
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = topLevelItem(i);
        item->setText(ColPath, note);
        item->setToolTip(ColPath, note);
    }
    // Every row says the same.
    if (topLevelItemCount() > 0)
        widenToFit(topLevelItem(0), ColPath);
}

void StatusListWidget::clearRows()
{
    clear();
    // clear() deletes the items, so m_current is reset, or the next end of a file would write
    // through a deleted row.
    m_current = nullptr;
}

void StatusListWidget::ESCREVE_ESTATUS(const QString &arq, const QString &path,
                                       FileCondition condition, const QDate &today, int knownLines,
                                       qint64 knownSize)
{
    if (condition == FileCondition::Writing) {
        m_current = new QTreeWidgetItem(this, {arq});
        setCondition(m_current, condition);
        widenToFit(m_current, ColFile);
        m_scrollToCurrent.request();
        // Painted with the window's progress: a paint per file would cost a run of many
        // small files more than its files.
        setFocus();
        return;
    }
    // An end that has no started row is ignored.
    if (!m_current)
        return;
    const StatusEntry entry =
        StatusEntry::finished(arq, path, condition, today, knownLines, knownSize);
    // Without details only the condition changes, and the other columns keep what they held.
    if (entry.hasDetails) {
        m_current->setText(ColLines, QString::number(entry.lines));
        m_current->setText(ColDate, entry.date);
        m_current->setText(ColSize, entry.size);
        m_current->setText(ColPath, entry.path);
        widenToFit(m_current, ColPath);
    }
    setCondition(m_current, entry.condition);
}

void StatusListWidget::widenToFit(QTreeWidgetItem *item, int column)
{
    // The design widths are the least: a long file name or path is not cut. The rows above
    // were fitted as they came, so the new text alone is measured.
    const int needed = sizeHintForIndex(indexFromItem(item, column)).width();
    // Only a wider need changes the width, so a short text never narrows a column.
    if (needed > columnWidth(column))
        setColumnWidth(column, needed);
}

void StatusListWidget::keyPressEvent(QKeyEvent *event)
{
    // Enter is taken before the base class sees it, so it opens the file instead of the tree's own
    // Enter handling.
    if (isEnterKey(*event)) {
        lstStatusDblClick();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

bool StatusListWidget::lstStatusDblClick()
{
    const QTreeWidgetItem *item = currentItem();
    if (!item)
        return false;
    const QString path = item->text(ColPath).trimmed();
    // A missing path, a file that no longer exists or no provider each return false without
    // starting anything.
    if (path.isEmpty() || !QFileInfo::exists(path) || !m_editorPath)
        return false;
    const QString editor = m_editorPath().trimmed();
    if (editor.isEmpty() || !QFileInfo::exists(editor))
        return false;
    // The result is whatever ExecutaPrograma reports about starting the editor with the path as
    // its only argument.
    return ExecutaPrograma(editor, {path});
}
