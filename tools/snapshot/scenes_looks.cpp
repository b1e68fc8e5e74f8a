// Other scenes again under a dark palette, and at a device pixel ratio of 2. The dark scenes
// show whether every painter takes its colours from the palette; the 2x scenes whether
// glyphs, grips and marks stay sharp. A "-2x" scene needs the scale set before the
// application starts: main() does that when it is asked for one.

#include "tools/snapshot/Scene.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <cstdio>

namespace {

QPalette DarkPalette()
{
    QPalette p;
    const QColor window(0x2d, 0x2f, 0x33), base(0x1e, 0x1f, 0x22), text(0xe6, 0xe6, 0xe6);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, QColor(0x3a, 0x3d, 0x42));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(0x8a, 0x8a, 0x8a));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x35, 0x37, 0x3c));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(0xff, 0x6b, 0x6b));
    p.setColor(QPalette::Light, QColor(0x4a, 0x4d, 0x53));
    p.setColor(QPalette::Midlight, QColor(0x3e, 0x41, 0x46));
    p.setColor(QPalette::Mid, QColor(0x25, 0x26, 0x29));
    p.setColor(QPalette::Dark, QColor(0x1a, 0x1b, 0x1d));
    p.setColor(QPalette::Shadow, QColor(0x0c, 0x0c, 0x0d));
    p.setColor(QPalette::Highlight, QColor(0x3d, 0x7a, 0xd6));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x6a, 0xa8, 0xff));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(0x7a, 0x7a, 0x7a));
    return p;
}

QImage RenderScene(const char *Name)
{
    for (const TSceneInfo &scene : Scenes())
        if (scene.name == QLatin1String(Name))
            return scene.function();
    std::fprintf(stderr, "no scene named %s\n", Name);
    return {};
}

// Renders another scene under Fusion with the dark palette, then puts the program's look back
// for the scenes after it.
QImage Dark(const char *Name)
{
    const QString oldStyle = QApplication::style()->name();
    const QPalette oldPalette = QApplication::palette();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(DarkPalette());
    const QImage image = RenderScene(Name);
    QApplication::setStyle(QStyleFactory::create(oldStyle));
    QApplication::setPalette(oldPalette);
    return image;
}

QImage Doubled(const char *Name)
{
    if (qApp->devicePixelRatio() != 2) {
        std::fprintf(stderr, "a 2x scene needs QT_SCALE_FACTOR=2 (snapshot sets it when named alone)\n");
        return {};
    }
    return RenderScene(Name);
}

} // namespace

CORVANE_SCENE(mainWindowDark, "main-window-dark", "The main window under a dark palette")
{
    return Dark("main-window");
}

CORVANE_SCENE(barsFlatDark, "bars-flat-dark", "Bars on all sides in the flat look, dark palette")
{
    return Dark("bars-flat");
}

CORVANE_SCENE(
    menuRecentEnhancedDark, "menu-recent-enhanced-dark", "A recently-used menu, enhanced, dark palette")
{
    return Dark("menu-recent-enhanced");
}

CORVANE_SCENE(sideBarFlatDark, "sidebar-flat-dark", "A side bar in the flat look, dark palette")
{
    return Dark("sidebar-flat");
}

CORVANE_SCENE(pageControlTabsDark, "pagecontrol-tabs-dark", "Page control with standard tabs, dark palette")
{
    return Dark("pagecontrol-tabs");
}

CORVANE_SCENE(barsFlat2x, "bars-flat-2x", "Bars in the flat look at a device pixel ratio of 2")
{
    return Doubled("bars-flat");
}

CORVANE_SCENE(
    menuRecentFlat2x, "menu-recent-flat-2x", "A recently-used menu, flat, at a device pixel ratio of 2")
{
    return Doubled("menu-recent-flat");
}
