// The message board of the main window without widgets: the relay connection and its receive tick,
// sending with the stored copy, the live messages, the day lists read back from djly, the styling of
// the two boxes kept in yh.ini, and the bed notices of the live bed board. The tab and the main window
// take part through small interfaces.
#pragma once

#include "common/ini_file.h"
#include "common/prompter.h"
#include "messages/font_text.h"
#include "messages/relay_client.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <optional>

class Tdata1;
struct WardContext;

// The tab "留言板" as the board sees it: the message view, the input box and the two dialogs.
class BoardView {
public:
    virtual ~BoardView() = default;
    // Appends a line to the view in the format in force at its end.
    virtual void appendLine(const QString &text) = 0;
    // Appends a line in font (face, size, colour, style, character set, pitch).
    virtual void appendLine(const QString &text, const BoardFont &font) = 0;
    // Appends a line in the view's own format.
    virtual void appendOwnLine(const QString &text) = 0;
    virtual void clearMessages() = 0;
    virtual QString inputText() const = 0;
    virtual void clearInputAndFocus() = 0;
    virtual void setInputFont(const BoardFont &font) = 0;
    virtual void setInputBackground(const QColor &colour) = 0;
    virtual void setViewBackground(const QColor &colour) = 0;
    // The font dialog preset with font; the chosen font (its colour included), nothing on Cancel.
    virtual std::optional<BoardFont> chooseFont(const BoardFont &font) = 0;
    // The colour dialog preset with colour; the chosen colour, nothing on Cancel.
    virtual std::optional<QColor> chooseColour(const QColor &colour) = 0;
};

// The main window as the board sees it.
class BoardWindow {
public:
    virtual ~BoardWindow() = default;
    // The window is shown normally (its hint switch is on).
    virtual bool shownNormally() const = 0;
    virtual bool boardTabShowing() const = 0;
    virtual void setNewMessageSignal(bool on) = 0;
    // Asks the main window to close; the exit question decides.
    virtual void closeAfterConnectionFailure() = 0;
};

class MessageBoard : public QObject {
    Q_OBJECT

public:
    MessageBoard(Tdata1 &data, Prompter &prompter, const WardContext &ward, BoardView &view,
                 BoardWindow &window, QObject *parent = nullptr);

    // The relay's port: hlbz.txdk of the first row, 7111 when empty. Throws WardError when it is no port.
    quint16 relayPort() const;
    // Takes the port and the host (use.ini's server) and starts connecting unless connected. Throws for
    // a txdk that is no port. A failed attempt is shown when it fails, by the general rule.
    void connectRelay();
    // The refresh buttons: connects again to the host and port already taken, unless connected.
    void reconnectRelay();
    // The main window closes.
    void disconnectRelay();
    RelayClient &client() { return client_; }

    // Sends the greeting (the user's name) on every made connection.
    void IdTCPClient1Connected();
    // "发 送  ", Enter and Alt+S in the input box.
    void BitBtn2Click();
    // The receive tick: at most one line, shown when it is of this department. Any failure shows the
    // network failure message and asks the main window to close. On a live workstation the tick first
    // takes every line that has arrived: the bed notices of the department are handed on together to
    // bedsWrittenElsewhere, the other lines wait their turn, one per tick as before.
    void Timer1Timer();

    // The live bed board (use.ini [servers] live=1).
    bool live() const;
    // Tells the department's other live workstations that the beds with these ids were written. Only
    // when live and connected; a notice that cannot go out is logged, never shown: the beds are stored.
    void announceBedsWritten(const QList<qlonglong> &bedIds);
    // Receives the beds that another workstation of the department wrote.
    std::function<void(const QList<qlonglong> &bedIds)> bedsWrittenElsewhere;

    // Applies the font and the two backgrounds kept in yh.ini.
    void restoreBoardStyle();
    void SpeedButton2Click(); // 字体
    void SpeedButton3Click(); // 背景色 of the input box
    void N2Click();           // 背景色 of the view
    void SpeedButton4Click(); // 今日历史记录
    void N3Click();           // 昨日留言
    void N4Click();           // 前日留言
    void TabSheet3Show();
    // Appends a received message: the header, then the body in the sender's font.
    void showLiveMessage(const QString &header, const QString &fontText, const QString &body);

    // The font of the input box, in which typed texts are stored.
    const BoardFont &inputFont() const { return inputFont_; }

    static constexpr quint16 defaultRelayPort = 7111;
    // The limit of the input box.
    static constexpr int maxMessageLength = 255;

private:
    IniFile boardIni() const; // yh.ini, where the board keeps its styling
    QString boardSetting(const QString &key, const QString &defaultValue) const;
    void writeBoardSetting(const QString &key, const QString &value) const;
    void chooseBackground(const QString &key, bool inputBox);
    void showDay(const QDate &day, const QString &timeFormat);
    void connectionFailed();
    void receiveTick(QList<qlonglong> &writtenBeds);
    void takeArrivedLines(QList<qlonglong> &writtenBeds);

    Tdata1 &data_;
    Prompter &prompter_;
    const WardContext &ward_;
    BoardView &view_;
    BoardWindow &window_;
    RelayClient client_;
    BoardFont inputFont_;
    bool relayTargetSet_ = false;
    const QString workstation_;           // names this workstation in its bed notices
    std::deque<QByteArray> waitingLines_; // taken from the relay on a live workstation, shown in turn
};
