// The naming dialog and the design-time editors: captions by mode, OK only with a name, taken
// toolbar names refused while categories may repeat; the add-item dialog's proposed names and
// refused names; the add-group-items dialog's list.

#include "ScreenForm.h"

#include "bars/presentation/ksBarAddGroupItemsEd.h"
#include "bars/presentation/ksBarItemEd.h"
#include "bars/presentation/ksBarNameEd.h"
#include "platform/Application.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// Each slot builds its own ScreenForm, so the dialogs run against a fresh manager and form.
class tst_TksBarNameEd : public QObject
{
    Q_OBJECT

private slots:
    // Test mode sends QStandardPaths lookups to test-only locations, so anything the dialogs store
    // stays out of the user's real settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // The message box handler is cleared after each test, so a hook installed by one test cannot
    // answer for the next.
    void cleanup() { Application().SetMessageBoxHandler({}); }

    void captionsByMode_data()
    {
        QTest::addColumn<bool>("category");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("label");
        QTest::newRow("new toolbar") << false << 0 << "Custom "
                                     << "&Toolbar name:";
        QTest::newRow("rename toolbar") << false << 1 << "Rename Toolbar"
                                        << "&Toolbar name:";
        QTest::newRow("add category") << true << 0 << "Add Category"
                                      << "&Category name:";
        QTest::newRow("insert category") << true << 1 << "Insert Category"
                                         << "&Category name:";
        QTest::newRow("rename category") << true << 2 << "Rename Category"
                                         << "&Category name:";
    }
    void captionsByMode()
    {
        QFETCH(bool, category);
        QFETCH(int, mode);
        QFETCH(QString, caption);
        QFETCH(QString, label);
        ScreenForm f;
        TksBarNameEd dialog(category, mode, nullptr, f.manager);
        QCOMPARE(dialog.windowTitle(), caption);
        QCOMPARE(dialog.LName->text(), label);
        // The layout is fixed. Cancel's right edge, 186 + 73 = 259, lines up with the edit's right
        // edge, 8 + 251 = 259. The edit's height is left to the style.
        QCOMPARE(dialog.size(), QSize(266, 87));
        QCOMPARE(dialog.EName->geometry(), QRect(8, 27, 251, dialog.EName->height()));
        QCOMPARE(dialog.BOK->geometry(), QRect(106, 58, 73, 23));
        QCOMPARE(dialog.BCancel->geometry(), QRect(186, 58, 73, 23));
        QCOMPARE(dialog.BOK->text(), QStringLiteral("OK"));
        QCOMPARE(dialog.BCancel->text(), QStringLiteral("Cancel"));
        QVERIFY(dialog.BOK->isDefault());
    }

    void okOnlyWithAName()
    {
        ScreenForm f;
        TksBarNameEd dialog(false, 0, nullptr, f.manager);
        // OK follows the edit: it is disabled while the name is empty, enabled as soon as there is
        // text, and disabled again when the text is cleared.
        QVERIFY(!dialog.BOK->isEnabled());
        dialog.EName->setText(QStringLiteral("x"));
        QVERIFY(dialog.BOK->isEnabled());
        dialog.EName->clear();
        QVERIFY(!dialog.BOK->isEnabled());
        // Even a forced accept keeps the dialog open without a name.
        dialog.show();
        dialog.accept();
        QVERIFY(dialog.isVisible());
    }

    void takenNames_data()
    {
        QTest::addColumn<bool>("category");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        // Only toolbar names are checked, and only against other bars' captions. The check is
        // case-sensitive, since "TOOLS" passes, and renaming a bar to its own caption is allowed.
        QTest::newRow("toolbar: another bar's caption") << false << "Tools" << false;
        QTest::newRow("toolbar: the bar's own caption") << false << "Mine" << true;
        QTest::newRow("toolbar: case differs") << false << "TOOLS" << true;
        QTest::newRow("category: names may repeat") << true << "Tools" << true;
    }
    void takenNames()
    {
        QFETCH(bool, category);
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        ScreenForm f;
        f.AddBar("Tools", 1);
        TksBar *mine = f.AddBar("Mine", 1);
        QString message;
        QString title;
        // The handler records the text and caption instead of showing a box, and answers mrOk so
        // accept() can return.
        Application().SetMessageBoxHandler(
            [&](const QString &Text, const QString &Caption, TMsgDlgType, int) {
                message = Text;
                title = Caption;
                return int(mrOk);
            });
        // Mode 1 means renaming mine for a toolbar and inserting for a category, which takes no
        // bar.
        TksBarNameEd dialog(category, 1, category ? nullptr : mine, f.manager);
        dialog.EName->setText(name);
        dialog.show();
        dialog.accept();
        QCOMPARE(!dialog.isVisible(), accepted);
        // A refused name keeps the dialog open with a result of 0, and the reason is shown under
        // the application's title.
        QCOMPARE(dialog.result(), accepted ? int(QDialog::Accepted) : 0);
        QCOMPARE(message.isEmpty(), accepted);
        if (!accepted) {
            QCOMPARE(message, QStringLiteral("A toolbar named 'Tools' already exists. Type another name."));
            QCOMPARE(title, Application().Title());
        }
    }

    void showBarNameDialogGivesTheName()
    {
        ScreenForm f;
        QString name = QStringLiteral("Custom 1");
        // ShowBarNameDialog runs modally, so the input is scripted with a zero-delay timer that
        // fires inside the modal loop and finds the dialog as the active modal widget.
        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<TksBarNameEd *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // Focus is checked only when the dialog is the active window, because the platform may
            // not activate it.
            QVERIFY(dialog->EName->hasFocus() || !dialog->isActiveWindow());
            dialog->EName->setText(QStringLiteral("Charts"));
            dialog->BOK->click();
        });
        // OK returns true and writes the typed name back into name.
        QVERIFY(ShowBarNameDialog(name, false, 0, nullptr, f.manager));
        QCOMPARE(name, QStringLiteral("Charts"));
        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<TksBarNameEd *>(QApplication::activeModalWidget());
            dialog->EName->setText(QStringLiteral("Other"));
            dialog->BCancel->click();
        });
        // Cancel returns false and leaves name unchanged, even though the edit held "Other".
        QVERIFY(!ShowBarNameDialog(name, false, 0, nullptr, f.manager));
        QCOMPARE(name, QStringLiteral("Charts"));
    }

    void addItemProposesTheNextFreeName()
    {
        ScreenForm f;
        f.manager->SetCategoryNames({"File", "Edit"});
        // The existing names are matched without regard to case, so "KSBARBUTTON2" still takes
        // number 2 and the proposal becomes ksBarButton3.
        for (const char *name : {"ksBarButton1", "KSBARBUTTON2"}) {
            auto *b = new TksBarButton(f.form.get());
            b->SetName(QString::fromLatin1(name));
        }
        TksBarItemAddEditor dialog(f.manager, 1);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Add New Corvane Item"));
        QCOMPARE(dialog.size(), QSize(263, 150));
        // The listed classes in registration order; the first chosen.
        QCOMPARE(dialog.ComboBox1->itemText(0), QStringLiteral("TksBarButton"));
        QCOMPARE(dialog.ComboBox1->count(), ListedBarItemCount());
        // The category passed to the constructor, 1, is preselected.
        QCOMPARE(dialog.ComboBox2->currentIndex(), 1);
        QCOMPARE(dialog.Edit1->text(), QStringLiteral("ksBarButton3"));
        QCOMPARE(dialog.Edit2->text(), QStringLiteral("New Item"));
        dialog.ComboBox1->setCurrentIndex(1);
        // Picking another class and calling ComboBox1Click proposes a name from that class's
        // prefix, numbered from 1.
        dialog.ComboBox1Click();
        QCOMPARE(dialog.Edit1->text(), QStringLiteral("ksBarEdit1"));
        // A category outside the list starts on the first.
        TksBarItemAddEditor other(f.manager, 7);
        QCOMPARE(other.ComboBox2->currentIndex(), 0);
    }

    void addItemCreatesOrKeepsTheDialogOpen()
    {
        ScreenForm f;
        f.manager->SetCategoryNames({"File", "Edit"});
        auto *taken = new TksBarButton(f.form.get());
        taken->SetName(QStringLiteral("Taken"));
        // The baseline is taken after "Taken" exists, so the loop checks that a refused accept
        // leaves no item behind.
        const int items = f.manager->ItemCount();
        TksBarItemAddEditor dialog(f.manager, 1);
        dialog.show();
        // A name the form already has, then one that is no identifier: freed, a new name
        // proposed, the dialog stays.
        for (const char *bad : {"Taken", "not a name"}) {
            dialog.Edit1->setText(QString::fromLatin1(bad));
            dialog.accept();
            QVERIFY(dialog.isVisible());
            QCOMPARE(f.manager->ItemCount(), items);
            // The new proposal ignores the refused text and starts again from the class prefix.
            QCOMPARE(dialog.Edit1->text(), QStringLiteral("ksBarButton1"));
        }
        dialog.Edit2->setText(QStringLiteral("&Print"));
        dialog.accept();
        QVERIFY(!dialog.isVisible());
        // On success, the item takes the name, the category from the constructor and the caption
        // from Edit2, is bound to the manager and is owned by the form.
        TksBarItem *item = dialog.CreatedItem();
        QVERIFY(item && qobject_cast<TksBarButton *>(item));
        QCOMPARE(item->Name(), QStringLiteral("ksBarButton1"));
        QCOMPARE(item->Category(), 1);
        QCOMPARE(item->Caption(), QStringLiteral("&Print"));
        QCOMPARE(item->BarManager(), f.manager);
        QCOMPARE(item->parent(), f.form.get());
    }

    void addGroupItemsListsGroupsAndCategories()
    {
        ScreenForm f;
        f.manager->SetCategoryNames({"File", "Edit", "Empty"});
        // Each button is owned by the form and labelled "Caption of" plus its name, so rows can be
        // matched to items.
        auto button = [&](const char *Name, int Category) {
            auto *b = new TksBarButton(f.form.get());
            b->SetName(QString::fromLatin1(Name));
            b->SetCaption(QStringLiteral("Caption of ") + QString::fromLatin1(Name));
            b->SetCategory(Category);
            return b;
        };
        TksBarButton *open = button("biOpen", 0);
        button("biSave", 0);
        TksBarButton *cut = button("biCut", 1);
        TksBarGroup *group = f.manager->AddGroup();
        group->SetName(QStringLiteral("grFile"));
        group->Add(open);
        {
            // With the edited group alone there is no groups header.
            TfrmAddGroupItems dialog(group);
            QStringList rows;
            for (int i = 0; i < dialog.lbGroupItems->count(); ++i)
                rows.append(dialog.lbGroupItems->item(i)->text());
            // Each category gets a "~" header followed by its items' captions. "Empty" has no
            // items and no header.
            QCOMPARE(rows,
                (QStringList {
                    "~File", "Caption of biOpen", "Caption of biSave", "~Edit", "Caption of biCut"}));
            // Header rows map to no object.
            QVERIFY(!dialog.RowObject(0));
            // biOpen is already in the group and is marked as a member, yet it can still be
            // chosen.
            QVERIFY(dialog.IsMember(1));
            QVERIFY(!dialog.IsMember(2));
            // Members are offered all the same.
            dialog.lbGroupItems->item(1)->setSelected(true);
            dialog.lbGroupItems->item(4)->setSelected(true);
            // Chosen returns the objects of the selected rows in row order.
            QCOMPARE(dialog.Chosen(), (QList<TComponent *> {open, cut}));
        }
        TksBarGroup *other = f.manager->AddGroup();
        other->SetName(QStringLiteral("grOther"));
        TfrmAddGroupItems dialog(group);
        // Once another group exists, a "~< Groups >" header comes first, with the other group in
        // row 1.
        QCOMPARE(dialog.lbGroupItems->item(0)->text(), QStringLiteral("~< Groups >"));
        QCOMPARE(dialog.RowObject(1), other);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Add Group Items"));
        // A header chosen adds nothing to the group.
        dialog.lbGroupItems->item(0)->setSelected(true);
        dialog.lbGroupItems->item(1)->setSelected(true);
        const QList<TComponent *> chosen = dialog.Chosen();
        // The selected header gives nullptr in Chosen.
        QCOMPARE(chosen, (QList<TComponent *> {nullptr, other}));
        for (TComponent *c : chosen)
            group->Add(c);
        // Adding nullptr is ignored and open was already a member, so only other is new: 1 + 1 =
        // 2.
        QCOMPARE(group->Count(), 2);
    }
};

QTEST_MAIN(tst_TksBarNameEd)
#include "tst_TksBarNameEd.moc"
