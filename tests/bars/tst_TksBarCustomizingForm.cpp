// The Customize dialog: its pages and captions, the toolbars list and its buttons with their
// confirmations and errors, the commands list, the options written to the manager at once,
// and how closing it ends customizing.

#include "ScreenForm.h"

#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarCustForm.h"
#include "bars/presentation/ksBarCustomizing.h"
#include "bars/presentation/ksBarNameEd.h"
#include "platform/Application.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

namespace {

// A form read from a definition, so that its bars are predefined and can be reset.
const char *const Definition = R"({
  "children": [
    {"class": "TksBarManager", "name": "ksBarManager",
     "properties": {"Style": "bmsEnhanced", "Categories": ["File", "Edit", "Hidden"],
                    "CategoriesVisibles": [true, true, false],
                    "Bars": [
                      {"Name": "MainMenu", "Caption": "Main Menu", "DockingStyle": "dsTop", "Visible": true,
                       "IsMainMenu": true, "ItemLinks": [{"Item": "biFile"}]},
                      {"Name": "Standard", "Caption": "Standard", "DockingStyle": "dsTop", "Visible": true,
                       "Row": 1, "ItemLinks": [{"Item": "biOpen"}, {"Item": "biSave"}, {"Item": "biCut"}]},
                      {"Name": "Fixed", "Caption": "Fixed", "DockingStyle": "dsTop", "Visible": false,
                       "AllowClose": false, "AllowReset": false},
                      {"Name": "Secret", "Caption": "Secret", "DockingStyle": "dsTop", "Visible": false,
                       "Hidden": true}]}},
    {"class": "TksBarButton", "name": "biOpen",
     "properties": {"Caption": "&Open...", "Category": 0, "Description": "Opens a document"}},
    {"class": "TksBarButton", "name": "biSave", "properties": {"Caption": "&Save", "Category": 0}},
    {"class": "TksBarButton", "name": "biNever", "properties": {"Caption": "Never", "Category": 0, "Visible": "ivNever"}},
    {"class": "TksBarButton", "name": "biCut", "properties": {"Caption": "Cu&t", "Category": 1}},
    {"class": "TksBarButton", "name": "biSecret", "properties": {"Caption": "Secret", "Category": 2}},
    {"class": "TksBarSubItem", "name": "biFile",
     "properties": {"Caption": "&File", "Category": 0, "ItemLinks": [{"Item": "biOpen"}, {"Item": "biSave"}]}}
  ]
})";

// Fixture that builds a form from Definition and installs the presentation on its manager. Its
// destructor ends customizing, because a second manager cannot enter the mode while another form
// is open (see onlyOneFormPerProcess), so a form left open would spoil the next test.
struct DefinedForm
{
    DefinedForm()
    {
        // The unique_ptr owns the form, so it is freed when the fixture goes out of scope, after
        // the destructor body has ended customizing.
        form = std::make_unique<QWidget>();
        form->resize(500, 300);
        form->move(20, 20);
        // Builds the manager, bars and items from the JSON under form; the manager is then fetched
        // from the form rather than created here.
        TksBarManager::ReadForm(form.get(), Definition);
        manager = FindBarManager(form.get());
        manager->SetUseSystemFont(false);
        TksBarPresentation::Install(manager);
        form->show();
        ScreenForm::Settle();
    }
    ~DefinedForm()
    {
        // Ends the mode only if it is still on, because tests such as closingEndsCustomizing
        // already leave it themselves.
        if (manager && manager->IsCustomizing())
            manager->SetCustomizing(false);
        ScreenForm::Settle();
    }
    TksBarCustomizingForm *Customize()
    {
        // Turns the mode on, settles, and returns the process-wide current form; pagesAndCaptions
        // checks that this is also the manager's CustomizingForm.
        manager->SetCustomizing(true);
        ScreenForm::Settle();
        return TksBarCustomizingForm::Current();
    }
    // Looks up by the Name in the definition, not the caption: "MainMenu", not "Main Menu".
    TksBar *Bar(const char *Name) const { return manager->BarByName(QString::fromLatin1(Name)); }
    std::unique_ptr<QWidget> form;
    TksBarManager *manager;
};

// Answers the naming dialog that the next action opens: types Text (unless null) and presses
// OK, or Cancel; reports what the dialog showed.
struct NameDialogAnswer
{
    // Must be armed before the action that opens the dialog. The zero-delay timer fires from the
    // event loop that runs while the dialog is modal; armed afterwards, it would fire only once
    // the dialog had already closed.
    void Arm(const QString &Text, bool Ok)
    {
        QTimer::singleShot(0, [this, Text, Ok] {
            // With no modal dialog up when the timer fires, nothing is recorded, so Caption and
            // Proposed keep their old values and the test's comparisons show it.
            auto *dialog = qobject_cast<TksBarNameEd *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Both are read before any typing, so Proposed is the dialog's own suggestion, e.g.
            // "Custom 2" in newProposesTheFirstFreeName.
            Caption = dialog->windowTitle();
            Proposed = dialog->EName->text();
            // A null QString keeps the proposal as it is. An empty but non-null one would clear
            // the field instead.
            if (!Text.isNull())
                dialog->EName->setText(Text);
            (Ok ? dialog->BOK : dialog->BCancel)->click();
            // Refused names keep the dialog open: give up then.
            if (dialog->isVisible()) {
                // Set only on refusal and never reset by Arm; renameRefusesAnotherBarsName
                // compares it with !accepted on a fresh object.
                StayedOpen = true;
                // Closes the refused dialog, so the click that opened it returns and the test can
                // go on.
                dialog->BCancel->click();
            }
        });
    }
    // The lambda writes these through this, so the object must outlive the action it answers.
    QString Caption, Proposed;
    bool StayedOpen = false;
};

} // namespace

// Each test builds its own DefinedForm, opens the Customize dialog through it and drives the
// dialog's widgets directly. Message boxes are answered by handlers on Application(), and naming
// dialogs by NameDialogAnswer.
class tst_TksBarCustomizingForm : public QObject
{
    Q_OBJECT

private slots:
    // Points QStandardPaths at test locations for the whole run.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs after every test function. Dropping the handler keeps a lambda that captured one test's
    // locals by reference from being called by the next test.
    void cleanup() { Application().SetMessageBoxHandler({}); }

    void pagesAndCaptions();
    void onlyOneFormPerProcess();
    void toolbarsList();
    void checkingABarShowsIt();
    void barButtonsFollowTheSelection_data();
    void barButtonsFollowTheSelection();
    void newProposesTheFirstFreeName();
    void newBarFloatsBesideTheDialog();
    void newBarShowsItsWholeCaption_data();
    void newBarShowsItsWholeCaption();
    void renameRefusesAnotherBarsName_data();
    void renameRefusesAnotherBarsName();
    void deleteAsksAndSelectsTheNext_data();
    void deleteAsksAndSelectsTheNext();
    void resetRestoresThePredefinedLinks();
    void commandsListTheVisibleCategoriesAndItems();
    void optionsFollowTheStyle();
    void optionsTakeEffectAtOnce();
    void resetMyUsageDataAsksWithNoAsDefault();
    void helpButton();
    void closingEndsCustomizing();
};

// Checks fixed texts, the dialog's size, its three pages and its modality as it first opens.
void tst_TksBarCustomizingForm::pagesAndCaptions()
{
    DefinedForm f;
    TksBarCustomizingForm *form = f.Customize();
    QVERIFY(form && form->isVisible());
    QCOMPARE(form->windowTitle(), QStringLiteral("Customize"));
    QCOMPARE(form->size(), QSize(366, 310));
    QCOMPARE(form->PageControl->count(), 3);
    QCOMPARE(form->PageControl->tabText(0), QStringLiteral(" Toolbars "));
    QCOMPARE(form->PageControl->tabText(1), QStringLiteral(" Commands "));
    QCOMPARE(form->PageControl->tabText(2), QStringLiteral(" Options "));
    QCOMPARE(form->BBarNew->text(), QStringLiteral("&New..."));
    QCOMPARE(form->BBarRename->text(), QStringLiteral("R&ename..."));
    QCOMPARE(form->BBarDelete->text(), QStringLiteral("&Delete"));
    QCOMPARE(form->BBarReset->text(), QStringLiteral("&Reset..."));
    QCOMPARE(form->BClose->text(), QStringLiteral("Close"));
    QVERIFY(form->BClose->isDefault());
    QCOMPARE(form->LabelDescription->text(), QStringLiteral("Description  "));
    QCOMPARE(form->BResetUsageData->text(), QStringLiteral("&Reset my usage data"));
    // As wide as its caption plus 17.
    QCOMPARE(form->BResetUsageData->width(),
        form->fontMetrics().horizontalAdvance(QStringLiteral("Reset my usage data")) + 17);
    // Four entries; optionsTakeEffectAtOnce shows that index 3 is maSlide and index 2 is maUnfold.
    QCOMPARE(form->ComboMenuAnimations->count(), 4);
    QCOMPARE(form->ComboMenuAnimations->itemText(0), QStringLiteral("(None)"));
    QCOMPARE(form->CBRecentItemsFirst->text(), QStringLiteral("Me&nus show recently used commands first"));
    QCOMPARE(form->CBFullMenusAfterDelay->text(), QStringLiteral("Show f&ull menus after a short delay"));
    QCOMPARE(form->CBShowShortCutInHint->text(), QStringLiteral("Show s&hortcut keys in ToolTips"));
    QCOMPARE(f.manager->CustomizingForm(), form);
    // Not window-modal: the bars behind it still take the mouse.
    QCOMPARE(form->windowModality(), Qt::NonModal);
}

// While the first manager's dialog is open, the second manager's request is refused. Current still
// names the first form, bound to the first manager.
void tst_TksBarCustomizingForm::onlyOneFormPerProcess()
{
    DefinedForm f;
    // A second form with its own manager, alive alongside f.
    ScreenForm other;
    TksBarCustomizingForm *form = f.Customize();
    other.manager->SetCustomizing(true);
    QVERIFY(!other.manager->IsCustomizing());
    QCOMPARE(TksBarCustomizingForm::Current(), form);
    QCOMPARE(form->BarManager(), f.manager);
}

// Checks which bars the Toolbars page lists, their ticks, the first selection, and a tick that
// follows a change made outside the dialog.
void tst_TksBarCustomizingForm::toolbarsList()
{
    DefinedForm f;
    TksBarCustomizingForm *form = f.Customize();
    // Every bar but the hidden one, checked when visible; the first visible one chosen.
    QCOMPARE(form->BarsListBox->count(), 3);
    QStringList captions;
    for (int i = 0; i < form->BarsListBox->count(); ++i)
        captions.append(form->BarsListBox->item(i)->text());
    QCOMPARE(captions, (QStringList {"Main Menu", "Standard", "Fixed"}));
    // Rows follow the order of Bars in the definition, so row 1 is Standard and row 2 is Fixed.
    QCOMPARE(form->BarsListBox->item(1)->checkState(), Qt::Checked);
    QCOMPARE(form->BarsListBox->item(2)->checkState(), Qt::Unchecked);
    // MainMenu is both first and visible, so it is chosen over the other rows.
    QCOMPARE(form->SelectedBar(), f.Bar("MainMenu"));
    // A bar shown elsewhere is ticked once the event is over.
    f.Bar("Fixed")->SetVisible(true);
    // The tick is checked only after settling, so the list is not expected to update in the same
    // call as SetVisible.
    ScreenForm::Settle();
    QCOMPARE(form->BarsListBox->item(2)->checkState(), Qt::Checked);
}

// Unticking a row hides its bar at once, without settling. Ticking it again shows the bar and
// gives it a control again.
void tst_TksBarCustomizingForm::checkingABarShowsIt()
{
    DefinedForm f;
    TksBarCustomizingForm *form = f.Customize();
    TksBar *standard = f.Bar("Standard");
    form->BarsListBox->item(1)->setCheckState(Qt::Unchecked);
    QVERIFY(!standard->Visible());
    ScreenForm::Settle();
    form->BarsListBox->item(1)->setCheckState(Qt::Checked);
    QVERIFY(standard->Visible());
    QVERIFY(standard->Control());
}

// Rename and Delete are enabled only for bars made at run time, and Delete also needs AllowClose.
// Reset is enabled only for predefined bars whose AllowReset is not off.
void tst_TksBarCustomizingForm::barButtonsFollowTheSelection_data()
{
    QTest::addColumn<QString>("bar");
    QTest::addColumn<bool>("rename");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<bool>("reset");
    QTest::newRow("predefined bar") << "Standard" << false << false << true;
    QTest::newRow("predefined main menu") << "MainMenu" << false << false << true;
    QTest::newRow("predefined, no reset") << "Fixed" << false << false << false;
    // Rows named "new..." get a bar added at run time, not one from the definition.
    QTest::newRow("a bar made at run time") << "new" << true << true << false;
    QTest::newRow("a run-time bar that may not close") << "new fixed" << true << false << false;
}

void tst_TksBarCustomizingForm::barButtonsFollowTheSelection()
{
    QFETCH(QString, bar);
    QFETCH(bool, rename);
    QFETCH(bool, remove);
    QFETCH(bool, reset);
    DefinedForm f;
    TksBar *chosen = f.manager->BarByName(bar);
    if (bar.startsWith(QLatin1String("new"))) {
        chosen = f.manager->Bars()->Add();
        chosen->SetCaption(QStringLiteral("Added"));
        // AllowClose is true only for exactly "new", so the "new fixed" row gets a bar that may
        // not close.
        chosen->SetAllowClose(bar == QLatin1String("new"));
    }
    TksBarCustomizingForm *form = f.Customize();
    // Reset stays visible for every row; only its enabled state varies.
    QVERIFY(form->BBarReset->isVisible());
    // RowOfBar maps the bar to its list row, so the test needs no fixed row numbers.
    form->BarsListBox->setCurrentRow(form->RowOfBar(chosen));
    QCOMPARE(form->SelectedBar(), chosen);
    QCOMPARE(form->BBarRename->isEnabled(), rename);
    QCOMPARE(form->BBarDelete->isEnabled(), remove);
    QCOMPARE(form->BBarReset->isEnabled(), reset);
}

// Checks the proposed name for a new bar, that Cancel adds nothing, and what the accepted bar
// looks like.
void tst_TksBarCustomizingForm::newProposesTheFirstFreeName()
{
    DefinedForm f;
    // "Custom 1" and "Custom 3" are taken, so the lowest free number is 2. ProposedBarName is
    // static and is asked before any dialog exists.
    for (const char *caption : {"Custom 1", "Custom 3"})
        f.manager->Bars()->Add()->SetCaption(QString::fromLatin1(caption));
    QCOMPARE(TksBarCustomizingForm::ProposedBarName(f.manager), QStringLiteral("Custom 2"));
    TksBarCustomizingForm *form = f.Customize();
    // Count taken before the dialog opens, so the Cancel and OK outcomes can each be compared with
    // it.
    const int bars = f.manager->Bars()->Count();
    NameDialogAnswer answer;
    // Cancel adds nothing.
    answer.Arm(QString(), false);
    form->BBarNewClick();
    // The dialog's title ends in a space after "Custom".
    QCOMPARE(answer.Caption, QStringLiteral("Custom "));
    QCOMPARE(answer.Proposed, QStringLiteral("Custom 2"));
    QCOMPARE(f.manager->Bars()->Count(), bars);
    // The proposal taken as it is.
    answer.Arm(QString(), true);
    form->BBarNewClick();
    QCOMPARE(f.manager->Bars()->Count(), bars + 1);
    TksBar *added = f.manager->BarByCaption(QStringLiteral("Custom 2"));
    // The new bar is visible, not predefined and floating (dsNone), and it becomes the selection;
    // Rename is then enabled, as for any run-time bar.
    QVERIFY(added && added->Visible() && !added->IsPredefined());
    QCOMPARE(added->DockingStyle(), dsNone);
    QCOMPARE(form->SelectedBar(), added);
    QVERIFY(form->BBarRename->isEnabled());
}

// A new bar floats 50 pixels left of the dialog, or 10 pixels past its right edge when there is no
// room on the left.
void tst_TksBarCustomizingForm::newBarFloatsBesideTheDialog()
{
    DefinedForm f;
    TksBarCustomizingForm *form = f.Customize();
    const QRect work = form->screen()->availableGeometry();
    // Room on the left: 50 pixels left of the dialog, level with its top.
    form->move(work.left() + 200, work.top() + 150);
    NameDialogAnswer answer;
    answer.Arm(QStringLiteral("Left"), true);
    form->BBarNewClick();
    TksBar *left = f.manager->BarByCaption(QStringLiteral("Left"));
    QCOMPARE(left->FloatLeft(), form->frameGeometry().left() - 50);
    QCOMPARE(left->FloatTop(), form->frameGeometry().top());
    // At the work area's left edge: right of the dialog instead.
    form->move(work.left() + 10, work.top() + 150);
    answer.Arm(QStringLiteral("Right"), true);
    form->BBarNewClick();
    TksBar *right = f.manager->BarByCaption(QStringLiteral("Right"));
    QCOMPARE(right->FloatLeft(), form->frameGeometry().right() + 10);
}

// The style is passed as an int and cast back to TksBarManagerStyle in the test.
void tst_TksBarCustomizingForm::newBarShowsItsWholeCaption_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("standard") << int(bmsStandard);
    QTest::newRow("enhanced") << int(bmsEnhanced);
    QTest::newRow("flat") << int(bmsFlat);
}

// An empty toolbar would be one button wide, its caption cut to a letter; it opens wide enough
// for the caption beside the mark and the close button, and a command dropped on it makes it
// as wide as its links again, never so narrow that the mark and the close button overlap.
void tst_TksBarCustomizingForm::newBarShowsItsWholeCaption()
{
    QFETCH(int, style);
    DefinedForm f;
    f.manager->SetStyle(TksBarManagerStyle(style));
    TksBarCustomizingForm *form = f.Customize();
    NameDialogAnswer answer;
    answer.Arm(QStringLiteral("Custom Toolbar 1"), true);
    form->BBarNewClick();
    TksBar *bar = f.manager->BarByCaption(QStringLiteral("Custom Toolbar 1"));
    QVERIFY(bar);
    auto *control = dynamic_cast<TksBarControl *>(bar->Control());
    QVERIFY(control && control->FloatingWindow());
    TksBarFloatingWindow *window = control->FloatingWindow();
    // Caption room starts 2 pixels inside CaptionRect and is then narrowed by the mark and the
    // close button.
    QRect text = window->CaptionRect().adjusted(2, 0, 0, 0);
    const QRect mark = window->MarkRect(), close = window->CloseButtonRect();
    // In non-flat styles the mark lies left of the text, so the text starts 4 pixels after the
    // mark's right edge.
    if (!mark.isEmpty() && style != bmsFlat)
        text.setLeft(mark.right() + 4);
    // In the flat style the mark lies right of the text and bounds it; otherwise the close button
    // does.
    if (!mark.isEmpty() && style == bmsFlat)
        text.setRight(mark.left() - 1);
    else if (!close.isEmpty())
        text.setRight(close.left() - 1);
    // Measured with the floating window's caption font for this manager and the bar's font, not
    // the form's font.
    const QFontMetrics metrics(TksBarFloatingWindow::CaptionFont(f.manager, control->BarFont()));
    QVERIFY2(text.width() >= metrics.horizontalAdvance(bar->Caption()),
        qPrintable(QStringLiteral("caption room %1 for a text of %2")
                       .arg(text.width())
                       .arg(metrics.horizontalAdvance(bar->Caption()))));
    // The close button must exist and must start after the last pixel of caption room.
    QVERIFY(!close.isEmpty() && text.right() < close.left());

    // With a link the bar is measured by its links again, yet stays wide enough for the
    // caption's mark and close button side by side.
    const int empty = control->width();
    // The button's parent is the form, which frees it along with the bar's link.
    auto *button = new TksBarButton(f.form.get());
    button->SetCaption(QStringLiteral("B"));
    bar->ItemLinks()->Add()->SetItem(button);
    QCoreApplication::processEvents();
    // QTRY_VERIFY keeps processing events and retries until its timeout, so the shrink may arrive
    // in a later event.
    QTRY_VERIFY(control->width() < empty);
    const QRect markNow = window->MarkRect(), closeNow = window->CloseButtonRect();
    // The standard style shows no mark even once the bar has a link; the enhanced and flat styles
    // do.
    QCOMPARE(markNow.isEmpty(), style == bmsStandard);
    QVERIFY(!closeNow.isEmpty());
    QVERIFY2(markNow.isEmpty() || markNow.right() < closeNow.left(),
        qPrintable(QStringLiteral("mark %1..%2, close from %3")
                       .arg(markNow.left())
                       .arg(markNow.right())
                       .arg(closeNow.left())));
}

// Renaming is refused only for another bar's caption in the same case; "standard" is accepted, so
// the check is case-sensitive.
void tst_TksBarCustomizingForm::renameRefusesAnotherBarsName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    // The bar's own caption does not count as a clash with itself.
    QTest::newRow("its own caption") << "Added" << true;
    QTest::newRow("another bar's caption") << "Standard" << false;
    QTest::newRow("another caption in other case") << "standard" << true;
    QTest::newRow("a new name") << "Mine" << true;
}

void tst_TksBarCustomizingForm::renameRefusesAnotherBarsName()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    DefinedForm f;
    TksBar *added = f.manager->Bars()->Add();
    added->SetCaption(QStringLiteral("Added"));
    TksBarCustomizingForm *form = f.Customize();
    form->BarsListBox->setCurrentRow(form->RowOfBar(added));
    QString message;
    int icon = -1;
    // Records the text and type of any message and answers OK. Only the refused row is expected to
    // show a message.
    Application().SetMessageBoxHandler([&](const QString &Text, const QString &, TMsgDlgType Type, int) {
        message = Text;
        icon = Type;
        return int(mrOk);
    });
    NameDialogAnswer answer;
    answer.Arm(name, true);
    form->BBarRenameClick();
    QCOMPARE(answer.Caption, QStringLiteral("Rename Toolbar"));
    QCOMPARE(answer.Proposed, QStringLiteral("Added"));
    // On refusal the dialog stays open, NameDialogAnswer cancels it, and the caption stays
    // "Added".
    QCOMPARE(answer.StayedOpen, !accepted);
    QCOMPARE(added->Caption(), accepted ? name : QStringLiteral("Added"));
    QCOMPARE(message,
        accepted ? QString()
                 : QStringLiteral("A toolbar named 'Standard' already exists. Type another name."));
    if (!accepted)
        QCOMPARE(icon, int(mtError));
    // The list row's text follows the caption whether or not the rename took.
    QCOMPARE(form->BarsListBox->item(form->RowOfBar(added))->text(), added->Caption());
}

// Deleting asks with a warning and OK/Cancel. After a deletion the next row is selected, or the
// new last row when the last one went.
void tst_TksBarCustomizingForm::deleteAsksAndSelectsTheNext_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("selectedAfter");
    // Row 3 is "First". Cancel leaves it listed and selected.
    QTest::newRow("Cancel keeps it") << 3 << int(mrCancel) << "First";
    QTest::newRow("the next entry is chosen") << 3 << int(mrOk) << "Second";
    // Row 4, "Second", is the last row, so after deleting it the new last row, "First" at row 3,
    // is chosen.
    QTest::newRow("the last one: the new last is chosen") << 4 << int(mrOk) << "First";
}

void tst_TksBarCustomizingForm::deleteAsksAndSelectsTheNext()
{
    QFETCH(int, row);
    QFETCH(int, answer);
    QFETCH(QString, selectedAfter);
    DefinedForm f;
    for (const char *caption : {"First", "Second"}) {
        TksBar *bar = f.manager->Bars()->Add();
        bar->SetCaption(QString::fromLatin1(caption));
    }
    TksBarCustomizingForm *form = f.Customize();
    // Rows: Main Menu, Standard, Fixed, First, Second.
    form->BarsListBox->setCurrentRow(row);
    const QString caption = form->SelectedBar()->Caption();
    // The QPointer clears when the bar is deleted, so bool(chosen) shows whether the deletion
    // happened.
    QPointer<TksBar> chosen = form->SelectedBar();
    QString asked;
    int buttons = 0, icon = -1;
    Application().SetMessageBoxHandler(
        [&](const QString &Text, const QString &, TMsgDlgType Type, int Buttons) {
            asked = Text;
            buttons = Buttons;
            icon = Type;
            return answer;
        });
    form->BBarDeleteClick();
    QCOMPARE(asked, QStringLiteral("Are you sure you want to delete the '%1' toolbar?").arg(caption));
    // The message offers OK and Cancel with a warning icon, whatever the answer turns out to be.
    QCOMPARE(buttons, int(mbOK | mbCancel));
    QCOMPARE(icon, int(mtWarning));
    QCOMPARE(bool(chosen), answer == mrCancel);
    QCOMPARE(form->SelectedBar()->Caption(), answer == mrCancel ? caption : selectedAfter);
    // Five rows before; one fewer only when OK was answered.
    QCOMPARE(form->BarsListBox->count(), answer == mrCancel ? 5 : 4);
}

// Reset asks with Cancel as the default. Only OK puts back the bar's predefined links.
void tst_TksBarCustomizingForm::resetRestoresThePredefinedLinks()
{
    DefinedForm f;
    TksBar *standard = f.Bar("Standard");
    // Removes the biOpen link, leaving 2 of the 3 links from the definition.
    delete standard->ItemLinks()->Items(0);
    TksBarCustomizingForm *form = f.Customize();
    form->BarsListBox->setCurrentRow(form->RowOfBar(standard));
    int defaultButton = -1;
    int answer = mrCancel;
    // The five-argument handler also receives the default button, which the four-argument ones
    // elsewhere ignore.
    Application().SetMessageBoxHandler([&](const QString &, const QString &, TMsgDlgType, int, int Default) {
        defaultButton = Default;
        return answer;
    });
    form->BBarResetClick();
    // Cancel is what Enter presses: nothing happens.
    QCOMPARE(defaultButton, int(mbCancel));
    QCOMPARE(standard->ItemLinks()->Count(), 2);
    answer = mrOk;
    form->BBarResetClick();
    // OK restores all three links, with biOpen first again as in the definition.
    QCOMPARE(standard->ItemLinks()->Count(), 3);
    QCOMPARE(standard->ItemLinks()->Items(0)->Item(), f.manager->ItemByName("biOpen"));
}

// Checks which categories and commands are listed, their order, the description label and the row
// height.
void tst_TksBarCustomizingForm::commandsListTheVisibleCategoriesAndItems()
{
    DefinedForm f;
    TksBarCustomizingForm *form = f.Customize();
    // The category hidden from customizing is not listed.
    QCOMPARE(form->LCategories->count(), 2);
    QCOMPARE(form->LCategories->item(1)->text(), QStringLiteral("Edit"));
    QCOMPARE(form->LCategories->currentRow(), 0);
    // The first category's items shown in customizing, in item order; ivNever is left out.
    QStringList commands;
    for (int i = 0; i < form->LCommands->count(); ++i)
        commands.append(form->LCommands->ItemAt(i)->Name());
    // Category 0 holds biOpen, biSave, biNever and biFile in definition order. biNever has Visible
    // ivNever and is left out.
    QCOMPARE(commands, (QStringList {"biOpen", "biSave", "biFile"}));
    // The label stays empty until a command is selected, and changing the category clears it
    // again.
    QVERIFY(form->DescriptionLabel->text().isEmpty());
    form->LCommands->setCurrentRow(0);
    QCOMPARE(form->DescriptionLabel->text(), QStringLiteral("Opens a document"));
    form->LCategories->setCurrentRow(1);
    QCOMPARE(form->LCommands->count(), 1);
    QCOMPARE(form->LCommands->ItemAt(0)->Name(), QStringLiteral("biCut"));
    QVERIFY(form->DescriptionLabel->text().isEmpty());
    // Rows are 22 pixels high, on the button face.
    QCOMPARE(form->LCommands->visualItemRect(form->LCommands->item(0)).height(), 22);
}

void tst_TksBarCustomizingForm::optionsFollowTheStyle()
{
    DefinedForm f;
    TksBarCustomizingForm *form = f.Customize();
    // Index 2 is the Options page; a panel reports visible only while its page is current, so the
    // page is chosen first.
    form->PageControl->setCurrentIndex(2);
    QVERIFY(form->EnhancedOptionsPanel->isVisible());
    QVERIFY(!form->StandardOptionsPanel->isVisible());
    // After a style change and a settle, the Options page swaps which panel it shows.
    f.manager->SetStyle(bmsStandard);
    ScreenForm::Settle();
    // The standard look has no personalized menus.
    QVERIFY(form->StandardOptionsPanel->isVisible());
    QVERIFY(!form->EnhancedOptionsPanel->isVisible());
    QVERIFY(!form->CBRecentItemsFirst->isVisible());
}

// Each option control writes to the manager as soon as it changes, and enables or disables the
// options that depend on it. Changes made on the manager show on the form after a settle.
void tst_TksBarCustomizingForm::optionsTakeEffectAtOnce()
{
    DefinedForm f;
    TksBarCustomizingForm *form = f.Customize();
    TksBar *standard = f.Bar("Standard");
    // Height of the Standard bar's control before large icons, used after the settle to show it
    // grew.
    const int height = dynamic_cast<QWidget *>(standard->Control())->height();
    form->CBLargeIcons->setChecked(true);
    QVERIFY(f.manager->LargeIcons());
    ScreenForm::Settle();
    QVERIFY(dynamic_cast<QWidget *>(standard->Control())->height() > height);
    QVERIFY(form->CBShowShortCutInHint->isEnabled());
    // "Show shortcut keys" depends on ShowHint: it is disabled while hints are off.
    form->CBShowHint->setChecked(false);
    QVERIFY(!f.manager->ShowHint());
    QVERIFY(!form->CBShowShortCutInHint->isEnabled());
    form->CBShowHint->setChecked(true);
    // Hints are turned back on first, so the shortcut option is enabled again before it is ticked.
    form->CBShowShortCutInHint->setChecked(true);
    QVERIFY(f.manager->ShowShortCutInHint());
    form->ComboMenuAnimations->setCurrentIndex(3);
    QCOMPARE(f.manager->MenuAnimations(), maSlide);
    // "Full menus after a delay" depends on "recent items first" in the same way.
    form->CBRecentItemsFirst->setChecked(false);
    QVERIFY(!f.manager->MenusShowRecentItemsFirst());
    QVERIFY(!form->CBFullMenusAfterDelay->isEnabled());
    form->CBRecentItemsFirst->setChecked(true);
    QVERIFY(form->CBFullMenusAfterDelay->isEnabled());
    form->CBFullMenusAfterDelay->setChecked(false);
    QVERIFY(!f.manager->ShowFullMenusAfterDelay());
    // A change made elsewhere shows on the form.
    f.manager->SetMenuAnimations(maUnfold);
    f.manager->SetLargeIcons(false);
    ScreenForm::Settle();
    QCOMPARE(form->ComboMenuAnimations->currentIndex(), 2);
    QVERIFY(!form->CBLargeIcons->isChecked());
}

// Resetting usage data asks Yes/No with No as the default. Only Yes marks the link as most
// recently used again.
void tst_TksBarCustomizingForm::resetMyUsageDataAsksWithNoAsDefault()
{
    DefinedForm f;
    TksBarItemLinks *links = f.Bar("Standard")->ItemLinks();
    // Clears the flag on the first link, so the reset's effect shows.
    links->Items(0)->SetMostRecentlyUsed(false);
    TksBarCustomizingForm *form = f.Customize();
    QString asked;
    int defaultButton = -1, buttons = 0;
    // The first answer is No, which must leave the flag cleared.
    int answer = mrNo;
    Application().SetMessageBoxHandler(
        [&](const QString &Text, const QString &, TMsgDlgType, int Buttons, int Default) {
            asked = Text;
            buttons = Buttons;
            defaultButton = Default;
            return answer;
        });
    form->BResetUsageData->click();
    QCOMPARE(asked,
        QStringLiteral("This will delete the record of the commands you've used in this application and "
                       "restore the default set of visible commands to the menus and toolbars. It will not "
                       "undo any explicit customizations.   Are you sure you want to proceed?"));
    QCOMPARE(buttons, int(mbYes | mbNo));
    QCOMPARE(defaultButton, int(mbNo));
    QVERIFY(!links->Items(0)->MostRecentlyUsed());
    answer = mrYes;
    form->BResetUsageData->click();
    QVERIFY(links->Items(0)->MostRecentlyUsed());
}

// The Help button is shown only while ShowHelpButton is on, and clicking it calls
// OnHelpButtonClick once.
void tst_TksBarCustomizingForm::helpButton()
{
    DefinedForm f;
    f.manager->SetShowHelpButton(true);
    int helped = 0;
    f.manager->OnHelpButtonClick = [&helped](QObject *) { ++helped; };
    TksBarCustomizingForm *form = f.Customize();
    QVERIFY(form->BHelp->isVisible());
    form->BHelp->click();
    QCOMPARE(helped, 1);
    // The flag is changed between two sessions and checked on the second session's form. That form
    // is closed by DefinedForm's destructor.
    f.manager->SetCustomizing(false);
    ScreenForm::Settle();
    f.manager->SetShowHelpButton(false);
    QVERIFY(!f.Customize()->BHelp->isVisible());
}

// Close, Esc and the manager leaving the mode each destroy the form, end customizing, enable the
// form again and call OnHideCustomizingForm once.
void tst_TksBarCustomizingForm::closingEndsCustomizing()
{
    DefinedForm f;
    int shown = 0, hidden = 0;
    f.manager->OnShowCustomizingForm = [&shown](QObject *) { ++shown; };
    f.manager->OnHideCustomizingForm = [&hidden](QObject *) { ++hidden; };
    QPointer<TksBarCustomizingForm> form = f.Customize();
    QCOMPARE(shown, 1);
    // While customizing, the form that holds the bars is disabled; each way of closing enables it
    // again.
    QVERIFY(!f.form->isEnabled());
    form->BClose->click();
    ScreenForm::Settle();
    // The QPointer is null, so closing deletes the dialog rather than just hiding it.
    QVERIFY(!form);
    QVERIFY(!f.manager->IsCustomizing());
    QVERIFY(f.form->isEnabled());
    QCOMPARE(hidden, 1);
    // Esc closes it as well; so does the manager leaving the mode.
    form = f.Customize();
    QTest::keyClick(form, Qt::Key_Escape);
    ScreenForm::Settle();
    QVERIFY(!form);
    QVERIFY(!f.manager->IsCustomizing());
    form = f.Customize();
    f.manager->SetCustomizing(false);
    ScreenForm::Settle();
    QVERIFY(!form);
    // Three hides, one for each way of closing. shown is not checked again after the first
    // session.
    QCOMPARE(hidden, 3);
    QVERIFY(f.form->isEnabled());
}

QTEST_MAIN(tst_TksBarCustomizingForm)
#include "tst_TksBarCustomizingForm.moc"
