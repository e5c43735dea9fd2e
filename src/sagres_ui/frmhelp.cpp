/*
 * Builds a frameless help dialog with a title, the instruction text and a picture painted at run
 * time. desenhaFigura paints the whole picture with one QPainter, from back to front. Pen, brush
 * and font are set before each element because each setting stays until it is changed. The
 * constructor places the picture in a label between the text and the Voltar button.
 */
#include "sagres_ui/frmhelp.h"

#include "widgets/picture_painter.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

const QString TFrmHelp::kTitulo = QStringLiteral("Configurando Conta Caixa no SAGRES");
const QString TFrmHelp::kInstrucao = QStringLiteral(
    "Após importar os arquivo referênte ao mês de Janeiro, será necessário fazer uma "
    "vinculação manual dentro do SAGRES\n"
    "para isso acesse o Cadastro de Contas Bancária do SAGRES localize a Conta \"1 - Caixa\" "
    "que já vem pré cadastrada no SAGRES\n"
    "e vincule relacionando com a nossa conta contábil \"31110199 - CAIXA SAGRES\", com "
    "mostra a imagem abaixo.");

namespace
{

const QColor kWindowGrey(0xF0, 0xF0, 0xF0);
const QColor kTitleBlue(0x1F, 0x4E, 0x8C);
const QColor kLinkRed(0xC0, 0x20, 0x20);
const QColor kSelected(0xCC, 0xE4, 0xF7);

// Draws a white input box with a grey outline, or a 2-pixel red one when highlighted. The text is
// inset 6 pixels on the left and 4 on the right, and the pen is left black.
void drawField(QPainter &p, const QRect &box, const QString &text, bool highlighted)
{
    p.setPen(highlighted ? QPen(kLinkRed, 2) : QPen(Qt::gray));
    p.setBrush(Qt::white);
    p.drawRect(box);
    p.setPen(Qt::black);
    p.drawText(box.adjusted(6, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
}

} // namespace

QPixmap TFrmHelp::desenhaFigura()
{
    // Coordinates below are pixels in this fixed 620 by 250 picture, so the window rectangle is
    // 600 by 230 and starts at 10, 10.
    const QSize size(620, 250);
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(12);
    p.setFont(font);

    // The register's window with its title bar.
    const QRect window(10, 10, size.width() - 20, size.height() - 20);
    p.setPen(QPen(Qt::darkGray));
    p.setBrush(kWindowGrey);
    p.drawRect(window);
    const QRect titleBar(window.left(), window.top(), window.width(), 24);
    p.fillRect(titleBar, kTitleBlue);
    p.setPen(Qt::white);
    QFont bold = font;
    bold.setBold(true);
    p.setFont(bold);
    p.drawText(titleBar.adjusted(8, 0, 0, 0), Qt::AlignVCenter,
               QStringLiteral("SAGRES - Cadastro de Contas Bancárias"));
    // The plain font is restored for everything after the title; the bold copy is kept for the
    // closing caption.
    p.setFont(font);

    // The list of the court's accounts, with the pre-registered cash account selected.
    const int left = window.left() + 14;
    const int colWidths[] = {70, 200, 290};
    const QStringList headers{QStringLiteral("Conta"), QStringLiteral("Descrição"),
                              QStringLiteral("Conta Contábil")};
    const QList<QStringList> rows{
        {QStringLiteral("1"), QStringLiteral("Caixa"), QStringLiteral("31110199 - CAIXA SAGRES")},
        {QStringLiteral("2"), QStringLiteral("Banco do Brasil 12345-6"), QString()},
        {QStringLiteral("3"), QStringLiteral("Caixa Econômica 7890-1"), QString()}};
    // The title bar's bottom is at 33, so the column headers start at y 45 and the three rows at
    // 67, 89 and 111. The columns add up to 560 pixels and end at x 584, inside the window's right
    // edge at 609.
    int y = titleBar.bottom() + 12;
    const int rowHeight = 22;
    int x = left;
    for (int c = 0; c < 3; ++c) {
        const QRect cell(x, y, colWidths[c], rowHeight);
        p.setPen(Qt::gray);
        p.setBrush(QColor(0xDD, 0xDD, 0xDD));
        p.drawRect(cell);
        p.setPen(Qt::black);
        p.drawText(cell.adjusted(6, 0, 0, 0), Qt::AlignVCenter, headers[c]);
        x += colWidths[c];
    }
    QRect linkedCell;
    for (int r = 0; r < rows.size(); ++r) {
        y += rowHeight;
        x = left;
        for (int c = 0; c < 3; ++c) {
            const QRect cell(x, y, colWidths[c], rowHeight);
            p.setPen(Qt::lightGray);
            // Only the first row, the cash account, gets the selection colour, and its ledger cell
            // is kept so it can be ringed later.
            p.setBrush(r == 0 ? kSelected : QColor(Qt::white));
            p.drawRect(cell);
            p.setPen(Qt::black);
            p.drawText(cell.adjusted(6, 0, 0, 0), Qt::AlignVCenter, rows[r][c]);
            if (r == 0 && c == 2)
                linkedCell = cell;
            x += colWidths[c];
        }
    }

    // The edit panel where the link is made.
    y += rowHeight + 24;
    p.setPen(Qt::black);
    p.drawText(QRect(left, y, 120, 24), Qt::AlignVCenter, QStringLiteral("Conta Bancária:"));
    const QRect contaBox(left + 125, y, 150, 24);
    drawField(p, contaBox, QStringLiteral("1 - Caixa"), true);
    y += 40;
    p.setPen(Qt::black);
    p.drawText(QRect(left, y, 120, 24), Qt::AlignVCenter, QStringLiteral("Conta Contábil:"));
    // The ledger box runs from x 149 to 408. That puts the arrow tip at 414 and the caption at
    // 438, whose 170-pixel width ends just inside the window.
    const QRect ledgerBox(left + 125, y, 260, 24);
    drawField(p, ledgerBox, QStringLiteral("31110199 - CAIXA SAGRES"), true);
    // The drop-down arrow of the ledger account's combo box.
    const QRect drop(ledgerBox.right() - 18, ledgerBox.top() + 2, 16, ledgerBox.height() - 4);
    p.fillRect(drop, QColor(0xE0, 0xE0, 0xE0));
    // With no pen, the drop-down triangle is a solid black shape without an outline.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const QPointF c = QRectF(drop).center();
    p.drawPolygon(QPolygonF{{c.x() - 4, c.y() - 2}, {c.x() + 4, c.y() - 2}, {c.x(), c.y() + 3}});

    // The link: an arrow from the cash account to the ledger account, and on to the list.
    p.setPen(QPen(kLinkRed, 2));
    // Without a brush the curve is only stroked; with one, drawPath would also fill the area
    // between the curve and its chord.
    p.setBrush(Qt::NoBrush);
    QPainterPath arrow;
    arrow.moveTo(contaBox.right() + 4, contaBox.center().y());
    // The control points pull the curve right and up above the ledger box, and it then returns to
    // end at the box's right edge.
    arrow.cubicTo(contaBox.right() + 70, contaBox.center().y(), ledgerBox.right() + 40,
                  ledgerBox.top() - 30, ledgerBox.right() + 6, ledgerBox.center().y());
    p.drawPath(arrow);
    const QPointF tip(ledgerBox.right() + 6, ledgerBox.center().y());
    p.setBrush(kLinkRed);
    p.drawPolygon(QPolygonF{tip, tip + QPointF(9, -7), tip + QPointF(11, 4)});
    p.setBrush(Qt::NoBrush);
    // The brush is cleared again so the ring around the linked list cell leaves the cell's text
    // visible.
    p.drawRoundedRect(linkedCell.adjusted(-2, -2, 2, 2), 4, 4);
    p.setFont(bold);
    p.drawText(QRect(ledgerBox.right() + 30, ledgerBox.top() - 4, 170, 40),
               Qt::AlignVCenter | Qt::TextWordWrap,
               QStringLiteral("Vincule \"1 - Caixa\" à conta contábil"));
    return pixmap;
}

TFrmHelp::TFrmHelp(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmHelp"));
    setWindowTitle(QStringLiteral("HELP"));

    // Without a border the window draws its own frame.
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(1);

    lblTitulo = new QLabel(kTitulo, frame);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont titleFont = lblTitulo->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    lblTitulo->setFont(titleFont);

    lblInstrucao = new QLabel(kInstrucao, frame);
    lblInstrucao->setObjectName(QStringLiteral("lblInstrucao"));

    Image1 = new QLabel(frame);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The picture is painted once, here, when the dialog is built.
    Image1->setPixmap(desenhaFigura());
    Image1->setAlignment(Qt::AlignCenter);

    btnVoltar = new QPushButton(QIcon(picture_painter::paint(picture_painter::Picture::Cancel, 16)),
                                QStringLiteral("&Voltar"), frame);
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    // Esc closes the dialog with a cancel as well, through QDialog's own handling.
    connect(btnVoltar, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnVoltar);
    auto *inner = new QVBoxLayout(frame);
    inner->addWidget(lblTitulo);
    inner->addWidget(lblInstrucao);
    // A stretch factor of 1 gives the picture any extra height, so the title and instructions keep
    // their natural size.
    inner->addWidget(Image1, 1);
    inner->addLayout(buttons);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
}
