/*
 * Gives the named image lists their pictures, drawn by picture_painter at each list's size. Every
 * list maps an index to a picture: the printing and large lists cycle through their own pictures,
 * and the others cycle through all pictures. The first TDMImg built becomes the global DMImg, and
 * its cache keeps each pixmap once drawn; the static pixmapFor goes through it when it exists.
 */
#include "widgets/dmimg.h"

#include <array>

using picture_painter::Picture;

TDMImg *DMImg = nullptr;

namespace {

struct ListInfo
{
    const char *name;
    int size;
    int count;
};

// kLists[list] indexes this array by the List value, so entries must stay in the enum's order;
// size is both the width and the height drawn, and count bounds the valid indices.
constexpr std::array<ListInfo, TDMImg::kListCount> kLists{{
    {"Img16x16", 16, 50},
    {"ImgImpressao", 24, 6},
    {"ImgCadastro32x32", 32, 36},
    {"Img24x24", 24, 17},
    {"ImgCadastro26x26", 24, 19},
    {"ImgGeral32x32", 32, 88},
    {"ImgGeral26x26", 24, 133},
    {"ImgGeral48x48", 48, 2},
}};

// The printing list and the large list hold their own pictures; every other list runs
// through all the pictures in order, again and again.
constexpr std::array<Picture, 6> kPrinting{Picture::Print,       Picture::Preview,
                                           Picture::Export,      Picture::Spreadsheet,
                                           Picture::Search,      Picture::Exit};
constexpr std::array<Picture, 2> kLarge{Picture::Document, Picture::Settings};

} // namespace

TDMImg::TDMImg(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DMImg"));
    // Only the first instance becomes DMImg, and the destructor clears DMImg only while it is
    // still this instance.
    if (DMImg == nullptr)
        DMImg = this;
}

TDMImg::~TDMImg()
{
    if (DMImg == this)
        DMImg = nullptr;
}

QString TDMImg::listName(List list)
{
    return QString::fromLatin1(kLists[list].name);
}

QSize TDMImg::imageSize(List list)
{
    return QSize(kLists[list].size, kLists[list].size);
}

int TDMImg::count(List list)
{
    return kLists[list].count;
}

Picture TDMImg::pictureAt(List list, int index)
{
    if (list == ImgImpressao)
        return kPrinting[index % kPrinting.size()];
    if (list == ImgGeral48x48)
        return kLarge[index % kLarge.size()];
    return Picture(index % picture_painter::kPictureCount);
}

int TDMImg::indexOf(List list, Picture picture)
{
    for (int i = 0; i < count(list); ++i)
        if (pictureAt(list, i) == picture)
            return i;
    return -1;
}

QPixmap TDMImg::pixmap(List list, int index) const
{
    if (index < 0 || index >= count(list))
        return QPixmap();
    // The key packs the list and the index together, for example list 2 and index 5 give 2005; it
    // stays unique while every count stays under 1000.
    const int key = list * 1000 + index;
    auto it = cache_.constFind(key);
    if (it != cache_.constEnd())
        return *it;
    QPixmap drawn = picture_painter::paint(pictureAt(list, index), kLists[list].size);
    cache_.insert(key, drawn);
    return drawn;
}

QIcon TDMImg::icon(List list, int index) const
{
    const QPixmap picture = pixmap(list, index);
    return picture.isNull() ? QIcon() : QIcon(picture);
}

QPixmap TDMImg::pixmapFor(List list, Picture picture)
{
    const int index = indexOf(list, picture);
    if (index < 0)
        return QPixmap();
    // Without a DMImg nothing is cached, so the picture is drawn again on each call.
    if (DMImg != nullptr)
        return DMImg->pixmap(list, index);
    return picture_painter::paint(picture, kLists[list].size);
}

QIcon TDMImg::iconFor(List list, Picture picture)
{
    const QPixmap drawn = pixmapFor(list, picture);
    return drawn.isNull() ? QIcon() : QIcon(drawn);
}
