#include "widgets/frmaguarde.h"

#include "widgets/picture_painter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace {

constexpr QSize kClientSize(402, 103);

QPixmap frame()
{
    QPixmap pixmap(kClientSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 90, 60), 3));
    p.setBrush(QColor(235, 240, 225));
    p.drawRoundedRect(QRectF(1.5, 1.5, kClientSize.width() - 3, kClientSize.height() - 3), 14,
                      14);
    return pixmap;
}

} // namespace

Tfrmaguarde::Tfrmaguarde(QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmaguarde"));
    setWindowTitle(QStringLiteral("Aguarde..."));
    setFixedSize(kClientSize);
    setWindowOpacity(230 / 255.0);
    // The corners outside the rounded frame show what lies behind the window.
    setAttribute(Qt::WA_TranslucentBackground);

    Img = new QLabel(this);
    Img->setObjectName(QStringLiteral("Img"));
    Img->setGeometry(rect());
    Img->setPixmap(frame());

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(4, (kClientSize.height() - 96) / 2, 96, 96);
    Image1->setPixmap(picture_painter::paint(picture_painter::Picture::Hourglass, 80));
    Image1->setAlignment(Qt::AlignCenter);

    pST = new QLabel(QStringLiteral("Aguarde..."), this);
    pST->setObjectName(QStringLiteral("pST"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(22); // 16 points
    font.setBold(true);
    pST->setFont(font);
    pST->setAlignment(Qt::AlignCenter);
    pST->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    pST->setGeometry(100, 0, kClientSize.width() - 104, kClientSize.height());

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect area = frameGeometry();
        area.moveCenter(screen->geometry().center());
        move(area.topLeft());
    }
}

void Tfrmaguarde::showNow()
{
    show();
    raise();
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
