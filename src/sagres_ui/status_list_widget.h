#pragma once

#include "records/file_condition.h"
#include "widgets/coalesced_call.h"

#include <QDate>
#include <QTreeWidget>
#include <functional>

// The generator's status list (lstStatus): one row per file, added when the file starts and
// completed with its line count, date, size, path and condition when it ends. A double
// click, or Enter, opens the row's file in the configured text editor.
class StatusListWidget : public QTreeWidget
{
    Q_OBJECT

public:
    enum Column { ColFile, ColLines, ColDate, ColSize, ColPath };

    explicit StatusListWidget(QWidget *parent = nullptr);

    // ESCREVE_ESTATUS. Throws std::runtime_error when an ended file cannot be read.
    // A writer that knows the file's line count and size gives them (knownLines,
    // knownSize >= 0), so the file is not read again.
    void ESCREVE_ESTATUS(const QString &arq, const QString &path, FileCondition condition,
                         const QDate &today = QDate::currentDate(), int knownLines = -1,
                         qint64 knownSize = -1);
    // The row of the file being written.
    QTreeWidgetItem *ilst() const { return m_current; }
    FileCondition conditionOf(const QTreeWidgetItem *item) const;
    // The file being written failed: its row shows the error state ("Dados incorretos no
    // arquivo"), without the details of a written file.
    void markFailed();
    // The run ended without putting its files in place: every row keeps what its file held
    // (its condition, lines and size) and its path gives way to note (StatusEntry::kNotKept
    // or kNotKeptEarlierAside), so a double click opens no earlier file as if it were the
    // run's.
    void markNotKept(const QString &note);
    void clearRows();

    // Where the editor's path comes from: by default BLOCO_NOTAS of keba.ini next to the
    // program.
    void setEditorPath(std::function<QString()> provider) { m_editorPath = std::move(provider); }
    // Opens the selected row's file in the editor; false when nothing was started.
    bool lstStatusDblClick();

protected:
    // Enter on a row opens its file, as a double click does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setCondition(QTreeWidgetItem *item, FileCondition condition);
    // Widens a column to an item's text when that is wider than the column.
    void widenToFit(QTreeWidgetItem *item, int column);
    QTreeWidgetItem *m_current = nullptr;
    // Scrolling lays the rows out: once, when the window next paints, not for each file.
    CoalescedCall m_scrollToCurrent{this, [this] {
                                        if (m_current)
                                            scrollToItem(m_current);
                                    }};
    std::function<QString()> m_editorPath;
};
