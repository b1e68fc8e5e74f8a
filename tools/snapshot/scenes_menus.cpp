// Scenes of the menus, one per look: a recently-used menu with its expand button, the same
// menu expanded (the links it had hidden shaded), a long menu with its scroll arrows, and a
// popup menu with a side strip.

#include "bars/model/ksBar.h"
#include "bars/model/ksBarImages.h"
#include "bars/model/ksBarPopupMenu.h"
#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarDock.h"
#include "bars/presentation/ksBarSubMenu.h"
#include "platform/Fonts.h"
#include "tools/snapshot/BarScene.h"
#include "tools/snapshot/Scene.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>

namespace {

// Ten File captions, read by index 0 to 9 in FillFile.
const char *const kCommands[] = {"&New", "&Open...", "&Close", "&Save", "Save &As...", "Page Set&up...",
    "Print Pre&view", "&Print...", "Propert&ies", "E&xit"};

// A form with a top main menu of five sub items; file is the first, the one OpenFile opens. The
// destructor closes every open menu before the form is destroyed.
struct MenuScene
{
    explicit MenuScene(TksBarManagerStyle Style)
    {
        form = std::make_unique<QWidget>();
        form->resize(420, 330);
        form->move(0, 0);
        manager = InstallSceneBarManager(form.get(), Style);
        main = manager->Bars()->Add();
        main->SetCaption(QStringLiteral("Main Menu"));
        main->SetIsMainMenu(true);
        file = new TksBarSubItem(form.get());
        file->SetCaption(QStringLiteral("&File"));
        main->ItemLinks()->Add()->SetItem(file);
        for (const char *caption : {"&Edit", "&View", "&Go", "&Help"}) {
            auto *sub = new TksBarSubItem(form.get());
            sub->SetCaption(QString::fromLatin1(caption));
            main->ItemLinks()->Add()->SetItem(sub);
        }
        main->SetDockingStyle(dsTop);
        main->SetVisible(true);
    }
    ~MenuScene() { TksMenuSystem::Instance().CloseAll(); }
    // An empty ShortCut leaves the button without a shortcut.
    TksBarButton *Button(const QString &Caption, int Image, const QString &ShortCut = {})
    {
        auto *b = new TksBarButton(form.get());
        b->SetCaption(Caption);
        b->SetImageIndex(Image);
        if (!ShortCut.isEmpty())
            b->SetShortCutSequence(QKeySequence(ShortCut));
        return b;
    }
    // Command i gets image i for the first four and -1 after; Ctrl shortcuts go to indexes 0, 1, 3
    // and 7, and groups start before Save, Page Setup, Properties and Exit. With Recent, links 2,
    // 4, 5 and 8 are marked not recently used. Word Wrap is then inserted at index 5, pushing Page
    // Setup to 6 while Save As stays at 4.
    void FillFile(bool Recent)
    {
        manager->SetMenusShowRecentItemsFirst(Recent);
        int i = 0;
        for (const char *caption : kCommands) {
            const QString shortcut = i == 0 ? QStringLiteral("Ctrl+N")
                : i == 1                    ? QStringLiteral("Ctrl+O")
                : i == 3                    ? QStringLiteral("Ctrl+S")
                : i == 7                    ? QStringLiteral("Ctrl+P")
                                            : QString();
            TksBarItemLink *l = file->ItemLinks()->Add();
            l->SetItem(Button(QString::fromLatin1(caption), i < 4 ? i : -1, shortcut));
            l->SetBeginGroup(i == 3 || i == 5 || i == 8 || i == 9);
            if (Recent && (i == 2 || i == 4 || i == 5 || i == 8))
                l->SetMostRecentlyUsed(false);
            ++i;
        }
        auto *checked = Button(QStringLiteral("&Word Wrap"), -1);
        checked->SetButtonStyle(bsChecked);
        // A checked-style button held down, so it shows as checked.
        checked->SetDown(true);
        file->ItemLinks()->Insert(5)->SetItem(checked);
    }
    // The form is shown and events processed so the bar and link controls exist; menus are set not
    // to open expanded, so a recently-used menu opens collapsed with its expand button.
    TksBarSubMenuControl *OpenFile()
    {
        form->show();
        QCoreApplication::processEvents();
        auto *bar = dynamic_cast<TCustomksBarControl *>(main->Control());
        auto *opener = static_cast<TksBarItemControl *>(main->ItemLinks()->Items(0)->Control());
        TksMenuSystem::Instance().SetMenusExpanded(false);
        TksBarSubMenuControl *menu = TksMenuSystem::Instance().OpenSubMenu(opener, false, false);
        bar->SetSelectedItemControl(opener);
        return menu;
    }
    // The form with the open menus drawn where they are on the screen.
    QImage Picture(QList<QWidget *> Menus)
    {
        // Example: a union of 420x330 at a ratio of 2 makes an 840x660 image; with its pixel ratio
        // set to 2, the drawImage offsets below stay in logical units.
        QCoreApplication::processEvents();
        QRect all = form->geometry();
        for (QWidget *m : Menus)
            all = all.united(m->geometry());
        // At a device pixel ratio above 1 the grabs carry more pixels; the picture follows.
        const qreal ratio = qApp->devicePixelRatio();
        QImage image(all.size() * ratio, QImage::Format_ARGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(QColor(128, 128, 128));
        QPainter p(&image);
        // Each grab is drawn at its top-left minus the union's, so the form and menus keep their
        // screen positions relative to each other.
        p.drawImage(form->geometry().topLeft() - all.topLeft(), GrabWidget(form.get()));
        for (QWidget *m : Menus)
            p.drawImage(m->geometry().topLeft() - all.topLeft(), GrabWidget(m));
        return image;
    }
    std::unique_ptr<QWidget> form;
    TksBarManager *manager;
    TksBar *main;
    TksBarSubItem *file;
};

// Opens the File menu filled in recently-used mode. When Expanded, the menu is expanded, the
// control to use is read again from InnermostMenu and Save As (link 4, one hidden before) is
// selected; otherwise Open (link 1) is selected.
QImage RecentScene(TksBarManagerStyle Style, bool Expanded)
{
    MenuScene s(Style);
    s.FillFile(true);
    TksBarSubMenuControl *menu = s.OpenFile();
    if (Expanded) {
        menu->Expand();
        menu = TksMenuSystem::Instance().InnermostMenu();
        menu->SelectLink(s.file->ItemLinks()->Items(4));
    } else
        menu->SelectLink(s.file->ItemLinks()->Items(1));
    return s.Picture({menu});
}

// A 240-pixel-high form and sixty document buttons cycling through images 0 to 3 make a menu long
// enough for scroll arrows; SetTopIndex(3) starts it three links down.
QImage ScrollingScene(TksBarManagerStyle Style)
{
    MenuScene s(Style);
    s.form->resize(420, 240);
    for (int i = 0; i < 60; ++i)
        s.file->ItemLinks()->Add()->SetItem(s.Button(QStringLiteral("Document %1.rtf").arg(i + 1), i % 4));
    TksBarSubMenuControl *menu = s.OpenFile();
    menu->SetTopIndex(3);
    return s.Picture({menu});
}

QImage PopupScene(TksBarManagerStyle Style)
{
    MenuScene s(Style);
    // The main menu is hidden; only the form and the popup are pictured.
    s.main->SetVisible(false);
    s.form->show();
    auto *popup = new TksBarPopupMenu(s.form.get());
    // The side strip is 22 pixels wide, painted by OnPaintBar: a gradient from the bottom up, with
    // the caption rotated by -90 so it reads upwards from the strip's bottom-left.
    popup->SetBarSize(22);
    popup->OnPaintBar = [](QObject *, QPainter *P, const QRect &R) {
        QLinearGradient g(R.bottomLeft(), R.topLeft());
        g.setColorAt(0, QColor(0, 0, 128));
        g.setColorAt(1, QColor(16, 132, 208));
        P->fillRect(R, g);
        P->save();
        P->setPen(Qt::white);
        P->setFont(MakeFont(QStringLiteral("Tahoma"), 13, true));
        P->translate(R.left() + 4, R.bottom() - 6);
        P->rotate(-90);
        P->drawText(0, 12, QStringLiteral("Editor"));
        P->restore();
    };
    int i = 0;
    for (const char *caption : {"Cu&t", "&Copy", "&Paste", "&Delete", "Select &All", "&Font..."}) {
        TksBarItemLink *l = popup->ItemLinks()->Add();
        // The first three commands take images 4 to 6; the rest have none, and a group starts
        // before Select All.
        l->SetItem(s.Button(QString::fromLatin1(caption), i < 3 ? i + 4 : -1));
        l->SetBeginGroup(i == 4);
        ++i;
    }
    // Delete is shown disabled.
    popup->ItemLinks()->Items(3)->Item()->SetEnabled(false);
    popup->IsDropDown = true;
    // Pops up 60 right and 40 down from the form's top-left.
    popup->Popup(s.form->geometry().left() + 60, s.form->geometry().top() + 40);
    // The popup's menu control is taken from its link list, so a link in it can be selected before
    // the grab.
    auto *menu = dynamic_cast<TksBarSubMenuControl *>(popup->ItemLinks()->BarControl());
    menu->SelectLink(popup->ItemLinks()->Items(1));
    QImage image = s.Picture({menu});
    // Closed after the picture is taken, since the popup is not part of the scene object.
    popup->CloseUp();
    return image;
}

} // namespace

CORVANE_SCENE(
    menuRecentStandard, "menu-recent-standard", "The standard look shows every link: no expand button")
{
    // The standard look with recently-used mode, collapsed.
    return RecentScene(bmsStandard, false);
}
CORVANE_SCENE(
    menuRecentEnhanced, "menu-recent-enhanced", "A recently-used menu with its expand button, enhanced")
{
    return RecentScene(bmsEnhanced, false);
}
CORVANE_SCENE(menuRecentFlat, "menu-recent-flat", "A recently-used menu with its expand button, flat")
{
    return RecentScene(bmsFlat, false);
}
CORVANE_SCENE(menuExpandedStandard, "menu-expanded-standard", "The expanded menu in the standard look")
{
    return RecentScene(bmsStandard, true);
}
CORVANE_SCENE(
    menuExpandedEnhanced, "menu-expanded-enhanced", "The expanded menu, hidden links shaded, enhanced")
{
    return RecentScene(bmsEnhanced, true);
}
CORVANE_SCENE(menuExpandedFlat, "menu-expanded-flat", "The expanded menu, hidden links shaded, flat")
{
    return RecentScene(bmsFlat, true);
}
CORVANE_SCENE(menuScrollingStandard, "menu-scrolling-standard", "A long menu scrolled, standard")
{
    return ScrollingScene(bmsStandard);
}
CORVANE_SCENE(menuScrollingEnhanced, "menu-scrolling-enhanced", "A long menu scrolled, enhanced")
{
    return ScrollingScene(bmsEnhanced);
}
CORVANE_SCENE(menuScrollingFlat, "menu-scrolling-flat", "A long menu scrolled, flat")
{
    return ScrollingScene(bmsFlat);
}
CORVANE_SCENE(popupMenuStandard, "popup-menu-standard", "A popup menu with a side strip, standard")
{
    return PopupScene(bmsStandard);
}
CORVANE_SCENE(popupMenuEnhanced, "popup-menu-enhanced", "A popup menu with a side strip, enhanced")
{
    return PopupScene(bmsEnhanced);
}
CORVANE_SCENE(popupMenuFlat, "popup-menu-flat", "A popup menu with a side strip, flat")
{
    return PopupScene(bmsFlat);
}
