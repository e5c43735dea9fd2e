#pragma once

#include <QObject>
#include <QVariant>

// The number a control carries in its "tag" property, which the browse/edit routines and
// the focus colouring read: 55 edit mode only, 66 browse mode only, 99 left alone.
namespace widget_tag {

inline constexpr int kEditOnly = 55;
inline constexpr int kBrowseOnly = 66;
inline constexpr int kLeftAlone = 99;

// The tag as an integer; 0 when the control has none.
inline int of(const QObject *object)
{
    return object != nullptr ? object->property("tag").toInt() : 0;
}

} // namespace widget_tag
