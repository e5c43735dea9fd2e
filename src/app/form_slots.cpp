/*
 * Keeps two registries of form makers keyed by class name, one for modal dialogs and one for MDI
 * children. The register functions fill them, and dialog() and child() read them back.
 */
#include "app/form_slots.h"

#include <QHash>

namespace form_slots
{
namespace
{
// A function-local static, built on first use, so the table exists before any registration reaches
// it.
QHash<QString, DialogMaker> &dialogs()
{
    static QHash<QString, DialogMaker> makers;
    return makers;
}
QHash<QString, ChildMaker> &children()
{
    static QHash<QString, ChildMaker> makers;
    return makers;
}
} // namespace

void registerDialog(const QString &className, DialogMaker maker)
{
    // insert replaces an earlier maker under the same name, so the last registration wins.
    dialogs().insert(className, std::move(maker));
}

void registerChild(const QString &className, ChildMaker maker)
{
    children().insert(className, std::move(maker));
}

DialogMaker dialog(const QString &className)
{
    // A missing name yields a default-constructed std::function, which tests false.
    return dialogs().value(className);
}

ChildMaker child(const QString &className)
{
    return children().value(className);
}

QStringList dialogNames()
{
    return dialogs().keys();
}

QStringList childNames()
{
    return children().keys();
}

void clear()
{
    dialogs().clear();
    children().clear();
}

} // namespace form_slots
