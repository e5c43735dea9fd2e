#pragma once

#include <QIcon>
#include <QPixmap>

// The simple pictures of the buttons and windows, drawn at run time at any size so the
// repository carries no image files. Each is drawn on a transparent square.
namespace picture_painter {

enum class Picture {
    Add,
    Edit,
    Delete,
    Ok,
    Cancel,
    First,
    Prior,
    Next,
    Last,
    Help,
    Print,
    Preview,
    Search,
    Folder,
    Save,
    Exit,
    Document,
    Refresh,
    Calendar,
    Person,
    Spreadsheet,
    Settings,
    Warning,
    Information,
    Export,
    Money,
    Copy,
    Chart,
    Hourglass,
};
inline constexpr int kPictureCount = int(Picture::Hourglass) + 1;

QPixmap paint(Picture picture, int size);

// The program's own icon (windows, task bar, the menu bar's corner of a maximised child
// window): a court ledger sheet with its columns on the product's teal, at every size a
// window manager asks for.
QIcon programIcon();

} // namespace picture_painter
