#pragma once
// The bar options page: two sample bars of the main bar manager docked at the top, and two
// panels of controls bound to the selected sample bar and to the manager. Every choice is a
// bar item on a small dock control of its own, so the page is built from bars too.
//
// The controls write through at once. They read the state back whenever it may have been
// changed elsewhere: when the page is shown, when customizing ends, and when the look changes
// (View > Style), so the page never shows a stale value.

#include "baritems/ksBarColorFontItems.h"
#include "bars/model/ksBar.h"
#include "bars/model/ksBarItems.h"
#include "shell/ksFrame.h"

#include <QList>
#include <QPointer>

class QLabel;
class QScrollArea;
class TksCheckEdit;
class TksCheckEditStyleController;

// A filled rectangle with an optional frame: the panels' frames and drop shadows.
class TksShape : public QWidget
{
    Q_OBJECT

public:
    explicit TksShape(QWidget *AParent = nullptr);

    QColor PenColor() const { return FPenColor; }
    int PenWidth() const { return FPenWidth; }
    QColor BrushColor() const { return FBrushColor; }
    // A pen width of 0 draws no frame; an invalid brush colour fills nothing.
    void SetPen(const QColor &Color, int Width);
    void SetBrush(const QColor &Color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor FPenColor;
    int FPenWidth = 0;
    QColor FBrushColor;
};

class TfrmBarOptions : public TksFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TfrmBarOptions(QWidget *AOwner = nullptr);
    ~TfrmBarOptions() override;

    // The main window's bar manager, found through the page's window; null on a window
    // without one (the page then shows its controls disabled).
    TksBarManager *BarManager() const { return FBarManager; }
    // The bar the left panel acts on: the bar list's current entry.
    TksBar *SelectedBar() const;
    // The bars the bar list offers, in its order.
    QList<TksBar *> ListedBars() const;

    // The look moves the bar style combo and restyles the check boxes.
    void StyleChanged(int Style) override;
    // Hiding takes the sample bars out of the toolbar lists; showing reads the state again.
    void SetFrameVisible(bool Value) override;

    // Read the selected bar's and the manager's state into the controls.
    void ShowBarProperties();
    void ShowBarManagerProperties();

    // [SECTION] Handlers: each copies its check box into the property it is named after.
    void chbxCanCustomizeClick();
    void chbxAllowResetClick();
    void chbxMenusShowRecentItemsFirstClick();
    void chbxShowFullMenusAfterDelayClick();
    void chbxShowHelpButtonClick();
    void chbxSunkenBorderClick();
    void chbxStretchGlyphsClick();
    void chbxAllowCustomizingBarClick();
    void chbxAllowQuickCustomizingBarClick();
    void chbxAllowResetBarClick();
    void chbxMultiLineBarClick();
    void chbxAllowCloseClick();
    void chbxWholeRowClick();
    void chbxUseRestSpaceClick();
    void chbxUseRecentItemsClick();

    // [SECTION] Components
    TksBarDockControl *bdcSample = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    TksCheckEditStyleController *StyleController = nullptr;
    TksShape *shpBarShadow = nullptr;
    TksShape *shpBarManagerShadow = nullptr;
    TksShape *shpBar = nullptr;
    TksShape *shpBarManager = nullptr;
    QWidget *pnlBar = nullptr;
    QWidget *pnlBarManager = nullptr;
    QLabel *pnlBarCaption = nullptr;
    QLabel *pnlBarManagerCaption = nullptr;

    TksBarDockControl *bdcBarList = nullptr;
    TksBarDockControl *bdcBarFont = nullptr;
    TksBarDockControl *bdcBarBorderStyle = nullptr;
    TksBarDockControl *bdcBarManFont = nullptr;
    TksBarDockControl *bdcBarManColor = nullptr;
    TksBarDockControl *bdcBarManMenuAnimation = nullptr;
    TksBarDockControl *bdcBarManBarStyle = nullptr;

    // The selector items, owned by the main window as its other items are.
    QPointer<TksBarCombo> cbBarList;
    QPointer<TksBarFontNameCombo> cbBarFont;
    QPointer<TksBarCombo> cbBarBorderStyle;
    QPointer<TksBarFontNameCombo> cbBarManFont;
    QPointer<TksBarColorCombo> cbBarManColor;
    QPointer<TksBarCombo> cbBarManMenuAnimation;
    QPointer<TksBarCombo> cbBarManBarStyle;

    TksCheckEdit *chbxAllowCustomizingBar = nullptr;
    TksCheckEdit *chbxAllowResetBar = nullptr;
    TksCheckEdit *chbxAllowQuickCustomizingBar = nullptr;
    TksCheckEdit *chbxAllowClose = nullptr;
    TksCheckEdit *chbxMultiLineBar = nullptr;
    TksCheckEdit *chbxUseRecentItems = nullptr;
    TksCheckEdit *chbxUseRestSpace = nullptr;
    TksCheckEdit *chbxWholeRow = nullptr;
    TksCheckEdit *chbxStretchGlyphs = nullptr;
    TksCheckEdit *chbxSunkenBorder = nullptr;
    TksCheckEdit *chbxAllowReset = nullptr;
    TksCheckEdit *chbxCanCustomize = nullptr;
    TksCheckEdit *chbxMenusShowRecentItemsFirst = nullptr;
    TksCheckEdit *chbxShowFullMenusAfterDelay = nullptr;
    TksCheckEdit *chbxShowHelpButton = nullptr;

private:
    void CreateControls();
    void DockSampleBars();
    // Adds a bar holding Item alone, client-aligned, to Dock; the bar is kept out of the
    // toolbar lists and cannot be customized or moved.
    void CreateSelectorBar(TksBarDockControl *Dock, TksBarCustomCombo *Item);
    void CreateSelectors();
    void FillBarList();
    TksCheckEdit *AddCheckBox(QWidget *Panel, const QString &Caption, void (TfrmBarOptions::*Handler)());
    // While the controls are being filled from the state, their change handlers do nothing.
    bool Updating() const { return FUpdating > 0; }

    QPointer<TksBarManager> FBarManager;
    QList<QPointer<TksBar>> FListedBars;
    QList<QPointer<TksBar>> FSelectorBars;
    QMetaObject::Connection FCustomizingConnection;
    int FUpdating = 0;
};

// Registers the page with the frame manager; a second call does nothing.
void RegisterBarPropertiesPage();
