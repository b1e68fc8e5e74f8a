#pragma once
// The printing system: a component printer holding named report links, each of which prints
// one component (a rich edit, a grid) on pages laid out by the current print style.
//
//   TksComponentPrinter      the links, the current link, the device events
//   TksReportLink            prints its Component: page count, print with or without the
//                            print dialog, preview, page setup, print to a PDF file
//   TksPrintStyleManager     the print styles and the current one; its dialog defines them
//   TksPrintStyle            page layout, header and footer texts with their fields
//                            ("[Page # of Pages #]" ...), solid bands, a background picture
//   TksPSEngineController    the look of the printing windows
//
// A page is laid out as a value (TksPageLayout) from the paper and the style; a link lays out
// its component for the body's size and paints one page's body at a time. Link classes are
// registered by the class of component they print (RegisterReportLinkClass), so that a library
// that brings a new printable component brings its link, and a printer creates links by name.

#include "platform/Component.h"
#include "platform/Events.h"
#include "platform/Exceptions.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <memory>

class QPagedPaintDevice;
class QPainter;
class QPrintPreviewDialog;
class QPrinter;
class QWidget;
class TksComponentPrinter;

namespace ksPrinting {
Q_NAMESPACE
enum TksPSLookAndFeel { pslfStandard, pslfFlat };
Q_ENUM_NS(TksPSLookAndFeel)
} // namespace ksPrinting

using ksPrinting::TksPSLookAndFeel;
using enum ksPrinting::TksPSLookAndFeel;

CORVANE_DECLARE_EXCEPTION(EksPrintingError, Exception)

// [SECTION] Page layout

// Where the parts of a page go, in the printer's device pixels, relative to the printable
// area's top left.
struct TksPageLayout
{
    QRectF Page;
    QRectF Header;
    QRectF Body;
    QRectF Footer;
};

// The header at the top of Page, the footer at its bottom, each Gap away from the body.
TksPageLayout ComputePageLayout(const QRectF &Page, qreal HeaderHeight, qreal FooterHeight, qreal Gap);

// What a header or footer text says on a page: its fields replaced.
struct TksPrintFieldValues
{
    int Page = 1;
    int Pages = 1;
    QDateTime Printed;
    QString UserName;
    QString Title;
};
QString ExpandPrintFields(const QString &Text, const TksPrintFieldValues &Values);

// The name of the user printing, from the system's user database.
QString PrintingUserName();

// [SECTION] Print styles

class TksPrintStyle : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString StyleCaption READ StyleCaption WRITE SetStyleCaption)
    Q_PROPERTY(QString HeaderLeft READ HeaderLeft WRITE SetHeaderLeft)
    Q_PROPERTY(QString HeaderCenter READ HeaderCenter WRITE SetHeaderCenter)
    Q_PROPERTY(QString HeaderRight READ HeaderRight WRITE SetHeaderRight)
    Q_PROPERTY(QString FooterLeft READ FooterLeft WRITE SetFooterLeft)
    Q_PROPERTY(QString FooterCenter READ FooterCenter WRITE SetFooterCenter)
    Q_PROPERTY(QString FooterRight READ FooterRight WRITE SetFooterRight)
    Q_PROPERTY(bool SolidBands READ SolidBands WRITE SetSolidBands)

public:
    explicit TksPrintStyle(QObject *AOwner = nullptr);

    QString StyleCaption() const { return FStyleCaption; }
    void SetStyleCaption(const QString &Value);
    QString HeaderLeft() const { return FHeader[0]; }
    void SetHeaderLeft(const QString &Value) { SetText(FHeader[0], Value); }
    QString HeaderCenter() const { return FHeader[1]; }
    void SetHeaderCenter(const QString &Value) { SetText(FHeader[1], Value); }
    QString HeaderRight() const { return FHeader[2]; }
    void SetHeaderRight(const QString &Value) { SetText(FHeader[2], Value); }
    QString FooterLeft() const { return FFooter[0]; }
    void SetFooterLeft(const QString &Value) { SetText(FFooter[0], Value); }
    QString FooterCenter() const { return FFooter[1]; }
    void SetFooterCenter(const QString &Value) { SetText(FFooter[1], Value); }
    QString FooterRight() const { return FFooter[2]; }
    void SetFooterRight(const QString &Value) { SetText(FFooter[2], Value); }
    // Header and footer on black bands in white letters.
    bool SolidBands() const { return FSolidBands; }
    void SetSolidBands(bool Value);
    // Drawn over the whole printable area under the text; null for none.
    QImage Background() const { return FBackground; }
    void SetBackground(const QImage &Value);
    // Paper, orientation and margins.
    QPageLayout PageLayout() const { return FPageLayout; }
    void SetPageLayout(const QPageLayout &Value);

    bool HasHeader() const;
    bool HasFooter() const;

    void Assign(const TksPrintStyle *Source);

    // Called after any change.
    TNotifyEvent OnChange;

private:
    void SetText(QString &Field, const QString &Value);
    void Changed();

    QString FStyleCaption;
    QString FHeader[3];
    QString FFooter[3];
    bool FSolidBands = false;
    QImage FBackground;
    QPageLayout FPageLayout;
};

class TksPrintStyleManager : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(int CurrentStyleIndex READ CurrentStyleIndex WRITE SetCurrentStyleIndex)

public:
    explicit TksPrintStyleManager(QObject *AOwner = nullptr);
    ~TksPrintStyleManager() override;

    int Count() const { return int(FStyles.size()); }
    TksPrintStyle *Styles(int Index) const;
    TksPrintStyle *Add(const QString &Caption);
    void Delete(int Index);
    void Clear();
    int IndexOf(const TksPrintStyle *Style) const;
    QStringList StyleNames() const;

    // -1 only while there are no styles; out-of-range values are ignored.
    int CurrentStyleIndex() const { return FCurrent; }
    void SetCurrentStyleIndex(int Value);
    TksPrintStyle *CurrentStyle() const { return Styles(FCurrent); }

    // The styles dialog; the styles change only when it is confirmed.
    bool DefineStyles(QWidget *Parent = nullptr);
    // Replaces the styles with copies of Source's (the dialog's working set).
    void AssignStyles(const QList<TksPrintStyle *> &Source, int Current);

    TNotifyEvent OnChangeCurrentStyle;
    TNotifyEvent OnStyleListChanged;

private:
    void ListChanged();

    QList<TksPrintStyle *> FStyles;
    int FCurrent = -1;
    int FUpdating = 0;
};

// [SECTION] Report links

class TksReportLink : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QObject *Component READ Component WRITE SetComponent)
    Q_PROPERTY(QString ReportTitleText READ ReportTitleText WRITE SetReportTitleText)

public:
    explicit TksReportLink(QObject *AOwner = nullptr);
    ~TksReportLink() override;

    QObject *Component() const { return FComponent; }
    void SetComponent(QObject *Value);
    QString ReportTitleText() const { return FReportTitleText; }
    void SetReportTitleText(const QString &Value) { FReportTitleText = Value; }

    // The printer that owns the link, and the style it prints with: the printer's current
    // style, else one of its own with the standard header and footer.
    TksComponentPrinter *ComponentPrinter() const;
    TksPrintStyle *PrintStyle() const;
    QStringList StyleNames() const;

    // Whether the link can print this kind of component.
    virtual bool Supports(const QObject *AComponent) const = 0;

    // The number of pages on a printer set up by the current style.
    int PageCount();
    // Lays out and paints every page (or the printer's page range) on Printer, which the
    // caller has set up. False, after OnPrintDeviceError, when the device cannot be painted on.
    bool RenderTo(QPrinter *Printer);
    // Prints to a PDF file; raises EksPrintingError when the file cannot be written.
    void PrintToPdf(const QString &FileName);
    // Prints on the default printer, or when there is none to a PDF file in the user's
    // documents folder, asking first with the print dialog when ShowDialog is set. False when
    // the dialog is cancelled or printing fails.
    bool Print(bool ShowDialog, QWidget *Parent = nullptr);
    // The preview window, not yet shown; the caller owns it.
    QPrintPreviewDialog *CreatePreview(QWidget *Parent = nullptr);
    void Preview(QWidget *Parent = nullptr);
    // The page setup dialog for the current style; true when confirmed.
    bool PageSetup(QWidget *Parent = nullptr);

    // Sets a printer up as the style says.
    void SetUpPrinter(QPrinter *Printer) const;

protected:
    // Lays the component out for bodies of BodySize device pixels on Device and returns the
    // number of pages; the title, when there is one, opens the first page.
    virtual int Prepare(QPagedPaintDevice *Device, const QSizeF &BodySize, const QString &Title) = 0;
    // Paints page Page (0-based) of what Prepare laid out into Body.
    virtual void PaintBody(QPainter *Painter, int Page, const QRectF &Body) = 0;
    virtual void Unprepare() { }

private:
    void PaintPageFrame(
        QPainter *Painter, const TksPageLayout &Layout, const TksPrintFieldValues &Values) const;
    TksPageLayout Layout(QPagedPaintDevice *Device) const;

    QPointer<QObject> FComponent;
    QString FReportTitleText;
    mutable std::unique_ptr<TksPrintStyle> FDefaultStyle;
};

// The registry of link classes by the component class they print. A link class has a
// Q_INVOKABLE constructor taking its owner (QObject *).
void RegisterReportLinkClass(const char *ComponentClass, const QMetaObject *LinkClass);
// The link class for a component class (or one of its base classes), or null.
const QMetaObject *ReportLinkClassFor(const QMetaObject *ComponentClass);
const QMetaObject *ReportLinkClassFor(const QString &ComponentClass);

// [SECTION] The component printer

class TksComponentPrinter : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(TksReportLink *CurrentLink READ CurrentLink WRITE SetCurrentLink)
    Q_PROPERTY(TksPrintStyleManager *StyleManager READ StyleManager WRITE SetStyleManager)

public:
    explicit TksComponentPrinter(QObject *AOwner = nullptr);
    ~TksComponentPrinter() override;

    int LinkCount() const { return int(FLinks.size()); }
    TksReportLink *Links(int Index) const;
    // Compared ignoring case; null when there is none.
    TksReportLink *FindLinkByName(const QString &Name) const;
    // Takes the link over (the printer becomes its owner).
    void AddLink(TksReportLink *Link);
    // A new link of the class registered for ComponentClass, named Name; null when no class is
    // registered for it yet.
    TksReportLink *CreateLink(const QString &Name, const QString &ComponentClass);
    TksReportLink *CreateLink(const QString &Name, const QMetaObject *ComponentClass);

    TksReportLink *CurrentLink() const { return FCurrentLink; }
    void SetCurrentLink(TksReportLink *Value);
    TksPrintStyleManager *StyleManager() const { return FStyleManager; }
    void SetStyleManager(TksPrintStyleManager *Value) { FStyleManager = Value; }

    // The device could not be had (another job holds it) or failed while printing.
    TNotifyEvent OnPrintDeviceBusy;
    TNotifyEvent OnPrintDeviceError;
    void PrintDeviceBusy();
    void PrintDeviceError();

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    TksReportLink *CreateLink(
        const QString &Name, const QMetaObject *ComponentClass, const QMetaObject *LinkClass);

    QList<TksReportLink *> FLinks;
    QPointer<TksReportLink> FCurrentLink;
    QPointer<TksPrintStyleManager> FStyleManager;
};

// The printing windows' settings of a program: their look, and whether they remember where
// they were (they do not here: the settings store keeps no window places for them).
class TksPSEngineController : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(ksPrinting::TksPSLookAndFeel LookAndFeel READ LookAndFeel WRITE SetLookAndFeel)
    Q_PROPERTY(bool SaveFormsPosition READ SaveFormsPosition WRITE SetSaveFormsPosition)

public:
    explicit TksPSEngineController(QObject *AOwner = nullptr);

    TksPSLookAndFeel LookAndFeel() const { return FLookAndFeel; }
    // Applies to every printer of the program.
    void SetLookAndFeel(TksPSLookAndFeel Value);
    bool SaveFormsPosition() const { return FSaveFormsPosition; }
    void SetSaveFormsPosition(bool Value) { FSaveFormsPosition = Value; }

    static TksPSLookAndFeel CurrentLookAndFeel();

private:
    TksPSLookAndFeel FLookAndFeel = pslfStandard;
    bool FSaveFormsPosition = true;
};

// [SECTION] The rich edit link

// Prints a QTextEdit's document (the suite's rich edit among them), one copy laid out for the
// page's body with the report title as its first paragraph.
class TksRichEditReportLink : public TksReportLink
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TksRichEditReportLink(QObject *AOwner = nullptr);
    ~TksRichEditReportLink() override;

    bool Supports(const QObject *AComponent) const override;

protected:
    int Prepare(QPagedPaintDevice *Device, const QSizeF &BodySize, const QString &Title) override;
    void PaintBody(QPainter *Painter, int Page, const QRectF &Body) override;
    void Unprepare() override;

private:
    std::unique_ptr<class QTextDocument> FCopy;
    qreal FBodyHeight = 0;
};

// Registers the links of this library; a second call does nothing.
void RegisterPrintingLinks();
