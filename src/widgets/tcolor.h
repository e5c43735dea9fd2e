#pragma once

#include <QColor>

// The product gives its colours as numbers in blue-green-red order (12966618 is red 218,
// green 218, blue 197); the grids and pickers turn them into Qt colours here.
inline QColor fromTColor(int bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}
