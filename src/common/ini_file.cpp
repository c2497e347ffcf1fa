// Reading, editing and writing INI files in their own encoding and line ends.
#include "common/ini_file.h"

#include "common/errors.h"
#include "common/gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

const QByteArray utf8Bom("\xEF\xBB\xBF", 3);

enum class LineKind { Blank, Comment, Section, Key, Other };

LineKind kindOf(QStringView line) {
    const QStringView t = line.trimmed();
    if (t.isEmpty())
        return LineKind::Blank;
    if (t.startsWith(QLatin1Char(';')))
        return LineKind::Comment;
    if (t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']')))
        return LineKind::Section;
    if (t.contains(QLatin1Char('=')))
        return LineKind::Key;
    return LineKind::Other;
}

// Name of a section header line "[name]" (kind Section).
QStringView sectionName(QStringView line) {
    const QStringView t = line.trimmed();
    return t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
}

// Name of a key line "name=value" (kind Key).
QStringView keyName(QStringView line) {
    return line.left(line.indexOf(QLatin1Char('='))).trimmed();
}

bool sameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isValidUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    Q_UNUSED(decoded)
    return !decoder.hasError();
}

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return; // missing or unreadable: an empty file
    const QByteArray bytes = file.readAll();

    QString decoded;
    const bool bom = bytes.startsWith(utf8Bom);
    const QByteArrayView body = bom ? QByteArrayView(bytes).sliced(utf8Bom.size()) : QByteArrayView(bytes);
    if (isValidUtf8(body)) {
        encoding_ = bom ? Encoding::Utf8WithBom : Encoding::Utf8;
        // A second mark right after the first is text of the file and is written back with it.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        decoded = decoder.decode(body);
    } else {
        // A byte-order mark before bytes that are no UTF-8 (a GBK editor kept it) is written back and
        // is not part of the first line.
        encoding_ = Encoding::Gbk;
        gbkAfterBom_ = bom;
        decoded = gbk::decodeExact(body); // lossless: untouched lines are written back byte for byte
    }
    const QString &text = decoded;

    // Split into lines, keeping each line's own end.
    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start < size) {
        qsizetype i = start;
        while (i < size && text[i] != QLatin1Char('\n') && text[i] != QLatin1Char('\r'))
            ++i;
        Line line{text.mid(start, i - start), {}};
        if (i < size) {
            const qsizetype endLength =
                (text[i] == QLatin1Char('\r') && i + 1 < size && text[i + 1] == QLatin1Char('\n')) ? 2 : 1;
            line.end = text.mid(i, endLength);
            i += endLength;
        }
        lines_.append(std::move(line));
        start = i;
    }
}

int IniFile::findSection(const QString &section) const {
    for (int i = 0; i < lines_.size(); ++i) {
        if (kindOf(lines_[i].text) == LineKind::Section && sameName(sectionName(lines_[i].text), section))
            return i;
    }
    return -1;
}

int IniFile::sectionEnd(int sectionLine) const {
    int i = sectionLine + 1;
    while (i < lines_.size() && kindOf(lines_[i].text) != LineKind::Section)
        ++i;
    return i;
}

int IniFile::findKey(int sectionLine, const QString &key) const {
    const int end = sectionEnd(sectionLine);
    for (int i = sectionLine + 1; i < end; ++i) {
        if (kindOf(lines_[i].text) == LineKind::Key && sameName(keyName(lines_[i].text), key))
            return i;
    }
    return -1;
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const {
    const int sectionLine = findSection(section);
    if (sectionLine < 0)
        return defaultValue;
    const int keyLine = findKey(sectionLine, key);
    if (keyLine < 0)
        return defaultValue;
    const QString &text = lines_[keyLine].text;
    return text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
}

bool IniFile::contains(const QString &section, const QString &key) const {
    const int sectionLine = findSection(section);
    return sectionLine >= 0 && findKey(sectionLine, key) >= 0;
}

QString IniFile::newLineEnd() const {
    for (const Line &line : lines_) {
        if (!line.end.isEmpty())
            return line.end;
    }
    return QStringLiteral("\r\n");
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value) {
    QString single = value;
    single.replace(QLatin1String("\r\n"), QLatin1String(" "));
    single.replace(QLatin1Char('\r'), QLatin1Char(' '));
    single.replace(QLatin1Char('\n'), QLatin1Char(' '));

    int sectionLine = findSection(section);
    if (sectionLine >= 0) {
        const int keyLine = findKey(sectionLine, key);
        if (keyLine >= 0) {
            // Keep the name as written and the spaces around "=".
            QString &text = lines_[keyLine].text;
            qsizetype valueStart = text.indexOf(QLatin1Char('=')) + 1;
            while (valueStart < text.size() &&
                   (text[valueStart] == QLatin1Char(' ') || text[valueStart] == QLatin1Char('\t')))
                ++valueStart;
            text = text.left(valueStart) + single;
            return;
        }
    }

    const QString end = newLineEnd();
    // The line before an insertion gets a line end if it was the file's last line without one.
    auto closeLine = [&](int index) {
        if (index >= 0 && lines_[index].end.isEmpty())
            lines_[index].end = end;
    };
    const Line keyLine{key + QLatin1Char('=') + single, end};

    if (sectionLine < 0) {
        closeLine(static_cast<int>(lines_.size()) - 1);
        // Sections are set apart by a blank line.
        if (!lines_.isEmpty() && kindOf(lines_.last().text) != LineKind::Blank)
            lines_.append(Line{QString(), end});
        lines_.append(Line{QLatin1Char('[') + section + QLatin1Char(']'), end});
        lines_.append(keyLine);
        return;
    }

    // After the section's last entry, so blank lines before the next section stay where they are.
    int insertAt = sectionEnd(sectionLine);
    while (insertAt - 1 > sectionLine && kindOf(lines_[insertAt - 1].text) == LineKind::Blank)
        --insertAt;
    closeLine(insertAt - 1);
    lines_.insert(insertAt, keyLine);
}

void IniFile::save() const {
    QString text;
    for (const Line &line : lines_) {
        text += line.text;
        text += line.end;
    }

    QByteArray bytes;
    switch (encoding_) {
    case Encoding::Utf8WithBom:
        bytes = utf8Bom + text.toUtf8();
        break;
    case Encoding::Utf8:
        bytes = text.toUtf8();
        break;
    case Encoding::Gbk:
        bytes = (gbkAfterBom_ ? utf8Bom : QByteArray()) + gbk::encodeExact(text);
        break;
    }

    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw WardError(QStringLiteral("无法写入文件 %1").arg(QDir::toNativeSeparators(path_)));
}

QString yhIniPath(const QString &programFolder) {
    return QDir(programFolder).filePath(QStringLiteral("yh.ini"));
}

IniFile settingsIni(const SettingsFolders &folders, const QString &name) {
    IniFile ini(folders.readable(name));
    ini.setPath(folders.writable(name));
    return ini;
}
