/*
 * Resolves suite colour values into Qt colours. System colours select a palette role by their
 * low-byte index, and several indices share one role. Plain colours are unpacked with red in the
 * low byte, then green, then blue. QColorToColor packs in the same order and drops alpha.
 */
#include "platform/Colors.h"

#include <QGuiApplication>

QPalette::ColorRole SystemColorRole(int index)
{
    switch (index) {
    case COLOR_WINDOW:
    case COLOR_INFOBK:
        // WINDOW and INFOBK share this case, and the check inside tells them apart.
        return index == COLOR_INFOBK ? QPalette::ToolTipBase : QPalette::Base;
    case COLOR_WINDOWTEXT:
    case COLOR_MENUTEXT:
    case COLOR_CAPTIONTEXT:
        return QPalette::WindowText;
    case COLOR_INFOTEXT:
        return QPalette::ToolTipText;
    case COLOR_HIGHLIGHT:
    case COLOR_ACTIVECAPTION:
        return QPalette::Highlight;
    case COLOR_HIGHLIGHTTEXT:
        return QPalette::HighlightedText;
    case COLOR_BTNSHADOW:
    case COLOR_INACTIVECAPTION:
        return QPalette::Mid;
    case COLOR_3DDKSHADOW:
    case COLOR_WINDOWFRAME:
        return QPalette::Shadow;
    case COLOR_BTNHIGHLIGHT:
        return QPalette::Light;
    case COLOR_3DLIGHT:
        return QPalette::Midlight;
    case COLOR_BTNTEXT:
        return QPalette::ButtonText;
    case COLOR_GRAYTEXT:
        return QPalette::PlaceholderText;
    case COLOR_APPWORKSPACE:
    case COLOR_BACKGROUND:
        return QPalette::Dark;
    default:
        // Every index not listed, including out-of-table ones, falls back to Button.
        return QPalette::Button; // BTNFACE, MENU, SCROLLBAR, borders
    }
}

QColor ColorToQColor(TColor c, const QPalette &palette)
{
    if (IsSystemColor(c)) {
        // For example, clHighlight is 0x8000000D, which gives index 13 and the Highlight role.
        const int index = int(std::uint32_t(c) & 0xFF);
        if (index == COLOR_GRAYTEXT)
            return palette.color(QPalette::Disabled, QPalette::WindowText);
        return palette.color(QPalette::Active, SystemColorRole(index));
    }
    // clNone (high byte 0x1F) is not a system colour, so it is tested after the system case.
    if (c == clNone)
        return QColor(Qt::transparent);
    const auto v = std::uint32_t(c);
    // For example, clRed 0x0000FF unpacks to red 255, green 0, blue 0.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

QColor ColorToQColor(TColor c)
{
    return ColorToQColor(c, QGuiApplication::palette());
}

TColor QColorToColor(const QColor &c)
{
    // The result is always a plain colour. For example, (0, 128, 0) gives 0x008000, which is
    // clGreen.
    return TColor(c.red() | (c.green() << 8) | (c.blue() << 16));
}
