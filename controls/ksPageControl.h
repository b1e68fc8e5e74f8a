#pragma once
// The page control: a container of tab sheets of which only the active one is visible, with
// a tab strip that a style-specific painter lays out and draws around the page area. The
// strip lives in the control's contents margins, so the contents rect is exactly the page.

#include "controls/ksTabLayout.h"
#include "platform/Colors.h"
#include "platform/Events.h"
#include "platform/ImageList.h"

#include <QPalette>
#include <QPointer>
#include <QStaticText>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QPainter;
class QRubberBand;
class QTimer;

// A tab caption made ready for drawing once per caption and font: mnemonic markers taken
// out and the glyphs laid out, so that repainting many tabs costs no text shaping.
struct TksTabCaption
{
    QStaticText Text;
    int Width = 0; // of the shown text; an empty caption measures as one space
    int Height = 0;
    int Ascent = 0;
    int MnemonicX = -1; // the underlined character, -1 when there is none
    int MnemonicWidth = 0;
};
TksTabCaption PrepareTabCaption(const QString &Caption, const QFont &Font);
class TksCustomPageControl;

// [SECTION] Tab sheet

class TksTabSheet : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool TabVisible READ TabVisible WRITE SetTabVisible)
    Q_PROPERTY(bool Highlighted READ Highlighted WRITE SetHighlighted)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(int PageIndex READ PageIndex WRITE SetPageIndex STORED false)
    Q_PROPERTY(TksCustomPageControl *PageControl READ PageControl WRITE SetPageControl)

public:
    // An owner that is a page control takes the sheet as its last page.
    explicit TksTabSheet(QWidget *AOwner = nullptr);
    ~TksTabSheet() override;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool Value);
    bool Highlighted() const { return FHighlighted; }
    void SetHighlighted(bool Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    // -1 when the sheet has no page control.
    int PageIndex() const;
    void SetPageIndex(int Value);
    TksCustomPageControl *PageControl() const { return FPageControl; }
    void SetPageControl(TksCustomPageControl *Value);

    bool TabShowing() const { return FPageControl && FTabVisible; }
    // Position among the pages that have a tab, -1 without one.
    int TabIndex() const;

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

    // The control docked into this sheet by its page control, null for an ordinary sheet.
    QWidget *DockedControl() const { return FDockedControl; }

protected:
    void changeEvent(QEvent *event) override;
    // The pointer entering the page has left the tab strip, though not the control.
    void enterEvent(QEnterEvent *event) override;

private:
    friend class TksCustomPageControl;
    void SetShowing(bool Value);

    QString FCaption;
    bool FTabVisible = true;
    bool FHighlighted = false;
    int FImageIndex = -1;
    TksCustomPageControl *FPageControl = nullptr;
    QPointer<QWidget> FDockedControl;
    mutable std::optional<TksTabCaption> FPrepared; // in the control's font, until either changes
    const TksTabCaption &Prepared(const QFont &Font) const;
};

// [SECTION] Tab-strip painters

// The system colours a painter uses, resolved once per paint rather than once per tab.
struct TksTabColors
{
    QColor Face, Highlight, Light, Shadow, DarkShadow, Text, GrayText, HotLight, White {Qt::white};
    QColor LightBrush; // button face lifted by 20 per channel: the flat and button looks
    TksTabColors() = default;
    explicit TksTabColors(const QPalette &Palette);
};

// What a painter needs to draw one state of the strip.
struct TksTabPaintContext
{
    const TksTabLayout *Layout = nullptr;
    QPalette Palette;
    TksTabColors Colors;
    QFont Font;
    QColor Color;
    QList<QString> Captions;
    QList<const TksTabCaption *> PreparedCaptions;
    QList<int> ImageIndexes;
    QList<bool> Enabled;
    const TImageList *Images = nullptr;
    int ActiveTab = -1;
    int HotTab = -1;
    bool Focused = false;
    bool HideButtons = false;
    int ScrollState = 0;
    // Owner drawing: returns true when it drew the tab.
    std::function<bool(QPainter &, int TabIndex, const QRect &Rect, bool Active)> DrawTab;
};

class TksPageControlButtons
{
public:
    virtual ~TksPageControlButtons() = default;

    virtual TksTabStyle Style() const = 0;
    virtual int Margin() const { return 2; }
    virtual int StripTabHeight(const TksTabStripInput &In) const;
    int RowsShown(const TksTabStripInput &In, int RowCount) const { return In.MultiLine ? RowCount : 1; }
    virtual int StripDepth(const TksTabStripInput &In, int RowCount) const;
    virtual int StripLength(const TksTabStripInput &In) const;
    virtual int StripInset() const { return Margin(); }
    virtual QMargins FrameInsets() const { return {}; }
    virtual bool FocusOnActiveClick() const { return true; }
    virtual bool RotateActiveRow() const { return true; }
    virtual bool ClipToTab() const { return false; }
    virtual bool HotScrollButtons() const { return false; }
    // The width a tab asks for, from its caption's text width.
    virtual int MeasureWidth(const TksTabStripInput &In, int CaptionWidth) const;

    // Measures, breaks into rows, places the tabs and the scroll buttons.
    TksTabLayout Layout(const TksTabStripInput &In) const;
    // The FirstVisible that shows ActiveTab in a single row, from In.FirstVisible.
    int FirstVisibleFor(const TksTabStripInput &In, int ActiveTab) const;
    // Whether scrolling one tab to the right is allowed: refused once the last tab ends
    // before the left scroll button.
    bool CanScrollRight(const TksTabLayout &L) const;

    void PaintAll(QPainter &P, const TksTabPaintContext &C) const;
    // The light brush of the flat and button looks: button face lifted by 20 per channel.
    static QColor LightColor(const QPalette &Palette);

protected:
    virtual void PlaceScrollButtons(const TksTabStripInput &In, TksTabLayout &L) const;
    virtual void DrawStripBackground(QPainter &P, const TksTabPaintContext &C) const;
    virtual void DrawFrame(QPainter &P, const TksTabPaintContext &C) const { }
    virtual void DrawScrollButtons(QPainter &P, const TksTabPaintContext &C) const = 0;
    virtual void DrawTab(QPainter &P, const TksTabPaintContext &C, int Tab, bool Active) const = 0;
    // Image and caption inside Rect.
    void DrawTabContents(QPainter &P, const TksTabPaintContext &C, int Tab, const QRect &Rect) const;
    // Rect mapped so that "outer" is the side away from the pages, for edge drawing.
    static QRect StripBandRect(const TksTabLayout &L, int Row);
};

class TksPageControlStandardButtons : public TksPageControlButtons
{
public:
    TksTabStyle Style() const override { return kstsTabs; }
    QMargins FrameInsets() const override { return {1, 1, 2, 2}; }

protected:
    void DrawFrame(QPainter &P, const TksTabPaintContext &C) const override;
    void DrawScrollButtons(QPainter &P, const TksTabPaintContext &C) const override;
    void DrawTab(QPainter &P, const TksTabPaintContext &C, int Tab, bool Active) const override;
};

class TksPageControlBtnButtons : public TksPageControlStandardButtons
{
public:
    TksTabStyle Style() const override { return kstsButtons; }
    QMargins FrameInsets() const override { return {}; }
    int StripInset() const override { return 0; }
    int StripTabHeight(const TksTabStripInput &In) const override;
    bool RotateActiveRow() const override { return false; }

protected:
    void DrawFrame(QPainter &, const TksTabPaintContext &) const override { }
    void DrawTab(QPainter &P, const TksTabPaintContext &C, int Tab, bool Active) const override;
};

class TksPageControlFlatBtnButtons : public TksPageControlBtnButtons
{
public:
    TksTabStyle Style() const override { return kstsFlatButtons; }
    bool ClipToTab() const override { return true; }
    int MeasureWidth(const TksTabStripInput &In, int CaptionWidth) const override;

protected:
    void DrawTab(QPainter &P, const TksTabPaintContext &C, int Tab, bool Active) const override;
};

class TksPageControlNetFlatButtons : public TksPageControlButtons
{
public:
    TksTabStyle Style() const override { return kstsFlat; }
    int StripInset() const override { return 3 * Margin(); }
    bool FocusOnActiveClick() const override { return false; }
    bool HotScrollButtons() const override { return true; }

protected:
    void PlaceScrollButtons(const TksTabStripInput &In, TksTabLayout &L) const override;
    void DrawStripBackground(QPainter &P, const TksTabPaintContext &C) const override;
    void DrawFrame(QPainter &P, const TksTabPaintContext &C) const override;
    void DrawScrollButtons(QPainter &P, const TksTabPaintContext &C) const override;
    void DrawTab(QPainter &P, const TksTabPaintContext &C, int Tab, bool Active) const override;
};

std::unique_ptr<TksPageControlButtons> CreateTabStripPainter(TksTabStyle Style);

// [SECTION] Page control

class TksCustomPageControl : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(TksTabSheet *ActivePage READ ActivePage WRITE SetActivePage)
    Q_PROPERTY(ksPageControl::TksTabStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(ksPageControl::TksTabPosition TabPosition READ TabPosition WRITE SetTabPosition)
    Q_PROPERTY(bool MultiLine READ MultiLine WRITE SetMultiLine)
    Q_PROPERTY(bool RaggedRight READ RaggedRight WRITE SetRaggedRight)
    Q_PROPERTY(bool ScrollOpposite READ ScrollOpposite WRITE SetScrollOpposite)
    Q_PROPERTY(bool HideButtons READ HideButtons WRITE SetHideButtons)
    Q_PROPERTY(bool HotTrack READ HotTrack WRITE SetHotTrack)
    Q_PROPERTY(bool OwnerDraw READ OwnerDraw WRITE SetOwnerDraw)
    Q_PROPERTY(int TabHeight READ TabHeight WRITE SetTabHeight)
    Q_PROPERTY(int TabWidth READ TabWidth WRITE SetTabWidth)
    Q_PROPERTY(TImageList *Images READ Images WRITE SetImages)
    Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(bool DockSite READ DockSite WRITE SetDockSite)

public:
    explicit TksCustomPageControl(QWidget *AParent = nullptr);
    ~TksCustomPageControl() override;

    TksTabSheet *ActivePage() const { return FActivePage; }
    // Asks OnChanging first; a sheet of another control is ignored.
    void SetActivePage(TksTabSheet *Value);
    TksTabStyle Style() const;
    void SetStyle(TksTabStyle Value);
    TksTabPosition TabPosition() const { return FTabPosition; }
    // Left and right tabs only come in several rows, so these also turn MultiLine on.
    void SetTabPosition(TksTabPosition Value);
    bool MultiLine() const { return FMultiLine; }
    void SetMultiLine(bool Value);
    bool RaggedRight() const { return FRaggedRight; }
    void SetRaggedRight(bool Value);
    bool ScrollOpposite() const { return FScrollOpposite; }
    void SetScrollOpposite(bool Value);
    bool HideButtons() const { return FHideButtons; }
    void SetHideButtons(bool Value);
    bool HotTrack() const { return FHotTrack; }
    void SetHotTrack(bool Value);
    bool OwnerDraw() const { return FOwnerDraw; }
    void SetOwnerDraw(bool Value);
    int TabHeight() const { return FTabHeight; }
    void SetTabHeight(int Value);
    int TabWidth() const { return FTabWidth; }
    void SetTabWidth(int Value);
    TImageList *Images() const { return FImages; }
    void SetImages(TImageList *Value);
    bool TabStop() const;
    void SetTabStop(bool Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);

    // [SECTION] Docking
    // A docking site takes controls into sheets of their own: the sheet's caption is the
    // control's window title up to its first line break and follows it, and its tab shows
    // while the control is not hidden. In the tabs and flat styles a docked control is dragged
    // off by its tab (dropped on another docking site it docks there, elsewhere it floats);
    // double-clicking its tab floats it. A sheet goes with the last control it held.
    bool DockSite() const { return FDockSite; }
    void SetDockSite(bool Value) { FDockSite = Value; }
    // Docks Control into a new sheet, taking it from wherever it was; null when the control is
    // not a docking site or Control is null.
    TksTabSheet *DockControl(QWidget *Control);
    // Takes a docked control out of its sheet (freeing the sheet) and shows it as a floating
    // window with its top-left corner at GlobalPos.
    void FloatControl(QWidget *Control, const QPoint &GlobalPos);
    // The sheet holding Control, null when it is not docked here.
    TksTabSheet *SheetOfDockedControl(const QWidget *Control) const;
    // A tab drag under way: its sheet, null when none.
    TksTabSheet *DraggedSheet() const { return FDragging ? FDragSheet.data() : nullptr; }

    int PageCount() const { return int(FPages.size()); }
    TksTabSheet *Pages(int Index) const;
    int TabCount() const;
    TksTabSheet *PageOfTab(int TabIndex) const;
    int ActiveTabIndex() const;
    TksTabSheet *NextPageOf(TksTabSheet *Page, bool GoForward, bool TabsOnly) const;
    void SelectAdjacentPage(bool GoForward, bool TabsOnly);

    // The painter and the strip as last laid out.
    const TksPageControlButtons &Buttons() const { return *FButtons; }
    const TksTabLayout &TabLayout() const { return FLayout; }
    int FirstVisible() const { return FFirstVisible; }
    int HotTab() const { return FHotTab; }
    // 0 none, 1 / 2 left / right pressed, 3 / 4 pressed with the pointer off, 5 / 6 hot.
    int ScrollState() const { return FScrollState; }
    // The 150 ms repeat of a held scroll button; ScrollTimerTick is what it runs.
    QTimer *ScrollTimer() const { return FScrollTimer; }
    void ScrollTimerTick();
    // Sets FirstVisible, limited to the tabs; a step right is refused once the last tab shows.
    void ScrollTabs(int NewFirstVisible);
    // Recomputes the strip, the contents margins and the page geometry, then repaints.
    void UpdateTabLayout();

    TNotifyEvent OnChange;
    std::function<void(QObject *Sender, TksTabSheet *NewPage, bool &AllowChange)> OnChanging;
    std::function<void(TksCustomPageControl *Control, int TabIndex, const QRect &Rect, bool Active)>
        OnDrawTab;
    std::function<void(QObject *Sender, int TabIndex, int &ImageIndex)> OnGetImageIndex;

    // The painter used while OnDrawTab runs, for owner drawing.
    QPainter *Canvas() const { return FCanvas; }

    QSize sizeHint() const override { return {200, 200}; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    friend class TksTabSheet;
    void InsertPage(TksTabSheet *Page);
    void RemovePage(TksTabSheet *Page);
    void MovePage(TksTabSheet *Page, int NewIndex);
    bool CanChange(TksTabSheet *NewPage);
    void ChangeActivePage(TksTabSheet *Page);
    TksTabStripInput MakeInput() const;
    TksTabPaintContext MakePaintContext() const;
    void MakeActiveTabVisible();
    void SetHotTab(int Value);
    void EndScrollTracking();
    void UpdateMouseTracking();
    void PointerLeftStrip();
    QList<TksTabSheet *> TabbedPages() const;
    bool DragsDockedControls() const;
    TksTabSheet *ReleaseDockedControl(QWidget *Control);
    void FinishTabDrag(const QPoint &GlobalPos, bool Drop);

    QList<TksTabSheet *> FPages;
    TksTabSheet *FActivePage = nullptr;
    std::unique_ptr<TksPageControlButtons> FButtons;
    TksTabLayout FLayout;
    TksTabPosition FTabPosition = kstpTop;
    bool FMultiLine = false;
    bool FRaggedRight = false;
    bool FScrollOpposite = false;
    bool FHideButtons = false;
    bool FHotTrack = false;
    bool FOwnerDraw = false;
    bool FDestroying = false;
    int FTabHeight = 0;
    int FTabWidth = 0;
    TColor FColor = clBtnFace;
    QPointer<TImageList> FImages;
    int FFirstVisible = 0;
    int FHotTab = -1;
    int FScrollState = 0;
    QTimer *FScrollTimer = nullptr;
    QPainter *FCanvas = nullptr;
    bool FDockSite = false;
    QPointer<TksTabSheet> FDragSheet; // pressed by its tab, dragged once the pointer moved
    QPoint FDragStart;
    bool FDragging = false;
    QRubberBand *FDragFrame = nullptr;
};

class TksPageControl : public TksCustomPageControl
{
    Q_OBJECT

public:
    using TksCustomPageControl::TksCustomPageControl;
};

// Makes page controls known to screen readers; every page control calls it when it is built.
void InstallPageControlAccessibility();

// Makes the page control and its sheets creatable from form definitions.
void RegisterPageControlClasses();
