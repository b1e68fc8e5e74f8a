/*
 * Builds the page base: a 25-pixel title strip, a 3-pixel gap and a stretching client area,
 * stacked in a vertical layout. Create builds a page through its meta object's invokable
 * constructor. AfterConstruction then runs the virtual setup hooks and registers the page with the
 * operation and style managers. SetFrameVisible switches the page together with its operations'
 * bar items and its bars.
 */
#include "shell/ksFrame.h"

#include "platform/Colors.h"
#include "platform/Fonts.h"
#include "shell/ksFrames.h"
#include "shell/ksOperations.h"
#include "shell/ksgdStyleManager.h"

#include <QFontInfo>
#include <QLabel>
#include <QVBoxLayout>

TksFrame::TksFrame(QWidget *AOwner)
    : QWidget(AOwner)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    plTop = new QWidget(this);
    plTop->setObjectName("plTop");
    plTop->setFixedHeight(25);
    auto *topLayout = new QVBoxLayout(plTop);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);

    lbTop = new QLabel(plTop);
    lbTop->setObjectName("lbTop");
    lbTop->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbTop->setAutoFillBackground(true);
    // The "MS Sans Serif" face installed here has fixed strikes only; where it cannot give the
    // strip's 16 pixels the scalable Tahoma bold stands in, so the strip keeps its proportions.
    QFont titleFont = MakeFont("MS Sans Serif", 16, true);
    if (QFontInfo(titleFont).pixelSize() != 16)
        titleFont = MakeFont("Tahoma", 16, true);
    lbTop->setFont(titleFont);
    QPalette titlePalette = lbTop->palette();
    // Light text on the dark strip: the window colour, unless a dark palette makes that dark
    // too, when the window's text colour (light there) takes its place.
    const QColor strip = ColorToQColor(clBtnShadow);
    QColor titleText = ColorToQColor(clWindow);
    if (titleText.lightness() < 128 && strip.lightness() < 128)
        titleText = ColorToQColor(clWindowText);
    titlePalette.setColor(QPalette::Window, strip);
    titlePalette.setColor(QPalette::WindowText, titleText);
    lbTop->setPalette(titlePalette);
    topLayout->addWidget(lbTop);

    pnlSeparator = new QWidget(this);
    pnlSeparator->setObjectName("pnlSeparator");
    pnlSeparator->setFixedHeight(3);

    FClientArea = new QWidget(this);
    FClientArea->setObjectName("ClientArea");

    layout->addWidget(plTop);
    layout->addWidget(pnlSeparator);
    layout->addWidget(FClientArea, 1);

    // Designed size; the client panel's layout stretches the page over its whole area.
    resize(443, 277);
}

TksFrame *TksFrame::Create(TksFrameClass FrameClass, QWidget *AOwner)
{
    // Null and non-page classes are rejected before newInstance, so no unrelated object is ever
    // built.
    if (!FrameClass || !FrameClass->inherits(&TksFrame::staticMetaObject))
        throw EksFrameError(Format(
            "%s is not a page class", {FrameClass ? QString::fromLatin1(FrameClass->className()) : "nil"}));
    // newInstance returns null when no invokable constructor takes a QWidget *; qobject_cast then
    // also gives null.
    QObject *object = FrameClass->newInstance(Q_ARG(QWidget *, AOwner));
    auto *frame = qobject_cast<TksFrame *>(object);
    if (!frame) {
        delete object;
        throw EksFrameError(Format("Cannot create a page of class %s", {FrameClass->className()}));
    }
    // A throwing setup hook would otherwise leave a half-built page among AOwner's children.
    try {
        frame->AfterConstruction();
    } catch (...) {
        delete frame;
        throw;
    }
    return frame;
}

void TksFrame::AfterConstruction()
{
    // The page starts hidden, so Visible() reads false and entries that require visibility stay
    // idle until SetFrameVisible(true).
    hide();
    FOperations = std::make_unique<TksOperations>();
    FBarList = std::make_unique<TksBarList>();
    // Operations are created before FillPopupMenus and CreateBars, so those hooks can find the
    // entries CreateOperations added.
    CreateOperations();
    FillPopupMenus();
    CreateBars();
    // The flag is set before registering, so the destructor still tries both removals if the
    // second AddListener throws and Create deletes the page.
    FListening = true;
    OperationManager()->AddListener(this);
    gdStyleManager()->AddListener(this);
}

TksFrame::~TksFrame()
{
    if (FListening) {
        // Shutting down may already have freed a manager: never create one again here.
        if (TksgdStyleManager *styles = AccessgdStyleManager(arCurrent))
            styles->RemoveListener(this);
        if (TksOperationManager *operations = AccessOperationManager(arCurrent))
            operations->RemoveListener(this);
    }
    FBarList.reset();
    FOperations.reset();
}

QString TksFrame::Caption() const
{
    return lbTop->text();
}

void TksFrame::SetCaption(const QString &Value)
{
    // Example: SetCaption("Grid") displays " Grid", and Caption() then returns " Grid".
    lbTop->setText(u' ' + Value);
}

void TksFrame::ExecuteOperation(int Operation)
{
    // Without a table the page ignores every broadcast number.
    if (!FOperations)
        return;
    TksOperation *entry = FOperations->Items(Operation);
    // Every listener gets every broadcast, so a page with no entry for the number does nothing. A
    // hidden page runs only entries added with RequiresVisible false.
    if (entry && (Visible() || !entry->RequiresVisible()))
        entry->Execute();
}

void TksFrame::StyleChanged(int) { }

void TksFrame::CreateBars()
{
    QString hint;
    GetHintText(hint);
    // Bar 5 is "DBNavigator" in the shell's bar table; with an empty hint the page has no bar
    // entry and never switches that bar.
    if (!hint.isEmpty())
        FBarList->Add(5);
}

void TksFrame::CreateOperations() { }

void TksFrame::FillPopupMenus() { }

QObject *TksFrame::PrintableComponent() const
{
    return nullptr;
}

void TksFrame::Activate() { }

void TksFrame::SetFrameVisible(bool Value)
{
    setVisible(Value);
    if (FOperations)
        FOperations->SetItemsVisible(Value);
    if (FBarList)
        FBarList->ShowBars(Value);
    // Hiding ends here; only showing activates the page and moves focus.
    if (!Value)
        return;
    Activate();
    // The loop walks the focus chain until it wraps back to the page. It picks the first
    // descendant that accepts Tab focus, is enabled and is visible with the page; if none
    // qualifies, focus stays where it was.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)) {
            w->setFocus(Qt::TabFocusReason);
            break;
        }
    }
}

QString TksFrame::ReportLinkName() const
{
    return QString();
}

void TksFrame::PrepareReportLink(QObject *Link)
{
    // A null link is skipped; the title keeps the caption's leading space.
    if (Link)
        Link->setProperty("ReportTitleText", Caption());
}

void TksFrame::GetHintText(QString &) const { }
