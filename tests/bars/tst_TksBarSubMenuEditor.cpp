// The submenu editor: a caption strip that keeps a link collection's menu open while
// customizing, so that links can be dropped into it; it goes with its links, its manager's
// customizing mode, or its close button.

#include "ScreenForm.h"

#include "bars/model/ksBarPopupMenu.h"
#include "bars/presentation/ksBarCustForm.h"
#include "bars/presentation/ksBarCustomizing.h"
#include "bars/presentation/ksBarPopupMenuEd.h"
#include "bars/presentation/ksBarSubMenu.h"

#include <QTabWidget>
#include <QtTest>

class tst_TksBarSubMenuEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void keepsThePopupMenuOpenWhileCustomizing()
    {
        ScreenForm f;
        f.AddBar("Tools", 2);
        auto *popup = new TksBarPopupMenu(f.form.get());
        popup->SetBarManager(f.manager);
        auto *cut = new TksBarButton(f.form.get());
        cut->SetCaption(QStringLiteral("Cu&t"));
        cut->SetCategory(0);
        popup->ItemLinks()->Add()->SetItem(cut);
        ShowSubMenuEditor(popup->ItemLinks());
        ScreenForm::Settle();
        // Customizing, with the commands page in front.
        QVERIFY(f.manager->IsCustomizing());
        TksBarCustomizingForm *form = TksBarCustomizingForm::Current();
        QVERIFY(form);
        QCOMPARE(form->PageControl->currentWidget(), form->TabSheet2);
        TksBarSubMenuEditor *editor = TksBarSubMenuEditor::Current();
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->windowTitle(), QStringLiteral("Corvane SubMenu Editor"));
        QCOMPARE(editor->Links(), popup->ItemLinks());
        TksBarSubMenuControl *menu = editor->SubMenu();
        QVERIFY(menu && menu->isVisible());
        // Below the caption, as wide as it; moving the caption takes the menu along.
        QCOMPARE(menu->geometry().topLeft(), editor->geometry().bottomLeft() + QPoint(0, 1));
        QCOMPARE(editor->width(), menu->width());
        editor->move(editor->pos() + QPoint(40, 30));
        QCOMPARE(menu->geometry().topLeft(), editor->geometry().bottomLeft() + QPoint(0, 1));
        // A command dropped into the menu becomes one of its links.
        auto *copy = new TksBarButton(f.form.get());
        copy->SetCaption(QStringLiteral("&Copy"));
        copy->SetCategory(0);
        TksBarCustomizing &c = TksBarCustomizing::Instance();
        c.BeginItemDrag(copy, QPoint());
        c.Drop(menu->mapToGlobal(popup->ItemLinks()->Items(0)->ItemRect.center() + QPoint(0, 4)), false);
        QCOMPARE(popup->ItemLinks()->Count(), 2);
        QCOMPARE(popup->ItemLinks()->Items(1)->Item(), copy);
        // Clicks elsewhere leave it open: it is no part of the menu chain.
        QVERIFY(!TksMenuSystem::Instance().RootMenu());
        // The mode ends: the editor and its menu go.
        QPointer<TksBarSubMenuEditor> guard(editor);
        f.manager->SetCustomizing(false);
        ScreenForm::Settle();
        QVERIFY(!guard);
        QVERIFY(!popup->ItemLinks()->BarControl());
    }

    void goesWithItsLinksOrItsCloseButton()
    {
        ScreenForm f;
        TksBar *bar = f.AddBar("Main", 0);
        auto *sub = new TksBarSubItem(f.form.get());
        sub->SetCaption(QStringLiteral("&File"));
        bar->ItemLinks()->Add()->SetItem(sub);
        ShowSubMenuEditor(sub->ItemLinks());
        ScreenForm::Settle();
        QPointer<TksBarSubMenuEditor> editor = TksBarSubMenuEditor::Current();
        QVERIFY(editor && editor->SubMenu());
        delete sub;
        ScreenForm::Settle();
        QVERIFY(!editor);
        QVERIFY(f.manager->IsCustomizing());
        // The close button closes the editor and its menu; a press elsewhere brings the menu back.
        auto *other = new TksBarSubItem(f.form.get());
        ShowSubMenuEditor(other->ItemLinks());
        ScreenForm::Settle();
        editor = TksBarSubMenuEditor::Current();
        other->ItemLinks()->DestroyBarControl();
        QVERIFY(!editor->SubMenu());
        ScreenForm::Send(editor, QEvent::MouseButtonPress, QPoint(5, 5));
        ScreenForm::Send(editor, QEvent::MouseButtonRelease, QPoint(5, 5));
        QVERIFY(editor->SubMenu());
        ScreenForm::Send(editor, QEvent::MouseButtonPress, editor->CloseButtonRect().center());
        ScreenForm::Settle();
        QVERIFY(!editor);
        QVERIFY(!other->ItemLinks()->BarControl());
        f.manager->SetCustomizing(false);
    }
};

QTEST_MAIN(tst_TksBarSubMenuEditor)
#include "tst_TksBarSubMenuEditor.moc"
