/*
 * Checks the Windows-1252 codec: accented Portuguese and typographic marks round-trip at one byte
 * per character, some characters map to known bytes, characters outside the code page become '?',
 * and every byte survives a decode then an encode.
 */
#include "core/win1252.h"

#include <gtest/gtest.h>

TEST(Win1252, AccentedPortugueseRoundTrips)
{
    for (const QString &text : {QString("AÇÃO"), QString("São João"), QString("º"),
                                QString("Consignações"), QString("€ “aspas” – …")}) {
        const QByteArray bytes = win1252::encode(text);
        // One byte per character, so the encoded size equals the text's length.
        EXPECT_EQ(bytes.size(), text.size()) << text.toStdString();
        EXPECT_EQ(win1252::decode(bytes), text);
        EXPECT_TRUE(win1252::canEncode(text));
    }
}

TEST(Win1252, KnownBytes)
{
    EXPECT_EQ(win1252::encode("º"), QByteArray("\xBA"));
    EXPECT_EQ(win1252::encode("Ç"), QByteArray("\xC7"));
    EXPECT_EQ(win1252::encode("€"), QByteArray("\x80"));
    EXPECT_EQ(win1252::decode(QByteArray("\x93\x94")), QString("“”"));
}

TEST(Win1252, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    // The one character outside the code page becomes a single '?' between the letters kept.
    EXPECT_EQ(win1252::encode("a\u4e2db"), QByteArray("a?b"));
    EXPECT_FALSE(win1252::canEncode("\u4e2d"));
    // Every byte decodes to something that encodes back to itself.
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    EXPECT_EQ(win1252::encode(win1252::decode(all)), all);
}
