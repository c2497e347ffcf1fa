// Colour texts of the older workstations' toolkit: its colour name table, "$" hexadecimal and decimal
// texts, and the colours that plain and system colour values paint with.
#include "messages/colour_text.h"

#include "common/errors.h"
#include "common/hex_digit.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>
#include <optional>

namespace {

struct NamedColour {
    const char *name;
    quint32 value;
};

constexpr quint32 systemColour(quint32 number) {
    return 0xFF000000u | number;
}

// The toolkit's table, in its order: the first name of a value is the one written.
constexpr std::array<NamedColour, 52> colourNames{{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clScrollBar", systemColour(0)},
    {"clBackground", systemColour(1)},
    {"clActiveCaption", systemColour(2)},
    {"clInactiveCaption", systemColour(3)},
    {"clMenu", systemColour(4)},
    {"clWindow", systemColour(5)},
    {"clWindowFrame", systemColour(6)},
    {"clMenuText", systemColour(7)},
    {"clWindowText", systemColour(8)},
    {"clCaptionText", systemColour(9)},
    {"clActiveBorder", systemColour(10)},
    {"clInactiveBorder", systemColour(11)},
    {"clAppWorkSpace", systemColour(12)},
    {"clHighlight", systemColour(13)},
    {"clHighlightText", systemColour(14)},
    {"clBtnFace", systemColour(15)},
    {"clBtnShadow", systemColour(16)},
    {"clGrayText", systemColour(17)},
    {"clBtnText", systemColour(18)},
    {"clInactiveCaptionText", systemColour(19)},
    {"clBtnHighlight", systemColour(20)},
    {"cl3DDkShadow", systemColour(21)},
    {"cl3DLight", systemColour(22)},
    {"clInfoText", systemColour(23)},
    {"clInfoBk", systemColour(24)},
    {"clHotLight", systemColour(26)},
    {"clGradientActiveCaption", systemColour(27)},
    {"clGradientInactiveCaption", systemColour(28)},
    {"clMenuHighlight", systemColour(29)},
    {"clMenuBar", systemColour(30)},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
}};

// The palette entry standing in for each Windows system colour number; numbers without one paint as
// window text, the colour the board uses most.
struct SystemRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};
SystemRole systemRole(quint32 number) {
    constexpr auto A = QPalette::Active;
    constexpr auto I = QPalette::Inactive;
    constexpr auto D = QPalette::Disabled;
    switch (number) {
    case 0:  // scroll bar
    case 15: // button face
        return {A, QPalette::Button};
    case 1:  // desktop
    case 12: // application work space
        return {A, QPalette::Dark};
    case 2:  // active caption
    case 13: // highlight
    case 27: // gradient of the active caption
    case 29: // menu highlight
        return {A, QPalette::Highlight};
    case 3:  // inactive caption
    case 28: // gradient of the inactive caption
        return {I, QPalette::Highlight};
    case 4:  // menu
    case 10: // active border
    case 11: // inactive border
    case 30: // menu bar
        return {A, QPalette::Window};
    case 5: // window background
        return {A, QPalette::Base};
    case 6:  // window frame
    case 21: // 3D dark shadow
        return {A, QPalette::Shadow};
    case 7: // menu text
        return {A, QPalette::WindowText};
    case 8: // window text
        return {A, QPalette::Text};
    case 9:  // caption text
    case 14: // highlighted text
        return {A, QPalette::HighlightedText};
    case 16: // button shadow
        return {A, QPalette::Mid};
    case 17: // grey (disabled) text
        return {D, QPalette::Text};
    case 18: // button text
        return {A, QPalette::ButtonText};
    case 19: // inactive caption text
        return {I, QPalette::HighlightedText};
    case 20: // button highlight
        return {A, QPalette::Light};
    case 22: // 3D light
        return {A, QPalette::Midlight};
    case 23: // tool tip text
        return {A, QPalette::ToolTipText};
    case 24: // tool tip background
        return {A, QPalette::ToolTipBase};
    case 26: // hot-tracked item (links)
        return {A, QPalette::Link};
    default:
        return {A, QPalette::WindowText};
    }
}

} // namespace

qint32 toolkitInteger(const QString &text) {
    const auto refuse = [&text]() { return WardError(QStringLiteral("“%1”不是有效的整数值").arg(text)); };
    qsizetype at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) {
        negative = text[at] == u'-';
        ++at;
    }
    const bool hexadecimal = at < text.size() && text[at] == u'$';
    if (hexadecimal)
        ++at;
    if (at == text.size())
        throw refuse();
    // Hexadecimal texts take all 32 bits (FFFFFFFF is -1); decimal ones the signed range.
    const quint64 limit = hexadecimal ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
    quint64 value = 0;
    for (; at < text.size(); ++at) {
        const int digit =
            hexadecimal ? hexDigitValue(text[at].unicode())
                        : (text[at].isDigit() && text[at].unicode() < 0x80 ? text[at].unicode() - u'0' : -1);
        if (digit < 0)
            throw refuse();
        value = value * (hexadecimal ? 16 : 10) + quint64(digit);
        if (value > limit)
            throw refuse();
    }
    const auto bits = static_cast<quint32>(value);
    return static_cast<qint32>(negative ? 0u - bits : bits);
}

QString ColorToString(quint32 colour) {
    for (const NamedColour &named : colourNames) {
        if (named.value == colour)
            return QLatin1StringView(named.name);
    }
    return QStringLiteral("$%1").arg(colour, 8, 16, QLatin1Char('0')).toUpper();
}

quint32 StringToColor(const QString &text) {
    for (const NamedColour &named : colourNames) {
        if (text.compare(QLatin1StringView(named.name), Qt::CaseInsensitive) == 0)
            return named.value;
    }
    return static_cast<quint32>(toolkitInteger(text));
}

QColor colourOf(quint32 colour) {
    // As in the toolkit, every value with the sign bit set is a system colour (its low byte the number).
    if (colour & 0x80000000u) {
        const SystemRole role = systemRole(colour & 0xFFu);
        return QGuiApplication::palette().color(role.group, role.role);
    }
    // Like the toolkit, other values paint with their low three bytes (clNone as white, clDefault as
    // black).
    return QColor(int(colour & 0xFF), int(colour >> 8 & 0xFF), int(colour >> 16 & 0xFF));
}

quint32 colourValue(const QColor &colour) {
    const QColor rgb = colour.toRgb();
    return quint32(rgb.blue()) << 16 | quint32(rgb.green()) << 8 | quint32(rgb.red());
}
