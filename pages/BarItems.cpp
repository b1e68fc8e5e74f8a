/*
 * Builds a page that shows bar item kinds one at a time: a catalogue bar of checked buttons, a
 * sample bar holding the chosen kind's sample item, a title, a hint and an object inspector for
 * that sample. At construction each kind in Kinds is looked up among the registered item classes,
 * instantiated, given sample settings through its properties and stored as a TEntry, with one
 * catalogue button per entry. Clicking a button calls SelectEntry, which puts that entry's sample
 * on the sample bar and fills the texts and inspector. The page also owns a number grid window
 * that serves as the custom combo sample's dropdown. While the page is visible it installs its own
 * large image list on the manager and restores the saved one when hidden or destroyed.
 */
#include "pages/BarItems.h"

#include "baritems/ksBarComboGlyphs.h"
#include "baritems/ksBarExtItems.h"
#include "baritems/ksBarPickers.h"
#include "baritems/ksBarTreeViewCombo.h"
#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"
#include "bars/model/ksBarLinks.h"
#include "bars/presentation/ksBarItemControls.h"
#include "controls/Animate.h"
#include "inspector/ksOI.h"
#include "platform/Colors.h"
#include "platform/Fonts.h"
#include "platform/ImageList.h"
#include "platform/data/DB.h"
#include "shell/FrameIDs.h"
#include "shell/ksFrames.h"
#include "shell/ksOperations.h"
#include "shell/ksgdStyleManager.h"
#include "shell/maindm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

// [SECTION] Number grid

namespace NumberGrid {

// Maps 0..99 to a grid cell with the ones digit as column and the tens digit as row, both shifted
// by one past the header row and column; 37 gives {Col 8, Row 4}. Values outside 0..99 are clamped
// first, so -5 gives {1, 1}.
TNumberGridCell CellOf(int Value)
{
    const int v = std::clamp(Value, 0, 99);
    return {v % 10 + 1, v / 10 + 1};
}

// Inverse of CellOf: {Col 8, Row 4} gives 40 + 8 - 11 = 37, and the top-left data cell {1, 1}
// gives 0.
int ValueOf(const TNumberGridCell &Cell)
{
    return Cell.Row * 10 + Cell.Col - 11;
}

// Text of a cell: the corner is empty, the header row shows the ones digits (column 5 shows "4"),
// the header column shows the tens (row 3 shows "20"), and data cells show their own value.
QString CellText(int Col, int Row)
{
    if (Col == 0 && Row == 0)
        return {};
    if (Row == 0)
        return QString::number(Col - 1);
    if (Col == 0)
        return QString::number((Row - 1) * 10);
    return QString::number(ValueOf({Col, Row}));
}

// Column 0 and row 0 are the headers; they are drawn raised and can never become the current cell.
bool IsFixed(int Col, int Row)
{
    return Col == 0 || Row == 0;
}

// Each cell takes its size plus one grid line, and the extra 2 pixels are the one-pixel frame on
// both sides.
QSize WindowSize()
{
    return {Cols * (LineWidth + CellSize) + 2, Rows * (LineWidth + CellSize) + 2};
}

QRect CellRect(int Col, int Row)
{
    // Inside the one-pixel frame each cell is followed by its grid line.
    return {1 + Col * (CellSize + LineWidth), 1 + Row * (CellSize + LineWidth), CellSize, CellSize};
}

// Returns {-1, -1} for points on the frame or outside the grid. The pixels of the grid line after
// a cell count as that cell, since the whole step is divided.
TNumberGridCell CellAt(const QPoint &Pos)
{
    const int step = CellSize + LineWidth;
    const int x = Pos.x() - 1, y = Pos.y() - 1;
    if (x < 0 || y < 0 || x >= Cols * step || y >= Rows * step)
        return {-1, -1};
    return {x / step, y / step};
}

// Returns -1 for text that is not an integer, such as an empty combo; SetValue then clamps it to
// 0, so the grid opens on {1, 1}.
int ValueOfText(const QString &Text)
{
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok);
    return ok ? value : -1;
}

} // namespace NumberGrid

// The grid is a frameless tooltip-style top-level window that starts hidden and is given to the
// combo as its dropdown window; it keeps the combo it belongs to for AcceptGrid.
TBarStringGrid::TBarStringGrid(TCustomksBarCombo *Combo)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
    , FCombo(Combo)
{
    // Showing without activation and taking no focus leave the keyboard focus with the combo while
    // the grid is open.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(NumberGrid::WindowSize());
    setFont(MakeFont(QStringLiteral("Tahoma"), 11));
    hide();
}

// Clamps into the data area, so header cells and moves past an edge are refused: Left in column 1
// keeps column 1. Repaints only when the cell actually changes.
void TBarStringGrid::SetCurrent(const TNumberGridCell &Cell)
{
    const TNumberGridCell c {
        std::clamp(Cell.Col, 1, NumberGrid::Cols - 1), std::clamp(Cell.Row, 1, NumberGrid::Rows - 1)};
    if (c == FCurrent)
        return;
    FCurrent = c;
    update();
}

void TBarStringGrid::SetValue(int Value)
{
    SetCurrent(NumberGrid::CellOf(Value));
}

// Paints every cell each time. The background is filled with the shadow colour first so that the
// LineWidth gaps between cells show as grid lines.
void TBarStringGrid::paintEvent(QPaintEvent *)
{
    using namespace NumberGrid;
    QPainter p(this);
    const QColor face = ColorToQColor(clBtnFace), text = ColorToQColor(clBtnText);
    p.fillRect(rect(), ColorToQColor(clBtnShadow));
    p.setPen(text);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // Header cells get a raised look from a highlight line on their top and left edges; data cells
    // alternate yellow and lime like a chessboard, and the current cell is drawn in the highlight
    // colours.
    for (int row = 0; row < Rows; ++row)
        for (int col = 0; col < Cols; ++col) {
            const QRect r = CellRect(col, row);
            const QString s = CellText(col, row);
            if (IsFixed(col, row)) {
                p.fillRect(r, face);
                p.setPen(ColorToQColor(clBtnHighlight));
                p.drawLine(r.topLeft(), r.topRight());
                p.drawLine(r.topLeft(), r.bottomLeft());
                p.setPen(text);
                p.drawText(r, Qt::AlignCenter, s);
                continue;
            }
            const bool selected = FCurrent == TNumberGridCell {col, row};
            const QColor fill = selected ? ColorToQColor(clHighlight)
                                         : ColorToQColor((col % 2) == (row % 2) ? clYellow : clLime);
            p.fillRect(r, fill);
            p.setPen(selected ? ColorToQColor(clHighlightText) : ColorToQColor(clWindowText));
            // The value is drawn in the cell's top-right corner, inset by 2 pixels.
            p.drawText(r.adjusted(0, 2, -2, 0), Qt::AlignRight | Qt::AlignTop, s);
        }
}

// Arrow keys step one cell, Home/End jump to the first or last data column and PageUp/PageDown to
// the first or last data row; SetCurrent clamps the result. Enter accepts without moving, and any
// other key goes to the base class.
void TBarStringGrid::keyPressEvent(QKeyEvent *Event)
{
    TNumberGridCell c = FCurrent;
    switch (Event->key()) {
    case Qt::Key_Left:
        --c.Col;
        break;
    case Qt::Key_Right:
        ++c.Col;
        break;
    case Qt::Key_Up:
        --c.Row;
        break;
    case Qt::Key_Down:
        ++c.Row;
        break;
    case Qt::Key_Home:
        c.Col = 1;
        break;
    case Qt::Key_End:
        c.Col = NumberGrid::Cols - 1;
        break;
    case Qt::Key_PageUp:
        c.Row = 1;
        break;
    case Qt::Key_PageDown:
        c.Row = NumberGrid::Rows - 1;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (OnAccept)
            OnAccept(this);
        return;
    default:
        QWidget::keyPressEvent(Event);
        return;
    }
    SetCurrent(c);
}

// Only a left click on a data cell selects it; clicks on headers, the frame or outside (-1) are
// ignored.
void TBarStringGrid::mousePressEvent(QMouseEvent *Event)
{
    const TNumberGridCell c = NumberGrid::CellAt(Event->position().toPoint());
    if (Event->button() == Qt::LeftButton && c.Col > 0 && c.Row > 0)
        SetCurrent(c);
}

// A left double-click on a data cell selects it and accepts it in one step, like Enter.
void TBarStringGrid::mouseDoubleClickEvent(QMouseEvent *Event)
{
    const TNumberGridCell c = NumberGrid::CellAt(Event->position().toPoint());
    if (Event->button() != Qt::LeftButton || c.Col <= 0 || c.Row <= 0)
        return;
    SetCurrent(c);
    if (OnAccept)
        OnAccept(this);
}

// [SECTION] Catalogue

namespace {

// What each catalogue picture shows.
enum TSketch {
    // The order of these values must match Kinds: a kind's index selects its picture, its case in
    // BuildCatalogue and its large image index.
    skButton,
    skEdit,
    skCustomCombo,
    skCombo,
    skSubItem,
    skList,
    skContainer,
    skLookup,
    skStatic,
    skLargeButton,
    skColor,
    skFont,
    skDate,
    skTree,
    skImage,
    skToolbars,
    skSpin,
    skControl,
    skProgress,
    skRecent,
    skInPlace
};

// The three texts of a kind: the class name looked up among registered item classes and shown as
// title, a one-line description for the title panel and a longer one for the hint panel.
struct TCatalogueKind
{
    const char *ClassName;
    const char *ShortDescription;
    const char *LongDescription;
};

// In catalogue order; the index is also the picture's.
const TCatalogueKind Kinds[] = {
    {"TksBarButton", "The TksBarButton item represents buttons on a toolbar.",
        "A button runs its command when clicked. It shows a glyph, a caption or both, can stay down "
        "as a check button, join a group of which only one is down, and drop down a menu from an "
        "arrow beside it."},
    {"TksBarEdit", "The TksBarEdit item provides a text edit field on a toolbar",
        "An edit field lets the user type a line of text right on the bar. The item keeps the text "
        "for all its links; editing starts on a click and ends with Enter, Esc or a click "
        "elsewhere."},
    {"TCustomksBarCombo", "This class represents a combo box with a customized dropdown window.",
        "A custom combo drops down any window its owner gives it. This sample drops down a grid of "
        "the numbers 0 to 99: open it, move with the arrow keys and press Enter, or double-click a "
        "number, to put that number into the combo."},
    {"TksBarCombo", "TksBarCombo represents a standard combo box.",
        "A combo box holds a list of strings to choose from and an edit field for the chosen one. "
        "The list can be sorted and drawn by the owner; its length is set by DropDownCount."},
    {"TksBarSubItem", "This class is a direct descendant of the TCustomksBarSubItem class.",
        "A sub item opens a submenu of links to other items. On a toolbar it drops the menu down; "
        "in a menu it opens it to the side. This one links the first five items of the program, "
        "with a separator before the fourth."},
    {"TksBarListItem", "TksBarListItem is used to represent a list of toolbar strings.",
        "A list item shows its strings as commands of their own wherever it is placed, and tells "
        "its owner which one was clicked. A string \"-\" starts a new group."},
    {"TksBarContainerItem",
        "TksBarContainerItem types represent items with programmatically added links on a toolbar. ",
        "A container item puts the links it holds in place of itself. Unlike a sub item it opens "
        "no menu of its own: a menu showing it shows its links inline."},
    {"TksBarLookupCombo",
        "TksBarLookupCombo maintains a list of lookup values associated with a set of key field values.",
        "A lookup combo shows the records of a data source in a grid that drops down; choosing a "
        "record sets the combo's key value, while its list fields show what the key stands for."},
    {"TksBarStatic", "TksBarStatic represents static text on toolbars.",
        "A static item shows a caption, a glyph or both, with an optional border, and does nothing "
        "when clicked. Status bars use it for their panels."},
    {"TksBarLargeButton", "This class represents large toolbar buttons.",
        "A large button shows a large glyph with its caption under or beside it, grays the glyph "
        "when disabled and may show a different glyph while the mouse is over it."},
    {"TksBarColorCombo",
        "Provides the ability to work with a combo box whose dropdown window contains a color list.",
        "The colour combo lists the sixteen basic colours with a swatch before each name. It can "
        "offer an automatic colour and a button that opens the colour dialog for a custom one."},
    {"TksBarFontNameCombo", "Represents a combo box with a list of fonts available to the system.",
        "The font name combo lists the font families installed on the system, marking outline "
        "fonts and bitmap fonts apart, and draws each name in the list."},
    {"TksBarDateCombo",
        "TksBarDateCombo provides methods and properties for a quick and easy date selection.",
        "The date combo drops down a month calendar: click a day, move with the arrow keys, press "
        "\"+\" or \"-\" to step a day, or use the Today and Clear buttons. A typed date is read in "
        "the user's own date format."},
    {"TksBarTreeViewCombo", "TksBarTreeViewCombo is a combo box with a treeview dropdown window.",
        "A tree view combo drops down a tree in a frame that the user can size by its grip. "
        "Choosing a node puts its text in the combo; this one lists states and their cities."},
    {"TksBarImageCombo",
        "Provides methods and properties to create combo boxes with text and image items in the dropdown "
        "list.",
        "An image combo shows a picture of its image list before each entry, and the chosen entry's "
        "picture in its edit field."},
    {"TksBarToolbarsListItem", "ToolBar list item",
        "The toolbar list shows one check command per toolbar of the program, so that the user can "
        "show and hide them."},
    {"TksBarSpinEdit", "Spin Edit",
        "A spin edit holds a number that its up and down buttons or the arrow keys change by a "
        "step, kept between a minimum and a maximum."},
    {"TksBarControlContainerItem",
        "TksBarControlContainerItem is used to incorporate external controls onto toolbars.",
        "A control container puts any control of the form onto a bar, here an animation. The "
        "control moves with the bar, docked or floating."},
    {"TksBarProgressItem", "TksBarProgressItem is used to represent a progress bar within toolbars.",
        "A progress item shows how far an operation has come, between its Min and Max, as a bar of "
        "blocks or a smooth bar."},
    {"TksBarMRUListItem",
        "TksBarMRUListItem is used to represent a list of most recently used (MRU) items within toolbars.",
        "A recently-used list keeps the last strings the program added to it, the newest first, up "
        "to MaxItemCount; the oldest fall off the end."},
    {"TksBarInPlaceSubItem", "TksBarInPlaceSubItem is used to represent subitems on toolbars.",
        "An in-place sub item opens its links inside the menu itself, under its own entry, instead "
        "of in a submenu beside it. This one lists the products."},
};
// Number of catalogue kinds; BuildForm draws one picture per kind and BuildCatalogue walks the
// same range.
constexpr int KindCount = int(std::size(Kinds));

// Linear search of the item registrations by class name. Returns null when the class is not
// registered, and the catalogue then skips that kind.
const QMetaObject *RegisteredItemClass(const char *ClassName)
{
    for (int i = 0; i < BarItemRegistrationCount(); ++i) {
        const QMetaObject *mo = BarItemRegistration(i).ItemClass;
        if (mo && qstrcmp(mo->className(), ClassName) == 0)
            return mo;
    }
    return nullptr;
}

// Creates an item through its meta object, which needs an invokable constructor taking a QObject
// owner. An object of some other type is deleted and null returned, so callers receive either a
// bar item or nothing.
TksBarItem *CreateItem(const QMetaObject *Class, QObject *Owner)
{
    QObject *object = Class->newInstance(Q_ARG(QObject *, Owner));
    auto *item = qobject_cast<TksBarItem *>(object);
    if (!item)
        delete object;
    return item;
}

// Item classes of other libraries are set up through their published properties, so the page
// needs none of their headers; a property the class lacks is left alone.
void Set(QObject *Object, const char *Property, const QVariant &Value)
{
    // Assigning an undeclared name would add a dynamic property to the object instead, so only
    // declared properties are written.
    if (Object->metaObject()->indexOfProperty(Property) >= 0)
        Object->setProperty(Property, Value);
}

// The order here is matched index by index against the city lists in StatesAndCities.
QStringList States()
{
    return {QStringLiteral("CA"), QStringLiteral("NJ"), QStringLiteral("NY"), QStringLiteral("IL"),
        QStringLiteral("GA"), QStringLiteral("OK"), QStringLiteral("OH"), QStringLiteral("CT"),
        QStringLiteral("MI")};
}

// The i-th list of cities belongs to the i-th state; both lists hold nine entries, and a mismatch
// would make cities.at(i) run past its end.
QVariantList StatesAndCities()
{
    const QList<QStringList> cities {{QStringLiteral("Homesville"), QStringLiteral("Kingsville"),
                                         QStringLiteral("Los Angeles"), QStringLiteral("San Francisco")},
        {QStringLiteral("Hillsville")}, {QStringLiteral("Johnsonville"), QStringLiteral("New York")},
        {QStringLiteral("Chicago")}, {QStringLiteral("Atlanta"), QStringLiteral("Cartersville")},
        {QStringLiteral("Newman")}, {QStringLiteral("Cleveland")}, {QStringLiteral("Bridgeford")},
        {QStringLiteral("Lansing")}};
    QVariantList nodes;
    const QStringList states = States();
    // Each node is a map with "Text" and, for states, "Items" holding its child nodes; this is the
    // form the tree view and the tree combo sample both accept.
    for (int i = 0; i < states.size(); ++i) {
        QVariantList children;
        for (const QString &city : cities.at(i))
            children.append(QVariantMap {{QStringLiteral("Text"), city}});
        nodes.append(
            QVariantMap {{QStringLiteral("Text"), states.at(i)}, {QStringLiteral("Items"), children}});
    }
    return nodes;
}

// A 24 x 24 picture of a kind: a small drawing of what the item looks like on a bar.
QPixmap Sketch(TSketch Kind)
{
    // Starts transparent so only the drawn parts show over the button face.
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // Antialiasing stays off so one-pixel lines land on exact pixels at this size.
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor ink(40, 40, 40), field(Qt::white), face(212, 208, 200), shade(128, 128, 128),
        blue(49, 106, 197);
    // Draws a raised face: white on the top and left edges, shade on the bottom and right.
    auto raised = [&](const QRect &r) {
        p.fillRect(r, face);
        p.setPen(Qt::white);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(shade);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    };
    auto box = [&](const QRect &r) {
        p.fillRect(r, field);
        p.setPen(shade);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    };
    // Three rows narrowing by one pixel at each side, 5, 3 and 1 pixels wide, form a small down
    // arrow centred on cx.
    auto arrowDown = [&](int cx, int cy) {
        p.setPen(ink);
        for (int i = 0; i < 3; ++i)
            p.drawLine(cx - 2 + i, cy + i, cx + 2 - i, cy + i);
    };
    // A combo outline 10 pixels high starting at Top, with the drop button at its right end; kinds
    // with a dropdown picture call it with 13 to leave the upper half free.
    auto combo = [&](int Top) {
        box(QRect(1, Top, 22, 10));
        raised(QRect(16, Top + 1, 6, 8));
        arrowDown(19, Top + 4);
    };
    auto lines = [&](int Left, int Top, int Count, int Width) {
        p.setPen(ink);
        for (int i = 0; i < Count; ++i)
            p.drawLine(Left, Top + i * 4, Left + Width - 1, Top + i * 4);
    };
    // Places one of the shared combo glyphs at the top of the picture, above a combo drawn at 13.
    auto glyph = [&](ksBarComboGlyphs::TGlyph G) { p.drawPixmap(4, 0, ksBarComboGlyphs::Glyph(G)); };
    switch (Kind) {
    case skButton:
        raised(QRect(3, 3, 18, 18));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 128, 0));
        p.drawPolygon(QPolygon({QPoint(9, 7), QPoint(16, 12), QPoint(9, 17)}));
        break;
    case skEdit:
        box(QRect(1, 7, 22, 10));
        p.setPen(ink);
        p.drawText(QRect(3, 7, 14, 10), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ab"));
        p.drawLine(15, 9, 15, 14);
        break;
    case skCustomCombo:
        combo(13);
        // A small chessboard of yellow and green squares above the combo stands for the number
        // grid dropdown.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                p.fillRect(3 + c * 4, 1 + r * 4, 3, 3, (r + c) % 2 ? QColor(0, 255, 0) : QColor(255, 255, 0));
        break;
    case skCombo:
        combo(7);
        break;
    case skSubItem:
        raised(QRect(2, 2, 20, 20));
        lines(5, 6, 4, 9);
        p.drawLine(17, 15, 17, 19);
        p.drawLine(18, 16, 18, 18);
        p.drawPoint(19, 17);
        break;
    case skList:
        box(QRect(2, 2, 20, 20));
        lines(5, 6, 4, 12);
        break;
    case skContainer:
        p.setPen(QPen(shade, 1, Qt::DashLine));
        p.drawRect(2, 4, 19, 15);
        raised(QRect(5, 8, 6, 8));
        raised(QRect(13, 8, 6, 8));
        break;
    case skLookup:
        combo(13);
        box(QRect(3, 1, 14, 11));
        lines(5, 4, 2, 10);
        p.drawLine(9, 2, 9, 10);
        break;
    case skStatic:
        p.setPen(ink);
        p.setFont(MakeFont(QStringLiteral("Tahoma"), 17, true));
        p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("A"));
        break;
    case skLargeButton:
        raised(QRect(1, 1, 22, 22));
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawEllipse(QRect(6, 4, 12, 12));
        lines(7, 19, 1, 10);
        break;
    case skColor:
        combo(13);
        glyph(ksBarComboGlyphs::gColorCombo);
        break;
    case skFont:
        combo(13);
        glyph(ksBarComboGlyphs::gFontNameCombo);
        break;
    case skDate:
        combo(13);
        glyph(ksBarComboGlyphs::gDateCombo);
        break;
    case skTree:
        combo(13);
        glyph(ksBarComboGlyphs::gTreeViewCombo);
        break;
    case skImage:
        combo(13);
        glyph(ksBarComboGlyphs::gImageCombo);
        break;
    case skToolbars:
        // Three raised strips, each with a dark dot, stand for toolbar entries with check marks.
        for (int i = 0; i < 3; ++i) {
            raised(QRect(2, 2 + i * 7, 20, 6));
            p.fillRect(4, 4 + i * 7, 2, 2, ink);
        }
        break;
    case skSpin:
        box(QRect(1, 6, 22, 12));
        p.setPen(ink);
        p.drawText(QRect(3, 6, 12, 12), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("12"));
        raised(QRect(16, 7, 6, 5));
        raised(QRect(16, 12, 6, 5));
        break;
    case skControl:
        box(QRect(2, 4, 20, 16));
        p.fillRect(QRect(5, 7, 14, 10), QColor(255, 200, 0));
        p.setPen(QColor(200, 0, 0));
        p.drawEllipse(QRect(8, 8, 7, 7));
        break;
    case skProgress:
        box(QRect(1, 8, 22, 9));
        for (int i = 0; i < 3; ++i)
            p.fillRect(3 + i * 5, 10, 4, 5, blue);
        break;
    case skRecent:
        box(QRect(2, 2, 20, 20));
        p.setPen(ink);
        p.setFont(MakeFont(QStringLiteral("Tahoma"), 7));
        for (int i = 0; i < 3; ++i) {
            p.drawText(QRect(4, 3 + i * 6, 5, 6), Qt::AlignCenter, QString::number(i + 1));
            p.drawLine(10, 6 + i * 6, 18, 6 + i * 6);
        }
        break;
    case skInPlace:
        raised(QRect(2, 2, 20, 20));
        p.setPen(ink);
        p.drawRect(5, 5, 4, 4);
        p.drawLine(6, 7, 8, 7);
        lines(11, 7, 1, 8);
        lines(8, 12, 3, 10);
        break;
    }
    return pixmap;
}

// The picture of the button sample: a small green arrow.
QPixmap ButtonGlyph()
{
    // A 16 x 16 picture used as the button sample's Glyph.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0, 90, 0));
    p.setBrush(QColor(60, 170, 60));
    p.drawPolygon(QPolygonF({QPointF(3, 2.5), QPointF(13, 8), QPointF(3, 13.5)}));
    return pixmap;
}

// The picture of the large button sample ("Refresh"): two curved arrows around a circle.
QPixmap RefreshGlyph()
{
    // A 32 x 32 picture used as the large button sample's LargeGlyph.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor green(40, 140, 40);
    p.setPen(QPen(green, 4, Qt::SolidLine, Qt::FlatCap));
    // Angles are in sixteenths of a degree: the arcs cover 30 to 180 and 210 to 360 degrees, and
    // the arrowheads fill the two 30-degree gaps.
    p.drawArc(QRectF(6, 6, 20, 20), 30 * 16, 150 * 16);
    p.drawArc(QRectF(6, 6, 20, 20), 210 * 16, 150 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(green);
    p.drawPolygon(QPolygonF({QPointF(24, 2), QPointF(29, 13), QPointF(18, 12)}));
    p.drawPolygon(QPolygonF({QPointF(8, 30), QPointF(3, 19), QPointF(14, 20)}));
    return pixmap;
}

// Creates a label placed at a fixed position inside its parent rather than through a layout.
QLabel *Label(QWidget *Parent, const QRect &Geometry, const QString &Text = {})
{
    auto *label = new QLabel(Text, Parent);
    label->setGeometry(Geometry);
    return label;
}

} // namespace

// [SECTION] The page

TfrmBarItems::TfrmBarItems(QWidget *AOwner)
    : TksFrame(AOwner)
{
    // The widgets must exist before any manager is attached, since the dock controls and labels
    // built here are used below.
    SetCaption(QStringLiteral("Corvane Items"));
    BuildForm();
    // The page works with the first registered bar manager only; without one it shows just its
    // panels and inspector.
    TksBarManager *manager = BarManagerList().Count() > 0 ? BarManagerList().Items(0) : nullptr;
    FManager = manager;
    if (manager) {
        BarDockControl->SetBarManager(manager);
        CreateSampleBar(manager);
    }
    // The entry list has to exist before BuildCatalogue fills it and before EntryCount is used
    // below.
    FEntries = std::make_unique<QList<TEntry *>>();
    if (manager) {
        dcBarItems->SetBarManager(manager);
        FBarItems = manager->BarByName(QStringLiteral("BarItems"));
        if (FBarItems)
            FBarItems->SetDockControl(dcBarItems);
    }
    // StyleChanged returns early without an inspector, so the inspector is created before the
    // style is applied.
    FInspector = new TksObjectInspector(pnlInspector);
    pnlInspector->layout()->addWidget(FInspector);
    StyleChanged(gdStyleManager()->Style());
    if (manager)
        BuildCatalogue(manager);
    // Pressing and clicking the first catalogue button runs its OnClick, which selects that
    // button's entry and leaves the button down. Without a catalogue bar the first entry is
    // selected directly.
    if (FBarItems && FBarItems->ItemLinks()->Count() > 0) {
        if (auto *first = qobject_cast<TksBarButton *>(FBarItems->ItemLinks()->Items(0)->Item())) {
            first->SetDown(true);
            first->Click();
        }
    } else if (EntryCount() > 0) {
        SelectEntry(0);
    }
    if (TdmMain *dm = dmMain()) {
        // Any exception while loading or starting the animation is swallowed so the page still
        // opens.
        try {
            Animate->SetFileName(dm->AnimationFileName());
            Animate->SetActive(true);
        } catch (...) {
            // Without its clip the control container's sample stays empty.
        }
    }
}

// Teardown order matters: the inspector drops its sample before the samples are deleted, and an
// open number grid is closed through its combo before the grid is deleted.
TfrmBarItems::~TfrmBarItems()
{
    if (FInspector)
        FInspector->SetInspectedComponent(nullptr);
    if (FGrid && FGrid->isVisible() && FGrid->Combo())
        FGrid->Combo()->DoCloseUp();
    // The catalogue buttons belong to the main form but stand for entries that go now.
    for (const QPointer<TksBarItem> &button : std::as_const(FCatalogueButtons))
        delete button.data();
    FCatalogueButtons.clear();
    if (FEntries) {
        // Each entry owns its sample item, which was created without an owner, so both are deleted
        // here.
        for (TEntry *entry : std::as_const(*FEntries)) {
            delete entry->SampleItem.data();
            delete entry;
        }
        FEntries->clear();
    }
    delete FGrid.data();
    delete FSampleBar.data();
    FEntries.reset();
    // If the page is destroyed while visible, the manager would otherwise keep pointing at this
    // page's image list.
    if (FLargeImagesSaved && FManager)
        FManager->SetLargeImages(FSavedLargeImages);
}

// Lays out, top to bottom: the catalogue bar's dock panel, the title panel, a bevel, then a body
// with the sample panel at a fixed 361 pixels and the inspector panel at 248 pixels, with the rest
// of the width left as stretch.
void TfrmBarItems::BuildForm()
{
    auto *column = new QVBoxLayout(ClientArea());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    pnlBarItems = new QWidget(ClientArea());
    pnlBarItems->setObjectName(QStringLiteral("pnlBarItems"));
    pnlBarItems->setMinimumHeight(29);
    auto *barsLayout = new QVBoxLayout(pnlBarItems);
    barsLayout->setContentsMargins(0, 0, 0, 0);
    dcBarItems = new TksBarDockControl(pnlBarItems);
    dcBarItems->setObjectName(QStringLiteral("dcBarItems"));
    dcBarItems->SetAlign(dalTop);
    dcBarItems->SetAllowDocking(false);
    barsLayout->addWidget(dcBarItems);
    column->addWidget(pnlBarItems);
    column->addSpacing(1);

    PTitle = new QWidget(ClientArea());
    PTitle->setObjectName(QStringLiteral("PTitle"));
    PTitle->setFixedHeight(62);
    PTitle->setAutoFillBackground(true);
    QPalette titlePalette = PTitle->palette();
    titlePalette.setColor(QPalette::Window, ColorToQColor(clWindow));
    PTitle->setPalette(titlePalette);
    auto *topLine = new QFrame(PTitle);
    topLine->setFrameShape(QFrame::HLine);
    topLine->setFrameShadow(QFrame::Sunken);
    // The line is made far wider than the panel so it spans the title at any page width.
    topLine->setGeometry(0, 0, 4000, 2);
    lbEditName = Label(PTitle, QRect(9, 9, 480, 16));
    lbEditName->setFont(MakeFont(QStringLiteral("Tahoma"), 11, true));
    lbEditDescription = Label(PTitle, QRect(27, 27, 498, 26));
    lbEditDescription->setWordWrap(true);
    lbEditDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(PTitle);

    auto *bevel = new QFrame(ClientArea());
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setFixedHeight(2);
    column->addWidget(bevel);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    column->addLayout(body, 1);

    pnlPageControl = new QWidget(ClientArea());
    pnlPageControl->setObjectName(QStringLiteral("pnlPageControl"));
    pnlPageControl->setFixedWidth(361);
    body->addWidget(pnlPageControl);
    BarDockControl = new TksBarDockControl(pnlPageControl);
    BarDockControl->setObjectName(QStringLiteral("BarDockControl"));
    BarDockControl->SetAlign(dalNone);
    BarDockControl->SetAllowDocking(false);
    // Starts with zero height; the dock control is expected to size itself to the bar docked in
    // it.
    BarDockControl->setGeometry(0, 3, 361, 0);
    spHint = new QWidget(pnlPageControl);
    spHint->setObjectName(QStringLiteral("spHint"));
    spHint->setGeometry(2, 99, 355, 162);
    spHint->setAttribute(Qt::WA_StyledBackground);
    spHint->setStyleSheet(QStringLiteral("#spHint { background: %1; border: 1px solid %2; }")
                              .arg(ColorToQColor(clInfoBk).name(), ColorToQColor(clBtnShadow).name()));
    lbHint = Label(spHint, QRect(5, 5, 345, 151), QStringLiteral("Move the mouse over a control for a hint"));
    lbHint->setWordWrap(true);
    lbHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbHint->setAttribute(Qt::WA_TranslucentBackground);
    imgButton = ButtonGlyph();
    imgLargeButton = RefreshGlyph();
    // The tree view stays hidden; it only holds the states and cities that BuildCatalogue copies
    // into the tree combo sample.
    TreeView = new TksBarTreeView(pnlPageControl);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->SetItemsValue(StatesAndCities());
    TreeView->hide();
    // Hidden here; it appears only through the control container sample, which takes it as its
    // Control.
    Animate = new TAnimate(pnlPageControl);
    Animate->setObjectName(QStringLiteral("Animate"));
    Animate->hide();

    pnlInspector = new QWidget(ClientArea());
    pnlInspector->setObjectName(QStringLiteral("pnlInspector"));
    pnlInspector->setFixedWidth(248);
    auto *inspectorLayout = new QVBoxLayout(pnlInspector);
    inspectorLayout->setContentsMargins(0, 0, 0, 0);
    inspectorLayout->setSpacing(0);
    auto *caption = new QWidget(pnlInspector);
    caption->setFixedHeight(37);
    shpInsp = new QWidget(caption);
    shpInsp->setObjectName(QStringLiteral("shpInsp"));
    shpInsp->setGeometry(2, 6, 244, 26);
    shpInsp->setAttribute(Qt::WA_StyledBackground);
    // The screen's nearest colour to a light steel blue: on a true-colour screen, the colour.
    shpInsp->setStyleSheet(QStringLiteral("#shpInsp { background: %1; border: 1px solid %2; }")
                               .arg(QColor(166, 202, 240).name(), ColorToQColor(clBtnShadow).name()));
    lblInspCaption = Label(shpInsp, QRect(6, 0, 236, 26));
    lblInspCaption->setFont(MakeFont(QStringLiteral("Tahoma"), 11, true));
    QPalette navy = lblInspCaption->palette();
    navy.setColor(QPalette::WindowText, ColorToQColor(clNavy));
    lblInspCaption->setPalette(navy);
    lblInspCaption->setAttribute(Qt::WA_TranslucentBackground);
    inspectorLayout->addWidget(caption);
    body->addWidget(pnlInspector);
    body->addStretch(1);

    // One 24 x 24 picture per kind, added in enum order so a kind's index is also its image index;
    // the catalogue buttons use these as large images.
    imgBarItems = new TImageList(this, 24, 24);
    imgBarItems->setObjectName(QStringLiteral("imgBarItems"));
    for (int i = 0; i < KindCount; ++i)
        imgBarItems->Add(Sketch(TSketch(i)));
}

void TfrmBarItems::CreateSampleBar(TksBarManager *Manager)
{
    // Creates the sample bar only once; it stays hidden until SetFrameVisible shows it.
    if (FSampleBar)
        return;
    FSampleBar = Manager->Bars()->Add();
    FSampleBar->SetName(QStringLiteral("Items Properties"));
    FSampleBar->SetCaption(QStringLiteral("Items Properties"));
    FSampleBar->SetAllowClose(false);
    FSampleBar->SetAllowCustomizing(false);
    FSampleBar->SetAllowQuickCustomizing(false);
    FSampleBar->SetDockControl(BarDockControl);
    FSampleBar->SetVisible(false);
}

void TfrmBarItems::BuildCatalogue(TksBarManager *Manager)
{
    // The form that owns the manager owns the catalogue buttons.
    QObject *mainForm = Manager->OwnerForm() ? static_cast<QObject *>(Manager->OwnerForm()) : Manager;
    // When no large button class is registered, plain buttons with the small picture as glyph
    // stand in for the catalogue buttons.
    const QMetaObject *buttonClass = RegisteredItemClass("TksBarLargeButton");
    // Items that exist now, before any sample joins the manager.
    QList<TksBarItem *> firstFive;
    for (int i = 0; i < Manager->ItemCount() && firstFive.size() < 5; ++i)
        firstFive.append(Manager->Items(i));
    QList<TksBarItem *> products;
    // Collects the items linked from the "biProducts" sub item, skipping links without an item,
    // for the in-place sub item sample.
    if (auto *source = qobject_cast<TCustomksBarSubItem *>(Manager->ItemByName(QStringLiteral("biProducts"))))
        for (int i = 0; i < source->ItemLinks()->Count(); ++i)
            if (TksBarItem *item = source->ItemLinks()->Items(i)->Item())
                products.append(item);
    // Adds one link per item to Sub; the link at GroupAt starts a new group, so 3 puts a separator
    // before the fourth link and -1 never does.
    auto linkAll = [](TCustomksBarSubItem *Sub, const QList<TksBarItem *> &Items, int GroupAt) {
        for (int i = 0; i < Items.size(); ++i) {
            TksBarItemLink *link = Sub->ItemLinks()->Add();
            link->SetItem(Items.at(i));
            if (i == GroupAt)
                link->SetBeginGroup(true);
        }
    };

    // A kind whose class is not registered, or cannot be created as a bar item, gets no entry.
    // Entry indices can then fall behind kind indices, so the entry keeps its kind index as
    // ImageIndex.
    for (int index = 0; index < KindCount; ++index) {
        const TCatalogueKind &kind = Kinds[index];
        const QMetaObject *itemClass = RegisteredItemClass(kind.ClassName);
        if (!itemClass)
            continue;
        TksBarItem *sample = CreateItem(itemClass, nullptr);
        if (!sample)
            continue;
        // Each case gives the sample what it needs to show something; kinds without a case, such
        // as the colour, date and spin samples, keep their defaults.
        switch (TSketch(index)) {
        case skButton:
            Set(sample, "Glyph", imgButton);
            break;
        case skEdit:
            Set(sample, "Text", QStringLiteral("Type something here"));
            Set(sample, "Width", 200);
            break;
        case skCustomCombo:
            if (auto *combo = qobject_cast<TCustomksBarCombo *>(sample))
                SetUpNumberGrid(combo);
            break;
        case skCombo:
            Set(sample, "Items",
                QStringList {QStringLiteral("Item 1"), QStringLiteral("Item 2"), QStringLiteral("My Item")});
            Set(sample, "ItemIndex", 0);
            break;
        case skSubItem:
        case skContainer:
            sample->SetCaption(
                index == skSubItem ? QStringLiteral("Sub Item") : QStringLiteral("Container Item"));
            if (auto *sub = qobject_cast<TCustomksBarSubItem *>(sample))
                linkAll(sub, firstFive, 3);
            break;
        case skList:
            sample->SetCaption(QStringLiteral("List Item"));
            Set(sample, "Items",
                QStringList {QStringLiteral("Item 1"), QStringLiteral("Item 2"), QStringLiteral("-"),
                    QStringLiteral("My Item")});
            break;
        case skLookup:
            Set(sample, "ListField", QStringLiteral("name;description"));
            Set(sample, "KeyField", QStringLiteral("id"));
            // The lookup sample gets its data source only when the main data module exists.
            if (TdmMain *dm = dmMain())
                Set(sample, "ListSource", QVariant::fromValue(dm->dsProducts));
            Set(sample, "Width", 200);
            break;
        case skStatic:
            sample->SetCaption(QStringLiteral("Static Item"));
            break;
        case skLargeButton:
            sample->SetCaption(QStringLiteral("Refresh"));
            Set(sample, "LargeGlyph", imgLargeButton);
            break;
        case skFont:
            Set(sample, "Text", font().family());
            break;
        case skTree:
            Set(sample, "Items", TreeView->ItemsValue());
            break;
        case skImage:
            if (TdmMain *dm = dmMain())
                Set(sample, "Images", QVariant::fromValue(dm->PaymentTypeImages));
            Set(sample, "Items",
                QStringList {QStringLiteral("Cash"), QStringLiteral("Visa"), QStringLiteral("Master"),
                    QStringLiteral("American Express")});
            Set(sample, "ImageIndexes", QVariant::fromValue(QList<int> {0, 1, 2, 3}));
            Set(sample, "ItemIndex", 0);
            break;
        case skToolbars:
            sample->SetCaption(QStringLiteral("ToolBar List"));
            break;
        case skControl:
            Set(sample, "Control", QVariant::fromValue(static_cast<QWidget *>(Animate)));
            break;
        case skProgress:
            Set(sample, "Position", 45);
            break;
        case skRecent:
            sample->SetCaption(QStringLiteral("Most recently used items"));
            Set(sample, "Items",
                QStringList {QStringLiteral("Item 1"), QStringLiteral("Item 2"), QStringLiteral("Item 3"),
                    QStringLiteral("My Item"), QStringLiteral("My Item 2"), QStringLiteral("My Item 3")});
            Set(sample, "MaxItemCount", 3);
            break;
        case skInPlace:
            sample->SetCaption(QStringLiteral("ICQ style sub item"));
            if (auto *sub = qobject_cast<TCustomksBarSubItem *>(sample))
                linkAll(sub, products, -1);
            break;
        default:
            break;
        }
        auto *entry = new TEntry;
        entry->SampleItem = sample;
        entry->ImageIndex = index;
        entry->ClassName = QString::fromLatin1(kind.ClassName);
        entry->ShortDescription = QString::fromUtf8(kind.ShortDescription);
        entry->LongDescription = QString::fromUtf8(kind.LongDescription);
        sample->SetHint(entry->ClassName);
        FEntries->append(entry);

        // Without the catalogue bar the entry is kept, but there is no button to select it with.
        if (!FBarItems)
            continue;
        TksBarItem *button = buttonClass ? CreateItem(buttonClass, mainForm) : new TksBarButton(mainForm);
        if (!button)
            continue;
        Set(button, "AutoGrayScale", false);
        // Checked buttons sharing group index 111 behave like radio buttons: pressing one releases
        // the one pressed before.
        Set(button, "ButtonStyle", QVariant::fromValue(bsChecked));
        Set(button, "GroupIndex", 111);
        // Refers to imgBarItems, which SetFrameVisible installs as the manager's large image list
        // while the page is shown.
        Set(button, "LargeImageIndex", index);
        Set(button, "ShowCaption", false);
        if (!buttonClass)
            Set(button, "Glyph", imgBarItems->Pixmap(index));
        button->SetHint(entry->ClassName);
        FCatalogueButtons.append(button);
        // The entry's position is captured now, not the kind index, because skipped kinds make the
        // two differ.
        const int entryIndex = int(FEntries->size() - 1);
        // The page is held through a QPointer because the buttons belong to the main form and can
        // still be clicked after this page is gone; the click then does nothing.
        QPointer<TfrmBarItems> self(this);
        button->OnClick = [self, entryIndex](QObject *) {
            if (self)
                self->SelectEntry(entryIndex);
        };
        FBarItems->ItemLinks()->Add()->SetItem(button);
    }
}

// Wires the grid to the combo through its events: drop-down seeds the grid from the combo's text,
// the grid is returned as the dropdown window, Enter is claimed for it, and close-up detaches it
// again. Only one grid exists per page, held in FGrid.
void TfrmBarItems::SetUpNumberGrid(TCustomksBarCombo *Combo)
{
    FGrid = new TBarStringGrid(Combo);
    FGrid->setObjectName(QStringLiteral("BarStringGrid"));
    FGrid->OnAccept = [this](TBarStringGrid *) { AcceptGrid(); };
    Combo->OnDropDown = [this](QObject *) {
        if (FGrid && FGrid->Combo())
            FGrid->SetValue(NumberGrid::ValueOfText(FGrid->Combo()->Text()));
    };
    // The combo's control parents the window to its bar while it is open.
    Combo->OnGetDropDownWindow = [this](QObject *, QWidget *&Window) { Window = FGrid; };
    Combo->OnCheckKeyForDropDownWindow = [](QObject *, int Key, Qt::KeyboardModifiers, bool &Accept) {
        // Enter is added to whatever keys were already accepted, so the grid receives it and can
        // accept the current cell.
        Accept = Accept || Key == Qt::Key_Return || Key == Qt::Key_Enter;
    };
    Combo->OnCloseUp = [this](QObject *) {
        // Reparenting to null with the same window flags turns the grid back into a top-level
        // window, so it is not deleted along with the bar that parented it while open.
        if (FGrid && FGrid->parentWidget())
            FGrid->setParent(nullptr, FGrid->windowFlags());
    };
}

// Puts the grid's current value into its combo: with cell {8, 4} current the combo text becomes
// "37". The value is read before anything is closed.
void TfrmBarItems::AcceptGrid()
{
    TCustomksBarCombo *combo = FGrid ? FGrid->Combo() : nullptr;
    if (!combo)
        return;
    const int value = FGrid->Value();
    TksBarItemLink *link = combo->CurrentLink();
    // When the combo is shown through a link with a control, the link is marked as used, open
    // menus are closed, and the control's dropdown is closed if still open.
    if (link && link->Control()) {
        link->MarkUsed(true);
        CloseOpenMenus();
        if (auto *control = dynamic_cast<TCustomksBarComboControl *>(link->Control());
            control && control->DroppedDown())
            control->CloseUp();
    }
    // Also closes the combo's own dropdown state, which then detaches the grid through OnCloseUp.
    if (combo->DroppedDown())
        combo->DoCloseUp();
    combo->SetText(QString::number(value));
}

// Linear search by class name; returns the first match, or -1 when no entry has that class.
int TfrmBarItems::EntryIndexOf(const QString &ClassName) const
{
    for (int i = 0; i < EntryCount(); ++i)
        if (FEntries->at(i)->ClassName == ClassName)
            return i;
    return -1;
}

void TfrmBarItems::SelectEntry(int Index)
{
    // Out-of-range indices, including -1 from EntryIndexOf, leave the current selection unchanged.
    if (Index < 0 || Index >= EntryCount())
        return;
    TEntry *entry = FEntries->at(Index);
    FSelected = Index;
    if (FSampleBar) {
        // Updates are locked while the links are rebuilt so the bar redraws once; on an exception
        // the lock is released before rethrowing so the bar is not left locked.
        FSampleBar->SetLockUpdate(true);
        try {
            // The sample bar holds only the selected sample: earlier links are cleared and one
            // link to the new sample is added.
            FSampleBar->ItemLinks()->Clear();
            if (entry->SampleItem)
                FSampleBar->ItemLinks()->Add()->SetItem(entry->SampleItem);
        } catch (...) {
            FSampleBar->SetLockUpdate(false);
            throw;
        }
        FSampleBar->SetLockUpdate(false);
    }
    lbEditName->setText(entry->ClassName);
    lbEditDescription->setText(entry->ShortDescription);
    lbHint->setText(entry->LongDescription);
    lblInspCaption->setText(entry->ClassName + QStringLiteral(" Properties"));
    if (FInspector)
        FInspector->SetInspectedComponent(entry->SampleItem);
}

void TfrmBarItems::CreateOperations()
{
    // The product items are listed by the in-place sample; the page runs nothing for them.
    Operations()->Add(46);
}

void TfrmBarItems::SetFrameVisible(bool Value)
{
    // The base class is told first, then the manager's large images and both bars follow the
    // page's visibility.
    TksFrame::SetFrameVisible(Value);
    if (FManager) {
        // The flag makes the swap happen once per show: a second call with true does not overwrite
        // the saved list with the page's own, and a hide without a previous show restores nothing.
        if (Value && !FLargeImagesSaved) {
            FSavedLargeImages = FManager->LargeImages();
            FLargeImagesSaved = true;
            FManager->SetLargeImages(imgBarItems);
        } else if (!Value && FLargeImagesSaved) {
            FManager->SetLargeImages(FSavedLargeImages);
            FLargeImagesSaved = false;
        }
    }
    if (FSampleBar)
        FSampleBar->SetVisible(Value);
    if (FBarItems)
        FBarItems->SetVisible(Value);
}

void TfrmBarItems::StyleChanged(int Style)
{
    TksFrame::StyleChanged(Style);
    if (!FInspector)
        return;
    // Styles 1 and 2 give the inspector a flat border; every style is passed on for its scroll
    // bars.
    FInspector->SetFlatBorder(Style == 1 || Style == 2);
    FInspector->SetScrollBarStyle(Style);
}

void RegisterBarItemsPage()
{
    // The catalogue shows the extended item kinds as well.
    RegisterExtItems();
    // Registered after the extended item kinds so that RegisteredItemClass can find their classes
    // when the page builds its catalogue.
    RegisterFrameOnce(IDBarItems, &TfrmBarItems::staticMetaObject, "Corvane Items", 2, sbgFeatures);
}
