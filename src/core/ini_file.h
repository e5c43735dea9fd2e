#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

// An ini file that cannot be written (folder missing, no permission, disk full).
class IniFileError : public std::runtime_error
{
public:
    explicit IniFileError(const QString &message);
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A Windows ini file in Windows-1252, read and written the way the Windows profile API
// does it, because the product family's other modules share the same files.
//
// Sections and keys are matched without regard to case; the first of duplicates wins. A
// value loses the blanks around it and, when it is wholly enclosed in a pair of double or
// single quotes, those quotes. Every call reads the file afresh, so changes made by other
// programs in between are seen and kept. A write changes only the line of its key (or adds
// one) and keeps every other byte: comments, unknown keys, order and line ends. The new
// content replaces the old file only once it is wholly on disk (safe_file), so neither a
// crash nor a full disk leaves a half-written or empty file.
class IniFile
{
public:
    // On a case-sensitive file system a file whose name differs only in case from the
    // given one is used, as Windows would find it.
    explicit IniFile(const QString &path);

    const QString &fileName() const { return m_path; }

    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue = {}) const;
    // The value as a decimal integer; the default when missing or not a number.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    // Why the file cannot be read when something is at its path that cannot be (a pipe, a
    // folder, a file this user may not read), in Portuguese; empty when it reads or when
    // nothing is there. The readers above take such a file for an empty one.
    QString unreadableReason() const;

    // Creates the file, the section or the key as needed; throws IniFileError.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);

    // The value of a key line as the Windows profile API returns it.
    static QString unquoteValue(const QString &rawValue);

private:
    // Throws when the file exists but cannot be read, so a write never replaces it; the
    // system's reason goes to *reason.
    QByteArray readBytes(QString *reason) const;
    QByteArray readBytesOrNothing() const;

    QString m_path;
};
