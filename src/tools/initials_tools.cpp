// tovanctl's pinyin verbs: argument parsing, names from a stream, and the batched rebuild of grzl.xmpy.
#include "tools/initials_tools.h"

#include "common/gbk.h"
#include "db/connection.h"
#include "patients/pinyin.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {

std::optional<int> integerArgument(const QString &text, int lowest, int highest) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<InitialsArguments> parseInitialsArguments(const QStringList &arguments) {
    InitialsArguments parsed;
    for (qsizetype i = 0; i < arguments.size(); i += 2) {
        if (i + 1 >= arguments.size())
            return std::nullopt;
        const QString &name = arguments[i];
        const QString &value = arguments[i + 1];
        std::optional<int> number;
        if (name == QStringLiteral("--options")) {
            number = integerArgument(value, 0, 7);
            if (number)
                parsed.options = *number;
        } else if (name == QStringLiteral("--max")) {
            number = integerArgument(value, 0, std::numeric_limits<int>::max());
            if (number)
                parsed.maxLength = *number;
        }
        if (!number)
            return std::nullopt;
    }
    return parsed;
}

namespace {

QString systemError(const char *what, int error) {
    return QString::fromUtf8(what) + QString::fromLocal8Bit(std::strerror(error));
}

// Waits until fd is ready for events (after EAGAIN on a descriptor someone left non-blocking).
void waitFor(int fd, short events) {
    pollfd ready{fd, events, 0};
    while (::poll(&ready, 1, -1) < 0 && errno == EINTR) {
    }
}

// Whether a read of fd would return at once (data, end of input or an error) rather than wait.
bool inputReady(int fd) {
    pollfd ready{fd, POLLIN, 0};
    return ::poll(&ready, 1, 0) > 0;
}

// Bytes read, 0 at the end of the input, -1 with errno on failure. A terminal or a pipe gives what it
// has, often less than asked.
qsizetype readSome(int fd, char *into, qsizetype size) {
    for (;;) {
        const ssize_t n = ::read(fd, into, static_cast<size_t>(size));
        if (n >= 0)
            return n;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            waitFor(fd, POLLIN);
        else if (errno != EINTR)
            return -1;
    }
}

bool writeAll(int fd, const char *data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n >= 0) {
            data += n;
            size -= n;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            waitFor(fd, POLLOUT);
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// A UTF-8 sequence as QString::fromUtf8 reads it.
struct Utf8Sequence {
    static constexpr int illFormed = 0;   // the lead byte alone stands for U+FFFD
    static constexpr int unfinished = -1; // well-formed so far, cut short by the end of the bytes
    char32_t character = 0;
    int length = illFormed;
};

// The sequence at s, whose lead byte is 0x80 or above, with Qt's rules: lead bytes 0xC2..0xF4, the
// shortest form only, no surrogates, at most U+10FFFF; noncharacters such as U+FFFE are well-formed.
Utf8Sequence sequenceAt(const unsigned char *s, const unsigned char *end) {
    const unsigned char lead = *s;
    if (lead < 0xC2 || lead > 0xF4)
        return {};
    const int length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const qsizetype available = std::min<qsizetype>(length, end - s);
    char32_t character = lead & (0x7F >> length);
    for (qsizetype k = 1; k < available; ++k) {
        if (!isContinuation(s[k]))
            return {};
        character = character << 6 | (s[k] & 0x3F);
    }
    if (available < length)
        return {0, Utf8Sequence::unfinished};
    constexpr char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (character < shortest[length] || (character >= 0xD800 && character <= 0xDFFF) || character > 0x10FFFF)
        return {};
    return {character, length};
}

// The initials of one character as UTF-8: a whole syllable has at most six letters, the euro sign
// takes three bytes, everything else one or two.
struct CharacterInitials {
    static constexpr std::uint8_t unknown = 0xFF;
    char bytes[6] = {};
    std::uint8_t length = 0;
    std::uint8_t characters = unknown;
};
static_assert(sizeof(CharacterInitials) == 8); // copied whole, as one word

// Turns UTF-8 lines into lines of initials in a single pass. What a line gives is
// pinyinInitials(gbk::encode(QString::fromUtf8(line)), options, maxLength): as initials depend on each
// character alone, that is the initials of its characters one after another, cut at maxLength, and
// each character's are worked out by those very functions the first time it appears.
class InitialsConverter {
public:
    // The output room convert() needs for one more character: its initials are copied whole.
    static constexpr qsizetype roomPerCharacter = sizeof(CharacterInitials);

    explicit InitialsConverter(const InitialsArguments &arguments)
        : options_(arguments.options), maxLength_(arguments.maxLength), charactersLeft_(maxLength_),
          // Every BMP character, then one entry for all beyond (GBK has none of them).
          known_(0x10000 + 1) {}

    // Converts the bytes from s to end into out, up to outEnd; returns where it stopped. It stops when
    // less than roomPerCharacter is left before outEnd and, unless the input ends with these bytes,
    // before an unfinished UTF-8 sequence or a CR at the end (its LF may come next): at most three
    // bytes, to be passed again with what follows.
    const unsigned char *convert(const unsigned char *s, const unsigned char *const end, bool inputEnds,
                                 char *&out, const char *const outEnd) {
        // The state lives in locals meanwhile: a store through char * could change any member, so
        // members would be read back from memory after every byte written.
        char *next = out;
        int charactersLeft = charactersLeft_;
        bool lineStarted = lineStarted_;
        CharacterInitials *const known = known_.data();
        while (s != end && outEnd - next >= roomPerCharacter) {
            if (charactersLeft == 0) {
                // The line is cut: nothing more of it shows, on to its LF. No sequence takes an LF.
                lineStarted = true;
                const auto *lineFeed =
                    static_cast<const unsigned char *>(std::memchr(s, '\n', static_cast<size_t>(end - s)));
                if (lineFeed == nullptr) {
                    s = end;
                    break;
                }
                s = lineFeed;
            }
            const unsigned char lead = *s;
            Utf8Sequence sequence;
            if (lead < 0x80) {
                if (lead == '\n') {
                    *next++ = '\n';
                    ++s;
                    charactersLeft = maxLength_;
                    lineStarted = false;
                    continue;
                }
                if (lead == '\r') {
                    if (s + 1 == end && !inputEnds)
                        break;
                    if (s + 1 != end && s[1] == '\n') {
                        ++s; // CR LF ends a line as LF does
                        continue;
                    }
                }
                sequence = {lead, 1};
            } else if ((lead & 0xF0) == 0xE0 && end - s >= 3 && isContinuation(s[1]) &&
                       isContinuation(s[2])) {
                // Chinese characters take three bytes: decoded here, every other case by sequenceAt.
                const char32_t c = char32_t(lead & 0x0F) << 12 | char32_t(s[1] & 0x3F) << 6 | (s[2] & 0x3F);
                if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF))
                    sequence = {c, 3};
            }
            if (sequence.length == Utf8Sequence::illFormed)
                sequence = sequenceAt(s, end);
            if (sequence.length == Utf8Sequence::unfinished) {
                if (!inputEnds)
                    break;
                sequence.length = Utf8Sequence::illFormed;
            }
            if (sequence.length == Utf8Sequence::illFormed)
                sequence = {0xFFFD, 1}; // Qt's replacement for the one byte
            s += sequence.length;
            // QString::fromUtf8 drops a byte order mark that starts the line.
            const bool byteOrderMark = sequence.character == 0xFEFF && !lineStarted;
            lineStarted = true;
            if (byteOrderMark)
                continue;

            CharacterInitials &initials = known[std::min<char32_t>(sequence.character, 0x10000)];
            if (initials.characters == CharacterInitials::unknown)
                learn(initials, sequence.character);
            if (initials.characters <= charactersLeft) {
                std::memcpy(next, &initials, sizeof initials);
                next += initials.length;
                charactersLeft -= initials.characters;
            } else {
                next = putCut(initials, next, charactersLeft);
            }
        }
        out = next;
        charactersLeft_ = charactersLeft;
        lineStarted_ = lineStarted;
        return s;
    }

    // At the end of the input, with room for one byte: a last line without LF still gives its line.
    void finish(char *&out) {
        if (lineStarted_)
            *out++ = '\n';
        lineStarted_ = false;
        charactersLeft_ = maxLength_;
    }

private:
    // Works out a character's initials the first time it appears.
    void learn(CharacterInitials &initials, char32_t character) const {
        // Not QString::fromUcs4: it would take U+FEFF for a byte order mark and drop it.
        char16_t utf16[2] = {static_cast<char16_t>(character), 0};
        qsizetype length = 1;
        if (QChar::requiresSurrogates(character)) {
            utf16[0] = QChar::highSurrogate(character);
            utf16[1] = QChar::lowSurrogate(character);
            length = 2;
        }
        const QByteArray gbkBytes = gbk::encode(QStringView(utf16, length));
        const char *const end = pinyinInitials(gbkBytes, options_, syllableLetters, initials.bytes);
        initials.length = static_cast<std::uint8_t>(end - initials.bytes);
        initials.characters = 0;
        for (const char *p = initials.bytes; p != end; ++p)
            initials.characters += !isContinuation(static_cast<unsigned char>(*p));
    }

    // A character's initials cut to the characters left of the line: whole UTF-8 characters only.
    static char *putCut(const CharacterInitials &initials, char *next, int &charactersLeft) {
        for (int k = 0; k < initials.length; ++k) {
            const auto byte = static_cast<unsigned char>(initials.bytes[k]);
            if (!isContinuation(byte)) {
                if (charactersLeft == 0)
                    break;
                --charactersLeft;
            }
            *next++ = static_cast<char>(byte);
        }
        return next;
    }

    static constexpr int syllableLetters = 6;
    const int options_;
    const int maxLength_;
    int charactersLeft_;       // of the current line
    bool lineStarted_ = false; // a byte of the current line has been taken
    std::vector<CharacterInitials> known_;
};

} // namespace

std::optional<QString> writeInitialsOfLines(int input, int output, const InitialsArguments &arguments,
                                            qsizetype blockSize) {
    // What convert() leaves for the next block is at most three bytes.
    blockSize = std::max<qsizetype>(blockSize, 4);
    QByteArray block(blockSize, Qt::Uninitialized);
    auto *const blockBegin = reinterpret_cast<unsigned char *>(block.data());
    // The initials go out when a block's worth is collected, or before waiting for input.
    QByteArray initials(blockSize + InitialsConverter::roomPerCharacter, Qt::Uninitialized);
    char *const initialsBegin = initials.data();
    char *const initialsEnd = initialsBegin + initials.size();
    char *initialsUsed = initialsBegin;
    const auto flush = [&] {
        const bool written = writeAll(output, initialsBegin, initialsUsed - initialsBegin);
        initialsUsed = initialsBegin;
        return written;
    };
    const auto writeFailure = [] { return systemError("写入输出失败: ", errno); };

    InitialsConverter converter(arguments);
    qsizetype filled = 0; // bytes in block: those left by the last convert(), then what was read
    for (bool inputEnds = false; !inputEnds;) {
        const qsizetype n = readSome(input, block.data() + filled, blockSize - filled);
        if (n < 0)
            return systemError("读取输入失败: ", errno);
        inputEnds = n == 0;
        const unsigned char *next = blockBegin;
        const unsigned char *const end = blockBegin + filled + n;
        for (;;) {
            next = converter.convert(next, end, inputEnds, initialsUsed, initialsEnd);
            if (initialsEnd - initialsUsed >= InitialsConverter::roomPerCharacter)
                break; // not stopped for room: done with what was read
            if (!flush())
                return writeFailure();
        }
        if (inputEnds)
            converter.finish(initialsUsed);
        filled = end - next;
        std::memmove(blockBegin, next, static_cast<size_t>(filled));
        // Before waiting for more input, hand over what is done: a terminal sees each line's initials.
        if (!inputEnds && initialsUsed != initialsBegin && !inputReady(input) && !flush())
            return writeFailure();
    }
    if (!flush())
        return writeFailure();
    return std::nullopt;
}

std::optional<ReindexArguments> parseReindexArguments(const QStringList &arguments) {
    ReindexArguments parsed;
    if (arguments.isEmpty())
        return parsed;
    if (arguments.size() == 2 && arguments[0] == QStringLiteral("--dept") && !arguments[1].isEmpty()) {
        parsed.deptCode = arguments[1];
        return parsed;
    }
    return std::nullopt;
}

ReindexCount reindexInitials(Connection &jb, const std::optional<QString> &deptCode, int batchSize,
                             const std::function<void(qint64 done, qint64 total)> &progress) {
    batchSize = std::max(batchSize, 1);
    const QueryResult keys =
        deptCode
            ? jb.query(QStringLiteral("SELECT byid FROM grzl WHERE zwid2 = ? ORDER BY byid"), {*deptCode})
            : jb.query(QStringLiteral("SELECT byid FROM grzl ORDER BY byid"));
    const qint64 total = keys.rows.size();
    ReindexCount count;
    for (qint64 start = 0; start < total; start += batchSize) {
        const qint64 size = std::min<qint64>(batchSize, total - start);
        QVariantList batchKeys;
        batchKeys.reserve(size);
        for (qint64 k = start; k < start + size; ++k)
            batchKeys.append(keys.rows[k][0]);
        QString placeholders = QStringLiteral("?");
        placeholders += QStringLiteral(",?").repeated(size - 1);

        Transaction transaction(jb);
        const QueryResult records =
            jb.query(QStringLiteral("SELECT byid, byxm, xmpy FROM grzl WHERE byid IN (%1) FOR UPDATE")
                         .arg(placeholders),
                     batchKeys);
        for (const QVector<QVariant> &record : records.rows) {
            const QString initials = pinyinInitialsOfName(record[1].toString());
            if (!isNullValue(record[2]) && record[2].toString() == initials)
                continue;
            jb.execute(QStringLiteral("UPDATE grzl SET xmpy = ? WHERE byid = ?"), {initials, record[0]});
            ++count.updated;
        }
        transaction.commit();
        count.records += records.rows.size();
        if (progress)
            progress(start + size, total);
    }
    return count;
}
