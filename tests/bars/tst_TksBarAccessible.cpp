// Toolbars, menu bars and menus as screen readers see them: roles, names, descriptions and
// states of the shown links, the press and show-menu actions, and the focus and menu events.

#include "bars/model/ksBar.h"
#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarDock.h"
#include "bars/presentation/ksBarSubMenu.h"
#include "platform/Accessible.h"

#include <QAccessible>
#include <QtTest>

namespace {

// Keeps type, object and child of every event raised while it lives.
struct TEventRecorder
{
    struct TEvent
    {
        // Qt's event type, the object it concerns and the child index, which QAccessibleEvent
        // gives as -1 when the event is about the object itself.
        QAccessible::Event Type;
        QObject *Object;
        int Child;
    };
    QList<TEvent> List;
    TEventRecorder()
    {
        SetAccessibleEventSink([this](QAccessibleEvent *E) {
            List.append({E->type(), E->object(), E->child()});
        });
    }
    // Clears the sink, so events raised after the recorder is gone do not reach its destroyed
    // list.
    ~TEventRecorder() { SetAccessibleEventSink({}); }
    // Child -2 matches any child, since -1 already means the object itself.
    bool Has(QAccessible::Event Type, QObject *Object, int Child = -2) const
    {
        for (const TEvent &e : List)
            if (e.Type == Type && e.Object == Object && (Child == -2 || e.Child == Child))
                return true;
        return false;
    }
};

struct TForm
{
    std::unique_ptr<QWidget> Form = std::make_unique<QWidget>();
    TksBarManager *Manager;
    TksBar *Main;
    TksBar *Tools;
    TksBarSubItem *File;
    TksBarButton *Save;
    TksBarButton *Bold;
    TksBarButton *Print;
    TksBarEdit *Find;
    QStringList Clicked;

    TForm()
    {
        Form->resize(600, 300);
        Manager = new TksBarManager(Form.get());
        Manager->SetUseSystemFont(false);
        TksBarPresentation::Install(Manager);
        // The hint's text after the bar becomes the link's accessible description; Bold's hint has
        // no bar and Print's is empty.
        Save = Button("&Save", "Save|Saves the document");
        Bold = Button("&Bold", "Bold");
        Bold->SetButtonStyle(bsChecked);
        Bold->SetDown(true);
        Print = Button("&Print...", "");
        // A disabled item offers no press action, and pressing it through accessibility runs
        // nothing.
        Print->SetEnabled(false);
        Find = new TksBarEdit(Form.get());
        Find->SetCaption(QStringLiteral("Find"));
        Find->SetText(QStringLiteral("needle"));
        File = new TksBarSubItem(Form.get());
        File->SetCaption(QStringLiteral("&File"));
        File->ItemLinks()->Add()->SetItem(Save);
        File->ItemLinks()->Add()->SetItem(Print);

        Main = Manager->Bars()->Add();
        Main->SetCaption(QStringLiteral("Main Menu"));
        Main->SetIsMainMenu(true);
        Main->ItemLinks()->Add()->SetItem(File);
        Main->SetDockingStyle(dsTop);
        Main->SetVisible(true);

        Tools = Manager->Bars()->Add();
        Tools->SetCaption(QStringLiteral("&Formatting"));
        for (TksBarItem *item : std::initializer_list<TksBarItem *> {Save, Bold, Print, Find})
            Tools->ItemLinks()->Add()->SetItem(item);
        Tools->SetDockingStyle(dsTop);
        // Row 1 puts the formatting toolbar below the main menu in the top dock.
        Tools->SetRow(1);
        Tools->SetVisible(true);
        Form->show();
        Settle();
    }
    ~TForm()
    {
        // Closes any menu a test left open and flushes deferred deletions before the form and its
        // bars are destroyed.
        TksMenuSystem::Instance().CloseAll();
        Settle();
    }
    TksBarButton *Button(const char *Caption, const char *Hint)
    {
        auto *b = new TksBarButton(Form.get());
        b->SetCaption(QString::fromLatin1(Caption));
        b->SetHint(QString::fromLatin1(Hint));
        // Records the caption as set, ampersand included, which is why the tests expect "&Save".
        b->OnClick = [this, b](QObject *) { Clicked.append(b->Caption()); };
        return b;
    }
    static void Settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    QAccessibleInterface *Of(TksBar *Bar) const
    {
        // Yields the interface of the bar's control widget; dynamic_cast gives null if the control
        // is not a widget.
        return QAccessible::queryAccessibleInterface(dynamic_cast<QWidget *>(Bar->Control()));
    }
};

// Returns the first child whose accessible name matches exactly, or null; names are compared after
// the mnemonic ampersand is dropped, so "&Save" is found as "Save".
QAccessibleInterface *ChildNamed(QAccessibleInterface *Parent, const QString &Name)
{
    for (int i = 0; i < Parent->childCount(); ++i)
        if (Parent->child(i)->text(QAccessible::Name) == Name)
            return Parent->child(i);
    return nullptr;
}

} // namespace

class tst_TksBarAccessible : public QObject
{
    Q_OBJECT

private slots:
    void barsAndTheirLinksHaveRolesNamesAndStates()
    {
        TForm f;
        QAccessibleInterface *main = f.Of(f.Main);
        QAccessibleInterface *tools = f.Of(f.Tools);
        QVERIFY(main && tools);
        QCOMPARE(main->role(), QAccessible::MenuBar);
        QCOMPARE(tools->role(), QAccessible::ToolBar);
        // The mnemonic marker in "&Formatting" is not part of the accessible name.
        QCOMPARE(tools->text(QAccessible::Name), QStringLiteral("Formatting"));

        QCOMPARE(main->childCount(), 1);
        QAccessibleInterface *file = main->child(0);
        QCOMPARE(file->text(QAccessible::Name), QStringLiteral("File"));
        QCOMPARE(file->role(), QAccessible::ButtonMenu);
        QVERIFY(file->state().hasPopup);
        // Qt keeps one interface per object, so the child's parent is the same pointer as the
        // bar's interface.
        QCOMPARE(file->parent(), main);

        // The shown links, then the edit's own editor, which stays invisible until editing.
        QStringList names;
        for (int i = 0; i < tools->childCount(); ++i)
            if (!tools->child(i)->state().invisible)
                names << tools->child(i)->text(QAccessible::Name);
        QCOMPARE(names, QStringList({"Save", "Bold", "Print", "Find"}));

        QAccessibleInterface *save = ChildNamed(tools, "Save");
        QCOMPARE(save->role(), QAccessible::PushButton);
        QCOMPARE(save->text(QAccessible::Description), QStringLiteral("Saves the document"));
        QVERIFY(!save->state().disabled);
        QCOMPARE(
            save->actionInterface()->actionNames(), QStringList {QAccessibleActionInterface::pressAction()});

        QAccessibleInterface *bold = ChildNamed(tools, "Bold");
        QCOMPARE(bold->role(), QAccessible::CheckBox);
        QVERIFY(bold->state().checkable);
        QVERIFY(bold->state().checked);
        f.Bold->SetDown(false);
        // States are read live: releasing Bold in the model clears checked on the same interface.
        QVERIFY(!bold->state().checked);

        QAccessibleInterface *print = ChildNamed(tools, "Print");
        QVERIFY(print->state().disabled);
        QVERIFY(print->actionInterface()->actionNames().isEmpty());

        QAccessibleInterface *find = ChildNamed(tools, "Find");
        QCOMPARE(find->role(), QAccessible::EditableText);
        QCOMPARE(find->text(QAccessible::Value), QStringLiteral("needle"));

        // The rectangles are where the links are painted, so that a reader can point at them.
        const QRect saveRect = save->rect();
        QVERIFY(saveRect.isValid());
        // The child at the centre of Save's rectangle is Save itself, so rect and childAt agree on
        // painted positions.
        QCOMPARE(tools->childAt(saveRect.center().x(), saveRect.center().y()), save);
    }

    void pressRunsTheItemAndADisabledItemStaysUnrun()
    {
        TForm f;
        QAccessibleInterface *tools = f.Of(f.Tools);
        ChildNamed(tools, "Save")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(f.Clicked, QStringList {"&Save"});
        ChildNamed(tools, "Print")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Print is disabled, so its press adds nothing to Clicked.
        QCOMPARE(f.Clicked, QStringList {"&Save"});
    }

    void showMenuOpensAPopupMenuWhoseItemsPress()
    {
        TForm f;
        TEventRecorder events;
        QAccessibleInterface *file = f.Of(f.Main)->child(0);
        file->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
        // Lets the menu system open the popup before the innermost menu is asked for.
        TForm::Settle();
        TksBarSubMenuControl *menu = TksMenuSystem::Instance().InnermostMenu();
        QVERIFY(menu);
        QVERIFY(events.Has(QAccessible::PopupMenuStart, menu));

        QAccessibleInterface *popup = QAccessible::queryAccessibleInterface(menu);
        QCOMPARE(popup->role(), QAccessible::PopupMenu);
        // Save and Print, the two links of File; Print keeps its disabled state inside the menu.
        QCOMPARE(popup->childCount(), 2);
        QAccessibleInterface *save = popup->child(0);
        QCOMPARE(save->role(), QAccessible::MenuItem);
        QCOMPARE(save->text(QAccessible::Name), QStringLiteral("Save"));
        QCOMPARE(popup->child(1)->role(), QAccessible::MenuItem);
        QVERIFY(popup->child(1)->state().disabled);

        save->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        TForm::Settle();
        QCOMPARE(f.Clicked, QStringList {"&Save"});
        // Pressing a menu item runs it and closes the popup, which raises PopupMenuEnd.
        QVERIFY(events.Has(QAccessible::PopupMenuEnd, menu));
        QCOMPARE(TksMenuSystem::Instance().InnermostMenu(), nullptr);
    }

    void menuModeAndTheSelectedLinkRaiseEvents()
    {
        TForm f;
        TEventRecorder events;
        auto *main = dynamic_cast<TCustomksBarControl *>(f.Main->Control());
        TksMenuSystem::Instance().EnterMenuMode(f.Main);
        QVERIFY(events.Has(QAccessible::MenuStart, main));
        // Entering menu mode selects the first link: a reader hears it as focused.
        QVERIFY(events.Has(QAccessible::Focus, main, 0));
        QVERIFY(f.Of(f.Main)->child(0)->state().focused);
        TksMenuSystem::Instance().CloseAll();
        QVERIFY(events.Has(QAccessible::MenuEnd, main));
        // Leaving menu mode clears the selection, so the link is no longer focused.
        QVERIFY(!f.Of(f.Main)->child(0)->state().focused);
    }
};

QTEST_MAIN(tst_TksBarAccessible)
#include "tst_TksBarAccessible.moc"
