#pragma once
// The base of every page of the demo: a title strip showing the page caption, a thin gap,
// and the client area where the page puts its controls. A page declares the operations it
// handles or shows and the bars it shows; showing and hiding the page switches those on and
// off. A page listens to the operation manager and the style manager for its whole life, also
// while hidden: hidden pages follow the look but their operation handlers do not run.
//
// Pages are created through TksFrame::Create, never with a bare new: the setup that calls the
// page's CreateOperations / FillPopupMenus / CreateBars overrides must run after the most
// derived constructor has built the page's controls.

#include "shell/ksOperationTypes.h"

#include <QWidget>
#include <memory>

class QLabel;
class TksBarList;
class TksOperations;

// A page class, as registered with the frame manager: its meta object, whose class declares a
// Q_INVOKABLE constructor taking the owner (QWidget *).
using TksFrameClass = const QMetaObject *;

class TksFrame : public QWidget, public IksOperationListener, public IksStyleListener
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    Q_INVOKABLE explicit TksFrame(QWidget *AOwner = nullptr);
    ~TksFrame() override;

    // Constructs a page of FrameClass inside AOwner and runs its setup. Raises EksFrameError
    // when the class is not a page class or cannot be constructed by its meta object.
    static TksFrame *Create(TksFrameClass FrameClass, QWidget *AOwner);
    template<class T> static T *Create(QWidget *AOwner)
    {
        return static_cast<T *>(Create(&T::staticMetaObject, AOwner));
    }

    // The title strip shows the caption after one space; reading returns it with that space.
    QString Caption() const;
    void SetCaption(const QString &Value);

    TksOperations *Operations() const { return FOperations.get(); }
    TksBarList *BarList() const { return FBarList.get(); }
    // The page's own visibility, whether or not its window is on screen.
    bool Visible() const { return !isHidden(); }

    // Runs the page's entry for the number when the page is visible or the entry does not
    // require it.
    void ExecuteOperation(int Operation) override;
    void StyleChanged(int Style) override;
    // What the printer prints for this page; none by default.
    virtual QObject *PrintableComponent() const;
    // Shows or hides the page with its items and bars; shown, it activates and focuses its
    // first tab stop.
    virtual void SetFrameVisible(bool Value);
    // The name of the report link that prints this page; empty when it prints nothing.
    virtual QString ReportLinkName() const;
    // Sets the link's report title (its "ReportTitleText" property) to the page caption.
    virtual void PrepareReportLink(QObject *Link);
    // A hint shown with the page; pages with one also show the navigator bar.
    virtual void GetHintText(QString &Text) const;

    // Where a page puts its controls, below the title strip and the gap.
    QWidget *ClientArea() const { return FClientArea; }

    QWidget *plTop = nullptr;
    QLabel *lbTop = nullptr;
    QWidget *pnlSeparator = nullptr;

protected:
    virtual void CreateBars();
    virtual void CreateOperations();
    virtual void FillPopupMenus();
    virtual void Activate();

private:
    void AfterConstruction();

    std::unique_ptr<TksOperations> FOperations;
    std::unique_ptr<TksBarList> FBarList;
    QWidget *FClientArea = nullptr;
    bool FListening = false;
};
