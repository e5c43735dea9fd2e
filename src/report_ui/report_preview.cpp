/*
 * Shows a report one page at a time. The toolbar's zoom list, page spin box and buttons drive
 * setCurrentPage and setZoom, and each stores its value, updates its control with signals blocked,
 * and calls render. render paints only the current page into an image, at the resolution
 * dotsPerInch derives from the zoom, and shows it in a label inside a scroll area. Print and save
 * only emit signals for the caller to handle.
 */
#include "report_ui/report_preview.h"

#include "report/report_document.h"
#include "report/report_painter.h"
#include "widgets/available_area.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

ReportPreview::ReportPreview(const ReportDocument &report, QWidget *parent)
    : QDialog(parent), m_report(report)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("Visualização - %1").arg(report.definition().shownTitle()));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    available_area::maximise(*this);

    m_toolBar = new QWidget(this);
    auto *bar = new QHBoxLayout(m_toolBar);
    bar->setContentsMargins(4, 4, 4, 4);
    QToolButton *print = addButton(QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"),
                                   QStringLiteral("Imprimir o relatório"));
    QToolButton *save = addButton(QStringLiteral("btnSalvar"), QStringLiteral("Salvar"),
                                  QStringLiteral("Salvar o relatório em arquivo"));
    // Hidden rather than disabled when the definition forbids saving; the signal stays connected.
    save->setVisible(report.definition().allowSaveToFile);
    connect(print, &QToolButton::clicked, this, &ReportPreview::printRequested);
    connect(save, &QToolButton::clicked, this, &ReportPreview::saveRequested);

    m_zoomBox = new QComboBox(m_toolBar);
    m_zoomBox->setObjectName(QStringLiteral("cboZoom"));
    m_zoomBox->addItem(QStringLiteral("Página inteira"), int(Zoom::WholePage));
    m_zoomBox->addItem(QStringLiteral("Largura da página"), int(Zoom::PageWidth));
    for (int percent : {50, 75, 100, 125, 150, 200})
        m_zoomBox->addItem(QStringLiteral("%1 %").arg(percent), percent);
    m_zoom = report.definition().previewZoom;
    // A zoom not in the list leaves the box on its first entry, while m_zoom keeps the value and
    // render still uses it.
    m_zoomBox->setCurrentIndex(std::max(0, m_zoomBox->findData(m_zoom)));
    bar->addWidget(m_zoomBox);
    // activated fires only on a user's choice, not on setCurrentIndex, so setZoom updating the box
    // does not call back into itself.
    connect(m_zoomBox, &QComboBox::activated, this,
            [this](int index) { setZoom(m_zoomBox->itemData(index).toInt()); });

    QToolButton *first = addButton(QStringLiteral("btnPrimeira"), QStringLiteral("|<"),
                                   QStringLiteral("Primeira página"));
    QToolButton *prior = addButton(QStringLiteral("btnAnterior"), QStringLiteral("<"),
                                   QStringLiteral("Página anterior"));
    m_pageSpin = new QSpinBox(m_toolBar);
    m_pageSpin->setObjectName(QStringLiteral("spnPagina"));
    m_pageSpin->setRange(1, pageCount());
    bar->addWidget(m_pageSpin);
    m_pageCount = new QLabel(QStringLiteral("de %1").arg(pageCount()), m_toolBar);
    m_pageCount->setObjectName(QStringLiteral("lblPaginas"));
    bar->addWidget(m_pageCount);
    QToolButton *next = addButton(QStringLiteral("btnProxima"), QStringLiteral(">"),
                                  QStringLiteral("Próxima página"));
    QToolButton *last = addButton(QStringLiteral("btnUltima"), QStringLiteral(">|"),
                                  QStringLiteral("Última página"));
    // The arrows go through setCurrentPage, which clamps, so the previous-page button on page 1
    // repaints nothing.
    connect(first, &QToolButton::clicked, this, [this] { setCurrentPage(1); });
    connect(prior, &QToolButton::clicked, this, [this] { setCurrentPage(m_page - 1); });
    connect(next, &QToolButton::clicked, this, [this] { setCurrentPage(m_page + 1); });
    connect(last, &QToolButton::clicked, this, [this] { setCurrentPage(pageCount()); });
    connect(m_pageSpin, &QSpinBox::valueChanged, this, &ReportPreview::setCurrentPage);
    bar->addStretch();
    QToolButton *close = addButton(QStringLiteral("btnFechar"), QStringLiteral("Fechar"),
                                   QStringLiteral("Fechar a visualização"));
    connect(close, &QToolButton::clicked, this, &ReportPreview::reject);

    m_pageView = new QLabel;
    m_pageView->setObjectName(QStringLiteral("lblPagina"));
    m_pageView->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrPagina"));
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_pageView);
    // Not resizable, so the label keeps the rendered image's size and a page larger than the
    // viewport scrolls instead of shrinking; that is why render resizes the label itself.
    m_scroll->setWidgetResizable(false);
    m_scroll->viewport()->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_scroll, 1);
    // This first render runs before the dialog is shown, when the viewport may not have its final
    // size yet; for a fitting zoom, the resize filter renders again once it does.
    render();
}

QToolButton *ReportPreview::addButton(const QString &name, const QString &text, const QString &tip)
{
    auto *button = new QToolButton(m_toolBar);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    m_toolBar->layout()->addWidget(button);
    return button;
}

int ReportPreview::pageCount() const
{
    return m_report.pageCount();
}

void ReportPreview::setCurrentPage(int page)
{
    // Out-of-range pages are brought back in, so 0 becomes 1. The early return skips repainting
    // the page already shown, but not before anything has been shown.
    page = std::clamp(page, 1, pageCount());
    if (page == m_page && !m_pageView->pixmap().isNull())
        return;
    m_page = page;
    // Blocked so that setting the spin box does not emit valueChanged and re-enter this method.
    const QSignalBlocker block(m_pageSpin);
    m_pageSpin->setValue(page);
    render();
    m_scroll->verticalScrollBar()->setValue(0);
}

void ReportPreview::setZoom(int zoom)
{
    m_zoom = zoom;
    const QSignalBlocker block(m_zoomBox);
    // Blocked so that this change is not taken for a user's choice.
    m_zoomBox->setCurrentIndex(std::max(0, m_zoomBox->findData(zoom)));
    render();
}

double ReportPreview::dotsPerInch() const
{
    const QSizeF pageMm = m_report.layout().pageSetup().sizeMm();
    const QSize room = m_scroll->viewport()->size() - QSize(24, 24);
    const double screenDpi = logicalDpiX();
    switch (m_zoom) {
    case int(Zoom::PageWidth):
        return std::max(20.0, room.width() * 25.4 / pageMm.width());
    case int(Zoom::WholePage):
        return std::max(20.0, std::min(room.width() * 25.4 / pageMm.width(),
                                       room.height() * 25.4 / pageMm.height()));
    default:
        return screenDpi * m_zoom / 100.0;
    }
}

void ReportPreview::render()
{
    const ReportLayout &layout = m_report.layout();
    // Only the current page is painted, so each page or zoom change costs one page.
    const QImage image = ReportPainter::render(layout.pages().at(m_page - 1),
                                               layout.pageSetup().sizeMm(), dotsPerInch());
    m_pageView->setPixmap(QPixmap::fromImage(image));
    m_pageView->resize(image.size());
}

QPixmap ReportPreview::pagePixmap() const
{
    return m_pageView->pixmap();
}

bool ReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    // Fitting zooms follow the room the page has, known once the viewport has its size.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_zoom < 0)
        render();
    return QDialog::eventFilter(watched, event);
}

void ReportPreview::keyPressEvent(QKeyEvent *event)
{
    // Only page keys and Ctrl+Home are handled here; Home alone and every other key go to QDialog,
    // which keeps its own keys such as Escape closing the dialog.
    switch (event->key()) {
    case Qt::Key_PageDown:
        setCurrentPage(m_page + 1);
        break;
    case Qt::Key_PageUp:
        setCurrentPage(m_page - 1);
        break;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            setCurrentPage(1);
            break;
        }
        [[fallthrough]];
    default:
        QDialog::keyPressEvent(event);
    }
}
