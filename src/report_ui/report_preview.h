#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;
class ReportDocument;

// The preview window of a report: one page at a time at a chosen zoom (100 % at first),
// page navigation, and buttons to print, save to a file and close. Printing and saving
// are asked for through signals, so the window itself opens no other dialog.
class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    enum class Zoom { WholePage = -2, PageWidth = -1 };

    explicit ReportPreview(const ReportDocument &report, QWidget *parent = nullptr);

    int pageCount() const;
    int currentPage() const { return m_page; }
    void setCurrentPage(int page);
    // A percentage, or one of Zoom.
    int zoom() const { return m_zoom; }
    void setZoom(int zoom);
    // The picture of the current page as shown.
    QPixmap pagePixmap() const;

signals:
    void printRequested();
    void saveRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QToolButton *addButton(const QString &name, const QString &text, const QString &tip);
    double dotsPerInch() const;
    void render();

    const ReportDocument &m_report;
    int m_page = 1;
    int m_zoom = 100;
    QSpinBox *m_pageSpin = nullptr;
    QLabel *m_pageCount = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_pageView = nullptr;
    QWidget *m_toolBar = nullptr;
};
