// Scenes of the picker items: the date combo's calendar dropped from a toolbar, the "Select the
// date" dialog, the tree view combo's tree in its resizable frame, and the colour combo's list.

#include "baritems/ksBarColorFontItems.h"
#include "baritems/ksBarDateItems.h"
#include "baritems/ksBarExtItems.h"
#include "baritems/ksBarTreeViewCombo.h"
#include "bars/model/ksBar.h"
#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarDock.h"
#include "platform/Fonts.h"
#include "tools/snapshot/BarScene.h"
#include "tools/snapshot/Scene.h"

#include <QApplication>
#include <QPainter>
#include <memory>

namespace {

// A form with one toolbar at the top holding the items of a scene.
struct PickerScene
{
    // The form sits at the screen origin and gets a bar manager in the given style with one empty
    // bar; items are added with Add and the bar docked by Show.
    explicit PickerScene(TksBarManagerStyle Style, const QSize &FormSize = QSize(420, 300))
    {
        RegisterExtItems();
        form = std::make_unique<QWidget>();
        form->resize(FormSize);
        form->move(0, 0);
        manager = InstallSceneBarManager(form.get(), Style);
        bar = manager->Bars()->Add();
        bar->SetCaption(QStringLiteral("Pickers"));
    }
    // Pending events are handled in the destructor body, before the form member is destroyed, so
    // posted work from the closed drop-downs still finds the form alive.
    ~PickerScene() { QApplication::processEvents(); }
    // Each item is created owned by the form and linked into the one bar; the caller sets the rest
    // of its properties on the returned pointer.
    template<class T> T *Add(const QString &Caption, int Width)
    {
        auto *item = new T(form.get());
        item->SetCaption(Caption);
        item->SetWidth(Width);
        bar->ItemLinks()->Add()->SetItem(item);
        return item;
    }
    // The bar is docked at the top and made visible before the form is shown, and events are
    // pumped three times; every scene calls Control only after this.
    void Show()
    {
        bar->SetDockingStyle(dsTop);
        bar->SetVisible(true);
        form->show();
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // The cast gives null when the linked item's control is not a combo control, so only combo
    // items are added in these scenes.
    TCustomksBarComboControl *Control(int Index)
    {
        return dynamic_cast<TCustomksBarComboControl *>(bar->ItemLinks()->Items(Index)->Control());
    }
    // The form with the drop-down windows drawn where they are on the screen.
    QImage Picture(QList<QWidget *> Windows)
    {
        // Events are handled again so the dropped windows have painted before ComposeWindows draws
        // them onto the form.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        return ComposeWindows(form.get(), Windows);
    }
    std::unique_ptr<QWidget> form;
    // Holds the image list that the tree scene passes to its combo.
    TksBarManager *manager;
    TksBar *bar;
};

// Four states, each a map with Text, ImageIndex and SelectedIndex and an Items list of city maps;
// states use image 23 and cities image 10 of the manager's images. Ohio is the third entry,
// top-level index 2.
QVariantList StatesAndCities()
{
    auto state = [](const QString &Name, const QStringList &Cities) {
        QVariantList children;
        for (const QString &c : Cities)
            children.append(QVariantMap {{QStringLiteral("Text"), c}, {QStringLiteral("ImageIndex"), 10},
                {QStringLiteral("SelectedIndex"), 10}});
        return QVariantMap {{QStringLiteral("Text"), Name}, {QStringLiteral("ImageIndex"), 23},
            {QStringLiteral("SelectedIndex"), 23}, {QStringLiteral("Items"), children}};
    };
    return {state(QStringLiteral("California"), {QStringLiteral("Los Angeles"), QStringLiteral("San Diego")}),
        state(QStringLiteral("New York"), {QStringLiteral("Albany"), QStringLiteral("Buffalo")}),
        state(QStringLiteral("Ohio"),
            {QStringLiteral("Columbus"), QStringLiteral("Dayton"), QStringLiteral("Toledo")}),
        state(QStringLiteral("Texas"),
            {QStringLiteral("Austin"), QStringLiteral("Dallas"), QStringLiteral("Houston")})};
}

} // namespace

CORVANE_SCENE(itemsCalendar, "items-calendar",
    "The date combo's calendar dropped from a toolbar, flat: today framed, another day selected")
{
    PickerScene s(bmsFlat);
    auto *date = s.Add<TksBarDateCombo>(QStringLiteral("Date"), 124);
    // The value, 21 May, differs from the today set below, 14 May, so the calendar shows a
    // selected day and a separate framed today.
    date->SetDateValue(QDate(2024, 5, 21));
    s.Show();
    TCustomksBarComboControl *control = s.Control(0);
    // The calendar is dropped before the picture and closed after it, so the grab sees it open.
    control->DropDown();
    TksBarDateNavigator *calendar = date->Calendar();
    calendar->SetToday(QDate(2024, 5, 14));
    QImage image = s.Picture({calendar});
    control->CloseUp();
    return image;
}

CORVANE_SCENE(
    itemsDateDialog, "items-date-dialog", "The \"Select the date\" dialog of a date combo in a menu")
{
    EnsureDemoFonts();
    TksBarDateDialog dialog(MakeFont(QStringLiteral("Tahoma"), 11), true, true);
    dialog.CalendarControl()->SetToday(QDate(2024, 5, 14));
    // Today and the shown date are a week apart, as in the calendar scene; the date goes in as
    // text made by ksBarDate::DateToText.
    dialog.SetDateText(ksBarDate::DateToText(QDate(2024, 5, 21)));
    dialog.move(0, 0);
    return GrabWindow(&dialog);
}

CORVANE_SCENE(itemsTreeComboDropped, "items-treecombo-dropped",
    "The tree view combo's tree in its drop-down frame, with the size grip and the close button")
{
    PickerScene s(bmsEnhanced);
    auto *tree = s.Add<TksBarTreeViewCombo>(QStringLiteral("State, City"), 140);
    // The ImageIndex values 10 and 23 in StatesAndCities index into this manager image list.
    tree->SetImages(s.manager->Images());
    tree->SetItems(StatesAndCities());
    tree->SetText(QStringLiteral("Dayton"));
    tree->SetDropDownWidth(200);
    tree->SetDropDownHeight(170);
    s.Show();
    TCustomksBarComboControl *control = s.Control(0);
    // Ohio, top-level index 2, is expanded before dropping so its city Dayton, the combo's text,
    // is visible in the tree.
    tree->TreeView()->expandItem(tree->TreeView()->topLevelItem(2));
    control->DropDown();
    // The drop-down frame is composed rather than the tree, so the size grip and close button are
    // in the picture.
    QImage image = s.Picture({tree->DropDownFrame()});
    control->CloseUp();
    return image;
}

CORVANE_SCENE(itemsColorComboDropped, "items-colorcombo-dropped",
    "The colour combo's list with its automatic entry, swatches before the names, and the custom colour "
    "button")
{
    // The form is 380 high instead of the default 300, leaving room for the colour list below the
    // toolbar.
    PickerScene s(bmsEnhanced, QSize(420, 380));
    auto *color = s.Add<TksBarColorCombo>(QStringLiteral("Font Color:"), 151);
    color->SetShowAutoColor(true);
    color->SetShowCustomColorButton(true);
    color->SetColor(clTeal);
    s.Show();
    TCustomksBarComboControl *control = s.Control(0);
    control->DropDown();
    // The combo control's own drop-down window is the one composed here.
    QImage image = s.Picture({control->Window()});
    control->CloseUp();
    return image;
}
