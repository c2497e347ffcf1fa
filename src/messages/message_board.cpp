// The message board's operations.
#include "messages/message_board.h"

#include "common/clock.h"
#include "common/error_guard.h"
#include "common/errors.h"
#include "common/gbk.h"
#include "common/ini_file.h"
#include "common/ward_context.h"
#include "common/wire_form.h"
#include "db/data.h"
#include "messages/colour_text.h"
#include "messages/message_line.h"
#include "messages/rich_text.h"

#include <QDebug>
#include <QUuid>

namespace {

// Runs the message board between the relay connection, the djly table, yh.ini and the view.
// Sending stores a message with its trail entry first and then passes it to the relay as one line.
// Receiving is driven by Timer1Timer, which shows at most one message per tick. In live mode
// arrived lines are first sorted into bed notices, which are collected for a callback, and
// messages, which wait in waitingLines_. Font and colours are kept as texts in yh.ini, and the
// history commands refill the view from the table.
const QString boardSection = QStringLiteral("当前用户");
const QString fontKey = QStringLiteral("font");
const QString inputColourKey = QStringLiteral("color");
const QString viewColourKey = QStringLiteral("colorjs");
const QString defaultColourText = QStringLiteral("clWhite");

// The bed notice a received line is, if it is one; a line that cannot be decoded is none (its turn
// brings the failure).
std::optional<BedNotice> bedNoticeIn(const QByteArray &line) {
    try {
        // Only WardError counts as "not a notice"; any other exception passes through to the
        // caller.
        return readBedNotice(readMessageLine(ToUTF8Decode(line)));
    } catch (const WardError &) {
        return std::nullopt;
    }
}

} // namespace

// The random workstation id is made anew for each board object. It goes out with bed notices, so
// that takeArrivedLines can tell this program's own notices from those of others.
MessageBoard::MessageBoard(Tdata1 &data, Prompter &prompter, const WardContext &ward, BoardView &view,
                           BoardWindow &window, QObject *parent)
    : QObject(parent), data_(data), prompter_(prompter), ward_(ward), view_(view), window_(window),
      workstation_(QUuid::createUuid().toString(QUuid::Id128)) {
    connect(&client_, &RelayClient::connected, this,
            [this] { guarded(prompter_, [this] { IdTCPClient1Connected(); }); });
    connect(&client_, &RelayClient::connectFailed, this, [this](const QString &reason) {
        prompter_.tell(generalErrorText(QStringLiteral("无法连接留言服务器 %1:%2：%3")
                                            .arg(client_.host())
                                            .arg(client_.port())
                                            .arg(reason)),
                       generalErrorCaption(), Prompter::Icon::Error);
    });
}

quint16 MessageBoard::relayPort() const {
    const Dataset &settings = data_.hlbgbz;
    const QString text =
        settings.isEmpty() ? QString() : settings.valueAt(0, QStringLiteral("txdk")).toString().trimmed();
    // No settings row and a blank field both mean the default port.
    if (text.isEmpty())
        return defaultRelayPort;
    bool ok = false;
    const uint port = text.toUInt(&ok);
    // Zero is refused as well as text that is not a number; 65535 is the highest port accepted and
    // 65536 throws.
    if (!ok || port == 0 || port > 65535)
        throw WardError(QStringLiteral("留言服务的端口“%1”不是有效的端口号（hlbz.txdk）").arg(text));
    return static_cast<quint16>(port);
}

void MessageBoard::connectRelay() {
    // The port is read before the flag is set. If it is invalid, the flag stays false and a later
    // reconnectRelay reads the settings again.
    const quint16 port = relayPort();
    relayTargetSet_ = true;
    client_.connectTo(data_.settings.host, port);
}

void MessageBoard::reconnectRelay() {
    if (!relayTargetSet_) {
        // The show step stopped before it took the relay's address.
        connectRelay();
        return;
    }
    // Uses the address the client already holds, so a port changed in the settings since then is
    // not picked up here.
    client_.connectTo(client_.host(), client_.port());
}

void MessageBoard::disconnectRelay() {
    // Lines received but not yet shown are dropped, so they cannot turn up after a new connection.
    waitingLines_.clear();
    client_.disconnectFromRelay();
}

void MessageBoard::IdTCPClient1Connected() {
    // The user name is the first thing sent on each new connection.
    client_.sendLine(ToUTF8Encode(ward_.userName));
}

void MessageBoard::BitBtn2Click() {
    const QString text = view_.inputText();
    if (text.isEmpty())
        return;
    // Checked before the stored copy, so that a message nobody received is not in the history.
    if (!client_.isConnected())
        throw WardError(QStringLiteral("未连接留言服务器，留言没有发出，请按“刷  新”重新连接"));

    // The query is closed and reopened to fetch the current time; a result left open would hold an
    // old one. This one value dates both the stored row and the line sent.
    Dataset &clock = data_.uitime;
    clock.close();
    clock.open();
    const QDateTime sent = clock.value(QStringLiteral("svTime")).toDateTime();
    clock.close();

    Dataset &stored = data_.djly;
    // The dataset may still be open with a day's rows from showDay, and the new row is then
    // appended to those. Otherwise this query opens it for appending, not to read history.
    if (!stored.isOpen()) {
        stored.setQuery(QStringLiteral("SELECT * FROM djly WHERE id IS NULL"));
        stored.open();
    }
    {
        // The permit lives until the end of this block, so it covers the append and the write but
        // not the sending.
        InsertPermit permit(stored);
        stored.append();
        stored.setValue(QStringLiteral("lysj"), sent);
        stored.setValue(QStringLiteral("lyrq"), sent.date());
        stored.setValue(QStringLiteral("lyry"), ward_.userName);
        stored.setValue(QStringLiteral("ksmpy"), ward_.deptCode);
        stored.setValue(QStringLiteral("lynr"), QString::fromLatin1(writeRichText(text, inputFont_)));
        try {
            // The trail keeps the message as the nurse wrote it, not its rich text.
            writeWithTrail(stored, data_.trail,
                           {TrailAction::MessageSent,
                            QString(),
                            QString(),
                            QString(),
                            {{QStringLiteral("ksmpy"), QString(), ward_.deptCode},
                             {QStringLiteral("lynr"), QString(), text}}});
        } catch (...) {
            // The half-made row is discarded and the error passed on, so the message is neither
            // sent nor cleared from the input box.
            stored.cancel();
            throw;
        }
    }

    // The line carries the font text saved in yh.ini, whereas the stored rich text above uses
    // inputFont_.
    const QString fontText = boardSetting(fontKey, defaultFontText);
    client_.sendLine(
        ToUTF8Encode(buildMessageLine(ward_.deptCode, sent.time(), ward_.userName, fontText, text)));
    // Reached only when storing and sending raised no error; until then the typed text stays in
    // the box.
    view_.clearInputAndFocus();
}

void MessageBoard::Timer1Timer() {
    QList<qlonglong> writtenBeds;
    try {
        // Any standard exception from the tick closes the connection and the window, including one
        // from a message line that cannot be read.
        receiveTick(writtenBeds);
    } catch (const std::exception &error) {
        qWarning().noquote() << "message relay:" << exceptionText(error);
        connectionFailed();
        return;
    }
    // Called outside the try block, so an error in the callback is not treated as a connection
    // failure.
    if (!writtenBeds.isEmpty() && bedsWrittenElsewhere)
        bedsWrittenElsewhere(writtenBeds);
}

void MessageBoard::receiveTick(QList<qlonglong> &writtenBeds) {
    std::optional<QByteArray> line;
    if (live()) {
        // All arrived lines are taken, but only one message is shown per tick. If three messages
        // and a notice arrive together, the notice is handled now, the first message is shown, and
        // the other two wait for the next two ticks.
        takeArrivedLines(writtenBeds);
        if (!waitingLines_.empty()) {
            line = std::move(waitingLines_.front());
            waitingLines_.pop_front();
        }
    } else {
        line = client_.takeLine(client_.isConnected() ? 5 : 0);
    }
    if (!line) {
        // A broken connection is reported only when there is no line left to show, so messages
        // received before the break still appear.
        if (client_.takeBroken())
            throw WardError(QStringLiteral("留言服务器断开了连接"));
        return;
    }
    const MessageFields fields = readMessageLine(ToUTF8Decode(*line));
    // Messages of other departments are dropped without a trace in the view.
    if (fields.department != ward_.deptCode)
        return;
    showLiveMessage(fields.header, fields.fontText, fields.body);
    // The signal is on unless the window is shown normally with the board tab in front; a message
    // arriving while the tab is in view also switches it off.
    window_.setNewMessageSignal(!(window_.shownNormally() && window_.boardTabShowing()));
}

void MessageBoard::takeArrivedLines(QList<qlonglong> &writtenBeds) {
    // Only the lines already received are taken, so a busy relay cannot hold the tick.
    int waitMs = client_.isConnected() ? 5 : 0;
    while (std::optional<QByteArray> line = client_.takeLine(waitMs)) {
        // Only the first read may wait, 5 ms when connected; later ones take what is there, so
        // many lines do not add up their waits.
        waitMs = 0;
        if (const std::optional<BedNotice> notice = bedNoticeIn(*line)) {
            // This workstation's own notices come back too; its beds are up to date.
            if (notice->department == ward_.deptCode && notice->sender != workstation_)
                writtenBeds += notice->bedIds;
            // A notice never enters the queue, whether or not it concerned this workstation.
            continue;
        }
        waitingLines_.push_back(std::move(*line));
    }
}

bool MessageBoard::live() const {
    return data_.settings.live;
}

void MessageBoard::announceBedsWritten(const QList<qlonglong> &bedIds) {
    // Does nothing outside live mode, without beds or without a connection, so callers need not
    // check these themselves.
    if (!live() || bedIds.isEmpty() || !client_.isConnected())
        return;
    try {
        client_.sendLine(ToUTF8Encode(buildBedNotice({ward_.deptCode, workstation_, bedIds})));
    } catch (const std::exception &error) {
        // The others see the beds at their next refresh; a broken connection shows at the next tick.
        qWarning().noquote() << "bed notice not sent:" << exceptionText(error);
    }
}

void MessageBoard::connectionFailed() {
    // The user is told before the window is asked to close.
    prompter_.tell(QStringLiteral("网络连接故障，即将关闭程序！"), generalErrorCaption(),
                   Prompter::Icon::None);
    waitingLines_.clear(); // they went with the connection
    client_.disconnectFromRelay();
    window_.closeAfterConnectionFailure();
}

void MessageBoard::showLiveMessage(const QString &header, const QString &fontText, const QString &body) {
    // The header is added before the font text is read. If that text is malformed, the header is
    // already in the view when the error leaves this method.
    view_.appendLine(header);
    BoardFont font;
    StringToFont(fontText, font);
    view_.appendLine(body, font);
}

IniFile MessageBoard::boardIni() const {
    return yhIni(data_.settingsFolders());
}

QString MessageBoard::boardSetting(const QString &key, const QString &defaultValue) const {
    return boardIni().value(boardSection, key, defaultValue);
}

void MessageBoard::writeBoardSetting(const QString &key, const QString &value) const {
    IniFile ini = boardIni();
    ini.setValue(boardSection, key, value);
    // setValue is followed by save so that the change reaches the file and not just this local
    // object.
    ini.save();
}

void MessageBoard::restoreBoardStyle() {
    // Works on a copy of the current font, which is taken over whether or not the reading
    // completes.
    BoardFont font = inputFont_;
    try {
        StringToFont(boardSetting(fontKey, defaultFontText), font);
    } catch (...) {
        // The fields read before the broken one count.
        inputFont_ = font;
        view_.setInputFont(inputFont_);
        throw;
    }
    inputFont_ = font;
    view_.setInputFont(inputFont_);
    // The steps run in order and any may throw: a broken font text leaves both backgrounds as they
    // were, and a bad input colour leaves the view's unchanged.
    view_.setInputBackground(colourOf(StringToColor(boardSetting(inputColourKey, defaultColourText))));
    view_.setViewBackground(colourOf(StringToColor(boardSetting(viewColourKey, defaultColourText))));
}

void MessageBoard::SpeedButton2Click() {
    BoardFont preset = inputFont_;
    // The dialog starts from the saved font, not from the one in use; a malformed saved text
    // throws before the dialog opens.
    StringToFont(boardSetting(fontKey, defaultFontText), preset);
    const std::optional<BoardFont> chosen = view_.chooseFont(preset);
    if (!chosen)
        return;
    inputFont_ = *chosen;
    view_.setInputFont(inputFont_);
    // The height written follows from the size. At 96 pixels per inch, size 11 gives 11 × 96 / 72
    // = 14.67, rounded to -15, so the field becomes FFFFFFF1 where the default text has FFFFFFF2.
    writeBoardSetting(fontKey, FontToString(inputFont_));
}

void MessageBoard::chooseBackground(const QString &key, bool inputBox) {
    const QColor preset = colourOf(StringToColor(boardSetting(key, defaultColourText)));
    const std::optional<QColor> chosen = view_.chooseColour(preset);
    if (!chosen)
        return;
    if (inputBox)
        view_.setInputBackground(*chosen);
    else
        view_.setViewBackground(*chosen);
    // The value has blue in the high byte and red in the low one: #102030 becomes 00302010 and is
    // saved as "$00302010", unless the table has a name for it.
    writeBoardSetting(key, ColorToString(colourValue(*chosen)));
}

void MessageBoard::SpeedButton3Click() {
    chooseBackground(inputColourKey, true);
}

void MessageBoard::N2Click() {
    chooseBackground(viewColourKey, false);
}

void MessageBoard::TabSheet3Show() {
    window_.setNewMessageSignal(false);
}

void MessageBoard::SpeedButton4Click() {
    showDay(Clock::current().today(), QStringLiteral("HH:mm:ss"));
}

void MessageBoard::N3Click() {
    showDay(Clock::current().today().addDays(-1), QStringLiteral("MM-dd HH:mm:ss"));
}

void MessageBoard::N4Click() {
    showDay(Clock::current().today().addDays(-2), QStringLiteral("MM-dd HH:mm:ss"));
}

void MessageBoard::showDay(const QDate &day, const QString &timeFormat) {
    view_.clearMessages();
    // Only the day's messages of the department are read, in the order they were sent.
    Dataset &stored = data_.djly;
    // The dataset is shared with sending, so it is closed before it gets a new query. It stays
    // open afterwards, and BitBtn2Click then appends to it.
    stored.close();
    // The id settles the order of messages stored with the same time.
    stored.setQuery(QStringLiteral("SELECT * FROM djly WHERE ksmpy = ? AND lyrq = ? ORDER BY lysj, id"),
                    {ward_.deptCode, day});
    stored.open();
    for (int row = 0; row < stored.recordCount(); ++row) {
        // Time and sender in the view's own format, so they never look like part of the message before.
        view_.appendOwnLine(stored.valueAt(row, QStringLiteral("lysj")).toDateTime().toString(timeFormat));
        view_.appendOwnLine(QStringLiteral("    ") + stored.valueAt(row, QStringLiteral("lyry")).toString() +
                            QStringLiteral(":"));
        // The column comes back as text, but the rich text reader takes bytes, so it is first
        // encoded to GBK. The line then shows the plain text in the first format found.
        const RichTextContent message =
            readRichText(gbk::encodeExact(stored.valueAt(row, QStringLiteral("lynr")).toString()));
        view_.appendLine(QStringLiteral("     ") + message.plainText, message.firstFormat);
    }
}
