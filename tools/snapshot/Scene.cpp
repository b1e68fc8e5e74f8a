/*
 * Keeps the list of scenes that CORVANE_SCENE registers through static objects, and turns widgets
 * into images for those scenes. Each registration appends to a function-local static list, which
 * is built on first use whatever order the static objects are constructed in. Scenes() returns a
 * sorted copy of that list. GrabWidget shows a widget and lets it settle before grabbing it.
 * GrabWindow adds a drawn caption frame around that grab, and ComposeWindows lays other top-level
 * windows over it.
 */
#include "tools/snapshot/Scene.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace {
// The list is built on its first call, so registrations running during static initialization in
// other files never find it unconstructed.
QList<TSceneInfo> &registry()
{
    static QList<TSceneInfo> scenes;
    return scenes;
}
} // namespace

TSceneRegistration::TSceneRegistration(const char *name, const char *description, TSceneFunction function)
{
    // Names are not checked for duplicates; a name registered twice appears twice.
    registry().append({QString::fromUtf8(name), QString::fromUtf8(description), std::move(function)});
}

QList<TSceneInfo> Scenes()
{
    // Sorting a copy leaves the registry in registration order; for example, "bars-flat" sorts
    // before "bars-standard".
    QList<TSceneInfo> scenes = registry();
    std::sort(scenes.begin(), scenes.end(),
        [](const TSceneInfo &a, const TSceneInfo &b) { return a.name < b.name; });
    return scenes;
}

QImage GrabWidget(QWidget *widget)
{
    widget->show();
    // Layouts, deferred re-layouts and timers at zero run over several passes.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    return widget->grab().toImage();
}

QImage ComposeWindows(QWidget *form, const QList<QWidget *> &windows, QPoint *origin)
{
    // The picture covers the union of all geometries. With no windows, it is just the form's own
    // rectangle.
    QRect all = form->geometry();
    for (QWidget *w : windows)
        all = all.united(w->geometry());
    QImage image(all.size(), QImage::Format_ARGB32);
    image.fill(QColor(128, 128, 128));
    QPainter p(&image);
    // Positions are taken relative to the union's top-left. Only the form goes through GrabWidget;
    // the other windows are grabbed as they already stand.
    p.drawImage(form->geometry().topLeft() - all.topLeft(), GrabWidget(form));
    for (QWidget *w : windows)
        p.drawImage(w->geometry().topLeft() - all.topLeft(), w->grab().toImage());
    if (origin)
        *origin = all.topLeft();
    return image;
}

QImage GrabWindow(QWidget *window)
{
    const QImage client = GrabWidget(window);
    const int border = 4;
    QFont captionFont = QApplication::font();
    captionFont.setBold(true);
    // The caption strip is the bold font's line height plus 8 pixels, so a 15-pixel line gives a
    // 23-pixel strip.
    const int caption = QFontMetrics(captionFont).height() + 8;
    QImage framed(client.width() + 2 * border, client.height() + caption + 2 * border, QImage::Format_RGB32);
    framed.fill(QColor(0xC0, 0xC0, 0xC0));
    QPainter p(&framed);
    QLinearGradient gradient(0, 0, framed.width(), 0);
    gradient.setColorAt(0, QColor(0x0A, 0x24, 0x6A));
    gradient.setColorAt(1, QColor(0xA6, 0xCA, 0xF0));
    p.fillRect(QRect(border, border, client.width(), caption), gradient);
    p.setPen(Qt::white);
    p.setFont(captionFont);
    p.drawText(QRect(border + 6, border, client.width() - 12, caption), Qt::AlignVCenter | Qt::AlignLeft,
        window->windowTitle());
    p.drawImage(border, border + caption, client);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(framed.rect().adjusted(0, 0, -1, -1));
    return framed;
}
