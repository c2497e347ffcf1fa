// tovanctl's pinyin verbs: the initials of names read line by line, and rebuilding the stored initials
// grzl.xmpy from the names grzl.byxm.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Connection;

// tovanctl initials [--options N] [--max N]
struct InitialsArguments {
    int options = 2;     // 0..7, the bits of pinyinInitials
    int maxLength = 255; // 0 or more
};
// The arguments after the verb; nothing when they are not understood.
std::optional<InitialsArguments> parseInitialsArguments(const QStringList &arguments);

// Bytes read from the input at a time.
inline constexpr qsizetype initialsBlockSize = qsizetype(1) << 20;

// Reads UTF-8 names from the file descriptor input until its end, one per line (a line ends with LF or
// CR LF; the last one needs neither), and writes the initials of each (the name encoded to GBK first)
// as one UTF-8 line to the file descriptor output: pinyinInitials(gbk::encode(QString::fromUtf8(line)),
// options, maxLength). Reads blocks of blockSize bytes (at least 4) and writes large pieces, flushed
// whenever the input has nothing more ready; memory stays bounded by the block size, even for a line
// longer than a block. Returns what failed (reading or writing), or nothing.
std::optional<QString> writeInitialsOfLines(int input, int output, const InitialsArguments &arguments,
                                            qsizetype blockSize = initialsBlockSize);

// tovanctl reindex-initials [--dept CODE]
struct ReindexArguments {
    std::optional<QString> deptCode; // nothing: every department
};
std::optional<ReindexArguments> parseReindexArguments(const QStringList &arguments);

struct ReindexCount {
    qint64 records = 0; // records read
    qint64 updated = 0; // records whose xmpy was rewritten
};

// Sets grzl.xmpy to the initials of grzl.byxm, as the record save computes them, on every record of the
// department (zwid2) or of all departments whose stored value differs. Works through the keys in
// batches of batchSize, each batch one transaction that reads its records with a row lock, so a record
// saved at the same time by a workstation keeps its own initials. progress(done, total) follows every
// batch. Throws DatabaseError; the batches before the failing one stay stored.
ReindexCount reindexInitials(Connection &jb, const std::optional<QString> &deptCode, int batchSize,
                             const std::function<void(qint64 done, qint64 total)> &progress);
