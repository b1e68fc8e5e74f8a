/*
 * Turns print styles and report links into printed, previewed or PDF pages. A QPrinter is set up
 * from the link's print style. RenderTo then measures the header and footer bands with one fixed
 * font, gets a page layout from ComputePageLayout, and has the link's Prepare lay out its
 * component for the body size. Each page gets the frame (background, bands, expanded fields) and
 * then the body, and Unprepare comes last, so Prepare must always come before PaintBody. The style
 * manager owns its styles and reports edits to any of them as list changes, which a counter can
 * silence. Link classes are looked up in a registry keyed by component class name.
 */
#include "printing/ksPrinting.h"

#include "platform/Format.h"
#include "printing/ksPrintStrs.h"
#include "printing/ksPrintStylesDialog.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <map>
#include <pwd.h>
#include <unistd.h>

// [SECTION] Page layout and fields

TksPageLayout ComputePageLayout(const QRectF &Page, qreal HeaderHeight, qreal FooterHeight, qreal Gap)
{
    // Example: a 1000×1400 page with header 30, footer 30 and gap 15 gives a header at y 0–30, a
    // footer at 1370–1400 and a body from 45 to 1355 (height 1310).
    TksPageLayout layout;
    layout.Page = Page;
    layout.Header = QRectF(Page.left(), Page.top(), Page.width(), std::max<qreal>(0, HeaderHeight));
    layout.Footer = QRectF(Page.left(), Page.bottom() - std::max<qreal>(0, FooterHeight), Page.width(),
        std::max<qreal>(0, FooterHeight));
    // A missing band takes no gap either, so the body starts at the page's top (or ends at its
    // bottom).
    const qreal top = HeaderHeight > 0 ? layout.Header.bottom() + Gap : Page.top();
    const qreal bottom = FooterHeight > 0 ? layout.Footer.top() - Gap : Page.bottom();
    // However small the paper, the body keeps a positive height so that a layout can be made.
    layout.Body = QRectF(Page.left(), top, Page.width(), std::max<qreal>(1, bottom - top));
    return layout;
}

QString ExpandPrintFields(const QString &Text, const TksPrintFieldValues &Values)
{
    // Texts without a bracket cannot hold a field and are returned as they are, skipping the
    // locale work.
    if (!Text.contains(u'['))
        return Text;
    const QLocale locale;
    // Date and time use the default locale's short formats, so the same style prints differently
    // under other locales.
    const QString date = locale.toString(Values.Printed.date(), QLocale::ShortFormat);
    const QString time = locale.toString(Values.Printed.time(), QLocale::ShortFormat);
    QString result = Text;
    // Longest first: "[Page # of Pages #]" holds "[Pages #]" in part.
    result.replace(QLatin1String("[Page # of Pages #]"),
        QStringLiteral("Page %1 of %2").arg(Values.Page).arg(Values.Pages));
    result.replace(QLatin1String("[Date & Time Printed]"), date + u' ' + time);
    result.replace(QLatin1String("[Date Printed]"), date);
    result.replace(QLatin1String("[Time Printed]"), time);
    result.replace(QLatin1String("[Pages #]"), QString::number(Values.Pages));
    result.replace(QLatin1String("[Page #]"), QString::number(Values.Page));
    result.replace(QLatin1String("[User Name]"), Values.UserName);
    result.replace(QLatin1String("[Title]"), Values.Title);
    return result;
}

QString PrintingUserName()
{
    // When the user has no entry in the user database the name is empty, and "[User Name]" expands
    // to nothing.
    if (const passwd *entry = getpwuid(getuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return QString();
}

// [SECTION] Print styles

TksPrintStyle::TksPrintStyle(QObject *AOwner)
    : QObject(AOwner)
    , FPageLayout(
          QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 15, 20, 15), QPageLayout::Millimeter)
{ }

void TksPrintStyle::Changed()
{
    // Every setter that changes something ends here, so OnChange fires once per real change.
    Fire(OnChange, this);
}

void TksPrintStyle::SetStyleCaption(const QString &Value)
{
    // Equal values return early, so assigning the same caption fires no event.
    if (FStyleCaption == Value)
        return;
    FStyleCaption = Value;
    Changed();
}

void TksPrintStyle::SetText(QString &Field, const QString &Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Changed();
}

void TksPrintStyle::SetSolidBands(bool Value)
{
    if (FSolidBands == Value)
        return;
    FSolidBands = Value;
    Changed();
}

void TksPrintStyle::SetBackground(const QImage &Value)
{
    // Images are not compared: each call fires OnChange, even with the same picture.
    FBackground = Value;
    Changed();
}

void TksPrintStyle::SetPageLayout(const QPageLayout &Value)
{
    // An invalid layout is dropped without a word and without an event, keeping the previous one.
    if (!Value.isValid())
        return;
    FPageLayout = Value;
    Changed();
}

bool TksPrintStyle::HasHeader() const
{
    return !FHeader[0].isEmpty() || !FHeader[1].isEmpty() || !FHeader[2].isEmpty();
}

bool TksPrintStyle::HasFooter() const
{
    return !FFooter[0].isEmpty() || !FFooter[1].isEmpty() || !FFooter[2].isEmpty();
}

void TksPrintStyle::Assign(const TksPrintStyle *Source)
{
    // Null or self is ignored; otherwise every field is copied but OnChange is not, and one event
    // fires at the end rather than one per field.
    if (!Source || Source == this)
        return;
    FStyleCaption = Source->FStyleCaption;
    for (int i = 0; i < 3; ++i) {
        FHeader[i] = Source->FHeader[i];
        FFooter[i] = Source->FFooter[i];
    }
    FSolidBands = Source->FSolidBands;
    FBackground = Source->FBackground;
    FPageLayout = Source->FPageLayout;
    Changed();
}

TksPrintStyleManager::TksPrintStyleManager(QObject *AOwner)
    : TComponent(AOwner)
{ }

TksPrintStyleManager::~TksPrintStyleManager()
{
    Destroying();
    // The styles were made in Add with no QObject parent, so the manager deletes them itself.
    qDeleteAll(FStyles);
}

TksPrintStyle *TksPrintStyleManager::Styles(int Index) const
{
    return Index >= 0 && Index < FStyles.size() ? FStyles[Index] : nullptr;
}

TksPrintStyle *TksPrintStyleManager::Add(const QString &Caption)
{
    // SetStyleCaption runs before OnChange is hooked up, so naming the new style fires nothing;
    // afterwards any edit to the style reports as a list change.
    auto *style = new TksPrintStyle;
    style->SetStyleCaption(Caption);
    style->OnChange = [this](QObject *) { ListChanged(); };
    FStyles.append(style);
    // The first style added becomes current, but only OnStyleListChanged fires, not
    // OnChangeCurrentStyle.
    if (FCurrent < 0)
        FCurrent = 0;
    ListChanged();
    return style;
}

void TksPrintStyleManager::Delete(int Index)
{
    if (Index < 0 || Index >= FStyles.size())
        return;
    delete FStyles.takeAt(Index);
    const int current = FCurrent;
    // Example with four styles and current 2: deleting 0 makes current 1 (same style); deleting 3
    // keeps 2; deleting 2 keeps 2, now the next style, and fires OnChangeCurrentStyle. Deleting
    // the only style leaves -1.
    if (FCurrent >= FStyles.size())
        FCurrent = int(FStyles.size()) - 1;
    else if (Index < FCurrent)
        --FCurrent;
    ListChanged();
    if (current == Index)
        Fire(OnChangeCurrentStyle, this);
}

void TksPrintStyleManager::Clear()
{
    // Current becomes -1 but only the list event fires.
    qDeleteAll(FStyles);
    FStyles.clear();
    FCurrent = -1;
    ListChanged();
}

int TksPrintStyleManager::IndexOf(const TksPrintStyle *Style) const
{
    // The cast is needed because indexOf takes a non-const pointer; -1 when the style is not held.
    return int(FStyles.indexOf(const_cast<TksPrintStyle *>(Style)));
}

QStringList TksPrintStyleManager::StyleNames() const
{
    QStringList names;
    for (const TksPrintStyle *style : FStyles)
        names << style->StyleCaption();
    return names;
}

void TksPrintStyleManager::SetCurrentStyleIndex(int Value)
{
    // Out-of-range values and the current value are ignored, so the event fires only on a real
    // change.
    if (Value < 0 || Value >= FStyles.size() || Value == FCurrent)
        return;
    FCurrent = Value;
    Fire(OnChangeCurrentStyle, this);
}

void TksPrintStyleManager::ListChanged()
{
    // A nonzero FUpdating holds back list events while AssignStyles rebuilds the list.
    if (FUpdating == 0)
        Fire(OnStyleListChanged, this);
}

void TksPrintStyleManager::AssignStyles(const QList<TksPrintStyle *> &Source, int Current)
{
    ++FUpdating;
    qDeleteAll(FStyles);
    FStyles.clear();
    for (const TksPrintStyle *source : Source)
        Add(QString())->Assign(source);
    --FUpdating;
    // Read after the loop, when Add may already have moved FCurrent from -1 to 0.
    const int old = FCurrent;
    // Example: with three copies, Current 5 becomes 2 and Current -1 becomes 0.
    FCurrent = FStyles.isEmpty() ? -1 : std::clamp(Current, 0, int(FStyles.size()) - 1);
    ListChanged();
    if (old != FCurrent)
        Fire(OnChangeCurrentStyle, this);
}

bool TksPrintStyleManager::DefineStyles(QWidget *Parent)
{
    TksPrintStylesDialog dialog(this, Parent);
    // The dialog edits copies, so a cancelled dialog leaves the manager's styles untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.Apply();
    return true;
}

// [SECTION] Report links

namespace {

std::map<QString, const QMetaObject *> &LinkClasses()
{
    // A function-local static is built on first use, so registrations made from other libraries'
    // static initializers find it ready.
    static std::map<QString, const QMetaObject *> classes;
    return classes;
}

QFont BandFont()
{
    // The same font sizes the bands in Layout and draws their text in PaintPageFrame, so the text
    // fits the band height.
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.5);
    return font;
}

void ApplyLook(QWidget *Window)
{
    // Flat: toolbar buttons that rise only under the mouse; standard: raised buttons.
    const bool flat = TksPSEngineController::CurrentLookAndFeel() == pslfFlat;
    // Only tool buttons are touched; the setting is read when the window is opened, not kept in
    // sync later.
    for (QToolButton *button : Window->findChildren<QToolButton *>())
        button->setAutoRaise(flat);
}

} // namespace

void RegisterReportLinkClass(const char *ComponentClass, const QMetaObject *LinkClass)
{
    // Null arguments are ignored; registering a component class again replaces its link class.
    if (ComponentClass && LinkClass)
        LinkClasses()[QString::fromLatin1(ComponentClass)] = LinkClass;
}

const QMetaObject *ReportLinkClassFor(const QString &ComponentClass)
{
    auto found = LinkClasses().find(ComponentClass);
    return found == LinkClasses().end() ? nullptr : found->second;
}

const QMetaObject *ReportLinkClassFor(const QMetaObject *ComponentClass)
{
    // Walks from the class up through its bases and takes the first registered match, so a
    // subclass of a registered class finds its base's link.
    for (const QMetaObject *m = ComponentClass; m; m = m->superClass())
        if (const QMetaObject *link = ReportLinkClassFor(QString::fromLatin1(m->className())))
            return link;
    return nullptr;
}

TksReportLink::TksReportLink(QObject *AOwner)
    : TComponent(AOwner)
{ }

TksReportLink::~TksReportLink()
{
    Destroying();
}

void TksReportLink::SetComponent(QObject *Value)
{
    // Components the link cannot print are stored as null; the QPointer also clears itself when
    // the component is destroyed.
    FComponent = Value && Supports(Value) ? Value : nullptr;
}

TksComponentPrinter *TksReportLink::ComponentPrinter() const
{
    // Null unless the link's QObject parent is a component printer.
    return qobject_cast<TksComponentPrinter *>(parent());
}

TksPrintStyle *TksReportLink::PrintStyle() const
{
    if (TksComponentPrinter *printer = ComponentPrinter())
        if (TksPrintStyleManager *styles = printer->StyleManager())
            if (TksPrintStyle *style = styles->CurrentStyle())
                return style;
    // The fallback is made on first need and kept, so page setup changes made to it last as long
    // as the link.
    if (!FDefaultStyle) {
        FDefaultStyle = std::make_unique<TksPrintStyle>();
        FDefaultStyle->SetStyleCaption(QStringLiteral("Standard"));
        FDefaultStyle->SetHeaderLeft(QStringLiteral("[Date & Time Printed]"));
        FDefaultStyle->SetHeaderRight(QStringLiteral("Printed By [User Name]"));
        FDefaultStyle->SetFooterCenter(QStringLiteral("[Page # of Pages #]"));
    }
    return FDefaultStyle.get();
}

QStringList TksReportLink::StyleNames() const
{
    if (TksComponentPrinter *printer = ComponentPrinter())
        if (TksPrintStyleManager *styles = printer->StyleManager())
            return styles->StyleNames();
    // Without a manager the only name is the fallback style's caption.
    return {PrintStyle()->StyleCaption()};
}

void TksReportLink::SetUpPrinter(QPrinter *Printer) const
{
    Printer->setPageLayout(PrintStyle()->PageLayout());
    // The document name is the trimmed title, as used for the fields and the rendered title.
    Printer->setDocName(FReportTitleText.trimmed());
}

TksPageLayout TksReportLink::Layout(QPagedPaintDevice *Device) const
{
    const TksPrintStyle *style = PrintStyle();
    // The printable area in device pixels; the page rectangle starts at 0,0 because painting on a
    // QPrinter starts at the printable area's top left.
    const QRect paint = Device->pageLayout().paintRectPixels(Device->logicalDpiX());
    const QFontMetricsF metrics(BandFont(), Device);
    // Example: a 50 px line height gives 90 px bands and 45 px gaps; an empty header or footer
    // gets no band at all.
    const qreal band = metrics.height() * 1.8;
    return ComputePageLayout(QRectF(QPointF(0, 0), QSizeF(paint.size())), style->HasHeader() ? band : 0,
        style->HasFooter() ? band : 0, band * 0.5);
}

void TksReportLink::PaintPageFrame(
    QPainter *Painter, const TksPageLayout &Layout, const TksPrintFieldValues &Values) const
{
    const TksPrintStyle *style = PrintStyle();
    // The background is stretched over the whole printable area and drawn first, under bands and
    // body.
    if (!style->Background().isNull())
        Painter->drawImage(Layout.Page, style->Background());
    // Saved and restored so the band font and pens do not leak into PaintBody.
    Painter->save();
    Painter->setFont(BandFont());
    const qreal pad = QFontMetricsF(BandFont(), Painter->device()).averageCharWidth();
    auto band = [&](const QRectF &Rect, const QString *Texts, bool Header) {
        // A band of zero height means the style has no texts for it.
        if (Rect.height() <= 0)
            return;
        if (style->SolidBands()) {
            Painter->fillRect(Rect, Qt::black);
            Painter->setPen(Qt::white);
        } else {
            Painter->setPen(QPen(Qt::black, 0));
            // The rule lies on the edge facing the body: the header's bottom, the footer's top. A
            // pen width of 0 draws a one-pixel line whatever the resolution.
            const qreal y = Header ? Rect.bottom() : Rect.top();
            Painter->drawLine(QPointF(Rect.left(), y), QPointF(Rect.right(), y));
        }
        const QRectF text = Rect.adjusted(pad, 0, -pad, 0);
        const Qt::Alignment aligns[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        // All three texts share one rectangle, inset by an average character width on each side,
        // and differ only in alignment, so long texts can overlap.
        for (int i = 0; i < 3; ++i)
            if (!Texts[i].isEmpty())
                Painter->drawText(
                    text, int(aligns[i] | Qt::AlignVCenter), ExpandPrintFields(Texts[i], Values));
    };
    const QString header[3] = {style->HeaderLeft(), style->HeaderCenter(), style->HeaderRight()};
    const QString footer[3] = {style->FooterLeft(), style->FooterCenter(), style->FooterRight()};
    band(Layout.Header, header, true);
    band(Layout.Footer, footer, false);
    Painter->restore();
}

bool TksReportLink::RenderTo(QPrinter *Printer)
{
    TksComponentPrinter *owner = ComponentPrinter();
    QPainter painter;
    // A device that cannot be painted on fires OnPrintDeviceError through the owning printer, when
    // there is one.
    if (!painter.begin(Printer)) {
        if (owner)
            owner->PrintDeviceError();
        return false;
    }
    const TksPageLayout layout = Layout(Printer);
    const int pages = Prepare(Printer, layout.Body.size(), FReportTitleText.trimmed());
    int from = 1, to = pages;
    // fromPage 0 means the whole document; otherwise the range is clamped, and a toPage of 0 runs
    // to the end. Example: 10 pages and a range 3–20 print 3–10.
    if (Printer->fromPage() > 0) {
        from = std::max(1, Printer->fromPage());
        to = std::min(pages, Printer->toPage() > 0 ? Printer->toPage() : pages);
    }
    TksPrintFieldValues values;
    values.Pages = pages;
    // Taken once, so every page shows the same printed date and time.
    values.Printed = QDateTime::currentDateTime();
    values.UserName = PrintingUserName();
    values.Title = FReportTitleText.trimmed();
    bool ok = true;
    for (int page = from; page <= to && ok; ++page) {
        // The first page uses the page the painter opened; each later one needs newPage.
        if (page > from && !Printer->newPage()) {
            ok = false;
            break;
        }
        values.Page = page;
        PaintPageFrame(&painter, layout, values);
        PaintBody(&painter, page - 1, layout.Body);
    }
    painter.end();
    // Runs on every path after painting began, so the laid-out copy is released even on failure.
    Unprepare();
    if (!ok || Printer->printerState() == QPrinter::Error || Printer->printerState() == QPrinter::Aborted) {
        if (owner)
            owner->PrintDeviceError();
        return false;
    }
    return true;
}

int TksReportLink::PageCount()
{
    // A PDF printer needs no installed printer; the count is for that device at high resolution
    // and the current style's page layout.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    SetUpPrinter(&printer);
    const TksPageLayout layout = Layout(&printer);
    const int pages = Prepare(&printer, layout.Body.size(), FReportTitleText.trimmed());
    Unprepare();
    return pages;
}

void TksReportLink::PrintToPdf(const QString &FileName)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(FileName);
    SetUpPrinter(&printer);
    // RenderTo has already fired OnPrintDeviceError on its failure; a missing file after a
    // reported success also raises.
    if (!RenderTo(&printer) || !QFileInfo(FileName).isFile())
        throw EksPrintingError(Format(ksPrintStrs::CannotWritePdf, {FileName}));
}

bool TksReportLink::Print(bool ShowDialog, QWidget *Parent)
{
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(&printer);
    // With no printer installed the job goes to a PDF file, which the dialog offers to rename.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        QString name = FReportTitleText.trimmed();
        // Characters not allowed in file names become underscores: "Q1/Q2: Sales" becomes "Q1_Q2_
        // Sales".
        name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
        if (name.isEmpty())
            name = QStringLiteral("Report");
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // The documents folder may not exist yet.
        QDir().mkpath(folder);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir(folder).filePath(Format(ksPrintStrs::DefaultPdfName, {name})));
    }
    if (ShowDialog) {
        QPrintDialog dialog(&printer, Parent);
        ApplyLook(&dialog);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    // A printer reported as active is treated as busy: OnPrintDeviceBusy fires and nothing is
    // printed.
    if (printer.printerState() == QPrinter::Active) {
        if (TksComponentPrinter *owner = ComponentPrinter())
            owner->PrintDeviceBusy();
        return false;
    }
    return RenderTo(&printer);
}

QPrintPreviewDialog *TksReportLink::CreatePreview(QWidget *Parent)
{
    auto *printer = new QPrinter(QPrinter::HighResolution);
    SetUpPrinter(printer);
    auto *dialog = new QPrintPreviewDialog(printer, Parent);
    // The preview does not own its printer, so the printer is deleted when the dialog is
    // destroyed.
    QObject::connect(dialog, &QObject::destroyed, [printer] { delete printer; });
    QObject::connect(
        dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *P) { RenderTo(P); });
    const QString title = FReportTitleText.trimmed();
    dialog->setWindowTitle(title.isEmpty()
            ? QString::fromLatin1(ksPrintStrs::PreviewCaption)
            : QString::fromLatin1(ksPrintStrs::PreviewCaption) + " - " + title);
    ApplyLook(dialog);
    return dialog;
}

void TksReportLink::Preview(QWidget *Parent)
{
    // Destroying the dialog here also deletes its printer through the connection made in
    // CreatePreview.
    std::unique_ptr<QPrintPreviewDialog> dialog(CreatePreview(Parent));
    dialog->resize(900, 700);
    dialog->exec();
}

bool TksReportLink::PageSetup(QWidget *Parent)
{
    QPrinter printer(QPrinter::HighResolution);
    // The dialog opens on the current style's layout.
    SetUpPrinter(&printer);
    QPageSetupDialog dialog(&printer, Parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Writes into whichever style PrintStyle gives: the manager's current style (firing its list
    // change) or the link's own fallback.
    PrintStyle()->SetPageLayout(printer.pageLayout());
    return true;
}

// [SECTION] The component printer

TksComponentPrinter::TksComponentPrinter(QObject *AOwner)
    : TComponent(AOwner)
{ }

TksComponentPrinter::~TksComponentPrinter()
{
    Destroying();
}

TksReportLink *TksComponentPrinter::Links(int Index) const
{
    return Index >= 0 && Index < FLinks.size() ? FLinks[Index] : nullptr;
}

TksReportLink *TksComponentPrinter::FindLinkByName(const QString &Name) const
{
    // The first link whose name matches wins.
    for (TksReportLink *link : FLinks)
        if (link->Name().compare(Name, Qt::CaseInsensitive) == 0)
            return link;
    return nullptr;
}

void TksComponentPrinter::AddLink(TksReportLink *Link)
{
    // Null and already-held links are ignored.
    if (!Link || FLinks.contains(Link))
        return;
    if (Link->parent() != this)
        Link->setParent(this);
    FLinks.append(Link);
}

TksReportLink *TksComponentPrinter::CreateLink(const QString &Name, const QString &ComponentClass)
{
    // Looked up by exact class name only; unlike the meta-object overload, base classes are not
    // searched.
    return CreateLink(Name, nullptr, ReportLinkClassFor(ComponentClass));
}

TksReportLink *TksComponentPrinter::CreateLink(const QString &Name, const QMetaObject *ComponentClass)
{
    return CreateLink(Name, ComponentClass, ReportLinkClassFor(ComponentClass));
}

TksReportLink *TksComponentPrinter::CreateLink(
    const QString &Name, const QMetaObject *, const QMetaObject *LinkClass)
{
    const QMetaObject *linkClass = LinkClass;
    if (!linkClass)
        return nullptr;
    // newInstance needs a Q_INVOKABLE constructor taking a QObject *; it gives null without one,
    // as does a class that is not a report link.
    auto *link = qobject_cast<TksReportLink *>(linkClass->newInstance(Q_ARG(QObject *, this)));
    if (!link)
        return nullptr;
    // The link was created with this printer as parent, so AddLink only appends it.
    link->SetName(Name);
    AddLink(link);
    return link;
}

void TksComponentPrinter::SetCurrentLink(TksReportLink *Value)
{
    // Only a link held by this printer can be current; anything else clears it.
    FCurrentLink = Value && FLinks.contains(Value) ? Value : nullptr;
}

void TksComponentPrinter::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove)
        FLinks.removeAll(static_cast<TksReportLink *>(AComponent));
}

void TksComponentPrinter::PrintDeviceBusy()
{
    Fire(OnPrintDeviceBusy, this);
}

void TksComponentPrinter::PrintDeviceError()
{
    Fire(OnPrintDeviceError, this);
}

// [SECTION] Engine controller

namespace {
// Shared by all controllers: the last SetLookAndFeel call decides the look of every printing
// window opened afterwards.
TksPSLookAndFeel GLookAndFeel = pslfStandard;
}

TksPSEngineController::TksPSEngineController(QObject *AOwner)
    : TComponent(AOwner)
{ }

void TksPSEngineController::SetLookAndFeel(TksPSLookAndFeel Value)
{
    FLookAndFeel = Value;
    GLookAndFeel = Value;
}

TksPSLookAndFeel TksPSEngineController::CurrentLookAndFeel()
{
    return GLookAndFeel;
}

// [SECTION] The rich edit link

TksRichEditReportLink::TksRichEditReportLink(QObject *AOwner)
    : TksReportLink(AOwner)
{ }

TksRichEditReportLink::~TksRichEditReportLink() = default;

bool TksRichEditReportLink::Supports(const QObject *AComponent) const
{
    // Any QTextEdit subclass qualifies.
    return qobject_cast<const QTextEdit *>(AComponent) != nullptr;
}

int TksRichEditReportLink::Prepare(QPagedPaintDevice *Device, const QSizeF &BodySize, const QString &Title)
{
    const auto *edit = qobject_cast<const QTextEdit *>(Component());
    if (!edit)
        return 0;
    // Printing works on a clone, so the title, margins and font changes never touch the edit's
    // document.
    FCopy.reset(edit->document()->clone());
    // A font given in pixels would print at the printer's pixel size: points keep its size.
    QFont font = FCopy->defaultFont();
    if (font.pointSizeF() <= 0 && font.pixelSize() > 0) {
        // Example: a 16 px default font becomes 12 pt.
        font.setPointSizeF(font.pixelSize() * 0.75);
        FCopy->setDefaultFont(font);
    }
    // Without margins the laid-out text fills the body rectangle exactly.
    FCopy->setDocumentMargin(0);
    // The layout then measures text with the printer's metrics rather than the screen's.
    FCopy->documentLayout()->setPaintDevice(Device);
    if (!Title.isEmpty()) {
        // The title goes in a paragraph of its own before the first, which keeps its formats.
        QTextCursor cursor(FCopy.get());
        const QTextBlock first = FCopy->begin();
        cursor.insertBlock(first.blockFormat(), first.charFormat());
        cursor.movePosition(QTextCursor::Start);
        QTextBlockFormat block;
        block.setAlignment(Qt::AlignHCenter);
        block.setBottomMargin(12);
        cursor.setBlockFormat(block);
        QTextCharFormat title;
        title.setFontPointSize(16);
        title.setFontWeight(QFont::Bold);
        cursor.insertText(Title, title);
    }
    // Set last so that the page count includes the inserted title.
    FCopy->setPageSize(BodySize);
    FBodyHeight = BodySize.height();
    return FCopy->pageCount();
}

void TksRichEditReportLink::PaintBody(QPainter *Painter, int Page, const QRectF &Body)
{
    // Nothing is painted unless Prepare made a copy.
    if (!FCopy)
        return;
    Painter->save();
    Painter->translate(Body.topLeft());
    // The document is one long strip cut into pages of the body's height. Example: a body 1000
    // high on page 2 (0-based) shows y 2000–3000, shifted up by 2000 and clipped so lines of the
    // neighbouring pages do not show.
    const QRectF view(0, Page * FBodyHeight, Body.width(), FBodyHeight);
    Painter->translate(0, -view.top());
    Painter->setClipRect(view);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view;
    // Text prints black whatever the widget's palette says.
    context.palette.setColor(QPalette::Text, Qt::black);
    FCopy->documentLayout()->draw(Painter, context);
    Painter->restore();
}

void TksRichEditReportLink::Unprepare()
{
    // Frees the clone; PaintBody draws nothing until the next Prepare.
    FCopy.reset();
}

void RegisterPrintingLinks()
{
    // Other QTextEdit subclasses reach this link through the base-class walk of the meta-object
    // lookup.
    RegisterReportLinkClass("QTextEdit", &TksRichEditReportLink::staticMetaObject);
}
