#pragma once

#include "widgets/picture_painter.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QSize>

// The image module: the eight image lists whose pictures the buttons of every form use,
// each picture addressed by its list and index. The sizes and counts of the lists are
// fixed; the pictures are drawn once, when first asked for.
class TDMImg : public QObject
{
    Q_OBJECT
public:
    enum List {
        Img16x16,
        ImgImpressao,
        ImgCadastro32x32,
        Img24x24,
        ImgCadastro26x26,
        ImgGeral32x32,
        ImgGeral26x26,
        ImgGeral48x48,
    };
    static constexpr int kListCount = ImgGeral48x48 + 1;

    // The first module created becomes the global DMImg.
    explicit TDMImg(QObject *parent = nullptr);
    ~TDMImg() override;

    static QString listName(List list);
    static QSize imageSize(List list);
    static int count(List list);
    // What the picture at an index shows.
    static picture_painter::Picture pictureAt(List list, int index);
    // The first index of a list that shows the picture, or -1.
    static int indexOf(List list, picture_painter::Picture picture);

    // A null pixmap or icon when the index is outside the list.
    QPixmap pixmap(List list, int index) const;
    QIcon icon(List list, int index) const;

    // The picture of a list that shows `picture`, taken from the program's image module
    // (drawn directly when none exists, as in tests); a null pixmap when the list lacks it.
    static QPixmap pixmapFor(List list, picture_painter::Picture picture);
    static QIcon iconFor(List list, picture_painter::Picture picture);

private:
    mutable QHash<int, QPixmap> cache_;
};

// The program's image module, created at start-up and living until exit.
extern TDMImg *DMImg;
