// The stored messages' rich text: a writer of plain RTF in one font, and a tolerant reader that takes the
// plain text and the first character's format out of what rich-text editors write.
#include "messages/rich_text.h"

#include "common/gbk.h"
#include "common/hex_digit.h"

#include <QList>
#include <QMap>
#include <optional>

namespace {

constexpr quint32 windowTextColour = 0xFF000008;

// --- Writing ---------------------------------------------------------------------------------------------

void appendHexEscape(QByteArray &out, unsigned char byte) {
    static constexpr char digits[] = "0123456789abcdef";
    out.append("\\'");
    out.append(digits[byte >> 4]);
    out.append(digits[byte & 0x0F]);
}

// Text as RTF characters: ASCII as it is (\, { and } escaped), other characters as the \'hh escapes of
// their GBK bytes, characters GBK lacks as \uN? with N the signed 16-bit code unit. gbkBytes is false for a
// font whose character set reads \'hh in another code page: then every non-ASCII character is a \uN?.
// extraEscape is one more ASCII character to write as an escape (the ";" that ends a face name).
void appendEscaped(QByteArray &out, QStringView text, bool gbkBytes, char extraEscape = 0) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out.append('\\');
            out.append(static_cast<char>(u));
        } else if (u == '\t') {
            out.append("\\tab ");
        } else if (u >= 0x20 && u < 0x7F && u != char16_t(extraEscape)) {
            out.append(static_cast<char>(u));
        } else if (u < 0x80) {
            appendHexEscape(out, static_cast<unsigned char>(u));
        } else if (gbkBytes && !c.isSurrogate() && gbk::canEncode(c)) {
            for (const char byte : gbk::encode(QStringView(&c, 1)))
                appendHexEscape(out, static_cast<unsigned char>(byte));
        } else {
            out.append("\\u");
            out.append(QByteArray::number(static_cast<qint16>(u)));
            out.append('?');
        }
    }
}

// RTF's \fprq numbers the pitches as Windows does (1 fixed, 2 variable), the font text the other way round.
int rtfPitch(int boardPitch) {
    switch (boardPitch) {
    case BoardFont::FixedPitch:
        return 1;
    case BoardFont::VariablePitch:
        return 2;
    default:
        return 0;
    }
}
int boardPitch(int rtfPitch) {
    switch (rtfPitch) {
    case 1:
        return BoardFont::FixedPitch;
    case 2:
        return BoardFont::VariablePitch;
    default:
        return BoardFont::DefaultPitch;
    }
}

// --- Reading ---------------------------------------------------------------------------------------------

// Windows-1252 characters of the bytes 0x80..0x9F; the five bytes it leaves unassigned keep their value.
constexpr char16_t windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decodeCodePage(QByteArrayView bytes, int codePage) {
    switch (codePage) {
    case 936:
    case 54936:
        return gbk::decode(bytes);
    case 65001:
        return QString::fromUtf8(bytes);
    case 1252: {
        QString text;
        text.reserve(bytes.size());
        for (const char byte : bytes) {
            const auto b = static_cast<unsigned char>(byte);
            text.append(QChar(b >= 0x80 && b < 0xA0 ? windows1252High[b - 0x80] : char16_t(b)));
        }
        return text;
    }
    default:
        // Code pages the program has no table for: each byte as the character of the same number.
        return QString::fromLatin1(bytes);
    }
}

// The code page of a font's character set; ANSI and DEFAULT (and a symbol font) use the document's.
int codePageOfCharset(int charset, int documentCodePage) {
    switch (charset) {
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        return documentCodePage;
    }
}

// Groups whose text is not part of the document's text.
bool isSkippedDestination(QByteArrayView word) {
    static const QByteArrayView skipped[] = {
        "annotation", "atnauthor",    "atnid",
        "author",     "buptim",       "colorschememapping",
        "comment",    "company",      "creatim",
        "datastore",  "doccomm",      "fldinst",
        "filetbl",    "footer",       "footerf",
        "footerl",    "footerr",      "footnote",
        "generator",  "header",       "headerf",
        "headerl",    "headerr",      "info",
        "keywords",   "latentstyles", "listoverridetable",
        "listtable",  "listtext",     "mmathPr",
        "nonshppict", "object",       "objdata",
        "operator",   "pgdsctbl",     "pict",
        "pntext",     "pntxta",       "pntxtb",
        "printim",    "private",      "result",
        "revtbl",     "revtim",       "rsidtbl",
        "shpinst",    "sp",           "stylesheet",
        "subject",    "tc",           "template",
        "themedata",  "title",        "txe",
        "userprops",  "xe",           "xmlnstbl",
    };
    for (const QByteArrayView name : skipped) {
        if (word == name)
            return true;
    }
    return false;
}

// Characters that RTF writes as control words of their own.
std::optional<char16_t> symbolOf(QByteArrayView word) {
    static const std::pair<QByteArrayView, char16_t> symbols[] = {
        {"emdash", 0x2014},  {"endash", 0x2013},    {"bullet", 0x2022},    {"lquote", 0x2018},
        {"rquote", 0x2019},  {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"emspace", 0x2003},
        {"enspace", 0x2002}, {"qmspace", 0x2005},   {"zwj", 0x200D},       {"zwnj", 0x200C},
        {"zwbo", 0x200B},    {"ltrmark", 0x200E},   {"rtlmark", 0x200F},
    };
    for (const auto &[name, c] : symbols) {
        if (word == name)
            return c;
    }
    return std::nullopt;
}

bool isUnderlineWord(QByteArrayView word) {
    static const QByteArrayView kinds[] = {
        "ul",         "uld",       "uldash",     "uldashd", "uldashdd", "uldb",
        "ulhwave",    "ulldash",   "ulth",       "ulthd",   "ulthdash", "ulthdashd",
        "ulthdashdd", "ulthldash", "ululdbwave", "ulw",     "ulwave",
    };
    for (const QByteArrayView kind : kinds) {
        if (word == kind)
            return true;
    }
    return false;
}

class RtfReader {
public:
    explicit RtfReader(QByteArrayView rtf) : in_(rtf) {}

    RichTextContent read() {
        groups_.append(State{});
        // The opening brace of "{\rtf" is the document's group.
        pos_ = 1;
        while (pos_ < in_.size() && !done_)
            step();
        flush();
        if (!captured_)
            capture();
        if (text_.endsWith(QLatin1StringView("\r\n")))
            text_.chop(2);
        return {text_, first_};
    }

private:
    enum class Destination { Body, Skip, FontTable, ColourTable };

    // What a group holds; a group starts with its parent's state.
    struct State {
        Destination destination = Destination::Body;
        int unicodeSkip = 1; // \ucN: characters that stand in for each \uN
        int font = -1;       // \fN; -1 the document's default font
        int halfPoints = 24;
        int colour = 0; // index into the colour table; 0 is the automatic colour
        int style = 0;
    };

    struct FontEntry {
        QString face;
        int charset = 0;
        int pitch = 0;
    };

    State &state() { return groups_.last(); }

    void step() {
        const char c = in_[pos_];
        switch (c) {
        case '{': {
            ++pos_;
            flush();
            skipCount_ = 0;
            const State inherited = state();
            groups_.append(inherited);
            break;
        }
        case '}':
            ++pos_;
            flush();
            skipCount_ = 0;
            // The document's own group ends the document; what follows it is not read.
            if (groups_.size() == 1)
                done_ = true;
            else
                groups_.removeLast();
            break;
        case '\\':
            ++pos_;
            controlWord();
            break;
        case '\r':
        case '\n':
            ++pos_; // line ends of the file are no text
            break;
        default:
            ++pos_;
            byte(static_cast<unsigned char>(c));
        }
    }

    // A character's byte (literal, or escaped as \'hh, \\, \{ or \}), kept until the run ends and decoded in
    // the code page in force. Only a literal ";" ends an entry of the font or colour table.
    void byte(unsigned char b, bool escaped = false) {
        if (skipped())
            return;
        const bool endOfEntry = b == ';' && !escaped;
        if (state().destination == Destination::ColourTable) {
            if (endOfEntry)
                endColour();
            return;
        }
        if (state().destination == Destination::FontTable) {
            if (endOfEntry) {
                flush();
                fonts_[fontEntry_].face = fonts_[fontEntry_].face.trimmed();
                return;
            }
        } else if (state().destination != Destination::Body) {
            return;
        }
        const int codePage = currentCodePage();
        if (!pending_.isEmpty() && codePage != pendingCodePage_)
            flush();
        pendingCodePage_ = codePage;
        pending_.append(static_cast<char>(b));
    }

    // One character counted against the \uN replacement still to be skipped.
    bool skipped() {
        if (skipCount_ <= 0)
            return false;
        --skipCount_;
        return true;
    }

    int currentCodePage() {
        if (state().destination == Destination::FontTable)
            return codePageOfCharset(fonts_[fontEntry_].charset, codePage_);
        const auto font = fonts_.constFind(state().font < 0 ? defaultFont_ : state().font);
        return font == fonts_.cend() ? codePage_ : codePageOfCharset(font->charset, codePage_);
    }

    void flush() {
        if (pending_.isEmpty())
            return;
        const QString decoded = decodeCodePage(pending_, pendingCodePage_);
        pending_.clear();
        append(decoded);
    }

    void append(const QString &text) {
        if (state().destination == Destination::FontTable) {
            fonts_[fontEntry_].face += text;
            return;
        }
        if (state().destination != Destination::Body || text.isEmpty())
            return;
        if (!captured_)
            capture();
        text_ += text;
    }

    void appendCharacter(char16_t c) {
        flush();
        append(QString(QChar(c)));
    }

    void capture() {
        captured_ = true;
        const State &now = state();
        BoardFont font;
        const auto entry = fonts_.constFind(now.font < 0 ? defaultFont_ : now.font);
        if (entry != fonts_.cend()) {
            font.face = entry->face;
            font.charset = entry->charset;
            font.pitch = entry->pitch;
        }
        // Half-points to points, a half rounded up.
        font.setSize(static_cast<int>((qint64(now.halfPoints) + 1) / 2));
        font.style = now.style;
        font.colour = now.colour > 0 && now.colour < colours_.size() && colours_[now.colour]
                          ? *colours_[now.colour]
                          : windowTextColour;
        first_ = font;
    }

    void endColour() {
        colours_.append(colourAny_
                            ? std::optional<quint32>(colourRed_ | colourGreen_ << 8 | colourBlue_ << 16)
                            : std::nullopt);
        colourRed_ = colourGreen_ = colourBlue_ = 0;
        colourAny_ = false;
    }

    // After a backslash: a control word with its parameter, or a control symbol.
    void controlWord() {
        if (pos_ >= in_.size())
            return;
        const char first = in_[pos_];
        if (!isLetter(first)) {
            ++pos_;
            controlSymbol(first);
            return;
        }
        const qsizetype start = pos_;
        while (pos_ < in_.size() && isLetter(in_[pos_]))
            ++pos_;
        const QByteArrayView word = in_.sliced(start, pos_ - start);
        std::optional<int> parameter;
        const bool negative = pos_ < in_.size() && in_[pos_] == '-';
        const qsizetype digitsStart = pos_ + (negative ? 1 : 0);
        qsizetype digitsEnd = digitsStart;
        qint64 value = 0;
        while (digitsEnd < in_.size() && in_[digitsEnd] >= '0' && in_[digitsEnd] <= '9') {
            value = qMin<qint64>(value * 10 + (in_[digitsEnd] - '0'), 0x7FFFFFFF);
            ++digitsEnd;
        }
        if (digitsEnd > digitsStart) { // a "-" without digits is text
            parameter = static_cast<int>(negative ? -value : value);
            pos_ = digitsEnd;
        }
        if (pos_ < in_.size() && in_[pos_] == ' ')
            ++pos_; // the delimiter
        if (word == "bin") {
            // Binary data: its bytes are no RTF at all.
            flush();
            pos_ = qMin(in_.size(), pos_ + qMax(0, parameter.value_or(0)));
            return;
        }
        flush();
        if (skipped())
            return;
        apply(word, parameter);
    }

    void controlSymbol(char symbol) {
        switch (symbol) {
        case '\'': {
            const int high = pos_ < in_.size() ? hexDigitValue(static_cast<unsigned char>(in_[pos_])) : -1;
            const int low =
                pos_ + 1 < in_.size() ? hexDigitValue(static_cast<unsigned char>(in_[pos_ + 1])) : -1;
            if (high < 0 || low < 0)
                return;
            pos_ += 2;
            byte(static_cast<unsigned char>(high << 4 | low), true);
            return;
        }
        case '\\':
        case '{':
        case '}':
            byte(static_cast<unsigned char>(symbol), true);
            return;
        case '*':
            // An ignorable destination: none of them holds text of the document.
            flush();
            state().destination = Destination::Skip;
            return;
        default:
            break;
        }
        flush();
        if (skipped())
            return;
        switch (symbol) {
        case '~':
            appendCharacter(0x00A0);
            break;
        case '_':
            appendCharacter(0x2011);
            break;
        case '\r':
        case '\n':
            append(QStringLiteral("\r\n"));
            break;
        default:
            break; // \- optional hyphen, \: index entry, \| formula: nothing to show
        }
    }

    void apply(QByteArrayView word, std::optional<int> parameter) {
        State &now = state();
        const int value = parameter.value_or(1);
        const bool on = value != 0;
        if (word == "fonttbl") {
            now.destination = Destination::FontTable;
        } else if (word == "colortbl") {
            now.destination = Destination::ColourTable;
        } else if (isSkippedDestination(word)) {
            now.destination = Destination::Skip;
        } else if (word == "f") {
            if (now.destination == Destination::FontTable) {
                fontEntry_ = value;
                fonts_[fontEntry_] = FontEntry{};
            } else {
                now.font = value;
            }
        } else if (word == "fcharset") {
            if (now.destination == Destination::FontTable)
                fonts_[fontEntry_].charset = value;
        } else if (word == "fprq") {
            if (now.destination == Destination::FontTable)
                fonts_[fontEntry_].pitch = boardPitch(value);
        } else if (word == "deff") {
            defaultFont_ = value;
        } else if (word == "ansicpg") {
            codePage_ = value;
        } else if (word == "mac") {
            codePage_ = 10000;
        } else if (word == "pc") {
            codePage_ = 437;
        } else if (word == "pca") {
            codePage_ = 850;
        } else if ((word == "red" || word == "green" || word == "blue") &&
                   now.destination == Destination::ColourTable) {
            const auto component = static_cast<quint32>(qBound(0, value, 255));
            (word == "red" ? colourRed_ : word == "green" ? colourGreen_ : colourBlue_) = component;
            colourAny_ = true;
        } else if (word == "uc") {
            now.unicodeSkip = qMax(0, value);
        } else if (word == "u") {
            appendCharacter(static_cast<char16_t>(static_cast<quint16>(value)));
            skipCount_ = now.unicodeSkip;
        } else if (word == "plain") {
            now.font = -1;
            now.halfPoints = 24;
            now.colour = 0;
            now.style = 0;
        } else if (word == "fs") {
            now.halfPoints = value;
        } else if (word == "cf") {
            now.colour = value;
        } else if (word == "b") {
            setStyle(BoardFont::Bold, on);
        } else if (word == "i") {
            setStyle(BoardFont::Italic, on);
        } else if (word == "strike" || word == "striked") {
            setStyle(BoardFont::StrikeOut, on);
        } else if (isUnderlineWord(word)) {
            setStyle(BoardFont::Underline, on);
        } else if (word == "ulnone") {
            setStyle(BoardFont::Underline, false);
        } else if (word == "par" || word == "line" || word == "row" || word == "page" || word == "sect") {
            append(QStringLiteral("\r\n"));
        } else if (word == "tab" || word == "cell") {
            append(QStringLiteral("\t"));
        } else if (const std::optional<char16_t> symbol = symbolOf(word)) {
            appendCharacter(*symbol);
        }
        // Every other control word sets something the board does not show.
    }

    void setStyle(int bit, bool on) {
        State &now = state();
        now.style = on ? now.style | bit : now.style & ~bit;
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    QByteArrayView in_;
    qsizetype pos_ = 0;
    QList<State> groups_;
    int skipCount_ = 0;
    // A document without \ansicpg was written in the code page of its workstation, on the ward's
    // workstations GBK.
    int codePage_ = 936;
    int defaultFont_ = 0;
    QMap<int, FontEntry> fonts_;
    int fontEntry_ = 0;
    QList<std::optional<quint32>> colours_; // nothing for the automatic colour
    quint32 colourRed_ = 0, colourGreen_ = 0, colourBlue_ = 0;
    bool colourAny_ = false;
    QByteArray pending_;
    int pendingCodePage_ = 936;
    QString text_;
    bool done_ = false;
    bool captured_ = false;
    BoardFont first_;
};

} // namespace

QByteArray writeRichText(const QString &text, const BoardFont &font) {
    // Readers take \'hh in the code page of the font's character set; ANSI and GB2312 fonts read GBK.
    const bool gbkBytes = codePageOfCharset(font.charset, 936) == 936;
    QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fprq";
    out.append(QByteArray::number(rtfPitch(font.pitch)));
    out.append("\\fcharset");
    out.append(QByteArray::number(font.charset));
    out.append(' ');
    appendEscaped(out, font.face, gbkBytes, ';');
    out.append(";}}\r\n{\\colortbl ;");
    // The window-text colour is the automatic colour, so every reader shows it in its own text colour.
    const bool automatic = font.colour == windowTextColour;
    if (!automatic) {
        const QColor colour = font.textColour();
        out.append("\\red" + QByteArray::number(colour.red()) + "\\green" +
                   QByteArray::number(colour.green()) + "\\blue" + QByteArray::number(colour.blue()) + ';');
    }
    out.append("}\r\n\\viewkind4\\uc1\\pard");
    out.append(automatic ? "\\cf0" : "\\cf1");
    out.append("\\f0");
    if (font.size > 0)
        out.append("\\fs" + QByteArray::number(font.size * 2));
    if (font.style & BoardFont::Bold)
        out.append("\\b");
    if (font.style & BoardFont::Italic)
        out.append("\\i");
    if (font.style & BoardFont::Underline)
        out.append("\\ul");
    if (font.style & BoardFont::StrikeOut)
        out.append("\\strike");
    out.append(' ');
    // Each line break ("\r\n", "\r" or "\n") ends a paragraph.
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        if (!end && text[i] != u'\r' && text[i] != u'\n')
            continue;
        appendEscaped(out, QStringView(text).sliced(lineStart, i - lineStart), gbkBytes);
        out.append("\\par\r\n");
        if (!end && text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        lineStart = i + 1;
    }
    out.append('}');
    return out;
}

RichTextContent readRichText(QByteArrayView rtf) {
    if (!rtf.startsWith("{\\rtf"))
        return {gbk::decode(rtf), BoardFont()};
    return RtfReader(rtf).read();
}
