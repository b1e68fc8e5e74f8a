#pragma once
// "Corvane Items": a catalogue of the bar item kinds. A bar of large check buttons, one per
// kind, runs across the top; choosing one shows a live sample of that kind on a bar of its
// own, its name and descriptions, and an object inspector on the sample, so that a change of a
// property shows at once. The custom combo's sample drops down a number grid of the page's own.

#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"
#include "shell/ksFrame.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class TAnimate;
class TImageList;
class TksBarTreeView;
class TksObjectInspector;

// [SECTION] Number grid

// The cell a number grid shows a value in, and back: an 11 x 11 grid whose first row and
// column are headings, so the body holds 0 to 99 row by row.
struct TNumberGridCell
{
    int Col = 1;
    int Row = 1;
    bool operator==(const TNumberGridCell &) const = default;
};
namespace NumberGrid {
constexpr int Cols = 11, Rows = 11, CellSize = 18, LineWidth = 1;
// Values below 0 show in the first body cell, 100 and above in the last.
TNumberGridCell CellOf(int Value);
int ValueOf(const TNumberGridCell &Cell);
// The text of any cell, headings included ("" for the corner).
QString CellText(int Col, int Row);
bool IsFixed(int Col, int Row);
// The window's size: each cell and its grid line, and a one-pixel frame on each side.
QSize WindowSize();
// The cell under a point of the window, (-1, -1) outside every cell.
TNumberGridCell CellAt(const QPoint &Pos);
QRect CellRect(int Col, int Row);
// The combo text read as the grid's value: a text that is not a whole number reads as -1.
int ValueOfText(const QString &Text);
} // namespace NumberGrid

// The number grid dropped by the custom combo sample: a frameless tool window that never takes
// the focus; the combo's drop-down watch hands it the keys. Enter, or a left double click on a
// body cell, accepts the current cell.
class TBarStringGrid : public QWidget
{
    Q_OBJECT

public:
    explicit TBarStringGrid(TCustomksBarCombo *Combo);

    TCustomksBarCombo *Combo() const { return FCombo; }
    TNumberGridCell Current() const { return FCurrent; }
    void SetCurrent(const TNumberGridCell &Cell);
    int Value() const { return NumberGrid::ValueOf(FCurrent); }
    // Clamped to 0..99.
    void SetValue(int Value);

    std::function<void(TBarStringGrid *Sender)> OnAccept;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;

private:
    QPointer<TCustomksBarCombo> FCombo;
    TNumberGridCell FCurrent;
};

// [SECTION] The page

class TfrmBarItems : public TksFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TfrmBarItems(QWidget *AOwner = nullptr);
    ~TfrmBarItems() override;

    // One item kind of the catalogue; the sample is owned by the entry. A kind whose class is
    // not registered in this program has no entry.
    struct TEntry
    {
        QPointer<TksBarItem> SampleItem;
        int ImageIndex = -1;
        QString ClassName;
        QString ShortDescription;
        QString LongDescription;
    };
    int EntryCount() const { return int(FEntries ? FEntries->size() : 0); }
    const TEntry &Entry(int Index) const { return *FEntries->at(Index); }
    int EntryIndexOf(const QString &ClassName) const;
    // Shows the entry's sample, texts and properties.
    void SelectEntry(int Index);
    int SelectedEntry() const { return FSelected; }

    TksBar *SampleBar() const { return FSampleBar; }
    TksBar *CatalogueBar() const { return FBarItems; }
    TBarStringGrid *Grid() const { return FGrid; }
    TksObjectInspector *Inspector() const { return FInspector; }
    TImageList *Images() const { return imgBarItems; }

    void SetFrameVisible(bool Value) override;
    void StyleChanged(int Style) override;

    QWidget *pnlBarItems = nullptr;
    TksBarDockControl *dcBarItems = nullptr;
    QWidget *PTitle = nullptr;
    QLabel *lbEditName = nullptr;
    QLabel *lbEditDescription = nullptr;
    QWidget *pnlPageControl = nullptr;
    TksBarDockControl *BarDockControl = nullptr;
    QWidget *spHint = nullptr;
    QLabel *lbHint = nullptr;
    TksBarTreeView *TreeView = nullptr;
    TAnimate *Animate = nullptr;
    QWidget *pnlInspector = nullptr;
    QWidget *shpInsp = nullptr;
    QLabel *lblInspCaption = nullptr;
    TImageList *imgBarItems = nullptr;
    QPixmap imgButton, imgLargeButton;

protected:
    void CreateOperations() override;

private:
    void BuildForm();
    void CreateSampleBar(TksBarManager *Manager);
    void BuildCatalogue(TksBarManager *Manager);
    void SetUpNumberGrid(TCustomksBarCombo *Combo);
    void AcceptGrid();

    // The bars belong to the manager and the grid is a child of the bar that dropped it while
    // open: any of them may go before the page does.
    QPointer<TksBar> FSampleBar;
    QPointer<TBarStringGrid> FGrid;
    std::unique_ptr<QList<TEntry *>> FEntries;
    TksObjectInspector *FInspector = nullptr;
    QPointer<TImageList> FSavedLargeImages;
    bool FLargeImagesSaved = false;
    QPointer<TksBar> FBarItems;
    QList<QPointer<TksBarItem>> FCatalogueButtons;
    QPointer<TksBarManager> FManager;
    int FSelected = -1;
};

// Registers the page with the frame manager; a second call does nothing.
void RegisterBarItemsPage();
