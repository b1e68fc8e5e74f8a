// A user finds the pages through the side bar and opens the main menu with the pointer and
// the keyboard, on the real window system.

#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"
#include "bars/model/ksBarLinks.h"
#include "bars/presentation/ksBarSubMenu.h"
#include "shell/ksFrames.h"
#include "sidebar/SideBar.h"
#include "sidebar/SideBarLayout.h"
#include "tests/e2e/Demo.h"

#include <QApplication>
#include <QtTest>

namespace {

// The open submenu windows, topmost last.
QList<QWidget *> OpenSubMenus()
{
    QList<QWidget *> menus;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("TksBarSubMenuControl"))
            menus.append(w);
    return menus;
}

int ShownFrameID()
{
    TksFrameInfo *info = FrameManager()->ActiveInfo();
    return info ? info->FrameID : -1;
}

// The main menu's link whose item has the caption, with its bar control.
std::pair<QWidget *, QRect> MainMenuLink(TfrmMain *Form, const QString &Caption)
{
    TksBar *bar = Form->ksBarManager->MainMenuBar();
    if (!bar)
        return {};
    auto *control = dynamic_cast<QWidget *>(bar->Control());
    for (TksBarItemLink *link : bar->ItemLinks()->ShownLinks())
        if (link->Item() && link->Item()->Caption() == Caption)
            return {control, link->ItemRect};
    return {};
}

} // namespace

class tst_e2e_Navigation : public QObject
{
    Q_OBJECT

private slots:
    void sideBarClicksShowEveryPage()
    {
        e2e::TDemo demo;
        QVERIFY(demo.IsReady());
        TksSideBar *sideBar = demo.Form()->SideBar;
        QVERIFY(sideBar && sideBar->isVisible());

        int shown = 0;
        for (int g = 0; g < sideBar->Groups()->Count(); ++g) {
            // Open the group by its header, as a user does, and wait for the slide to end.
            const TSideBarLayout &before = sideBar->Layout();
            if (sideBar->ActiveGroupIndex() != g) {
                QVERIFY(g < before.Headers.size());
                e2e::Click(e2e::Global(sideBar, before.Headers[g].ToQRect()));
                QTRY_COMPARE(sideBar->ActiveGroupIndex(), g);
                QTRY_VERIFY(!sideBar->GroupAnimationRunning());
            }
            auto *group = static_cast<TksSideGroup *>(sideBar->Groups()->Items(g));
            for (int i = 0; i < group->Items()->Count(); ++i) {
                sideBar->MakeVisible(static_cast<TksSideBarItem *>(group->Items()->Items(i)));
                const TSideBarItemLayout *item = sideBar->Layout().Item(i);
                QVERIFY2(item, "the item was not laid out after MakeVisible");
                auto *sideItem = static_cast<TksSideBarItem *>(group->Items()->Items(i));
                e2e::Click(e2e::Global(sideBar, item->Image.ToQRect()));
                QTRY_COMPARE(ShownFrameID(), int(sideItem->Tag()));
                QVERIFY(FrameManager()->ActiveFrame()->isVisible());
                ++shown;
            }
        }
        QVERIFY(shown >= 2);
    }

    void mainMenuOpensByPointerAndByKeyboard()
    {
        e2e::TDemo demo;
        QVERIFY(demo.IsReady());
        auto [bar, rect] = MainMenuLink(demo.Form(), "&File");
        QVERIFY2(bar && !rect.isEmpty(), "the main menu shows no \"&File\"");

        e2e::Click(e2e::Global(bar, rect));
        QTRY_COMPARE(OpenSubMenus().size(), 1);
        // Esc closes the menu; a second Esc leaves menu mode.
        e2e::Key(Qt::Key_Escape);
        QTRY_VERIFY(OpenSubMenus().isEmpty());
        e2e::Key(Qt::Key_Escape);

        // F10 enters menu mode on the main menu; Down opens the first menu.
        e2e::Key(Qt::Key_F10);
        e2e::Key(Qt::Key_Down);
        QTRY_COMPARE(OpenSubMenus().size(), 1);
        e2e::Key(Qt::Key_Escape);
        QTRY_VERIFY(OpenSubMenus().isEmpty());
    }
};

CORVANE_E2E_MAIN(tst_e2e_Navigation)
#include "tst_e2e_Navigation.moc"
