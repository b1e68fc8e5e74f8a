#pragma once
// Scenes for bin/snapshot. A scene builds what it shows, renders it and returns the picture:
//
//   CORVANE_SCENE(sideBarFlat, "sidebar-flat", "A side bar in the flat look")
//   {
//       TksSideBar bar; ...
//       return GrabWidget(&bar);
//   }
//
// Scenes run offscreen at a device pixel ratio of 1, with the suite's fonts registered.

#include <QImage>
#include <QString>
#include <functional>

class QWidget;

using TSceneFunction = std::function<QImage()>;

struct TSceneRegistration
{
    TSceneRegistration(const char *name, const char *description, TSceneFunction function);
};

struct TSceneInfo
{
    QString name;
    QString description;
    TSceneFunction function;
};

// All registered scenes, sorted by name.
QList<TSceneInfo> Scenes();

// Shows the widget offscreen, lets pending layout and paint events run, and renders it.
QImage GrabWidget(QWidget *widget);
// As GrabWidget, framed like a desktop window with its title in a caption strip, so that a
// picture of a top-level window shows what its title bar would say.
QImage GrabWindow(QWidget *window);
// The form with the given top-level windows (drop-downs, menus) drawn over it where they are on
// the screen, on a grey ground that fills what none of them covers. Origin receives the screen
// position of the picture's top left corner.
QImage ComposeWindows(QWidget *form, const QList<QWidget *> &windows, QPoint *origin = nullptr);

#define CORVANE_SCENE(ident, name, description)                                                              \
    static QImage ident();                                                                                   \
    static const TSceneRegistration ident##Registration(name, description, ident);                           \
    static QImage ident()
