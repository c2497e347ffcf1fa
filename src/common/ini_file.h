// Windows INI files (use.ini, yh.ini) read and written the way older workstations keep them: UTF-8 or
// GBK, with every other section, key, comment and blank line left as it was.
#pragma once

#include "common/settings_location.h"

#include <QList>
#include <QString>

// One INI file, read completely when the object is made and written back by save().
//
// Reading never fails: a missing, unreadable or broken file reads as empty, and lines that are neither
// a section header, a key line ("key=value"), a comment (";") nor blank are kept but ignored.
// Section and key names compare case-insensitively, as on Windows; the first section and the first key
// of a name count. Keys before the first section belong to no section and are never found.
//
// The encoding is detected on reading: text that is valid UTF-8 is UTF-8 (with or without a UTF-8
// byte-order mark), anything else is GBK (the code page older workstations wrote; a byte-order mark
// before it is kept). save() writes the file back in the same encoding and with the same line ends,
// every line it did not change byte for byte (in a GBK file also bytes that are no GBK character); a new file
// is UTF-8 without a byte-order mark with "\r\n" line ends.
class IniFile {
public:
    enum class Encoding { Utf8, Utf8WithBom, Gbk };

    explicit IniFile(QString path);

    const QString &path() const { return path_; }
    // Where save() writes from now on; the lines read stay (a user's copy starts from the system's).
    void setPath(QString path) { path_ = std::move(path); }
    Encoding encoding() const { return encoding_; }

    // The value of key in section, trimmed of surrounding white space; defaultValue when the section or
    // the key is missing. A key that is present with nothing after "=" gives an empty text.
    QString value(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    bool contains(const QString &section, const QString &key) const;

    // Sets key in section: an existing key line keeps its place and the spelling of its name; a missing
    // key is added after the last entry of the section, a missing section at the end of the file.
    // Values are single lines: line breaks in value are written as spaces.
    void setValue(const QString &section, const QString &key, const QString &value);

    // Writes the file (atomically: a new file replaces the old one only when it is complete), creating
    // its folder when missing. Throws WardError("无法写入文件 PATH") when it cannot be written.
    void save() const;

private:
    struct Line {
        QString text;
        QString end; // "\r\n", "\n", "\r", or empty for a last line without a line end
    };

    int findSection(const QString &section) const;          // index of the header line, -1 when missing
    int findKey(int sectionLine, const QString &key) const; // index of the key line, -1 when missing
    int sectionEnd(int sectionLine) const;                  // index after the section's last line
    QString newLineEnd() const;

    QString path_;
    Encoding encoding_ = Encoding::Utf8;
    bool gbkAfterBom_ = false; // a GBK file that starts with a UTF-8 byte-order mark
    QList<Line> lines_;
};

// The copy of yh.ini beside the program.
QString yhIniPath(const QString &programFolder);

// A settings file the programs write (use.ini, yh.ini), read where folders.readable() says and saved
// where folders.writable() says.
IniFile settingsIni(const SettingsFolders &folders, const QString &name);
// The per-user settings yh.ini (remembered login code, message board styling).
inline IniFile yhIni(const SettingsFolders &folders) {
    return settingsIni(folders, QStringLiteral("yh.ini"));
}
