// The tree view combo: its nodes read from a definition and written back, what dropping down
// selects, the rules of choosing a node (double-click or single release, Enter, refusal),
// expanding through the events, sorting, and the "Select item" dialog.

#include "baritems/ksBarTreeViewCombo.h"
#include "platform/FormReader.h"

#include "PickerForm.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Builds three top-level nodes in unsorted order: Ohio, Texas and Alaska. Each parent is a map
// with Text, ImageIndex 0, SelectedIndex 1 and its children; a leaf is a plain string. Dayton
// appears under both Ohio and Texas, to test which match is taken first.
QVariantList SampleTree()
{
    auto node = [](const QString &Text, const QVariantList &Children) {
        return QVariantMap {{QStringLiteral("Text"), Text}, {QStringLiteral("ImageIndex"), 0},
            {QStringLiteral("SelectedIndex"), 1}, {QStringLiteral("Items"), Children}};
    };
    return {node(QStringLiteral("Ohio"), {QStringLiteral("Columbus"), QStringLiteral("Dayton")}),
        node(QStringLiteral("Texas"), {QStringLiteral("Austin"), QStringLiteral("Dayton")}),
        QStringLiteral("Alaska")};
}

// Puts a 120-wide City combo filled with SampleTree on a shown form and keeps its first control;
// every test then works on this one combo.
struct TreeForm : PickerForm
{
    TreeForm()
    {
        combo = Add<TksBarTreeViewCombo>(QStringLiteral("City"), 120);
        combo->SetItems(SampleTree());
        Show();
        control = ItemControl<TksBarTreeViewComboControl>(0);
    }
    TksBarTreeView *Tree() const { return combo->TreeView(); }
    // The centre of a node's row in viewport coordinates, the target for mouse clicks on the tree.
    QPoint NodeCentre(QTreeWidgetItem *Node) const { return Tree()->visualItemRect(Node).center(); }
    QTreeWidgetItem *Find(const QString &Text) const { return Tree()->FindNode(Text); }
    TksBarTreeViewCombo *combo;
    TksBarTreeViewComboControl *control;
};

} // namespace

class tst_TksBarTreeViewCombo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        EnsureDemoFonts();
    }
    void defaultsAndItemsFromADefinition();
    void droppingDownSelectsTheNodeOfTheText();
    void choosingANode_data();
    void choosingANode();
    void refusedChoiceKeepsTheTreeOpen();
    void expandingGoesThroughTheEvents();
    void sortedByText();
    void resizingTheFrameKeepsTheSize();
    void selectItemDialog();
};

// The definition gives only some properties, so the remaining ones show their defaults: no editor,
// resizing allowed, choose by double-click, image in the edit, no full expand, drop-down height
// 150. Items are written back in the same form they are read: a leaf as a string, a parent as a
// map with the keys it was given.
void tst_TksBarTreeViewCombo::defaultsAndItemsFromADefinition()
{
    RegisterExtItems();
    QWidget form;
    auto *manager = new TksBarManager(&form);
    Q_UNUSED(manager);
    TFormReader::Read(&form, QByteArray(R"({
        "children": [
            {"class": "TksBarTreeViewCombo", "name": "biFilterCity", "properties": {
                "Caption": "State, City", "Width": 96, "DropDownWidth": 220, "SortType": "stText",
                "Items": [{"Text": "Texas", "ImageIndex": 2, "Items": ["Dallas", "Austin"]}, "Ohio"],
                "Text": "Austin"}}
        ]})"));
    auto *combo = form.findChild<TksBarTreeViewCombo *>(QStringLiteral("biFilterCity"));
    QVERIFY(combo);
    QVERIFY(!combo->ShowEditor());
    QVERIFY(combo->AllowResizing());
    QVERIFY(combo->ChooseByDblClick());
    QVERIFY(combo->ShowImageInEdit());
    QVERIFY(!combo->FullExpand());
    QCOMPARE(combo->DropDownWidth(), 220);
    QCOMPARE(combo->DropDownHeight(), 150);
    QCOMPARE(combo->Text(), QStringLiteral("Austin"));
    QVERIFY(!combo->Glyph().isNull());
    // Sorted by text: Ohio before Texas, Austin before Dallas.
    const QVariantList expected {QStringLiteral("Ohio"),
        QVariantMap {{QStringLiteral("Text"), QStringLiteral("Texas")}, {QStringLiteral("ImageIndex"), 2},
            {QStringLiteral("Items"), QVariantList {QStringLiteral("Austin"), QStringLiteral("Dallas")}}}};
    QCOMPARE(combo->Items(), expected);
    // After sorting, Texas is top-level 1 and Austin is its first child; the text "Austin" picks
    // that node.
    QCOMPARE(combo->ChosenNode(), combo->TreeView()->topLevelItem(1)->child(0));
}

// "dAYTON" matches without regard to case. The depth-first search finds Ohio's Dayton before
// Texas's, so that node becomes current and selected. The tree takes 200x150 and the bar's font.
void tst_TksBarTreeViewCombo::droppingDownSelectsTheNodeOfTheText()
{
    TreeForm f;
    f.combo->SetText(QStringLiteral("dAYTON"));
    QVERIFY(f.control->DropDown());
    TksBarDropDownFrame *frame = f.combo->DropDownFrame();
    QVERIFY(frame->isVisible());
    // The first match, depth first, whatever its case.
    QCOMPARE(f.Tree()->currentItem(), f.Tree()->topLevelItem(0)->child(1));
    QVERIFY(f.Tree()->currentItem()->isSelected());
    QCOMPARE(f.Tree()->size(), QSize(200, 150));
    QCOMPARE(f.Tree()->font(), f.control->ParentBarControl()->BarFont());
    // Below the edit, reaching right: the grip row at the bottom, the grip on the right.
    QVERIFY(!frame->GripAtTop());
    QVERIFY(frame->GripOnRight());
    f.control->CloseUp();
    QVERIFY(!frame->isVisible());
    // Closing up hides the frame and takes it out of its parent, so it is not left inside another
    // widget.
    QVERIFY(!frame->parentWidget());

    // No match: the first node has the focus and nothing is chosen; FullExpand opens every node.
    f.combo->SetText(QStringLiteral("Nowhere"));
    f.combo->SetFullExpand(true);
    f.control->DropDown();
    QCOMPARE(f.Tree()->currentItem(), f.Tree()->topLevelItem(0));
    QVERIFY(f.Tree()->selectedItems().isEmpty());
    QVERIFY(f.Tree()->topLevelItem(1)->isExpanded());
    f.control->CloseUp();
}

// Each row gives the ChooseByDblClick setting, a gesture and whether the gesture should choose
// Austin. Choosing also closes the drop-down, which the test checks too.
void tst_TksBarTreeViewCombo::choosingANode_data()
{
    QTest::addColumn<bool>("byDoubleClick");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<bool>("chosen");
    QTest::newRow("double-click chooses") << true << "double" << true;
    QTest::newRow("a single click does not when double-clicks choose") << true << "single" << false;
    QTest::newRow("a single click chooses otherwise") << false << "single" << true;
    QTest::newRow("Enter chooses") << true << "enter" << true;
}

// FullExpand opens every node so that Austin has a visible row to click. A node that is chosen
// sets the combo's text and closes the frame; otherwise it stays dropped down.
void tst_TksBarTreeViewCombo::choosingANode()
{
    QFETCH(bool, byDoubleClick);
    QFETCH(QString, gesture);
    QFETCH(bool, chosen);
    TreeForm f;
    f.combo->SetChooseByDblClick(byDoubleClick);
    f.combo->SetFullExpand(true);
    f.control->DropDown();
    QTreeWidgetItem *austin = f.Find(QStringLiteral("Austin"));
    QWidget *viewport = f.Tree()->viewport();
    if (gesture == QLatin1String("double")) {
        // A double-click is sent after a first click, just as real input delivers them.
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, f.NodeCentre(austin));
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, f.NodeCentre(austin));
    } else if (gesture == QLatin1String("single")) {
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, f.NodeCentre(austin));
    } else {
        // The key goes to the focused window; the drop-down watch takes it to the tree.
        f.Tree()->setCurrentItem(austin);
        QTest::keyClick(f.form.get(), Qt::Key_Return);
    }
    QCOMPARE(f.combo->Text() == QLatin1String("Austin"), chosen);
    QCOMPARE(f.control->DroppedDown(), !chosen);
    QCOMPARE(f.combo->DropDownFrame()->isVisible(), !chosen);
}

// The handler refuses any node without a parent, so states cannot be chosen. A refused ChooseNode
// returns false, leaves the text empty and keeps the tree open. The handler is asked once for each
// call, in order.
void tst_TksBarTreeViewCombo::refusedChoiceKeepsTheTreeOpen()
{
    TreeForm f;
    QList<QString> asked;
    // Only cities can be chosen.
    f.combo->OnCanSelectNode = [&](QObject *, QTreeWidgetItem *Node, bool &CanSelect) {
        asked.append(Node->text(0));
        CanSelect = Node->parent() != nullptr;
    };
    f.control->DropDown();
    QVERIFY(!f.combo->ChooseNode(f.Find(QStringLiteral("Texas"))));
    QVERIFY(f.control->DroppedDown());
    QCOMPARE(f.combo->Text(), QString());
    QVERIFY(f.combo->ChooseNode(f.Find(QStringLiteral("Columbus"))));
    QVERIFY(!f.control->DroppedDown());
    QCOMPARE(f.combo->Text(), QStringLiteral("Columbus"));
    QCOMPARE(asked, (QList<QString> {QStringLiteral("Texas"), QStringLiteral("Columbus")}));
}

// OnExpanding can refuse a node. A refused Texas gives only an "expanding" event and no
// "expanded". Collapsing Ohio with Left gives only "collapsed", with no event before it.
void tst_TksBarTreeViewCombo::expandingGoesThroughTheEvents()
{
    TreeForm f;
    QStringList events;
    f.combo->OnExpanding = [&](QObject *, QTreeWidgetItem *Node, bool &Allow) {
        events << QStringLiteral("expanding ") + Node->text(0);
        Allow = Node->text(0) != QLatin1String("Texas");
    };
    f.combo->OnExpanded
        = [&](QObject *, QTreeWidgetItem *Node) { events << QStringLiteral("expanded ") + Node->text(0); };
    f.combo->OnCollapsed
        = [&](QObject *, QTreeWidgetItem *Node) { events << QStringLiteral("collapsed ") + Node->text(0); };
    f.control->DropDown();
    QTreeWidgetItem *ohio = f.Find(QStringLiteral("Ohio"));
    QTreeWidgetItem *texas = f.Find(QStringLiteral("Texas"));
    // A click on the expand button.
    QTest::mouseClick(
        f.Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, f.Tree()->ButtonRect(ohio).center());
    QVERIFY(ohio->isExpanded());
    // Right on a refused node leaves it closed; Left closes an open one.
    f.Tree()->setCurrentItem(texas);
    QTest::keyClick(f.Tree(), Qt::Key_Right);
    QVERIFY(!texas->isExpanded());
    f.Tree()->setCurrentItem(ohio);
    QTest::keyClick(f.Tree(), Qt::Key_Left);
    QVERIFY(!ohio->isExpanded());
    QCOMPARE(events,
        (QStringList {QStringLiteral("expanding Ohio"), QStringLiteral("expanded Ohio"),
            QStringLiteral("expanding Texas"), QStringLiteral("collapsed Ohio")}));
    f.control->CloseUp();
}

// With the default sort type the items keep their given order. stText sorts both levels, so Alaska
// comes first and Texas's children start with Austin. Once OnCompare is assigned, its result
// replaces the text order, and reloading the items with SetItems puts them in reverse order.
void tst_TksBarTreeViewCombo::sortedByText()
{
    TksBarTreeViewCombo combo;
    combo.SetItems(SampleTree());
    QCOMPARE(combo.TreeView()->topLevelItem(0)->text(0), QStringLiteral("Ohio"));
    combo.SetSortType(stText);
    QCOMPARE(combo.TreeView()->topLevelItem(0)->text(0), QStringLiteral("Alaska"));
    QCOMPARE(combo.TreeView()->topLevelItem(2)->child(0)->text(0), QStringLiteral("Austin"));
    // OnCompare decides when assigned: reverse order.
    combo.OnCompare = [](QObject *, QTreeWidgetItem *A, QTreeWidgetItem *B, int, int &Compare) {
        Compare = B->text(0).compare(A->text(0));
    };
    combo.SetItems(SampleTree());
    QCOMPARE(combo.TreeView()->topLevelItem(0)->text(0), QStringLiteral("Texas"));
}

// Dragging the size grip by (50, 30) grows 200x150 to 250x180 and stores it as DropDownWidth and
// DropDownHeight. The close button closes the frame, and the next drop-down opens the tree at the
// stored size.
void tst_TksBarTreeViewCombo::resizingTheFrameKeepsTheSize()
{
    TreeForm f;
    f.control->DropDown();
    TksBarDropDownFrame *frame = f.combo->DropDownFrame();
    const QPoint grip = frame->Layout().SizeGrip.center();
    SendMouse(frame, QEvent::MouseButtonPress, grip);
    SendMouse(frame, QEvent::MouseMove, grip + QPoint(50, 30));
    SendMouse(frame, QEvent::MouseButtonRelease, grip + QPoint(50, 30));
    QCOMPARE(f.combo->DropDownWidth(), 250);
    QCOMPARE(f.combo->DropDownHeight(), 180);
    ClickAt(frame, frame->Layout().CloseButton.center());
    QVERIFY(!f.control->DroppedDown());
    f.control->DropDown();
    QCOMPARE(f.Tree()->size(), QSize(250, 180));
    f.control->CloseUp();
}

// The dialog opens on the current text's node at the drop-down size. Its OK button is placed a
// quarter of a button height to the right of the tree. It can be resized only when AllowResizing
// is on.
void tst_TksBarTreeViewCombo::selectItemDialog()
{
    TreeForm f;
    f.combo->SetText(QStringLiteral("Austin"));
    {
        TksBarTreeSelectDialog dialog(f.combo);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select item"));
        QCOMPARE(dialog.Tree()->currentItem()->text(0), QStringLiteral("Austin"));
        QCOMPARE(dialog.Tree()->size(), QSize(200, 150));
        const QSize button = TksBarTreeSelectDialog::ButtonSize(QFontMetrics(dialog.font()));
        QCOMPARE(dialog.OKButton()->size(), button);
        QCOMPARE(dialog.OKButton()->x(), dialog.Tree()->geometry().right() + 1 + button.height() / 4);
        QVERIFY(dialog.minimumSize() != dialog.maximumSize()); // resizable with AllowResizing
    }
    f.combo->SetAllowResizing(false);
    {
        TksBarTreeSelectDialog fixed(f.combo);
        QCOMPARE(fixed.minimumSize(), fixed.maximumSize());
    }
    f.combo->SetAllowResizing(true);

    // Choosing a node accepts the dialog; the drop-down takes the dialog tree's size.
    bool seen = false;
    // ExecuteSelectDialog blocks in the dialog's modal loop, so the dialog is driven from this
    // timer. The timer polls every 10 ms until the dialog is the active modal widget, then stops
    // so that it acts only once.
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [&, timer] {
        auto *dialog = qobject_cast<TksBarTreeSelectDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        seen = true;
        // Growing the dialog by 40x20 grows its tree from 200x150; after Return the combo keeps
        // 240x170 as its drop-down size.
        dialog->resize(dialog->width() + 40, dialog->height() + 20);
        QCoreApplication::processEvents();
        dialog->Tree()->expandAll();
        QTreeWidgetItem *dayton = dialog->Tree()->FindNode(QStringLiteral("Dayton"));
        dialog->Tree()->setCurrentItem(dayton);
        // Return on the current node chooses it, which accepts the dialog and lets
        // ExecuteSelectDialog return true.
        QTest::keyClick(dialog->Tree(), Qt::Key_Return);
    });
    timer->start(10);
    QVERIFY(f.combo->ExecuteSelectDialog(f.form.get()));
    QVERIFY(seen);
    QCOMPARE(f.combo->Text(), QStringLiteral("Dayton"));
    QCOMPARE(f.combo->DropDownWidth(), 240);
    QCOMPARE(f.combo->DropDownHeight(), 170);
}

QTEST_MAIN(tst_TksBarTreeViewCombo)
#include "tst_TksBarTreeViewCombo.moc"
