#pragma once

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

} // namespace picture_painter
