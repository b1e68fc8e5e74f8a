// corvane-minimal: the smallest program that shows the suite's main parts working together.
//
// A form with a main menu and a toolbar from one bar manager, a side bar on the left whose
// items switch the pages of a page control, and a status line. The toolbar layout (docked
// side, row, floating place, hidden bars) is read at the start and written at the end, so a
// bar the user moves stays moved.
//
//   corvane-minimal           runs the program
//   corvane-minimal --check   builds the window, drives it through the model and exits with
//                             0 when every step did what it should (used by the test suite)

#include "bars/Bars.h"
#include "controls/Controls.h"
#include "sidebar/SideBar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>

namespace {

class TMinimalForm : public QWidget
{
public:
    TMinimalForm()
    {
        // A stored layout names the form, the manager and every item a bar links to: without
        // names, the links could not be written and a restart would find the bars empty.
        setObjectName(QStringLiteral("frmMinimal"));
        setWindowTitle(QStringLiteral("Corvane minimal"));
        resize(800, 560);

        // The form's layout leaves the four edges to the bar manager's dock controls: the top
        // and bottom ones go into the outer column, the left and right ones beside the client.
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *middle = new QHBoxLayout;
        middle->setSpacing(0);
        column->addLayout(middle, 1);

        SideBar = new TksSideBar(this);
        SideBar->setFixedWidth(150);
        TksSideGroup *group = SideBar->Groups()->Add();
        group->SetCaption(QStringLiteral("Pages"));
        for (const char *caption : {"Notes", "Tasks"})
            group->Items()->Add()->SetCaption(QString::fromLatin1(caption));
        SideBar->OnItemClick = [this](QObject *, TksSideBarItem *Item) { ShowPage(Item->Index()); };
        middle->addWidget(SideBar);

        Pages = new TksPageControl(this);
        for (const char *caption : {"Notes", "Tasks"}) {
            auto *sheet = new TksTabSheet(Pages);
            sheet->SetCaption(QString::fromLatin1(caption));
            sheet->SetPageControl(Pages);
            auto *text = new QLabel(QStringLiteral("The %1 page").arg(QString::fromLatin1(caption)), sheet);
            text->move(16, 16);
        }
        middle->addWidget(Pages, 1);

        Status = new QLabel(QStringLiteral("Ready"), this);
        Status->setContentsMargins(6, 2, 6, 2);
        column->addWidget(Status);

        BuildBars();
        PlaceDocks(column, middle);
    }

    void ShowPage(int Index)
    {
        if (Index >= 0 && Index < Pages->PageCount())
            Pages->SetActivePage(Pages->Pages(Index));
    }

    TksBarManager *Manager = nullptr;
    TksBar *MainMenu = nullptr;
    TksBar *Toolbar = nullptr;
    TksBarButton *NewButton = nullptr;
    TksSideBar *SideBar = nullptr;
    TksPageControl *Pages = nullptr;
    QLabel *Status = nullptr;

private:
    TksBarButton *AddButton(
        const QString &Name, const QString &Caption, const QString &Hint, QKeySequence Shortcut = {})
    {
        auto *button = new TksBarButton(this);
        button->SetName(Name);
        button->SetCaption(Caption);
        button->SetHint(Hint);
        if (!Shortcut.isEmpty())
            button->SetShortCutSequence(Shortcut);
        // Items are the commands: their links on a bar or in a menu all run the same OnClick.
        button->SetBarManager(Manager);
        return button;
    }

    void BuildBars()
    {
        Manager = new TksBarManager(this);
        Manager->SetName(QStringLiteral("BarManager"));
        Manager->SetStyle(bmsFlat);
        // Built as a form definition is read: places, rows and visibility are applied together
        // at EndLoading, so each bar lands in the row it names.
        Manager->BeginLoading();

        NewButton = AddButton(QStringLiteral("btnNew"), QStringLiteral("&New"),
            QStringLiteral("New|Starts a new note"), QKeySequence::New);
        NewButton->OnClick = [this](QObject *) { Status->setText(QStringLiteral("New note")); };
        TksBarButton *exitButton = AddButton(
            QStringLiteral("btnExit"), QStringLiteral("E&xit"), QStringLiteral("Exit|Closes the program"));
        exitButton->OnClick = [this](QObject *) { close(); };
        TksBarButton *notes = AddButton(
            QStringLiteral("btnNotes"), QStringLiteral("&Notes"), QStringLiteral("Notes|Shows the notes"));
        notes->OnClick = [this](QObject *) { ShowPage(0); };
        TksBarButton *tasks = AddButton(
            QStringLiteral("btnTasks"), QStringLiteral("&Tasks"), QStringLiteral("Tasks|Shows the tasks"));
        tasks->OnClick = [this](QObject *) { ShowPage(1); };

        auto *file = new TksBarSubItem(this);
        file->SetName(QStringLiteral("subFile"));
        file->SetCaption(QStringLiteral("&File"));
        file->SetBarManager(Manager);
        file->ItemLinks()->Add()->SetItem(NewButton);
        TksBarItemLink *exitLink = file->ItemLinks()->Add();
        exitLink->SetItem(exitButton);
        exitLink->SetBeginGroup(true);

        auto *view = new TksBarSubItem(this);
        view->SetName(QStringLiteral("subView"));
        view->SetCaption(QStringLiteral("&View"));
        view->SetBarManager(Manager);
        view->ItemLinks()->Add()->SetItem(notes);
        view->ItemLinks()->Add()->SetItem(tasks);

        MainMenu = Manager->Bars()->Add();
        MainMenu->SetName(QStringLiteral("MainMenu"));
        MainMenu->SetCaption(QStringLiteral("Main Menu"));
        MainMenu->SetIsMainMenu(true);
        MainMenu->ItemLinks()->Add()->SetItem(file);
        MainMenu->ItemLinks()->Add()->SetItem(view);
        MainMenu->SetDockingStyle(dsTop);
        MainMenu->SetVisible(true);

        Toolbar = Manager->Bars()->Add();
        Toolbar->SetName(QStringLiteral("Standard"));
        Toolbar->SetCaption(QStringLiteral("Standard"));
        for (TksBarItem *item : {static_cast<TksBarItem *>(NewButton), static_cast<TksBarItem *>(notes),
                 static_cast<TksBarItem *>(tasks)})
            Toolbar->ItemLinks()->Add()->SetItem(item);
        Toolbar->SetDockingStyle(dsTop);
        Toolbar->SetRow(1);
        Toolbar->SetVisible(true);

        // The bars' places are read from this file when loading ends and written back when the
        // manager goes with the form (a relative name lives in the user's configuration folder).
        Manager->SetIniFileName(QStringLiteral("corvane-minimal/bars.ini"));
        Manager->SetStoreInIniFile(true);
        Manager->EndLoading();

        // Bars on screen: dock controls, floating windows, menus, shortcuts and hints.
        TksBarPresentation::Install(Manager);
    }

    void PlaceDocks(QVBoxLayout *Column, QHBoxLayout *Middle)
    {
        auto dock = [this](TksBarDockingStyle Style) {
            TksDockControl *control = Manager->Bars()->DockControls(Style);
            if (control && control->parentWidget() != this)
                control->setParent(this);
            return control;
        };
        if (QWidget *top = dock(dsTop))
            Column->insertWidget(0, top);
        if (QWidget *bottom = dock(dsBottom))
            Column->addWidget(bottom);
        if (QWidget *left = dock(dsLeft))
            Middle->insertWidget(0, left);
        if (QWidget *right = dock(dsRight))
            Middle->addWidget(right);
    }
};

// Drives the window through the same paths a user's clicks take and reports each step.
int Check()
{
    int failures = 0;
    auto expect = [&failures](bool Ok, const char *What) {
        std::printf("%s: %s\n", Ok ? "ok" : "FAILED", What);
        if (!Ok)
            ++failures;
    };
    auto form = std::make_unique<TMinimalForm>();
    form->show();
    QApplication::processEvents();
    expect(form->Manager->MainMenuBar() == form->MainMenu, "the main menu is the manager's main menu bar");
    expect(form->MainMenu->Control() != nullptr && form->Toolbar->Control() != nullptr,
        "both bars are on screen");
    form->NewButton->Click();
    expect(form->Status->text() == QLatin1String("New note"), "a toolbar command runs its handler");
    form->SideBar->DoItemClick(form->SideBar->Groups()->Items(0)->Items()->Items(1));
    expect(form->Pages->ActivePage() == form->Pages->Pages(1), "a side bar item switches the page");

    // The layout outlives the form: a hidden toolbar is still hidden when the form comes back.
    form->Toolbar->SetVisible(false);
    form.reset();
    form = std::make_unique<TMinimalForm>();
    form->show();
    QApplication::processEvents();
    expect(!form->Toolbar->Visible(), "the stored layout keeps the toolbar hidden after a restart");
    expect(form->MainMenu->ItemLinks()->Count() == 2 && form->Toolbar->ItemLinks()->Count() == 3,
        "the stored layout keeps the bars' commands after a restart");
    form->Toolbar->SetVisible(true);
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("corvane-minimal"));
    if (app.arguments().contains(QStringLiteral("--check")))
        return Check();
    TMinimalForm form;
    form.show();
    return app.exec();
}
