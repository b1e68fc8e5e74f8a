// Scenes of the inspector grid in its three looks, and of the object inspector on a colour
// combo with an enumeration's pick list open.

#include "baritems/ksBarColorFontItems.h"
#include "bars/model/ksBar.h"
#include "inspector/ksOI.h"
#include "platform/Fonts.h"
#include "tools/snapshot/Scene.h"

#include <QApplication>
#include <QFrame>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>

namespace {
// A grid with nested rows, two levels expanded, a category, and one row being edited.
// With Drag, the Size row is being dragged to just before the Caption row instead.
QImage InspectorScene(TksInspectorPaintStyle Style, bool FlatBorder, bool Drag = false)
{
    QWidget form;
    form.resize(300, 250);
    // The grid fills the 300x250 form, with the given paint style and border.
    auto *grid = new TksInspector(&form);
    grid->setObjectName(QStringLiteral("Grid"));
    grid->setFont(MakeFont(QStringLiteral("Tahoma"), 11));
    grid->setGeometry(0, 0, 300, 250);
    grid->SetPaintStyle(Style);
    grid->SetFlatBorder(FlatBorder);
    // Adds a row of class cls. Every class used here is a text row or a text-row kind, so the cast
    // can set its caption and text. With a parent, the new node is moved under it as a child.
    auto add
        = [&](const QMetaObject *cls, const QString &caption, const QString &text, TksInspectorRow *parent) {
              auto *row = static_cast<TksInspectorTextRow *>(grid->AddRow(cls));
              row->SetCaption(caption);
              row->SetText(text);
              if (parent)
                  grid->MoveNode(row->Node(), parent->Node(), TCustomksInspector::namAddChild);
              return row;
          };
    const QMetaObject *text = &TksInspectorTextRow::staticMetaObject;
    // The three top-level categories are Appearance, Layout and Miscellaneous. Font and NotDocking
    // hold nested rows.
    auto *look = add(text, QStringLiteral("Appearance"), {}, nullptr);
    look->SetIsCategory(true);
    add(&TksInspectorTextRow::staticMetaObject, QStringLiteral("Caption"), QStringLiteral("Standard toolbar"),
        look);
    add(&TksInspectorTextPickRow::staticMetaObject, QStringLiteral("Color"), QStringLiteral("clBtnFace"),
        look);
    auto *font = add(&TksInspectorTextButtonRow::staticMetaObject, QStringLiteral("Font"),
        QStringLiteral("(TFont)"), look);
    add(&TksInspectorTextPickRow::staticMetaObject, QStringLiteral("Name"), QStringLiteral("Tahoma"), font);
    add(&TksInspectorTextSpinRow::staticMetaObject, QStringLiteral("Size"), QStringLiteral("11"), font);
    add(&TksInspectorTextPickRow::staticMetaObject, QStringLiteral("Bold"), QStringLiteral("False"), font);
    auto *layout = add(text, QStringLiteral("Layout"), {}, nullptr);
    layout->SetIsCategory(true);
    auto *docking = add(&TksInspectorTextRow::staticMetaObject, QStringLiteral("NotDocking"),
        QStringLiteral("[dsNone]"), layout);
    add(&TksInspectorTextPickRow::staticMetaObject, QStringLiteral("dsLeft"), QStringLiteral("False"),
        docking);
    add(&TksInspectorTextPickRow::staticMetaObject, QStringLiteral("dsTop"), QStringLiteral("False"),
        docking);
    add(&TksInspectorTextSpinRow::staticMetaObject, QStringLiteral("Row"), QStringLiteral("1"), layout);
    add(&TksInspectorTextRow::staticMetaObject, QStringLiteral("A caption that does not fit its cell"),
        QStringLiteral("and a value too long to show whole in the cell"), layout);
    auto *misc = add(text, QStringLiteral("Miscellaneous"), {}, nullptr);
    misc->SetIsCategory(true);
    add(&TksInspectorTextRow::staticMetaObject, QStringLiteral("Hint"), QString(), misc);
    // The end-ellipsis option lets the long caption and value shorten with a trailing ellipsis.
    grid->SetOptions(grid->Options() | ioEndEllipsis);
    // Appearance, Font and Layout are expanded. NotDocking and Miscellaneous stay collapsed.
    look->Node()->SetExpanded(true);
    font->Node()->SetExpanded(true);
    layout->Node()->SetExpanded(true);
    grid->SetDividerPos(120);
    if (Drag) {
        form.show();
        QApplication::processEvents();
        // The drag is driven with synthetic mouse events on the viewport. A press is followed by
        // an 8-pixel move up, then a move to 2 pixels below the top of the Caption row and 14
        // pixels right.
        grid->SetDragMode(ksInspector::dmAutomatic);
        const auto send = [&](QEvent::Type type, QPoint pos) {
            QMouseEvent e(type, pos, grid->viewport()->mapToGlobal(pos),
                type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(grid->viewport(), &e);
        };
        // Font's children are Name, Size and Bold, so Items(1) is Size. Items(0) of Appearance is
        // Caption.
        const QRect from = grid->NodeRects(font->Node()->Items(1)).Caption;
        const QRect to = grid->NodeRects(look->Node()->Items(0)).Caption;
        send(QEvent::MouseButtonPress, from.center());
        send(QEvent::MouseMove, from.center() + QPoint(0, -8));
        send(QEvent::MouseMove, QPoint(from.center().x() + 14, to.top() + 2));
        // The picture is taken mid-drag, and then the drag is ended before the form goes away.
        QImage picture = GrabWidget(&form);
        grid->EndDrag(false);
        return picture;
    }
    // The Size row is focused and its editor shown. If the editor is a text edit, its text becomes
    // 12 while the row still holds 11.
    grid->SetFocusedNode(font->Node()->Items(1));
    grid->ShowEditor();
    if (auto *editor = qobject_cast<TksInplaceTextEdit *>(grid->Editor()))
        editor->SetText(QStringLiteral("12"));
    return GrabWidget(&form);
}
} // namespace

CORVANE_SCENE(inspectorStandard, "inspector-standard",
    "The inspector grid in the standard look: categories, nested rows expanded, the Size row being edited")
{
    return InspectorScene(ipsStandard, false);
}

CORVANE_SCENE(inspectorEnhanced, "inspector-enhanced",
    "The inspector grid in the raised look of the enhanced style, flat border: nested rows, one being edited")
{
    return InspectorScene(ipsRaised, true);
}

CORVANE_SCENE(inspectorFlat, "inspector-flat",
    "The inspector grid in the flat look, flat border: nested rows expanded, one being edited")
{
    return InspectorScene(ipsFlat, true);
}

CORVANE_SCENE(inspectorDrag, "inspector-drag",
    "The inspector grid while the Size row is dragged: its image under the pointer, the mark before Caption")
{
    return InspectorScene(ipsStandard, false, true);
}

CORVANE_SCENE(objectInspector, "object-inspector",
    "The object inspector on a colour combo of a bar manager, the pick list of its Visible enumeration open")
{
    // Puts an object inspector on a colour combo of a bar manager. If the Visible row or its pick
    // editor is missing, it returns the first, plain picture.
    QWidget form;
    form.resize(300, 420);
    auto *manager = new TksBarManager(&form);
    manager->SetName(QStringLiteral("BarManager1"));
    auto *item = new TksBarColorCombo(&form);
    item->SetName(QStringLiteral("biColor"));
    item->SetCaption(QStringLiteral("Color"));
    auto *oi = new TksObjectInspector(&form);
    oi->setFont(MakeFont(QStringLiteral("Tahoma"), 11));
    oi->setGeometry(0, 0, 300, 420);
    oi->SetDividerPos(130);
    oi->SetInspectedComponent(item);
    form.show();
    QApplication::processEvents();
    QImage picture = GrabWidget(&form);
    TksInspectorRow *row = oi->RowOfProperty(QStringLiteral("Visible"));
    if (!row)
        return picture;
    oi->SetFocusedNode(row->Node());
    oi->ShowEditor();
    auto *pick = qobject_cast<TksInplacePickEdit *>(oi->Editor());
    if (!pick)
        return picture;
    pick->DropDown();
    // Five rounds of events let the pick list's window appear before the second grab.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    picture = GrabWidget(&form);
    // The list is a window of its own; it is drawn where it stands over the form.
    QPainter p(&picture);
    // The popup's global top-left is turned into form coordinates, where its own grab is drawn
    // over the form's picture.
    const QPoint at = form.mapFromGlobal(pick->PopupWindow()->geometry().topLeft());
    p.drawImage(at, pick->PopupWindow()->grab().toImage());
    return picture;
}
