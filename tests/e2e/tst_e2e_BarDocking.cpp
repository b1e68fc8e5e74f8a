// A user drags toolbars with the real pointer: a docked bar pulled off its dock floats and
// follows the pointer until the button is released, and goes back into a dock the same way;
// a status bar's size grip sizes its form; a form whose manager stores its layout in an INI
// file comes back after a restart with its bars where the user left them.

#include "bars/model/ksBar.h"
#include "bars/model/ksBarStore.h"
#include "bars/presentation/ksBarControl.h"
#include "bars/presentation/ksBarDock.h"
#include "tests/e2e/Demo.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

TksBarControl *ControlOf(TksBar *Bar)
{
    return Bar ? dynamic_cast<TksBarControl *>(Bar->Control()) : nullptr;
}

QPoint GripOf(TksBar *Bar)
{
    TksBarControl *c = ControlOf(Bar);
    return e2e::Global(c, c->GripRect());
}

QPoint CaptionOf(TksBar *Bar)
{
    TksBarFloatingWindow *w = ControlOf(Bar)->FloatingWindow();
    // Left of the middle of the caption: clear of the mark and the close button.
    const QRect caption = w->CaptionRect();
    return e2e::Global(w, QPoint(caption.left() + caption.width() / 3, caption.center().y()));
}

// A form of toolbars whose manager keeps its layout in an INI file, read from a definition so
// that the layout is loaded when loading ends and saved when the form goes.
QByteArray LayoutForm(const QString &IniFile)
{
    QByteArray text = R"({
      "children": [
        {"class": "TksBarManager", "name": "ksBarManager",
         "properties": {"Style": "bmsEnhanced", "UseSystemFont": false, "StoreInIniFile": true, "IniFileName": "INI",
                        "Bars": [
                          {"Caption": "Standard", "DockingStyle": "dsTop", "Visible": true,
                           "ItemLinks": [{"Item": "biNew"}, {"Item": "biOpen"}, {"Item": "biSave"}]},
                          {"Caption": "Format", "DockingStyle": "dsTop", "Row": 1, "Visible": true,
                           "ItemLinks": [{"Item": "biBold"}, {"Item": "biItalic"}]},
                          {"Caption": "Web", "DockingStyle": "dsTop", "Row": 2, "Visible": true,
                           "ItemLinks": [{"Item": "biBack"}, {"Item": "biForward"}]},
                          {"Caption": "Status", "DockingStyle": "dsBottom", "Visible": true, "BorderStyle": "bbsNone",
                           "WholeRow": true, "ItemLinks": [{"Item": "biReady"}]}]}},
        {"class": "TksBarButton", "name": "biNew", "properties": {"Caption": "New"}},
        {"class": "TksBarButton", "name": "biOpen", "properties": {"Caption": "Open"}},
        {"class": "TksBarButton", "name": "biSave", "properties": {"Caption": "Save"}},
        {"class": "TksBarButton", "name": "biBold", "properties": {"Caption": "Bold"}},
        {"class": "TksBarButton", "name": "biItalic", "properties": {"Caption": "Italic"}},
        {"class": "TksBarButton", "name": "biBack", "properties": {"Caption": "Back"}},
        {"class": "TksBarButton", "name": "biForward", "properties": {"Caption": "Forward"}},
        {"class": "TksBarButton", "name": "biReady", "properties": {"Caption": "Ready"}}
      ]})";
    return text.replace("INI", IniFile.toUtf8());
}

std::unique_ptr<QWidget> NewLayoutForm(const QString &IniFile)
{
    auto form = std::make_unique<QWidget>();
    form->setObjectName("frmLayouts");
    form->setWindowTitle("Layouts that last");
    TksBarManager::ReadForm(form.get(), LayoutForm(IniFile));
    TksBarPresentation::Install(FindBarManager(form.get()));
    return form;
}

TksBar *BarOf(QWidget *Form, const QString &Caption)
{
    TksBarManager *m = FindBarManager(Form);
    return m ? m->BarByCaption(Caption) : nullptr;
}

} // namespace

class tst_e2e_BarDocking : public QObject
{
    Q_OBJECT

private slots:
    void aBarPulledOffItsDockFollowsThePointerUntilTheRelease()
    {
        e2e::TDemo demo;
        QVERIFY(demo.IsReady());
        TksBarManager *manager = demo.Form()->ksBarManager;
        TksBar *menu = manager->MainMenuBar();
        QVERIFY(menu && ControlOf(menu));
        TksBarControl *control = ControlOf(menu);
        QCOMPARE(control->DockingStyle(), dsTop);

        // Press on the grip and pull the bar out into the form, past where it floats.
        e2e::MoveTo(GripOf(menu));
        e2e::Press();
        e2e::Glide(QPoint(400, 300));
        QTRY_COMPARE(control->DockingStyle(), dsNone);
        TksBarFloatingWindow *window = control->FloatingWindow();
        QVERIFY(window && window->isVisible());
        e2e::Glide(QPoint(600, 500));
        e2e::Settle();
        const QPoint grab = QPoint(600, 500) - window->pos();
        // Still held: the window goes wherever the pointer goes.
        e2e::Glide(QPoint(850, 700), 10);
        QTRY_COMPARE(window->pos(), QPoint(850, 700) - grab);
        e2e::Release();
        e2e::Settle();
        QVERIFY(!TksBarPresentation::Of(manager)->IsDragging());
        QCOMPARE(menu->DockingStyle(), dsNone);
        QCOMPARE(QPoint(menu->FloatLeft(), menu->FloatTop()), window->pos());
        // The pointer moving on after the release leaves the bar where it is.
        e2e::Glide(QPoint(300, 200));
        e2e::Settle();
        QCOMPARE(window->pos(), QPoint(850, 700) - grab);
        // The floating bar did not take the activation from the form.
        QCOMPARE(QApplication::activeWindow(), demo.Form());

        // By its caption, back over the top dock: it docks once the pointer rests there, and
        // floats again when the same drag goes on into the form.
        e2e::MoveTo(CaptionOf(menu));
        e2e::Press();
        e2e::Glide(QPoint(400, 6));
        QTRY_COMPARE(control->DockingStyle(), dsTop);
        e2e::Glide(QPoint(500, 400));
        QTRY_COMPARE(control->DockingStyle(), dsNone);
        e2e::Glide(QPoint(300, 5));
        QTRY_COMPARE(control->DockingStyle(), dsTop);
        e2e::Release();
        e2e::Settle();
        QCOMPARE(menu->DockingStyle(), dsTop);
        QVERIFY(!window->isVisible());
        QCOMPARE(QWidget::mouseGrabber(), nullptr);
    }

    void theSizeGripSizesTheForm()
    {
        QTemporaryDir dir;
        std::unique_ptr<QWidget> form = NewLayoutForm(dir.filePath("grip.ini"));
        QVERIFY(e2e::ShowAndActivate(form.get(), QRect(0, 0, 500, 360)));
        TksBarControl *status = ControlOf(BarOf(form.get(), "Status"));
        QVERIFY(status && status->SizeGripShown());
        const QPoint grip = e2e::Global(status, status->SizeGripRect());
        e2e::Drag(grip, grip + QPoint(120, 80));
        QTRY_COMPARE(form->size(), QSize(620, 440));
        // The status bar follows the form's corner, grip and all.
        QTRY_VERIFY(status->SizeGripShown());
        QCOMPARE(e2e::GlobalRect(status).bottom(), e2e::GlobalRect(form.get()).bottom());
    }

    void aStoredLayoutSurvivesARestartOfItsForm()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath("layouts.ini");
        QPoint floatedAt;
        {
            std::unique_ptr<QWidget> form = NewLayoutForm(ini);
            QVERIFY(e2e::ShowAndActivate(form.get(), QRect(0, 0, 640, 480)));
            TksBar *standard = BarOf(form.get(), "Standard");
            TksBar *format = BarOf(form.get(), "Format");
            TksBar *web = BarOf(form.get(), "Web");
            // Format floats at (700, 400).
            e2e::MoveTo(GripOf(format));
            e2e::Press();
            e2e::Glide(QPoint(700, 400));
            e2e::Release();
            QTRY_COMPARE(format->DockingStyle(), dsNone);
            floatedAt = QPoint(format->FloatLeft(), format->FloatTop());
            // Standard goes to the left edge.
            e2e::MoveTo(GripOf(standard));
            e2e::Press();
            e2e::Glide(QPoint(4, 240));
            QTest::qWait(100);
            e2e::Release();
            QTRY_COMPARE(standard->DockingStyle(), dsLeft);
            // Web floats and is closed with its close button.
            e2e::MoveTo(GripOf(web));
            e2e::Press();
            e2e::Glide(QPoint(300, 300));
            e2e::Release();
            QTRY_COMPARE(web->DockingStyle(), dsNone);
            TksBarFloatingWindow *w = ControlOf(web)->FloatingWindow();
            e2e::Click(e2e::Global(w, w->CloseButtonRect()));
            QTRY_VERIFY(!web->Visible());
            // The form goes: its manager saves the layout.
        }
        QVERIFY(QFile::exists(ini));
        std::unique_ptr<QWidget> form = NewLayoutForm(ini);
        QVERIFY(e2e::ShowAndActivate(form.get(), QRect(0, 0, 640, 480)));
        TksBar *format = BarOf(form.get(), "Format");
        QCOMPARE(format->DockingStyle(), dsNone);
        QCOMPARE(QPoint(format->FloatLeft(), format->FloatTop()), floatedAt);
        QTRY_VERIFY(ControlOf(format)->FloatingWindow()->isVisible());
        QCOMPARE(ControlOf(format)->FloatingWindow()->pos(), floatedAt);
        QCOMPARE(BarOf(form.get(), "Standard")->DockingStyle(), dsLeft);
        QVERIFY(ControlOf(BarOf(form.get(), "Standard"))->isVisible());
        QVERIFY(!BarOf(form.get(), "Web")->Visible());
        QVERIFY(BarOf(form.get(), "Status")->Visible());
    }
};

CORVANE_E2E_MAIN(tst_e2e_BarDocking)
#include "tst_e2e_BarDocking.moc"
