/*
 * Translates the program's edit masks into Qt input masks and answers questions about how a text
 * fills a mask by letting a throwaway QLineEdit apply it. toQt rewrites the pattern one character
 * at a time and appends the blank character. apply, both fillOf overloads and maskedText all go
 * through toQt, so Qt's own mask handling decides what counts as empty, complete or kept text.
 */
#include "widgets/edit_mask.h"

#include <QLineEdit>
#include <QStringList>

namespace edit_mask
{

namespace
{

// Characters with a meaning of their own in a Qt input mask.
const QString kQtMeta = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}");

// Maps only the letters whose meaning differs between the two mask languages, for example a
// required digit '0' becoming Qt's '9'. Any other character gets a null QChar, which the caller
// treats as a literal.
QChar qtOf(QChar c)
{
    switch (c.unicode()) {
    case '0':
        return u'9';
    case '9':
        return u'0';
    case '#':
        return u'#';
    case 'L':
        return u'A';
    case 'l':
        return u'a';
    case 'A':
        return u'N';
    case 'a':
        return u'n';
    case 'C':
        return u'X';
    case 'c':
        return u'x';
    default:
        return {};
    }
}

} // namespace

// Only the pattern before the first ';' and the first character of the third part are used. For
// example, "00/00/0000;1;_" gives "99/99/9999;_".
QString toQt(const QString &mask)
{
    if (mask.isEmpty())
        return {};
    const QStringList parts = mask.split(u';');
    const QString &pattern = parts.first();
    QString out;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // A backslash makes the next character literal, and it is escaped again only when Qt would
        // read it as a mask letter. A trailing backslash falls through to the literal branch and
        // is itself escaped.
        if (c == u'\\' && i + 1 < pattern.size()) {
            const QChar literal = pattern.at(++i);
            if (kQtMeta.contains(literal))
                out += u'\\';
            out += literal;
        } else if (c == u'<' && i + 1 < pattern.size() && pattern.at(i + 1) == u'>') {
            out += u'!'; // case conversion off
            ++i;
        } else if (c == u'>' || c == u'<') {
            out += c;
        } else if (c == u'!') {
            // Leading blanks not stored: Qt's text drops blanks anyway.
        } else if (const QChar q = qtOf(c); !q.isNull()) {
            out += q;
        } else {
            // Plain literals that Qt would take as mask letters, such as 'D', are escaped so that
            // they stay literal.
            if (kQtMeta.contains(c))
                out += u'\\';
            out += c;
        }
    }
    // When no blank character is given, or the part is empty, '_' is used.
    const QString blank = parts.size() >= 3 && !parts.at(2).isEmpty() ? parts.at(2).left(1)
                                                                       : QStringLiteral("_");
    return out + u';' + blank;
}

void apply(QLineEdit &edit, const QString &mask)
{
    edit.setInputMask(toQt(mask));
}

Fill fillOf(const QLineEdit &edit)
{
    if (edit.inputMask().isEmpty())
        return Fill::Complete;
    // A fresh edit with the same mask and nothing typed holds only the literals, so matching its
    // text means nothing was typed.
    QLineEdit empty;
    empty.setInputMask(edit.inputMask());
    if (edit.text() == empty.text())
        return Fill::Empty;
    // hasAcceptableInput is false while any required position is still blank.
    return edit.hasAcceptableInput() ? Fill::Complete : Fill::Incomplete;
}

Fill fillOf(const QString &mask, const QString &text)
{
    QLineEdit edit;
    apply(edit, mask);
    edit.setText(text);
    return fillOf(edit);
}

QString maskedText(const QString &mask, const QString &text)
{
    QLineEdit edit;
    apply(edit, mask);
    edit.setText(text);
    return edit.text();
}

} // namespace edit_mask
